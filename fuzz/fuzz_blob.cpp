// Blobs as a pack's parcels hand them over: registration with its size, 'HAVK' and the record fixup
// of every type that has one.
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The types with a record fix, in type-index order.
uint32_t gFixedTypes[Util::kRTTIDTypeCount];
uint32_t gFixedTypeCount = 0;

class BlobOwner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
} gOwner;

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    for (const Util::RTTID_Data& type : Util::g_rttidDataTable) {
        if (type.fixCB) gFixedTypes[gFixedTypeCount++] = type.tid;
    }
    Domains::dynaMemModule->Startup(0);
    World::entityMgrModule->Startup(0);
    World::worldModule->Startup(0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || gFixedTypeCount == 0 || size < 5 || size > 1 << 16) return 0;
    // The first byte picks the language, the second the flags, the third the type; the rest is the blob.
    const uint32_t tid = gFixedTypes[data[2] % gFixedTypeCount];
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main->Acquire(static_cast<int>(size - 3), -1, &gOwner);
    if (!block) return 0;
    std::memcpy(block->Data(), data + 3, size - 3);
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[tid].wmlType), static_cast<int32_t>(size - 3), block, 0, data[1],
                            static_cast<uint16_t>(data[0] & 1 ? 0x409 : 0), nullptr};
    if (World::EntityHandleBase* h = Domains::BlobGlob::InsertBlobloid(1, &arg, 0x4, nullptr)) {
        World::GetEntityManager()->RemoveHandle(h);
    }
    Domains::dynaMemModule->Update(0);
    return 0;
}
