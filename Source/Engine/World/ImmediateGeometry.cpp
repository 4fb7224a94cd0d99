#include "Source/Engine/World/ImmediateGeometry.h"

#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace World {

namespace {

// The graphics processor reads vertex arrays and display lists from 32-byte boundaries.
constexpr int64_t kGpuAlign = 32;
// A display list's byte size must fit the 20 bits above the header bits.
constexpr int kSizeShift = 12;
constexpr int64_t kMaxDisplayListBytes = (int64_t{1} << (32 - kSizeShift)) - kGpuAlign;
// A display list starts with a header word: a no-op byte, the draw command and the 16-bit count of
// vertices (direct data) or vertex references (indices) that follow, so it plays back as it stands.
constexpr int kListHeaderBytes = 4;
constexpr int kMaxListCount = 0xFFFF;

constexpr int64_t RoundUp(int64_t v, int64_t a) { return (v + a - 1) & ~(a - 1); }

// `bytes` of a caller's region after its `used` bytes, at an absolute 32-byte boundary; `used` then
// counts up to the end of the piece.
unsigned char* TakeRegion(unsigned char* base, int size, int64_t& used, int64_t bytes) {
    const uintptr_t start = static_cast<uintptr_t>(RoundUp(static_cast<int64_t>(reinterpret_cast<uintptr_t>(base) + used), kGpuAlign));
    const int64_t end = static_cast<int64_t>(start - reinterpret_cast<uintptr_t>(base)) + bytes;
    if (end > size) return nullptr;
    used = end;
    return reinterpret_cast<unsigned char*>(start);
}

unsigned char* TakeVertexMemory(Graphics::PreallocImmediateGeomMem& mem, int64_t bytes) {
    if (!mem.vertexMem) return Graphics::g_renderBuildBuffer.AllocVertices(static_cast<int>(bytes));
    int64_t used = mem.vertexMemUsed;
    unsigned char* p = TakeRegion(mem.vertexMem, mem.vertexMemSize, used, bytes);
    if (p) mem.vertexMemUsed = static_cast<int>(used);
    return p;
}

unsigned char* TakeIndexMemory(Graphics::PreallocImmediateGeomMem& mem, int64_t bytes) {
    if (!mem.indexMem) return reinterpret_cast<unsigned char*>(Graphics::g_renderBuildBuffer.AllocIndices(static_cast<int>(bytes / 2)));
    int64_t used = int64_t{mem.numIndicesUsed} * 2;
    unsigned char* p = TakeRegion(mem.indexMem, mem.indexMemSize, used, bytes);
    if (p) mem.numIndicesUsed = static_cast<int>(used / 2);
    return p;
}

} // namespace

void ImmediateGeometry::Create(const Graphics::Effect* fx, const Graphics::Material* mat, Graphics::Effect::ParamData* geomParams,
                               Graphics::Shader::GeometryContext** contexts, Graphics::PrimitiveType prim, int vertices, int prims,
                               int indexCount, Graphics::VertexBuffer* vb, int vbCount, int vertexBytes, bool renderThread,
                               Graphics::PreallocImmediateGeomMem& mem) {
    effect = fx;
    material = mat;
    paramData = geomParams;
    shaderContextList = contexts;
    primType = prim;
    vertexCount = vertices;
    primCount = prims;
    indexLods[0].indexCount = indexCount;
    vertexSize = vertexBytes;
    isRenderThread = renderThread;
    allocatedFromSpecializedBuffer = mem.geomMem || mem.vertexMem || mem.indexMem;
    vertexBuffer = vb;
    vertexBuffers = vb;
    vertexBufferCount = vbCount;
    sectorLight = 0xFFFFFFFF;
    // The pipe reads the vertices by the layout of the effect's shader, straight from the display
    // list when there are no indices.
    wiiGeomStateOp = Graphics::WiiGeomStateOpOf(fx);
    wiiDirect = indexCount == 0;
    flushVertexData = true;
    const int attribs = fx->shaders ? fx->shaders[0].indexedAttribCount : 0;
    indexStride = indexCount > 0 ? 2 * attribs : 0;
    vertexData = nullptr;
    indexData = nullptr;
    indexBuffer = {};
    if (vb && vbCount > 0) vb->handle = nullptr;

    // Without indices the vertices go straight into the display list after its header.
    const bool direct = indexCount == 0;
    const int64_t vertexMemBytes = int64_t{vertices} * vertexBytes + (direct ? kListHeaderBytes : 0);
    const int64_t indexMemBytes = direct ? 0 : RoundUp(int64_t{indexCount} * indexStride + kListHeaderBytes, kGpuAlign);
    const int listCount = direct ? vertices : indexCount;
    // Indices for a shader that indexes no attribute have no list to go into.
    if (vertices < 0 || vertexBytes < 0 || indexCount < 0 || (indexCount > 0 && indexStride == 0) || listCount > kMaxListCount ||
        vertexMemBytes > std::numeric_limits<int>::max() || indexMemBytes > kMaxDisplayListBytes ||
        (direct && RoundUp(vertexMemBytes, kGpuAlign) > kMaxDisplayListBytes))
        return;

    // Either both reservations are kept or neither.
    const Graphics::BuildBuffer::BufferStruct build = Graphics::g_renderBuildBuffer.current;
    const int vertexUsed = mem.vertexMemUsed;
    const int indicesUsed = mem.numIndicesUsed;
    unsigned char* vertexMem = vertexMemBytes > 0 ? TakeVertexMemory(mem, vertexMemBytes) : nullptr;
    unsigned char* indexMem = indexMemBytes > 0 ? TakeIndexMemory(mem, indexMemBytes) : nullptr;
    if ((vertexMemBytes > 0 && !vertexMem) || (indexMemBytes > 0 && !indexMem)) {
        Graphics::g_renderBuildBuffer.current = build;
        mem.vertexMemUsed = vertexUsed;
        mem.numIndicesUsed = indicesUsed;
        return;
    }
    unsigned char* list = direct ? vertexMem : indexMem;
    const int64_t listBytes = direct ? RoundUp(vertexMemBytes, kGpuAlign) : indexMemBytes;
    std::memset(list + listBytes - kGpuAlign, 0, kGpuAlign);
    Shared::StoreBE<uint32_t>(list, static_cast<uint32_t>(primType) << 16 | static_cast<uint32_t>(listCount));
    vertexData = direct ? list + kListHeaderBytes : vertexMem;
    indexData = direct ? nullptr : reinterpret_cast<uint16_t*>(list + kListHeaderBytes);
    if (vb && vbCount > 0) vb->handle = vertexData;
    indexBuffer.handle.displayList = list;
    indexBuffer.handle.headerAndSize = (static_cast<uint32_t>(listBytes) << kSizeShift) + kListHeaderBytes;
    indexLods[0].indexBuffer = indexBuffer;
    indexLodCount = 1;
}

void ImmediateGeometry::Shrink(int vertices, int prims, int indexCount) {
    auto* list = static_cast<unsigned char*>(indexBuffer.handle.displayList);
    const bool direct = indexLods[0].indexCount == 0;
    if (!list || vertices < 0 || vertices > vertexCount || indexCount < 0 || indexCount > indexLods[0].indexCount) return;
    const int listCount = direct ? vertices : indexCount;
    const int64_t listBytes = indexBuffer.handle.headerAndSize >> kSizeShift;
    const int64_t usedBytes = kListHeaderBytes + (direct ? int64_t{vertices} * vertexSize : int64_t{indexCount} * indexStride);
    if (usedBytes < listBytes) std::memset(list + usedBytes, 0, static_cast<size_t>(listBytes - usedBytes));
    Shared::StoreBE<uint32_t>(list, static_cast<uint32_t>(primType) << 16 | static_cast<uint32_t>(listCount));
    vertexCount = vertices;
    primCount = prims;
    indexLods[0].indexCount = indexCount;
    indexLods[0].indexBuffer = indexBuffer;
}

void ImmediateGeometry::RenderDetach() {
    Geometry::RenderDetach();
    if (!isRenderThread) this->~ImmediateGeometry();
}

void ImmediateGeometry::DetachCallback(Graphics::Node* node) {
    auto* rend = static_cast<Graphics::Renderable*>(node);
    if (rend->scene) rend->scene->RemoveRenderable(rend);
    // A renderable attached from the update thread has a geometry of the update thread, which was
    // attached before it and has already ended with its own detachment: its mark stands for the
    // geometry's.
    const bool updateThreadGeometry = rend->updateThread;
    if (updateThreadGeometry || static_cast<const ImmediateGeometry*>(rend->geom)->allocatedFromSpecializedBuffer) rend->~Renderable();
}

} // namespace World
