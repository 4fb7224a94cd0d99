#include "Source/Engine/Graphics/Builder.h"

#include "Source/Engine/Graphics/Material.h"

#include <new>
#include <numeric>

namespace Graphics {

void Builder::InitGeometry(Geometry& g) const {
    g.material = common.material;
    g.effect = common.material ? common.material->effect : nullptr;
    g.bbound = {Math::Vector(common.boundAABB[0], common.boundAABB[1], common.boundAABB[2]),
                Math::Vector(common.boundAABB[3], common.boundAABB[4], common.boundAABB[5])};
    g.boundSphere = {common.boundSphere[0], common.boundSphere[1], common.boundSphere[2], common.boundSphere[3]};
    g.offDist = common.lodDistance[0];
    g.vertLodDist = common.lodDistance[1];
    g.paramData = common.geomParamData;
    g.vertexCount = vertexCount;
    g.indexLods[0].indexCount = lodCount > 0 ? lods[0].indexCount : 0;
    g.flags = common.flags;
}

int Builder::GetCreateGeometrySize(int& align) const {
    align = alignof(Geometry);
    return sizeof(Geometry);
}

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

void StaticBuilder::SetStaticBuffers(const void* const* streams, const uint32_t* sizes, int count, const void* const* indexLists,
                                     const uint32_t* indexByteSizes, int indexCount) {
    streamData = streams;
    streamCount = count;
    streamBytes = std::accumulate(sizes, sizes + count, uint64_t{0});
    indexData = indexLists;
    indexListCount = indexCount;
    indexBytes = std::accumulate(indexByteSizes, indexByteSizes + indexCount, uint64_t{0});
}

} // namespace Graphics
