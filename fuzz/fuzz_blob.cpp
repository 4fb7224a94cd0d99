// Blobs as a pack's parcels hand them over: registration with its size, 'HAVK' and the record fixup
// of any type that has one, then the activation that makes the blob's entity and its release. A raw
// blob 0x100 and a texture 0x200 over it stay loaded, for records that name them.
#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The types whose records have a fix or whose blobs make an entity, in index order.
uint32_t gFixable[Util::kRTTIDTypeCount];
uint32_t gFixableCount = 0;

class BlobOwner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
} gOwner;

// The bytes of an image blob, and a texture record over blob 0x100 tiled 1, 2, 3.
constexpr uint8_t kImage[] = {1, 2, 3, 4};
constexpr uint8_t kTexture[] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 0, 0x3F, 0x80, 0, 0};

Domains::BlobAddArg Arg(uint32_t tid, const uint8_t* bytes, size_t size) {
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main->Acquire(static_cast<int>(size), -1, &gOwner);
    if (block) std::memcpy(block->Data(), bytes, size);
    return {static_cast<int32_t>(Util::g_rttidDataTable[tid].wmlType), static_cast<int32_t>(size), block, 0, 1, 0, nullptr};
}

bool Insert(uint64_t uid, const char* type, const uint8_t* bytes, size_t size) {
    Domains::BlobAddArg arg = Arg(Util::RTTID_IndexOfName(type), bytes, size);
    return arg.blobHandle && Domains::BlobGlob::InsertBlobloid(uid, &arg, 0x4, nullptr);
}

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    for (uint32_t tid = 0; tid < Util::kRTTIDTypeCount; ++tid) {
        if (Util::g_rttidDataTable[tid].fixCB || Util::g_rttidDataTable[tid].createCB) gFixable[gFixableCount++] = tid;
    }
    // Game objects record their tables on the game's memory levels.
    xMemInitAllocList();
    return System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule}) &&
           Insert(0x100, "RawBlob", kImage, sizeof kImage) && Insert(0x200, "Texture", kTexture, sizeof kTexture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || gFixableCount == 0 || size < 5 || size > 1 << 16) return 0;
    // The first byte picks the language, the second the flags, the third the type among those with
    // a fix; the rest is the blob.
    constexpr size_t kHead = 3;
    const uint32_t tid = gFixable[data[2] % gFixableCount];
    Domains::BlobAddArg arg = Arg(tid, data + kHead, size - kHead);
    if (!arg.blobHandle) return 0;
    arg.blobFlags = data[1];
    arg.langID = static_cast<uint16_t>(data[0] & 1 ? 0x409 : 0);
    // What a create callback records on the current memory level goes with the level.
    const int level = xMemPushBase();
    if (World::EntityHandleBase* h = Domains::BlobGlob::InsertBlobloid(1, &arg, 0x4, nullptr)) {
        if (Util::g_rttidDataTable[h->typeID].createCB) {
            h->Activate(Util::Referrer{});
            h->Release(Util::Referrer{});
        }
        World::GetEntityManager()->RemoveHandle(h);
    }
    xMemPopBase(level);
    Domains::dynaMemModule->Update(0);
    return 0;
}
