// Blobs as a pack's parcels hand them over: registration with its size, 'HAVK' and the record fixup
// of any type that has one; then the first blob's entity is made and given back, the others standing
// for the blobs its record names.
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/FrameAllocator.h"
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

// Blobs after the first follow this two-byte marker, each with its own flags and type bytes.
constexpr uint8_t kMarker[2] = {0xB1, 0x0B};
constexpr int kMaxBlobs = 6;

struct Piece {
    const uint8_t* data;
    size_t size;
};

// Splits the input after its language byte into blobs of [flags][type][record].
int SplitBlobs(const uint8_t* data, size_t size, Piece (&out)[kMaxBlobs]) {
    int n = 0;
    size_t start = 0;
    for (size_t i = 0; i + 1 < size && n < kMaxBlobs - 1; ++i) {
        if (data[i] == kMarker[0] && data[i + 1] == kMarker[1]) {
            out[n++] = {data + start, i - start};
            start = i + 2;
            ++i;
        }
    }
    out[n++] = {data + start, size - start};
    return n;
}

class BlobOwner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
} gOwner;

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    Memory::CreateFrameAllocators();
    return System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 5 || size > 1 << 16) return 0;
    // The first byte picks the language; each blob's first byte its flags, its second its type's index
    // in the type table; the rest is the blob. Blob k has id k + 1.
    const uint16_t language = static_cast<uint16_t>(data[0] & 1 ? 0x409 : 0);
    Piece pieces[kMaxBlobs];
    const int count = SplitBlobs(data + 1, size - 1, pieces);
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    World::EntityManager& mgr = *World::GetEntityManager();
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (p.size < 3) continue;
        const uint32_t tid = p.data[1] % Util::kRTTIDTypeCount;
        Domains::MemHandle* block = main->Acquire(static_cast<int>(p.size - 2), -1, &gOwner);
        if (!block) continue;
        std::memcpy(block->Data(), p.data + 2, p.size - 2);
        Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[tid].wmlType), static_cast<int32_t>(p.size - 2), block, 0, p.data[0],
                                language, nullptr};
        handles[k] = Domains::BlobGlob::InsertBlobloid(static_cast<uint64_t>(k + 1), &arg, 0x4, nullptr);
    }
    if (handles[0]) {
        handles[0]->Activate(Util::Referrer{});
        handles[0]->Release(Util::Referrer{});
    }
    for (World::EntityHandleBase* h : handles) {
        if (!h) continue;
        // Making and releasing an entity gives back every reference it took.
        if (h->rc.count != 0) __builtin_trap();
        h->RemoveEntityFromWorld();
        mgr.RemoveHandle(h);
    }
    Memory::updateFrameAllocator.Reset();
    Domains::dynaMemModule->Update(0);
    return 0;
}
