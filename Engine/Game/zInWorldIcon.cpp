/*
 * Runs an in-world icon as a small state machine stepped once per frame. Each update measures the
 * nearest visible player, moves alphaT and the state by the elapsed time, then draws a
 * camera-facing square unless the icon is off or dead. SwapIcon and Kill only change the state
 * (and the pending picture); the fades they start play out in later updates. Setup must come
 * first, since it resolves the picture and sets the radii the distance test uses.
 */
#include "Engine/Game/zInWorldIcon.h"

#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnImmDraw.h"
#include "Platform/Host/Harness.h"

#include <cmath>

namespace {

constexpr float kIconFadeRate = 4.0f / 3.0f; // a full fade takes 0.75 s
constexpr float kIconMinOnTime = 2.0f;
// Without a visible player the closest distance stays this (squared) value.
constexpr float kIconFarDistance2 = 9999.0f;
constexpr float kIconAlphaEpsilon = 1e-5f;
constexpr float kIconDegenerate2 = 1e-10f;
constexpr uint16_t kIconQuadIndices[6] = {0, 1, 2, 1, 3, 2};

float ClosestPlayerDistance2(const xVec3& pos) {
    // This start value reads as out of range only while an icon's outerRadius2 is no more than
    // 9999, an outer radius just under 100 units.
    float closest = kIconFarDistance2;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->hidden || !p->ogModel) return;
        const xVec3& at = xModelMat(p->ogModel)->pos;
        const xVec3 d{at.x - pos.x, at.y - pos.y, at.z - pos.z};
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (d2 < closest) closest = d2;
    });
    return closest;
}

// The unit vector of `v`; false when it is too short to have a direction.
bool Normalised(xVec3 v, xVec3& out) {
    const float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (len2 < kIconDegenerate2) return false;
    const float len = std::sqrt(len2);
    if (std::fabs(len) <= kIconAlphaEpsilon) return false;
    out = {v.x / len, v.y / len, v.z / len};
    return true;
}

} // namespace

uint32_t zInWorldIconAlphaByte(float alphaT) {
    // A fade-in cut short by its owner may pass full opacity by a frame's step: it stays opaque
    // rather than wrap round to transparent.
    const float clamped = alphaT < 0.0f ? 0.0f : (alphaT > 1.0f ? 1.0f : alphaT);
    // Truncation makes an opacity of 0.5 come out as 127, and only a full 1 reaches 255.
    return static_cast<uint32_t>(255.0f * clamped);
}

void zInWorldIcon::Setup(uint32_t nameHash, const xVec3* useThisPos, float useThisScale, float useThisOuterRadius, float useThisInnerRadius) {
    newImmModel = nullptr;
    imageNameHash = nameHash;
    immModel = zVyrnFindImmPrototypeByHash(nameHash);
    state = eFadeState_Off;
    iconScale = useThisScale;
    pos = *useThisPos;
    alphaT = 0.0f;
    outerRadius2 = useThisOuterRadius * useThisOuterRadius;
    innerRadius2 = useThisInnerRadius * useThisInnerRadius;
    enabled = true;
}

void zInWorldIcon::SwapIcon(uint32_t nameHash) {
    imageNameHash = nameHash;
    World::ImmediatePrototypeEntity* picture = zVyrnFindImmPrototypeByHash(nameHash);
    if (!picture) return;
    // A swap overrides whatever state the icon is in, even dead. From off, alphaT is already 0, so
    // the next update completes the swap without a visible fade.
    newImmModel = picture;
    state = eFadeState_Swap;
}

void zInWorldIcon::Reset() {
    state = eFadeState_Off;
    alphaT = 0.0f;
    enabled = true;
}

// An icon that is off has nothing to fade, so it skips the dying state.
void zInWorldIcon::Kill() { state = state == eFadeState_Off ? eFadeState_Dead : eFadeState_Dying; }

bool zInWorldIcon::Wanted() const {
    if (!enabled) return false;
    const float d2 = ClosestPlayerDistance2(pos);
    // Only the closest player counts, so one standing inside the inner radius hides the icon even
    // if another is in range. Radii of 10 and 2 accept squared distances between 4 and 100.
    return innerRadius2 < d2 && d2 < outerRadius2;
}

void zInWorldIcon::UpdateAndRender(float dt) {
    if (state == eFadeState_Dead) return;
    const eFadeState before = state;
    const bool wanted = Wanted();
    const float fade = kIconFadeRate * dt;
    switch (state) {
    case eFadeState_Off:
        // Nothing is drawn on this frame, as alphaT is still 0; the fade starts with the next
        // update.
        if (wanted) state = eFadeState_In;
        TraceChange(before);
        return;
    case eFadeState_In:
        alphaT += fade;
        // Only `enabled` can cut the fade-in short. A player who walks away meanwhile still gets
        // the full fade and the minimum time on.
        if (!enabled) {
            state = eFadeState_Out;
        } else if (alphaT >= 1.0f) {
            alphaT = 1.0f;
            state = eFadeState_On;
            minOnTime = kIconMinOnTime;
        }
        break;
    case eFadeState_On:
        // Disabling drops the remaining minimum time, and since Wanted is false then, the fade-out
        // starts this same frame.
        if (enabled) minOnTime -= dt;
        else minOnTime = 0.0f;
        if (minOnTime <= 0.0f) {
            minOnTime = 0.0f;
            if (!wanted) state = eFadeState_Out;
        }
        break;
    case eFadeState_Out:
        // The step comes before the test, so an icon wanted again on its last faint frame can turn
        // back to fading in with alphaT slightly below 0; zInWorldIconAlphaByte clamps that.
        alphaT -= fade;
        if (wanted) {
            state = eFadeState_In;
        } else if (alphaT <= 0.0f) {
            alphaT = 0.0f;
            state = eFadeState_Off;
        }
        break;
    case eFadeState_Dying:
        alphaT -= fade;
        if (alphaT <= 0.0f) {
            alphaT = 0.0f;
            state = eFadeState_Dead;
        }
        break;
    case eFadeState_Swap:
        alphaT -= fade;
        if (alphaT <= 0.0f) {
            alphaT = 0.0f;
            // The new picture starts from off, so it fades in only if a player is in range on a
            // later update.
            state = newImmModel ? eFadeState_Off : eFadeState_Dead;
            if (newImmModel) immModel = newImmModel;
            newImmModel = nullptr;
        }
        break;
    default: break;
    }
    TraceChange(before);
    RenderIconInWorld();
}

void zInWorldIconCorners(const xVec3& pos, float scale, const xMat4x3& camera, xVec3 corners[4]) {
    xVec3 lookAt{};
    xVec3 h{};
    const bool faced = Normalised({pos.x - camera.pos.x, pos.y - camera.pos.y, pos.z - camera.pos.z}, lookAt) &&
                       Normalised({lookAt.z, 0.0f, -lookAt.x}, h); // (0, 1, 0) × lookAt
    // Straight above, below or at the camera the square takes the camera's own width.
    if (!faced) h = camera.right;
    // Half the side each way: looking along +z with scale 1.5, h is (1, 0, 0) and corner 0 lies
    // 0.75 along x and 0.75 up from pos.
    const float s = 0.5f * scale;
    const xVec3 across{h.x * s, h.y * s, h.z * s};
    corners[0] = {pos.x + across.x, pos.y + across.y + s, pos.z + across.z};
    corners[1] = {pos.x - across.x, pos.y - across.y + s, pos.z - across.z};
    corners[2] = {pos.x + across.x, pos.y + across.y - s, pos.z + across.z};
    corners[3] = {pos.x - across.x, pos.y - across.y - s, pos.z - across.z};
}

void zInWorldIcon::RenderIconInWorld() const {
    if (alphaT >= -kIconAlphaEpsilon && alphaT <= kIconAlphaEpsilon) return;
    const zCam* camera = zViewportGetCamera(0);
    if (!camera || !immModel) return;
    xVec3 corners[4];
    zInWorldIconCorners(pos, iconScale, *camera->zCamGetMatrix(), corners);
    // Listed in the corner order of zInWorldIconCorners, which kIconQuadIndices also relies on: 0
    // and 1 are the top pair, 2 and 3 the bottom. Reordering one means reordering all three.
    const float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    // White in the upper three bytes and opacity in the lowest, so half opacity gives 0xFFFFFF7F.
    const uint32_t color = 0xFFFFFF00u | zInWorldIconAlphaByte(alphaT);
    Zozu::ImmediateVertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i].Assign(corners[i].x, corners[i].y, corners[i].z, color, uv[i][0], uv[i][1]);
    zVyrnDrawImmediate(immModel, verts, 4, kIconQuadIndices, 6, false);
}

void zInWorldIcon::TraceChange(eFadeState before) const {
    if (state == before) return;
    Host::TracePrint(Host::Trace::Hud, "hud icon 0x%08X state=%d alpha=%u", imageNameHash, static_cast<int>(state), zInWorldIconAlphaByte(alphaT));
}
