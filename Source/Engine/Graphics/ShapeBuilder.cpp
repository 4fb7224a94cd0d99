/*
 * Builds shapes whose indices and vertices a callback writes into the frame's memory, and
 * constructs their geometry and renderable records in memory the caller supplies. Create stores
 * the effect, material and parameters that CreateGeometry and CreateRenderable hand on, so it
 * comes first. Attaching a geometry clears hackBuilt; Build then takes an index list and vertex
 * space from g_renderBuildBuffer and runs the callback, and HackCompleteBuild passes the vertex
 * buffer on to a separate stream array. Destroying a record runs its destructor and leaves its
 * memory to the caller.
 */
#include "Source/Engine/Graphics/ShapeBuilder.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>
#include <new>

namespace Graphics {

namespace {

// The display list of a shape: the header word (a no-op byte, the draw command and the index count,
// so the list plays back as it stands), the indices, then zeros up to a 32-byte boundary.
constexpr int kShapeListHeaderBytes = 4;
constexpr int kShapeListAlign = 32;
constexpr int kSizeShift = 12;

constexpr int RoundUp16(int v) { return (v + 15) & ~15; }

int InstanceParamBytes(const Effect* effect) { return effect ? effect->params[Effect::PARAM_Renderable].dataSize : 0; }

// The display list of `indexCount` indices in the frame's index memory; null when it does not fit.
unsigned char* TakeShapeIndexList(ShapeGeometry& g, int indexCount) {
    IndexBuffer& list = g.indexLods[0].indexBuffer;
    // Cleared before any check, so a build that fails leaves an empty list and not that of an
    // earlier frame.
    list = {};
    if (indexCount < 0 || indexCount > ShapeBuilder::kMaxIndices) return nullptr;
    // Rounds header and indices up to whole 32-byte blocks: 10 indices need 24 bytes and take 32,
    // 15 need 34 and take 64.
    const int bytes = (2 * indexCount + kShapeListHeaderBytes + kShapeListAlign - 1) & ~(kShapeListAlign - 1);
    auto* block = reinterpret_cast<unsigned char*>(g_renderBuildBuffer.AllocIndices(bytes / 2));
    if (!block) return nullptr;
    list.handle.displayList = block;
    list.handle.headerAndSize = (static_cast<uint32_t>(bytes) << kSizeShift) + kShapeListHeaderBytes;
    list.firstIndex = 0;
    // Done before the header is stored, because with up to 14 indices the last block is also the
    // first and the clearing would wipe the header. Rounding adds at most 31 bytes, so the last
    // block holds all the padding.
    std::memset(block + bytes - kShapeListAlign, 0, kShapeListAlign);
    Shared::StoreBE<uint32_t>(block, static_cast<uint32_t>(g.primType) << 16 | static_cast<uint32_t>(indexCount));
    return block;
}

// The frame's vertex memory for the shape; null when it does not fit.
unsigned char* TakeShapeVertices(ShapeGeometry& g) {
    // Multiplied in 64 bits, so a large count and stride cannot wrap round to a size that passes
    // the limit.
    const int64_t bytes = int64_t{g.vertexCount} * g.vertStride;
    if (g.vertexCount < 0 || g.vertStride < 0 || bytes > BuildBuffer::kVertexBlockBytes) return nullptr;
    unsigned char* mem = g_renderBuildBuffer.AllocVertices(static_cast<int>(bytes));
    if (!mem) return nullptr;
    g.vertBuffer.handle = mem;
    g.vertBuffer.offset = static_cast<int>(mem - g_renderBuildBuffer.current.vertexMem);
    return mem;
}

} // namespace

void ShapeGeometry::RenderAttach() {
    Node::RenderAttach();
    hackBuilt = false;
}

void ShapeBuilder::Create(const Effect* fx, const Material* mat, Effect::ParamData* params, Shader::GeometryContext** contexts,
                          ViewAttrib attrib, Effect::ParamData* rendParams) {
    effect = fx;
    material = mat;
    paramData = params;
    shaderContextList = contexts;
    viewAttrib = attrib;
    common.material = mat;
    common.geomParamData = params;
    common.rendParamData = rendParams;
    common.viewAttrib = attrib;
}

int ShapeBuilder::GetCreateGeometrySize(int& align) const {
    align = alignof(ShapeGeometry);
    return sizeof(ShapeGeometry);
}

ShapeGeometry* ShapeBuilder::CreateGeometry(Memory::StackAllocator& a) {
    void* mem = a.Alloc(sizeof(ShapeGeometry), alignof(ShapeGeometry));
    if (!mem) return nullptr;
    auto* g = new (mem) ShapeGeometry;
    g->builder = this;
    g->effect = effect;
    g->material = material;
    g->paramData = paramData;
    g->shaderContextList = shaderContextList;
    g->primType = PRIM_LineStrip;
    g->vertexCount = 0;
    // The stream array is the geometry's own single buffer, so this points into the record itself;
    // a bytewise copy would still point at the old one.
    g->vertexBuffers = &g->vertBuffer;
    g->vertexBufferCount = 1;
    g->indexLodCount = 1;
    g->bbound = {Math::Vector(-0.5f, -0.5f, -0.5f), Math::Vector(0.5f, 0.5f, 0.5f)};
    // The sphere encloses the unit box: half the diagonal is sqrt(3 * 0.5 * 0.5) = 0.866025.
    g->boundSphere = {0.0f, 0.0f, 0.0f, 0.866025f};
    g->degenerateBound = false;
    g->offDist = 0.0f;
    g->vertLodDist = 1e19f;
    g->sectorLight = 0xFFFFFFFF;
    g->flags = 7;
    g->wiiGeomStateOp = WiiGeomStateOpOf(effect);
    return g;
}

ShapeGeometry* ShapeBuilder::CreateGeometry(void* mem, int size) {
    // A negative size would turn into a huge size_t and pass for ample room.
    if (!mem || size < 0) return nullptr;
    Memory::StackAllocator a(mem, static_cast<size_t>(size));
    return CreateGeometry(a);
}

// The primitive type and counts size the memory and fill the list header before the callback runs,
// so they and the stride must be set before Build. The callback also runs when memory ran out and
// has to check both pointers.
void ShapeBuilder::Build(Geometry* geometry, void*) {
    auto* g = static_cast<ShapeGeometry*>(geometry);
    unsigned char* list = TakeShapeIndexList(*g, g->indexLods[0].indexCount);
    g->indexMem = list ? reinterpret_cast<uint16_t*>(list + kShapeListHeaderBytes) : nullptr;
    unsigned char* vertices = TakeShapeVertices(*g);
    g->vertMem = vertices;
    if (!list || !vertices)
        OSReport("ShapeBuilder: no build memory for %d indices and %d vertices of %d bytes; %s\n", g->indexLods[0].indexCount,
                 g->vertexCount, g->vertStride, list ? "its vertices are not written" : "the shape is not drawn this frame");
    if (g->buildCB) g->buildCB(g->buildContext, g, g->indexMem, g->vertMem);
}

void ShapeBuilder::HackCompleteBuild(Geometry* geometry) {
    auto* g = static_cast<ShapeGeometry*>(geometry);
    // A geometry still on its own buffer has nothing to copy.
    if (g->vertexBuffers && g->vertexBuffers != &g->vertBuffer) g->vertexBuffers[0] = g->vertBuffer;
}

void ShapeBuilder::AttachGeometry(Geometry* g) {
    g->updateThread = true;
    g->attached = true;
    g->RenderAttach();
}

void ShapeBuilder::AttachTemporaryGeometry(Geometry* g, void (*detach)(Node*)) {
    SceneGraph::AttachTemporaryNode(g, detach);
    AttachGeometry(g);
}

void ShapeBuilder::DetachGeometry(Geometry* g) { g->DetachFromRendering(); }

void ShapeBuilder::DestroyGeometry(Geometry* g) { g->~Geometry(); }

int ShapeBuilder::GetCreateRenderableSize(int& align) const {
    align = 16;
    // 20 parameter bytes count as 32, and a null effect adds none.
    return RoundUp16(static_cast<int>(sizeof(Renderable3D))) + RoundUp16(InstanceParamBytes(effect));
}

Renderable3D* ShapeBuilder::CreateRenderable(Memory::StackAllocator& a, Geometry* g, const Effect::ParamData* params) {
    const int paramBytes = RoundUp16(InstanceParamBytes(effect));
    void* rendMem = a.Alloc(sizeof(Renderable3D), 16);
    void* block = rendMem ? a.Alloc(static_cast<size_t>(paramBytes), 16) : nullptr;
    if (!block) return nullptr;
    const Effect::ParamData* source = params ? params : common.rendParamData;
    // Copies the unrounded size, so the source is not read past its end.
    if (source && paramBytes > 0) std::memcpy(block, source, static_cast<size_t>(InstanceParamBytes(effect)));
    auto* r = new (rendMem) Renderable3D;
    r->Create(g, static_cast<Effect::ParamData*>(block), nullptr);
    r->SetViewAttrib(viewAttrib);
    // Outside the render phase the renderable is returned unattached, and attaching it is left to
    // the caller.
    if (InRenderPhase()) {
        r->attached = true;
        SceneGraph::AttachTemporaryNode(r, nullptr);
        r->RenderAttach();
    }
    return r;
}

Renderable3D* ShapeBuilder::CreateRenderable(void* mem, int size, Geometry* g, const Effect::ParamData* params) {
    if (!mem || size < 0) return nullptr;
    Memory::StackAllocator a(mem, static_cast<size_t>(size));
    return CreateRenderable(a, g, params);
}

void ShapeBuilder::DestroyRenderable(Renderable* r) { r->~Renderable(); }

} // namespace Graphics
