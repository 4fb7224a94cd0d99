// The rain's streaks as one immediate quad list per viewport, in the viewport's device
// coordinates, on the interface layer of that viewport.
#include "Engine/Core/x/ParticleGeometry.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

namespace Rain::Local {

namespace {

constexpr int kStreakCorners = 4;
constexpr int kStreakTriangles = 2;
// Far streaks sit a little higher on the screen than near ones.
constexpr float kFarLift = 0.12f;

uint32_t PackedColor(xColor c, uint8_t alpha) { return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | alpha; }

struct Corner {
    float x, y, u, v;
};

// The four corners of a streak in device coordinates, in order around it, with their texture
// coordinates.
void StreakCorners(const ScreenLine& line, float aspect, float w, float h, float dx, float dy, Corner (&out)[kStreakCorners]) {
    const float s = line.s;
    const float length = sInfo.mLength;
    const float hw = aspect * sInfo.mWidth * s * (2.0f - s);
    const float px = -(2.0f * dy / h) * hw, py = (2.0f * dx / w) * hw;
    const float bx = 2.0f * line.x, by = 2.0f * (line.y - kFarLift * (1.0f - s) - length / h);
    const float tx = bx + (2.0f * dx / w) * s * length, ty = by + (2.0f * dy / h) * s * length;
    out[0] = {1.0f - (bx - px), 1.0f - (by - py), 0.0f, 1.0f};
    out[1] = {1.0f - (bx + px), 1.0f - (by + py), 1.0f, 1.0f};
    out[2] = {1.0f - (tx + px), 1.0f - (ty + py), 1.0f, 0.0f};
    out[3] = {1.0f - (tx - px), 1.0f - (ty - py), 0.0f, 0.0f};
}

} // namespace

void DrawStreaks(int v, uint32_t first, float aspect) {
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    const int count = static_cast<int>(sNumScreenLines[v]);
    if (!scene || count <= 0) return;
    // One quad a streak, its corners in order: the two triangles of the streak. A shader that
    // indexes its vertices takes one index per corner; otherwise the corners go straight into the
    // display list.
    const bool indexed = ImmediateGeometryIndexed(sScreenImmProto);
    World::ImmediateContext<Zozu::ImmediateVertex> ctx(sScreenImmProto, 0, kStreakCorners * count, kStreakTriangles * count,
                                                       indexed ? kStreakCorners * count : 0, false, nullptr, nullptr, nullptr, Graphics::PRIM_Quads);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR || !ctx.verts || (indexed && !ctx.indices)) return;
    const Graphics::Viewport* vp = zViewportGet3DViewport(v);
    const float w = static_cast<float>(vp->rect.w), h = static_cast<float>(vp->rect.h);
    for (int i = 0; i < count; ++i) {
        const ScreenLine& line = sScreenLines[first + static_cast<uint32_t>(i)];
        Corner corner[kStreakCorners];
        StreakCorners(line, aspect, w, h, sScreenDirection[v][0], sScreenDirection[v][1], corner);
        const uint32_t color = PackedColor(sInfo.mColor, static_cast<uint8_t>(127 + static_cast<int>(128.0f * line.s)));
        for (int k = 0; k < kStreakCorners; ++k) {
            const int at = kStreakCorners * i + k;
            ctx.verts[at].Assign(corner[k].x, corner[k].y, 0.0f, color, corner[k].u, corner[k].v);
            if (indexed) ctx.indices[at] = static_cast<uint16_t>(at);
        }
    }
    Graphics::Renderable3D* rend = ctx.Commit();
    if (!rend) return;
    rend->SetViewportVisibleMask(static_cast<unsigned short>(1u << (v + 4)));
    rend->xform = &Graphics::Renderable3DTransform::g_identity;
    Graphics::BindDiffuseMapTexture(*rend, sRainTexture);
    ctx.AddToScene(scene, rend);
    // Streaks on the screen have no place in the world to be culled by.
    rend->SetCameraRelative(Graphics::Renderable3D::kCameraRelPosCamSpace);
}

} // namespace Rain::Local
