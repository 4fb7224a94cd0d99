#include "Source/Engine/World/ImmediateContext.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>
#include <new>

namespace World {

namespace {

constexpr uintptr_t RoundUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }

// The transform is what the renderer's vector units read: whole cache lines.
constexpr uintptr_t kTransformAlign = 128;
constexpr uintptr_t kParamAlign = 16;

// The geometry sits directly behind the parameter copy or the transform; both end 16-aligned.
static_assert(alignof(ImmediateGeometry) <= kParamAlign && sizeof(Graphics::Renderable3DTransform) % kParamAlign == 0);
static_assert(alignof(Graphics::Renderable3D) <= kParamAlign && alignof(Graphics::Renderable3DTransform) <= kTransformAlign);

// Where the pieces of a context's block lie for a block starting at `start`.
struct BlockLayout {
    uintptr_t rend;
    uintptr_t params;
    uintptr_t xform; ///< 0 without a transform
    uintptr_t geom;
    uintptr_t vb;
    uintptr_t end;
};

BlockLayout LayOut(uintptr_t start, uintptr_t paramBytes, bool withTransform) {
    BlockLayout l{};
    l.rend = start;
    l.params = RoundUp(start + sizeof(Graphics::Renderable3D), kParamAlign);
    uintptr_t at = l.params + paramBytes;
    if (withTransform) {
        l.xform = RoundUp(at, kTransformAlign);
        at = l.xform + sizeof(Graphics::Renderable3DTransform);
    }
    l.geom = at;
    // On the console the record lies at the next 4-byte boundary; here its pointer needs more.
    l.vb = RoundUp(l.geom + sizeof(ImmediateGeometry), alignof(Graphics::VertexBuffer));
    l.end = l.vb + sizeof(Graphics::VertexBuffer);
    return l;
}

// Every vertex reference needs one index per indexed attribute while the caller wrote one: each
// value is spread over its k places, from the last down, so that none is overwritten unread, and
// stored big-endian, as the pipe reads its display lists.
void SpreadIndices(const ImmediateGeometry& g) {
    if (g.indexStride < 2 || !g.indexData) return;
    const int k = g.indexStride / 2;
    uint16_t* idx = g.indexData;
    for (int i = g.indexLods[0].indexCount - 1; i >= 0; --i) {
        const uint16_t value = idx[i];
        auto* out = reinterpret_cast<unsigned char*>(idx + i * k);
        for (int j = 0; j < k; ++j) Shared::StoreBE<uint16_t>(out + 2 * j, value);
    }
}

void AttachForFrame(Graphics::Node* node, void (*detach)(Graphics::Node*)) {
    Graphics::SceneGraph::AttachTemporaryNode(node, detach);
    node->RenderAttach();
}

} // namespace

ImmediateContextBase::ImmediateContextBase(ImmediatePrototypeEntity* proto, int index, int vertices, int prims, int indexRefs,
                                           bool renderThread, Graphics::PreallocImmediateGeomMem* mem,
                                           Graphics::Renderable3DTransform** xform, const Graphics::Material* overrideMaterial,
                                           Graphics::PrimitiveType primType, int vertexSize, uint32_t vertexDeclHash)
    : vertexCount(vertices), primCount(prims), indexCount(indexRefs), state(STATE_Constructed) {
    geomEnt = proto ? proto->GetImmediateGeometry(index) : nullptr;
    if (!geomEnt || geomEnt->vertexDeclHash != vertexDeclHash) {
        state = STATE_ERROR;
        return;
    }
    Graphics::PreallocImmediateGeomMem local{};
    Graphics::PreallocImmediateGeomMem& memory = mem ? *mem : local;
    const Graphics::Material* material = overrideMaterial ? overrideMaterial : geomEnt->GetMaterial();
    const Graphics::Effect* effect = material->effect;
    const uintptr_t templateBytes = effect->params[Graphics::Effect::PARAM_Renderable].dataSize;
    const uintptr_t paramBytes = RoundUp(templateBytes, kParamAlign);

    // The block, from the caller's geometry memory or the update frame arena; what it took is given
    // back when the geometry's own reservation fails.
    Memory::SingleBufferAllocator& frame = Memory::updateFrameAllocator;
    const int framePos = frame.pos;
    const int geomMemUsed = memory.geomMemUsed;
    BlockLayout at{};
    if (memory.geomMem) {
        const uintptr_t from = reinterpret_cast<uintptr_t>(memory.geomMem) + static_cast<uintptr_t>(memory.geomMemUsed);
        at = LayOut(RoundUp(from, kParamAlign), paramBytes, xform != nullptr);
        const int64_t used = int64_t{memory.geomMemUsed} + static_cast<int64_t>(at.end - from);
        if (used > memory.geomMemSize) {
            state = STATE_ERROR;
            return;
        }
        memory.geomMemUsed = static_cast<int>(used);
    } else {
        const BlockLayout size = LayOut(0, paramBytes, xform != nullptr);
        void* block = frame.AllocAligned128(size.end);
        if (!block) {
            state = STATE_ERROR;
            return;
        }
        at = LayOut(reinterpret_cast<uintptr_t>(block), paramBytes, xform != nullptr);
    }

    auto* rend = new (reinterpret_cast<void*>(at.rend)) Graphics::Renderable3D;
    auto* params = reinterpret_cast<Graphics::Effect::ParamData*>(at.params);
    auto* paramCopy = reinterpret_cast<unsigned char*>(at.params);
    if (templateBytes) std::memcpy(paramCopy, geomEnt->builderInfo.rendParamData, templateBytes);
    std::memset(paramCopy + templateBytes, 0, paramBytes - templateBytes);
    auto* transform = xform ? new (reinterpret_cast<void*>(at.xform)) Graphics::Renderable3DTransform : nullptr;
    auto* g = new (reinterpret_cast<void*>(at.geom)) ImmediateGeometry;
    auto* vb = new (reinterpret_cast<void*>(at.vb)) Graphics::VertexBuffer;
    g->Create(effect, material, geomEnt->builderInfo.geomParamData, geomEnt->builderData.shaderContextList, primType, vertexCount,
              primCount, indexCount, vb, 1, vertexSize, renderThread, memory);
    // A context whose vertex or index memory could not be had must not hand out null memory as
    // if it could be written.
    if ((vertexCount != 0 && !g->vertexData) || (indexCount != 0 && !g->indexData)) {
        frame.Release(framePos);
        memory.geomMemUsed = geomMemUsed;
        state = STATE_ERROR;
        return;
    }
    rend->Create(g, params, nullptr);
    geomEnt->renderable = rend;
    rend_ = rend;
    if (xform) *xform = transform;
    geom = g;
    indices = g->indexData;
}

Graphics::Renderable3D* ImmediateContextBase::Commit() {
    if (state == STATE_ERROR) return nullptr;
    state = STATE_Committed;
    SpreadIndices(*geom);
    const Graphics::IndexBuffer::Handle& list = geom->indexBuffer.handle;
    DCFlushRange(list.displayList, list.headerAndSize >> 12);
    if (geom->flushVertexData) DCFlushRange(geom->vertexData, static_cast<uint32_t>(geom->vertexCount * geom->vertexSize));
    if (geom->isRenderThread) {
        geom->attached = true;
        AttachForFrame(geom, nullptr);
        rend_->attached = true;
        AttachForFrame(rend_, &ImmediateGeometry::DetachCallback);
    } else {
        geom->updateThread = true;
        geom->attached = true;
        AttachForFrame(geom, nullptr);
    }
    rend_->SetViewAttrib(Graphics::ViewAttrib{1});
    return rend_;
}

void ImmediateContextBase::AddToScene(Graphics::Scene* scene, Graphics::Renderable3D* rend) {
    if (state == STATE_ERROR) return;
    state = STATE_Added;
    rend->AdjustAlphaMultiplier();
    if (!geom->isRenderThread) {
        rend->updateThread = true;
        rend->attached = true;
        AttachForFrame(rend, &ImmediateGeometry::DetachCallback);
    }
    scene->AddRenderable(rend);
}

} // namespace World
