/*
 * Turns a builder's shared description into geometries placed in a caller's memory block.
 * GetCreateGeometrySize tells the room one needs, CreateGeometry constructs it there, and the
 * virtual InitGeometry fills it, the static builder adding its buffers to the base's work. Create
 * and SetStaticBuffers must come before CreateGeometry, since InitGeometry copies what the builder
 * holds at that moment.
 */
#include "Source/Engine/Graphics/Builder.h"

#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/Material.h"

#include <new>
#include <algorithm>
#include <numeric>

namespace Graphics {

// The cast further down is valid only for a generic shader, so the query for its record has to
// succeed first.
const Wii_GeometryStateOp* WiiGeomStateOpOf(const Effect* effect) {
    if (!effect || !effect->GetWiiGeomStateOp()) return nullptr;
    // A table too short for its first record gives no layout.
    return static_cast<const GenericShader*>(effect->shaderList[0].shader)->geomOps.First<Wii_GeometryStateOp>();
}

void Builder::InitGeometry(Geometry& g) const {
    g.material = common.material;
    g.effect = common.material ? common.material->effect : nullptr;
    g.bbound = {Math::Vector(common.boundAABB[0], common.boundAABB[1], common.boundAABB[2]),
                Math::Vector(common.boundAABB[3], common.boundAABB[4], common.boundAABB[5])};
    g.boundSphere = {common.boundSphere[0], common.boundSphere[1], common.boundSphere[2], common.boundSphere[3]};
    g.offDist = common.lodDistance[0];
    g.vertLodDist = common.lodDistance[1];
    g.paramData = common.geomParamData;
    g.primType = common.primType;
    g.vertexCount = vertexCount;
    // The geometry has room for kMaxIndexLods levels; further ones are left out, and a negative
    // count gives none.
    g.indexLodCount = std::clamp(lodCount, 0, Geometry::kMaxIndexLods);
    // Only the counts are filled; the index buffer stays empty until StaticBuilder::InitGeometry
    // sets it.
    for (int i = 0; i < g.indexLodCount; ++i)
        g.indexLods[i] = {{}, lods[i].primCount, lods[i].triCount, lods[i].indexCount, lods[i].vertCount};
    g.flags = common.flags;
    g.wiiGeomStateOp = WiiGeomStateOpOf(g.effect);
}

int Builder::GetCreateGeometrySize(int& align) const {
    align = alignof(Geometry);
    return sizeof(Geometry);
}

// The geometry lives in the allocator's memory, so it must not be deleted.
Geometry* Builder::CreateGeometry(Memory::StackAllocator& a) {
    void* at = a.Alloc(sizeof(Geometry), alignof(Geometry));
    if (!at) return nullptr;
    auto* g = new (at) Geometry;
    InitGeometry(*g);
    return g;
}

void Builder::DetachGeometry(Geometry& g) const { g.DetachFromRendering(); }

void StaticBuilder::Create(const Common& c, uint32_t light) {
    common = c;
    sectorLight = light;
}

void StaticBuilder::InitGeometry(Geometry& g) const {
    // The base goes first because it sets indexLodCount, which limits the copying below. With 3
    // levels and 2 lists, the third level keeps an empty buffer.
    Builder::InitGeometry(g);
    g.sectorLight = sectorLight;
    for (int i = 0; i < std::min(g.indexLodCount, indexListCount); ++i) g.indexLods[i].indexBuffer = lodLists[i];
    g.vertexBuffers = vertexBuffers;
    // Without stream records the count is 0 as well, so nobody walks a null array.
    g.vertexBufferCount = vertexBuffers ? streamCount : 0;
}

// Must name the same type as CreateGeometry below, or a block measured with it would be too small.
int StaticBuilder::GetCreateGeometrySize(int& align) const {
    align = alignof(StaticGeometry);
    return sizeof(StaticGeometry);
}

Geometry* StaticBuilder::CreateGeometry(Memory::StackAllocator& a) {
    void* at = a.Alloc(sizeof(StaticGeometry), alignof(StaticGeometry));
    if (!at) return nullptr;
    auto* g = new (at) StaticGeometry;
    // Fills the geometry through the override above, so the buffers are already in place when it
    // is returned.
    InitGeometry(*g);
    g->staticBuilder = this;
    return g;
}

void StaticBuilder::SetStaticBuffers(const void* const* streams, const uint32_t* sizes, int count, const void* const* indexLists,
                                     const uint32_t* indexByteSizes, int indexCount, VertexBuffer* streamBuffers) {
    // The pipe only reads the asset's lists and streams; the records are shared with dynamic
    // geometry, whose memory is written.
    for (int i = 0; i < std::min(indexCount, Geometry::kMaxIndexLods); ++i)
        lodLists[i] = {{const_cast<void*>(indexLists[i]), indexByteSizes[i] << 12}, 0};
    // Geometries share these records by pointer, so they must outlive every geometry made from
    // this builder.
    vertexBuffers = streamBuffers;
    for (int j = 0; streamBuffers && j < count; ++j) streamBuffers[j] = {const_cast<void*>(streams[j]), 0};
    // The pointer array itself is kept, not copied, as is indexLists below; both must last as long
    // as they are read through the builder.
    streamData = streams;
    streamCount = count;
    // The 64-bit start value makes the whole sum 64-bit, so large streams do not wrap.
    streamBytes = std::accumulate(sizes, sizes + count, uint64_t{0});
    indexData = indexLists;
    indexListCount = indexCount;
    // Sums every list, including those past kMaxIndexLods that got no record.
    indexBytes = std::accumulate(indexByteSizes, indexByteSizes + indexCount, uint64_t{0});
}

} // namespace Graphics
