/*
 * Builds the entity of a static geometry asset, with its builder and lookup arrays in one heap
 * block, and attaches a collision tree where the geometry allows one. Create reserves the builder
 * data, takes the block and two short-lived size arrays, fills everything from the stream and
 * index blobs, and attaches the builder. The tree is relocated in the blob's own memory, so
 * Deactivate has to undo that while the vertex data is still held. Only then are the blobs
 * released and the block freed.
 */
#include "Source/Engine/World/StaticGeometryEntity.h"

#include "Source/Engine/Math/CollKDTreeCollide.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <algorithm>
#include <new>

namespace World {

namespace {

constexpr size_t kPtr = sizeof(void*);

// The block: the entity, the stream and index data pointers, the levels, the stream records, then
// the builder data.
size_t StaticBlockSize(const GeometryAsset& a, int builderBytes) {
    // Each term answers to an Alloc in Create and must change with it. With 8-byte pointers, 2
    // streams and 3 levels take 40 bytes of pointers; the 16 spare bytes are for alignment gaps.
    return sizeof(StaticGeometryEntity) + kPtr * (a.streamCount + a.lodCount) + sizeof(Graphics::BuilderLod) * a.lodCount +
           sizeof(Graphics::VertexBuffer) * a.streamCount + 16 + static_cast<size_t>(builderBytes);
}

// Receiving shadows needs the tree's corners in the first stream: three floats per vertex of a
// triangle list or strip. A tree a cast could not walk safely is left out, with a report; the
// geometry is still drawn, it only receives no projected shadows.
void AttachCollisionTree(Graphics::StaticBuilder& b, const GeometryAsset& a, const void* positions, uint32_t positionBytes,
                         const EntityHandleBase* handle, Memory::SingleBufferAllocator& frame) {
    if (a.collKDTree.IsNull() || a.streamCount == 0 || a.lodCount == 0 || !positions) return;
    // These cases return without a report, since such geometry cannot use a tree: its first level
    // starts with a zero id, its vertices are not 12 bytes each, or it is not made of triangles.
    if (Shared::LoadBE<uint64_t>(a.lods.Get()) == 0 || a.streams.Get()[8] != 12 || (a.prim != 3 && a.prim != 4)) return;
    auto* tree = reinterpret_cast<Math::CollKDTree*>(a.collKDTree.Get());
    // Scratch for the check, one byte per branch, with at least one so that a tree without
    // branches does not ask for nothing.
    auto* levels = static_cast<uint8_t*>(frame.Alloc(std::max<uint32_t>(1, tree->branchCount)));
    // Set here only when the scratch is missing; otherwise the check below is handed the variable
    // to give its own reason.
    const char* why = levels ? nullptr : "the update frame has no room to check it";
    if (!levels || !Math::CollKDTree_Check(*tree, positionBytes, levels, why)) {
        OSReport("entity 0x%016llX StaticGeometry: collision tree refused: %s\n", static_cast<unsigned long long>(handle->blobUID), why);
        return;
    }
    // The tree is fixed in place first and copied afterwards, so the builder's copy is the
    // relocated one.
    tree->FixVerts(static_cast<const Math::Vector3*>(positions));
    b.colltree = *tree;
}

} // namespace

Entity* StaticGeometryEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(StaticGeometryAsset), "static geometry record")) return nullptr;
    const auto& a = *static_cast<const StaticGeometryAsset*>(blobData);
    BuilderInfo info;
    if (!ReserveBuilderData(info, a, handle)) return nullptr;
    const size_t size = StaticBlockSize(a, info.size);
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_StaticGeoEnt, false);
    // The sizes the builder reads once: per-frame memory, back with the frame.
    Memory::SingleBufferAllocator& frame = Memory::updateFrameAllocator;
    // Remembers the frame allocator's position, so that a failing path can give back both size
    // arrays with one Release.
    const int framePos = frame.pos;
    auto* indexSizes = static_cast<uint32_t*>(frame.Alloc(sizeof(uint32_t) * std::max(1, int{a.lodCount.Get()})));
    // At least one element is taken because streamSizes[0] is named further down even when the
    // geometry has no streams.
    auto* streamSizes = static_cast<uint32_t*>(frame.Alloc(sizeof(uint32_t) * std::max(1, int{a.streamCount})));
    // The three allocations are tested together so that one path undoes them all; block then tells
    // which memory ran out.
    if (!block || !indexSizes || !streamSizes) {
        OSReport("entity 0x%016llX StaticGeometry: no memory for the builder (%s)\n", static_cast<unsigned long long>(handle->blobUID),
                 block ? "update frame full" : "main heap full");
        frame.Release(framePos);
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        BuilderData none;
        // ReserveBuilderData has already taken the material entity, and this otherwise empty
        // record hands it to the common release path.
        none.materialEnt = info.materialEnt;
        DeactivateBuilderData(none);
        return nullptr;
    }
    Memory::StackAllocator alloc(block, size);
    // Carved first, the entity shares the block's address, which lets Deactivate free the block
    // through this.
    auto* e = new (alloc.Alloc(sizeof(StaticGeometryEntity), 16)) StaticGeometryEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->memSize = static_cast<int>(size);
    auto* streams = static_cast<const void**>(alloc.Alloc(kPtr * a.streamCount, kPtr));
    auto* indexLists = static_cast<const void**>(alloc.Alloc(kPtr * a.lodCount, kPtr));
    auto* lods = static_cast<Graphics::BuilderLod*>(alloc.Alloc(sizeof(Graphics::BuilderLod) * a.lodCount, alignof(Graphics::BuilderLod)));
    auto* streamBuffers = static_cast<Graphics::VertexBuffer*>(
        alloc.Alloc(sizeof(Graphics::VertexBuffer) * a.streamCount, alignof(Graphics::VertexBuffer)));
    if (!CreateBuilderData(alloc, e->builderData, info, a, handle)) {
        e->~StaticGeometryEntity();
        frame.Release(framePos);
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        return nullptr;
    }
    const BuilderData& d = e->builderData;
    for (int i = 0; i < a.streamCount; ++i) {
        EntityHandleBase* b = d.streamBlobs[i].blob;
        streams[i] = b ? b->Record().data : nullptr;
        // The stride is byte 8 of the stream's record: 500 vertices of 12 bytes give 6000. The
        // count is widened first so that the product is formed in 32 bits.
        streamSizes[i] = b ? uint32_t{a.vertexCount} * a.streams.Get()[i * kStreamBytes + 8] : 0;
    }
    for (int i = 0; i < a.lodCount; ++i) {
        const unsigned char* rec = a.lods.Get() + i * kLodBytes;
        const Domains::BlobRecord indices = d.indexLODBlobs[i].blob->Record();
        // The pointer goes into the entity's block and lasts as long as the entity, while the size
        // goes into frame memory.
        indexLists[i] = indices.data;
        indexSizes[i] = indices.bytes;
        lods[i] = {Shared::LoadBE<uint16_t>(rec + 8), Shared::LoadBE<uint16_t>(rec + 10), Shared::LoadBE<uint16_t>(rec + 12),
                   Shared::LoadBE<uint16_t>(rec + 14)};
    }
    float lodDist[2];
    LodDistances(a, lodDist);
    Graphics::StaticBuilder& b = e->builder;
    b.Create(BuilderCommon(d, a, lodDist), a.sectorLight);
    b.vertexCount = a.vertexCount;
    b.lodCount = a.lodCount;
    b.lods = lods;
    b.attached = true;
    b.updateThread = true;
    // The first stream supplies the vertex positions; without streams a null is passed and the
    // tree is left out. This comes before RenderAttach, so the builder is attached with its tree
    // already set.
    AttachCollisionTree(b, a, a.streamCount ? streams[0] : nullptr, streamSizes[0], handle, frame);
    b.RenderAttach();
    // The size arrays vanish with the frame, so the builder must be done with them when this
    // returns; the other arrays lie in the entity's block.
    b.SetStaticBuffers(streams, streamSizes, a.streamCount, indexLists, indexSizes, a.lodCount, streamBuffers);
    return e;
}

// A triangle count of 0 means that no tree was attached. The unfix needs the same vertex address
// the fix used, so it runs before DeactivateBuilderData lets the stream blobs go.
void StaticGeometryEntity::Deactivate() {
    builder.attached = false;
    builder.detachPending = false;
    builder.RenderDetach();
    // Back to offsets, so that the blob's tree can be fixed again by a later entity.
    if (builder.colltree.triangleCount != 0) builder.colltree.UnfixVerts(static_cast<const Math::Vector3*>(builder.streamData[0]));
    DeactivateBuilderData(builderData);
    this->~StaticGeometryEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

} // namespace World
