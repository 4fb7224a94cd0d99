/*
 * Lays four vertices and six indices into memory taken once by the constructor, then commits them
 * as a renderable that AddToScene queues. The calls go in that order: construct, Build, AddToScene
 * with what Build returned. STATE_ERROR is the shared gate, tested by Build before it writes a
 * vertex. AdjustCorner edits a corner record, so its result shows only in a quad built from that
 * record afterwards.
 */
#include "Engine/Game/ImmediateRenderUIImage.h"

#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"

namespace {

constexpr int kQuadVertices = 4, kQuadTriangles = 2, kQuadIndices = 6;
// Both triangles share the edge between vertices 1 and 2 and run counter-clockwise with y up, so
// culling treats the two halves alike.
constexpr uint16_t kQuadIndexList[kQuadIndices] = {2, 1, 0, 1, 2, 3};
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The vertices in drawing order: position, the record corner each takes, and the UV used without
// corners.
struct QuadVertex {
    float x, y;
    const Zozu::UIVertex Zozu::UICorners::* corner;
    float u, v;
};
constexpr QuadVertex kQuad[kQuadVertices] = {{-0.5f, -0.5f, &Zozu::UICorners::lowerLeft, 0.0f, 0.0f},
                                             {-0.5f, 0.5f, &Zozu::UICorners::upperLeft, 0.0f, 1.0f},
                                             {0.5f, -0.5f, &Zozu::UICorners::lowerRight, 1.0f, 0.0f},
                                             {0.5f, 0.5f, &Zozu::UICorners::upperRight, 1.0f, 1.0f}};

// Expects a channel of 0 to 255; the factor is at most 1, so the result fits a byte. For example
// 200 scaled by 128 gives 100.39, stored as 100, and 255 leaves the channel as it was.
uint8_t Scaled(uint32_t channel, uint8_t by) { return static_cast<uint8_t>(static_cast<float>(channel) * (static_cast<float>(by) / 255.0f)); }

// The quad lies at z 0, so the z column drops out; w holds the translation of each row.
void Transform(const Math::Matrix43& m, float x, float y, float& outX, float& outY) {
    outX = m.v[0].data.x * x + m.v[0].data.y * y + m.v[0].data.w;
    outY = m.v[1].data.x * x + m.v[1].data.y * y + m.v[1].data.w;
}

} // namespace

ImmediateRenderUIImage::ImmediateRenderUIImage(World::ImmediatePrototypeEntity* prototype, bool renderThread, const Graphics::Material* material,
                                               Graphics::PreallocImmediateGeomMem* memory)
    : xform(nullptr), immContext(prototype, 0, kQuadVertices, kQuadTriangles, kQuadIndices, renderThread, memory, &xform, material, Graphics::PRIM_Triangles) {
    // Missing memory is folded into the error state, so Build can write through the pointers after
    // one test.
    if (immContext.state != World::ImmediateContextBase::STATE_ERROR && (!immContext.verts || !immContext.indices || !xform))
        immContext.state = World::ImmediateContextBase::STATE_ERROR;
}

Graphics::Renderable3D* ImmediateRenderUIImage::Build(const World::ImmediateInstanceArticle* article, const Zozu::UICorners* corners,
                                                      const Math::Matrix43* transform, uint32_t mask) {
    if (immContext.state == World::ImmediateContextBase::STATE_ERROR) return nullptr;
    for (int i = 0; i < kQuadVertices; ++i) {
        const QuadVertex& q = kQuad[i];
        if (corners) {
            const Zozu::UIVertex& c = corners->*q.corner;
            immContext.verts[i].Assign(q.x, q.y, 0.0f, c.color.Get(), c.uCoordinate.Get(), c.vCoordinate.Get());
        } else {
            immContext.verts[i].Assign(q.x, q.y, 0.0f, kWhite, q.u, q.v);
        }
    }
    for (int i = 0; i < kQuadIndices; ++i) immContext.indices[i] = kQuadIndexList[i];
    Graphics::Renderable3D* rend = immContext.Commit();
    if (!rend) return nullptr;
    // Entry 0 of the article's settings is used, hence the test for at least one entry.
    if (article && article->rendCount > 0) article->ApplyToRenderable(rend, 0);
    rend->SetViewportVisibleMask(mask);
    xform->worldMat = transform ? *transform : Math::_matIdentity;
    rend->SetTransform(xform, true);
    return rend;
}

void ImmediateRenderUIImage::AddToScene(Graphics::Scene* scene, Graphics::Renderable3D* renderable) {
    if (!scene || !renderable) return;
    immContext.AddToScene(scene, renderable);
}

void AdjustCorner(Zozu::UIVertex& vertex, float du, float dv, const xColor& color) {
    vertex.uCoordinate = vertex.uCoordinate.Get() + du;
    vertex.vCoordinate = vertex.vCoordinate.Get() + dv;
    const uint32_t c = vertex.color.Get();
    // The packed colour holds red in the top byte and alpha in the lowest. For example 0xC8C8C8C8
    // scaled by (255, 128, 0, 255) becomes 0xC86400C8.
    vertex.color = uint32_t{Scaled(c >> 24, color.r)} << 24 | uint32_t{Scaled((c >> 16) & 0xFF, color.g)} << 16 |
                   uint32_t{Scaled((c >> 8) & 0xFF, color.b)} << 8 | Scaled(c & 0xFF, color.a);
}

void TraceUIQuad(uint64_t widget, const Math::Matrix43& transform) {
    if (!Host::TraceOn(Host::Trace::Ui)) return;
    float x0, y0, x1, y1;
    // Two opposite corners of the unit square are enough for the trace; a rotated widget's other
    // two corners cannot be read from them.
    Transform(transform, -0.5f, -0.5f, x0, y0);
    Transform(transform, 0.5f, 0.5f, x1, y1);
    Host::TracePrint(Host::Trace::Ui, "ui quad 0x%016llX %.9g %.9g %.9g %.9g", static_cast<unsigned long long>(widget), static_cast<double>(x0),
                     static_cast<double>(y0), static_cast<double>(x1), static_cast<double>(y1));
}
