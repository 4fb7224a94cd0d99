/*
 * Places a flare's elements as quads in the world, just in front of one viewport's camera.
 * zLensFlareDraw works out the line from the source through the view axis, then the place, size
 * and turn of each element, and LensFlareQuad builds the geometry and submits it for that viewport
 * alone.
 */
#include "Engine/Game/zLensFlareDraw.h"

#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zLensFlare.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kLensFlareTurn = 6.28318f;
constexpr uint16_t kLensFlareQuadIndices[6] = {0, 1, 2, 0, 2, 3};

xVec3 LensFlareAlong(const xVec3& a, const xVec3& d, float s) { return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s}; }

// across and upward reach from the centre to the middle of an edge, so the quad is twice their
// length on each side. Without a scene, a usable context or a renderable, nothing is drawn.
void LensFlareQuad(World::ImmediatePrototypeEntity* proto, int viewport, const xVec3& centre, const xVec3& across, const xVec3& upward, uint32_t color) {
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!scene) return;
    World::ImmediateContext<Zozu::ImmediateVertex> ctx(proto, 0, 4, 2, 6, false, nullptr, nullptr, nullptr, Graphics::PRIM_Triangles);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR || !ctx.verts || !ctx.indices) return;
    const float corner[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (int c = 0; c < 4; ++c) {
        const xVec3 p = LensFlareAlong(LensFlareAlong(centre, across, corner[c][0]), upward, corner[c][1]);
        // Corner (-1, 1), the upper left, gets texture coordinates (0, 0): v grows downward.
        ctx.verts[c].Assign(p.x, p.y, p.z, color, (corner[c][0] + 1.0f) * 0.5f, (1.0f - corner[c][1]) * 0.5f);
    }
    for (int i = 0; i < 6; ++i) ctx.indices[i] = kLensFlareQuadIndices[i];
    Graphics::Renderable3D* rend = ctx.Commit();
    if (!rend) return;
    // The quad is turned to this viewport's camera, so the others must not show it. The shift
    // relies on the range check in zLensFlareDraw.
    rend->SetViewportVisibleMask(1u << viewport);
    ctx.AddToScene(scene, rend);
}

} // namespace

void zLensFlareDraw(const zLensFlareSpawnPt& flare, int viewport, const xVec2&, float alpha) {
    if (flare.numSpots == 0 || flare.numPoints == 0 || viewport < 0 || viewport >= kViewportCount) return;
    const zCam* cam = zViewportGetCamera(viewport);
    if (!cam) return;
    const xMat4x3& view = cam->camGroup.mat;
    const xVec3& source = flare.points[0].pos;
    const xVec3 d{source.x - view.pos.x, source.y - view.pos.y, source.z - view.pos.z};
    const float depth = d.x * view.at.x + d.y * view.at.y + d.z * view.at.z;
    // Drops a source beside or behind the camera, and keeps the division by depth below from
    // meeting zero.
    if (!(depth > 0.0f)) return;
    // The source's offset from the view axis at unit depth: scaling it moves a point along the
    // screen line through the centre, so the elements line up with the source's screen point.
    const xVec3 offset{d.x / depth - view.at.x, d.y / depth - view.at.y, d.z / depth - view.at.z};
    const float a = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    // White fills the upper three bytes and alpha the lowest: a = 0.5 gives 127.5 + 0.5 = 128, or
    // 0x80.
    const uint32_t color = 0xFFFFFF00u | static_cast<uint32_t>(a * 255.0f + 0.5f);
    for (uint32_t i = 0; i < flare.numSpots; ++i) {
        const zLensFlareSpawnPt::sSpot& spot = flare.spots[i];
        if (!spot.ent) continue;
        // Three spots get 1, 0 and -1: at the source, on the view axis and mirrored. A single spot
        // stays at the source, which avoids dividing by zero.
        const float along = flare.numSpots > 1 ? 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(flare.numSpots - 1) : 1.0f;
        const xVec3 centre = LensFlareAlong(LensFlareAlong(view.pos, view.at, kLensFlareDrawDepth), offset, along * kLensFlareDrawDepth);
        const float half = (spot.sizeCurve ? spot.sizeCurve->Evaluate(a) : kLensFlareDefaultHalfSize) * kLensFlareDrawDepth;
        // The curve counts in full turns: 0.25 gives about 1.57 radians.
        const float turn = spot.rotCurve ? spot.rotCurve->Evaluate(a) * kLensFlareTurn : 0.0f;
        const float c = std::cos(turn) * half, s = std::sin(turn) * half;
        const xVec3 across{view.right.x * c + view.up.x * s, view.right.y * c + view.up.y * s, view.right.z * c + view.up.z * s};
        const xVec3 upward{view.up.x * c - view.right.x * s, view.up.y * c - view.right.y * s, view.up.z * c - view.right.z * s};
        LensFlareQuad(spot.ent, viewport, centre, across, upward, color);
    }
}
