#pragma once
// What the blob-registering fuzz targets share: an input cut into blobs at a two-byte marker, and
// the owner of their memory blocks, which never moves them.
#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/FrameAllocator.h"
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

namespace FuzzBlobs {

// Blobs after the first follow this two-byte marker.
constexpr uint8_t kMarker[2] = {0xB1, 0x0B};
constexpr int kMaxBlobs = 6;

struct Piece {
    const uint8_t* data;
    size_t size;
};

/// Cuts the input into at most kMaxBlobs pieces at the markers; answers how many.
inline int Split(const uint8_t* data, size_t size, Piece (&out)[kMaxBlobs]) {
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

/// The memory, the type table and the world's modules a blob-registering target runs on; false when
/// a module refuses.
inline bool StartWorld() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    Memory::CreateFrameAllocators();
    xMemInitAllocList();
    return System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule});
}

class Owner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
};

/// The bytes copied into a block of the main volume and filed as a blob of type `tid` under `uid`,
/// as a loaded pack files them; null when the volume or the glob refuses.
inline World::EntityHandleBase* Insert(Owner& owner, uint64_t uid, uint32_t tid, const uint8_t* bytes, size_t size) {
    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* block = main->Acquire(static_cast<int>(size), -1, &owner);
    if (!block) return nullptr;
    std::memcpy(block->Data(), bytes, size);
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[tid].wmlType), static_cast<int32_t>(size), block, 0, 1, 0, nullptr};
    return Domains::BlobGlob::InsertBlobloid(uid, &arg, 0x4, nullptr);
}

/// Each piece of two bytes or more filed under id k + 1 (k its place), as the type of `types` that
/// its first byte picks, with the rest as the blob.
template <size_t N>
inline void InsertTyped(Owner& owner, const Piece (&pieces)[kMaxBlobs], int count, const uint32_t (&types)[N],
                        World::EntityHandleBase* (&handles)[kMaxBlobs]) {
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (p.size < 2) continue;
        handles[k] = Insert(owner, static_cast<uint64_t>(k + 1), types[p.data[0] % N], p.data + 1, p.size - 1);
    }
}

/// After an input: the handles' own references and the input's memory level go back; every handle
/// must then be unreferenced (a reference still held traps) and is taken out of the world.
inline void ReleaseAll(World::EntityHandleBase* const (&handles)[kMaxBlobs], int level) {
    for (World::EntityHandleBase* h : handles)
        if (h) h->Release(Util::Referrer{});
    xMemPopBase(level);
    World::EntityManager& mgr = *World::GetEntityManager();
    for (World::EntityHandleBase* h : handles) {
        if (!h) continue;
        if (h->rc.count != 0) __builtin_trap();
        h->RemoveEntityFromWorld();
        mgr.RemoveHandle(h);
    }
    Memory::updateFrameAllocator.Reset();
    Domains::dynaMemModule->Update(0);
}

} // namespace FuzzBlobs
