/*
 * Builds the entity of a skinned geometry asset, with its builder, builder data and lookup arrays
 * in one heap block. Create first checks the skinning tables, then reserves the builder data,
 * whose size goes into the block's size. It carves the arrays from the block, fills them from the
 * stream and index blobs, describes the skin to the builder, and attaches it. Deactivate goes the
 * other way: the builder is detached before the blobs it was given pointers into are released.
 */
#include "Source/Engine/World/SkinGeometryEntity.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstring>
#include <new>

namespace World {

namespace {

constexpr size_t kSectionBytes = 4;
// Marks a skin buffer map entry that Create leaves out of usedBufferCount.
constexpr uint8_t kUnusedBuffer = 0xFF;

// Whether the skinning tables lie in the blob and name only streams the record has.
bool CheckSkinTables(const SkinGeometryAsset& s, const BlobSpan& blob) {
    const GeometryAsset& g = s.geometry;
    // The buffer map has four entries more than there are static streams: 3 static streams need 7
    // bytes. The maps must be known to lie in the blob before the loop below reads them.
    if (!blob.Check(s.influenceSections.Get(), s.influenceSectionCount, kSectionBytes, "influence sections") ||
        !blob.Check(s.staticStreamMap.Get(), s.staticStreamCount, 1, "static stream map") ||
        !blob.Check(s.skinBufferMap.Get(), s.staticStreamCount + 4u, 1, "skin buffer map")) {
        return false;
    }
    // Only the upper limit is tested for the position stream; Create takes a negative entry to
    // mean that there is none.
    bool ok = s.dynStreamMap[0] < g.streamCount;
    for (int i = 0; ok && i < s.staticStreamCount; ++i) ok = s.staticStreamMap.Get()[i] < g.streamCount;
    if (!ok) OSReport("blob 0x%016llX: a skin stream map names a stream past the record's %u\n", static_cast<unsigned long long>(blob.uid), g.streamCount);
    return ok;
}

} // namespace

Entity* SkinGeometryEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(SkinGeometryAsset), "skin geometry record")) return nullptr;
    const auto& s = *static_cast<const SkinGeometryAsset*>(blobData);
    const GeometryAsset& a = s.geometry;
    BuilderInfo info;
    // The tables are checked first, so a bad one is refused before anything has been reserved.
    // Once ReserveBuilderData succeeds, a failure has to give the material entity back.
    if (!CheckSkinTables(s, blob) || !ReserveBuilderData(info, a, handle)) return nullptr;
    const int statics = s.staticStreamCount, lodCount = a.lodCount;
    const size_t words = sizeof(void*) + sizeof(uint32_t);
    // This sum must cover each Alloc below. With 8-byte pointers, 2 static streams and 1 level
    // take 12 * 3 = 36 bytes of pointers and sizes. The 4 belongs to the buffer map, and the 64
    // spare bytes take up alignment gaps.
    const size_t size = sizeof(SkinGeometryEntity) + words * (statics + lodCount) + sizeof(Graphics::BuilderLod) * lodCount +
                        kSectionBytes * s.influenceSectionCount + statics + 4 + 64 + static_cast<size_t>(info.size);
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_SkinGeoEnt, false);
    if (!block) {
        OSReport("entity 0x%016llX SkinGeometry: no memory for the builder\n", static_cast<unsigned long long>(handle->blobUID));
        // No builder data exists yet, so an otherwise empty one carries the reserved material
        // entity into the common release path.
        BuilderData none;
        none.materialEnt = info.materialEnt;
        DeactivateBuilderData(none);
        return nullptr;
    }
    Memory::StackAllocator alloc(block, size);
    // The entity is the first thing carved from the block, so its address is the block's own and
    // Deactivate can free the block through this.
    auto* e = new (alloc.Alloc(sizeof(SkinGeometryEntity), 16)) SkinGeometryEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->memSize = static_cast<int>(size);
    auto* staticData = static_cast<const void**>(alloc.Alloc(sizeof(void*) * statics, sizeof(void*)));
    auto* indexData = static_cast<const void**>(alloc.Alloc(sizeof(void*) * lodCount, sizeof(void*)));
    auto* staticSizes = static_cast<uint32_t*>(alloc.Alloc(sizeof(uint32_t) * statics, 4));
    auto* indexSizes = static_cast<uint32_t*>(alloc.Alloc(sizeof(uint32_t) * lodCount, 4));
    auto* lods = static_cast<Graphics::BuilderLod*>(alloc.Alloc(sizeof(Graphics::BuilderLod) * lodCount, 2));
    auto* sections = static_cast<unsigned char*>(alloc.Alloc(kSectionBytes * s.influenceSectionCount, 4));
    auto* bufferMap = static_cast<unsigned char*>(alloc.Alloc(statics + 4u, 1));
    alloc.Align(16);
    if (!CreateBuilderData(alloc, e->builderData, info, a, handle)) {
        e->~SkinGeometryEntity();
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        return nullptr;
    }
    const BuilderData& d = e->builderData;
    for (int i = 0; i < statics; ++i) {
        const int stream = s.staticStreamMap.Get()[i];
        EntityHandleBase* b = d.streamBlobs[stream].blob;
        staticData[i] = b ? b->Record().data : nullptr;
        // Byte 8 of a stream record is the bytes per vertex: 1000 vertices of 12 bytes make 12000.
        // A stream without a blob gets a null pointer and size 0.
        staticSizes[i] = b ? uint32_t{a.vertexCount} * a.streams.Get()[stream * kStreamBytes + 8] : 0;
    }
    for (int i = 0; i < lodCount; ++i) {
        const unsigned char* rec = a.lods.Get() + i * kLodBytes;
        const Domains::BlobRecord indices = d.indexLODBlobs[i].blob->Record();
        indexData[i] = indices.data;
        indexSizes[i] = indices.bytes;
        // The level's four values are big-endian 16-bit numbers at bytes 8 to 15 of its record and
        // are converted to host order here.
        lods[i] = {Shared::LoadBE<uint16_t>(rec + 8), Shared::LoadBE<uint16_t>(rec + 10), Shared::LoadBE<uint16_t>(rec + 12),
                   Shared::LoadBE<uint16_t>(rec + 14)};
    }
    // The guard keeps memcpy away from the source address of an empty table, which may be null.
    if (s.influenceSectionCount) std::memcpy(sections, s.influenceSections.Get(), kSectionBytes * s.influenceSectionCount);
    std::memcpy(bufferMap, s.skinBufferMap.Get(), statics + 4u);
    Graphics::SkinBuilder::Skin skin;
    // Each comparison adds 0 or 1. With 2 static streams the map has 6 entries, and if two of them
    // are 0xFF the count is 4.
    for (int i = 0; i < statics + 4; ++i) skin.usedBufferCount += bufferMap[i] != kUnusedBuffer;
    skin.jointCount = s.jointCount;
    const int position = s.dynStreamMap[0];
    // Without a position stream, or without its blob, the skin keeps its default position input.
    if (position >= 0 && d.streamBlobs[position].blob) {
        skin.positionInput = d.streamBlobs[position].blob->Record().data;
        skin.positionInputSize = uint32_t{a.vertexCount} * a.streams.Get()[position * kStreamBytes + 8];
    }
    skin.dynConfig = s.dynConfig;
    skin.bufferMap = bufferMap;
    skin.sections = sections;
    skin.sectionCount = s.influenceSectionCount;
    // Unlike the sections and the buffer map, the morph, bound and palette tables are not copied:
    // these pointers lead into the blob, which must outlive the builder's use of them.
    skin.morphList = s.morphList.Get();
    skin.morphCount = static_cast<int>(s.morphCount.Get());
    skin.animBoundSphereData = s.animBoundSphereData.Get();
    skin.animBoundBoneIndexData = s.animBoundBoneIndexData.Get();
    skin.animBoundDataCount = s.animBoundDataCount;
    skin.wiiPaletteCount = s.wiiPaletteCount;
    skin.wiiPaletteList = s.wiiPaletteList.Get();
    float lodDist[2];
    LodDistances(a, lodDist);
    Graphics::SkinBuilder& b = e->builder;
    b.Create(BuilderCommon(d, a, lodDist), a.vertexCount, skin);
    // The levels and both flags are set before RenderAttach, so the builder is attached with them
    // in place.
    b.lodCount = lodCount;
    b.lods = lods;
    b.attached = true;
    b.updateThread = true;
    b.RenderAttach();
    b.SetStaticBuffers(indexData, indexSizes, lodCount, staticData, staticSizes, statics);
    return e;
}

// The entity was made by placement new in a heap block, so the destructor is called by hand and
// the block freed afterwards; no member may be touched after that.
void SkinGeometryEntity::Deactivate() {
    builder.attached = false;
    builder.detachPending = false;
    builder.RenderDetach();
    DeactivateBuilderData(builderData);
    this->~SkinGeometryEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

} // namespace World
