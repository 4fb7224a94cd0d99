#include "Source/Engine/Graphics/Builder.h"

#include <numeric>

namespace Graphics {

void Builder::InitGeometry(Geometry& g) const {
    g.material = common.material;
    g.paramData = common.geomParamData;
    g.vertexCount = vertexCount;
    g.indexLods[0].indexCount = lodCount > 0 ? lods[0].indexCount : 0;
    g.flags = common.flags;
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

void SkinBuilder::Create(const Common& c, int vertices, const Skin& s) {
    common = c;
    vertexCount = vertices;
    skin = s;
}

void SkinBuilder::SetStaticBuffers(const void* const* indexLists, const uint32_t* sizes, int count, const void* const* staticVertexLists,
                                   const uint32_t* staticByteSizes, int staticListCount) {
    indexData = indexLists;
    indexSizes = sizes;
    indexListCount = count;
    staticData = staticVertexLists;
    staticSizes = staticByteSizes;
    staticCount = staticListCount;
}

} // namespace Graphics
