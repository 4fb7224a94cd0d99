// Blobs as a pack's parcels hand them over: registration with its size, 'HAVK' and fixup checks.
// The test record is a game record's base, links with typed event records, and an array.
#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"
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

constexpr uint32_t kPlatformTid = 73;

bool FixRecord(Zozu::Fixup& f, uint32_t at) {
    return Zozu::xBaseAsset::Fix(f, at) && Zozu::LinkAsset::Fix(f, at + 16) && f.Optional(at + 24, "extra") &&
           f.Array(at + 28, 16, &Zozu::xBaseAsset::Fix, "bases.data");
}

class BlobOwner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
} gOwner;

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    Util::g_rttidDataTable[kPlatformTid].fixCB = &FixRecord;
    Domains::dynaMemModule->Startup(0);
    World::entityMgrModule->Startup(0);
    World::worldModule->Startup(0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 4 || size > 1 << 16) return 0;
    // The first byte picks the language, the second the flags; the rest is the blob.
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main->Acquire(static_cast<int>(size - 2), -1, &gOwner);
    if (!block) return 0;
    std::memcpy(block->Data(), data + 2, size - 2);
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[kPlatformTid].wmlType), static_cast<int32_t>(size - 2), block, 0, data[1],
                            static_cast<uint16_t>(data[0] & 1 ? 0x409 : 0), nullptr};
    if (World::EntityHandleBase* h = Domains::BlobGlob::InsertBlobloid(1, &arg, 0x4, nullptr)) {
        World::GetEntityManager()->RemoveHandle(h);
    }
    Domains::dynaMemModule->Update(0);
    return 0;
}
