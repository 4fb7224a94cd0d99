// Blobs as a pack's parcels hand them over: registration with its size, 'HAVK' and the record fixup
// of any type that has one; then the handle's activation, which runs the type's create callback
// (the game's objects among them) on the fixed record, and its release.
#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The types whose records have a fix, in index order.
uint32_t gFixable[Util::kRTTIDTypeCount];
uint32_t gFixableCount = 0;

class BlobOwner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
} gOwner;

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    for (uint32_t tid = 0; tid < Util::kRTTIDTypeCount; ++tid) {
        if (Util::g_rttidDataTable[tid].fixCB) gFixable[gFixableCount++] = tid;
    }
    if (!System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule})) return false;
    xMemInitAllocList();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || gFixableCount == 0 || size < 5 || size > 1 << 16) return 0;
    // The first byte picks the language, the second the flags, the third the type among those with
    // a fix; the rest is the blob.
    constexpr size_t kHead = 3;
    const uint32_t tid = gFixable[data[2] % gFixableCount];
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main->Acquire(static_cast<int>(size - kHead), -1, &gOwner);
    if (!block) return 0;
    std::memcpy(block->Data(), data + kHead, size - kHead);
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[tid].wmlType), static_cast<int32_t>(size - kHead), block, 0, data[1],
                            static_cast<uint16_t>(data[0] & 1 ? 0x409 : 0), nullptr};
    // What a create callback records on the game's memory level goes with the level.
    const int level = xMemPushBase();
    if (World::EntityHandleBase* h = Domains::BlobGlob::InsertBlobloid(1, &arg, 0x4, nullptr)) {
        constexpr Util::Referrer kFuzz{};
        h->Activate(kFuzz);
        h->Release(kFuzz);
        World::GetEntityManager()->RemoveHandle(h);
    }
    xMemPopBase(level);
    Domains::dynaMemModule->Update(0);
    return 0;
}
