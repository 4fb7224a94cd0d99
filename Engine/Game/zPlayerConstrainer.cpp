// The view constrainer: the view-band tests, the player centre, the camera corrections and the view
// planes of the players' proxy solves.
#include "Engine/Game/zPlayerConstrainer.h"

#include "Engine/Core/x/xCam.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/CharacterProxySolver.h"

#include <algorithm>
#include <cmath>

float zPlayerConstrainer::sNearWall = zPlayerConstrainer::kDefaultNearWall;
float zPlayerConstrainer::sFarWall = zPlayerConstrainer::kDefaultFarWall;
float zPlayerConstrainer::sTetherRatio = zPlayerConstrainer::kDefaultTetherRatio;
xVec3 zPlayerConstrainer::lastGoodPlayerCenter{0.0f, 0.0f, 0.0f};
float zPlayerConstrainer::fovWScaleMatrix = 0.0f;
float zPlayerConstrainer::fovWScalePlanes = 0.0f;

namespace {

// The body's reach: a position counts as out this far before its centre is.
constexpr float kBodyReach = 0.65f;
// The players' test uses a view narrower by four degrees than the camera's.
constexpr float kOOBFovNarrowing = 0.0698132f;
// Larger than a real margin, so the first player's margin replaces it in the minimum; it stays
// when margins are not asked for and nobody is outside that side edge.
constexpr float kNoMargin = 1e38f;
// Shares of the field of view: horizontally on a wide and a narrow display, vertically.
constexpr float kWideShare = 0.88f, kNarrowShare = 0.72f, kVerticalShare = 0.57f;
// The matrix correction keeps the players inside this share of the field of view.
constexpr float kReducedFov = 0.9f;
// The tether is not worked out for a player or centre this near the camera (no direction to compare).
constexpr float kAtCamera = 0.00001f;
// The camera is moved until the farthest player is this far in front of the far wall, along its line.
constexpr float kFarWallSlack = 0.01f;
constexpr float kNoTurn = 99.0f, kTurnLimit = 98.0f;
constexpr float kHalfPi = 1.5707963f;
// The proxy's view planes: already touching, giving way to the solve's own surfaces.
constexpr float kViewPlaneDistance = -1.0f;
constexpr int kViewPlanePriority = 2;
constexpr float kViewPlaneDynamicFriction = 1.0f;
// Actions without view planes: the characters' own swings on the bird, and the lever launch.
constexpr uint32_t kOsricQuibSwing = 0x33, kJoryQuibSwing = 0x31, kLeverLaunch = 0x24;

xVec3 Horizontal(const xVec3& v) { return {v.x, 0.0f, v.z}; }

// v normalised; a zero vector stays zero.
xVec3 Unit(const xVec3& v) {
    const float length = v.length();
    return length > 0.0f ? xVec3Scaled(v, 1.0f / length) : xVec3{0.0f, 0.0f, 0.0f};
}

xVec3 UnitHorizontal(const xVec3& v) { return Unit(Horizontal(v)); }

xVec3 Turned(const xVec3& v, const xVec3& axis, float angle) {
    xVec3 out;
    xVec3RotateOnAxis(&out, &v, &axis, angle);
    return out;
}

bool Eligible(const zPlayer* p) { return !p->hidden && !const_cast<zPlayer*>(p)->IsSwitchLock(); }

xVec3 FramePos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

// The position the view uses: a jump does not move it.
xVec3 ViewPos(zPlayer* p) {
    xVec3 at = FramePos(p);
    at.y = p->GetLastGoodY();
    return at;
}

template <typename Visit>
void ForEachEligible(Visit visit) {
    globals.players.ForEach([&](zPlayer* p) {
        if (Eligible(p)) visit(p);
    });
}

const xCamGroup* ViewGroup() {
    const zCam* cam = zViewportGetCamera(0);
    return cam ? &cam->camGroup : nullptr;
}

float WidthShare(float& kept) {
    if (kept == 0.0f) kept = zViewportIsWidescreen() ? kWideShare : kNarrowShare;
    return kept;
}

// The turn that brings the angles [lo, hi] from the inward edge normal inside a view of `view`.
float EdgeTurn(float lo, float hi, float view) {
    // Angles are measured from the normal, so the first edge lies at 90 degrees and the opposite
    // one at 90 minus the view: a view of 60 spans 30 to 90. Angles 60 to 100 give a turn of 10,
    // and 20 to 70 give -10. Angles 40 to 110 do not fit, so the turn is 20 - 5 = 15, which leaves
    // 5 over on both sides. With no players, the callers' start values 99 and -99 fall through to
    // no turn.
    if (hi - lo > view) return (hi - kHalfPi) - (hi - lo - view) * 0.5f;
    if (hi > kHalfPi) return hi - kHalfPi;
    if (lo < kHalfPi - view) return view + lo - kHalfPi;
    return kNoTurn;
}

void AddViewPlane(Physics::CharacterProxySolver& input, const xVec3& normal) {
    Physics::SurfacePlane plane;
    // Dropping y does not renormalise, so the normal passed in must already be horizontal and of
    // unit length, as UnitHorizontal gives it.
    plane.normal = {normal.x, 0.0f, normal.z};
    plane.distance = kViewPlaneDistance;
    plane.priority = kViewPlanePriority;
    plane.dynamicFriction = kViewPlaneDynamicFriction;
    input.AppendExtraPlane(plane);
}

bool WithoutViewPlanes(zCommonPlayer* player) {
    if (player->eName == PLAYER_OSRIC || player->eName == PLAYER_JORY) {
        const uint32_t action = player->actionManager.GetCurrentActionID();
        const uint32_t ownSwing = player->eName == PLAYER_OSRIC ? kOsricQuibSwing : kJoryQuibSwing;
        if (player->HoldsVine() || action == ownSwing || action == kLeverLaunch) return true;
    }
    if (player->hidden || player->IsSwitchLock() || player->autoMoveMode == eAutoMoveMoving) return true;
    // A null camera counts as no planes, which lets AddCharacterProxyConstrains use camera 0
    // without testing it again.
    const zCam* cam = zViewportGetCamera(0);
    return !cam || cam->IsFollowCamera();
}

} // namespace

void zPlayerConstrainer::SetConstraints(float nearWall, float farWall) {
    sNearWall = nearWall;
    sFarWall = farWall;
}

void zPlayerConstrainer::GetDefaults(float& nearWall, float& farWall) {
    nearWall = kDefaultNearWall;
    farWall = kDefaultFarWall;
}

void zPlayerConstrainer::ReflectVector(xVec3& v, const xVec3& n) {
    // Keeps the part of v along n and flips the rest, which turns one view edge's normal into the
    // opposite edge's. n must be of unit length: with n = (0, 0, 1), v = (1, 0, 2) becomes (-1, 0,
    // 2).
    const float twice = 2.0f * xVec3Dot(n, v);
    v = {twice * n.x - v.x, twice * n.y - v.y, twice * n.z - v.z};
}

uint32_t zPlayerConstrainer::PositionOOB(OOBExtent& extent, const xMat4x3& camMat, float fov, const xVec3*, const xVec3& position,
                                         uint32_t calcFlags) {
    const xVec3 forward = UnitHorizontal(camMat.at);
    const xVec3 d = Horizontal(xVec3Difference(position, camMat.pos));
    extent.magDepen = 0.0f;
    uint32_t result = 0;

    // The far wall is a horizontal radius around the camera, while the near wall is measured along
    // its forward axis. With the default walls the far edge is 29.35, so a player 29.5 away is out
    // by 0.15.
    const float farEdge = sFarWall - kBodyReach;
    if (d.length2() > farEdge * farEdge) {
        result |= kOOBFar;
        extent.nearFarDist = d.length() - farEdge;
    }
    const float along = xVec3Dot(forward, d) - kBodyReach;
    if (along < sNearWall) {
        result |= kOOBNear;
        // This replaces a far distance set above, so a player far behind the camera gets both bits
        // with the near wall's distance.
        extent.nearFarDist = sNearWall - along;
    }

    const xVec3 r = Turned(camMat.right, camMat.up, fov * 0.5f);
    const xVec3 nL = xVec3Scaled(r, -1.0f);
    // Both normals share the same forward part and have opposite parts along right, so they bound
    // a symmetric wedge in front of the camera.
    xVec3 nR = r;
    ReflectVector(nR, camMat.right);
    const auto edge = [&](const xVec3& normal, uint32_t bit, float& margin) {
        const float inside = xVec3Dot(d, normal) - kBodyReach;
        if (inside < 0.0f) {
            result |= bit;
            margin = 0.0f;
        } else if (calcFlags & kOOBCalcMargins) {
            // The inside distance is square to the edge; this takes its part along the camera's
            // right axis. At a field of view of 60 degrees, 2 inside becomes 2 * 0.866 = 1.73.
            // Without the flag the margin is not written, so the caller must set a start value.
            margin = std::fabs(inside * xVec3Dot(camMat.right, normal));
        }
    };
    edge(nL, kOOBLeft, extent.leftXMargin);
    edge(nR, kOOBRight, extent.rightXMargin);

    extent.flags = result;
    if (result) extent.position = position;
    return result;
}

uint32_t zPlayerConstrainer::PlayersOOB(OOBExtent& extent, const xCam& cam, const xVec3* depenAxis, uint32_t calcFlags) {
    extent.flags = 0;
    extent.nearFarDist = extent.sideDist = extent.magDepen = 0.0f;
    extent.leftXMargin = extent.rightXMargin = kNoMargin;
    uint32_t result = 0;
    globals.players.ForEach([&](zPlayer* p) {
        if (!p->IsCameraFocus()) return;
        OOBExtent scratch;
        scratch.leftXMargin = scratch.rightXMargin = kNoMargin;
        result |= PositionOOB(scratch, cam.coll_mat, cam.fov - kOOBFovNarrowing, depenAxis, FramePos(p), calcFlags);
        if (result) {
            if (extent.flags == 0) extent.position = scratch.position;
            if (result & (kOOBNear | kOOBFar)) extent.nearFarDist = scratch.nearFarDist;
            extent.flags |= result;
        }
        extent.leftXMargin = std::min(extent.leftXMargin, scratch.leftXMargin);
        extent.rightXMargin = std::min(extent.rightXMargin, scratch.rightXMargin);
    });
    return result;
}

xVec3 zPlayerConstrainer::GetPlayerCenter() {
    zPlayer* eligible[kMaxPlayers];
    int count = 0;
    ForEachEligible([&](zPlayer* p) { eligible[count++] = p; });
    // With nobody eligible the last stored centre is given, which is the origin until one has been
    // worked out. A single player's position is returned without being stored.
    if (count == 0) return lastGoodPlayerCenter;
    if (count == 1) return ViewPos(eligible[0]);

    const xCamGroup* group = ViewGroup();
    const xVec3 eye = group ? group->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    xVec3 positions[kMaxPlayers];
    xVec3 directions[kMaxPlayers];
    for (int i = 0; i < count; ++i) {
        positions[i] = ViewPos(eligible[i]);
        directions[i] = UnitHorizontal(xVec3Difference(positions[i], eye));
    }
    // The widest pair, seen from the camera, and the bisector of its directions.
    float widest = 99999.0f;
    xVec3 bisector{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const float dot = xVec3Dot(directions[i], directions[j]);
            // A smaller dot product means a wider angle, and the start value lets the first pair
            // in. Two exactly opposite directions sum to zero, which leaves a zero bisector and
            // puts the centre at the camera's x and z.
            if (dot < widest) {
                widest = dot;
                bisector = Unit(xVec3Sum(directions[i], directions[j]));
            }
        }
    }
    float lowY = 99999.0f, highY = -99999.0f, nearest = 99999.0f, farthest = -99999.0f;
    for (int i = 0; i < count; ++i) {
        lowY = std::min(lowY, positions[i].y);
        highY = std::max(highY, positions[i].y);
        const float along = xVec3Dot(bisector, Horizontal(xVec3Difference(positions[i], eye)));
        nearest = std::min(nearest, along);
        farthest = std::max(farthest, along);
    }
    // A quarter of the depth range keeps the point closer to the nearest player: depths 8 and 16
    // give 8 + 0.25 * 8 = 10. The height is midway between the lowest and highest player.
    const float t = nearest + 0.25f * (farthest - nearest);
    lastGoodPlayerCenter = {eye.x + bisector.x * t, (highY + lowY) * 0.5f, eye.z + bisector.z * t};
    return lastGoodPlayerCenter;
}

void zPlayerConstrainer::AdjustCameraPosition(xMat4x3& mat) {
    const xVec3 f = xVec3UnitOrSelf(Horizontal(mat.at));
    const xVec3 farPoint = xVec3Sum(mat.pos, xVec3Scaled(f, sFarWall));
    const xVec3 back = xVec3Scaled(f, -1.0f);
    float minC = 99.0f, maxC = -99.0f;
    zPlayer* farthest = nullptr;
    zPlayer* nearest = nullptr;
    ForEachEligible([&](zPlayer* p) {
        // The cosine of the angle at the far point between the player and the way back to the
        // camera; negative is beyond the wall. Both picks below go by this angle, not by distance.
        const float c = xVec3Dot(xVec3UnitOrSelf(xVec3Difference(ViewPos(p), farPoint)), back);
        if (c < minC) {
            minC = c;
            farthest = p;
        }
        if (c > maxC) {
            maxC = c;
            nearest = p;
        }
    });
    if (!farthest || !nearest) return;

    if (minC < kFarWallSlack) {
        const float beyond = xVec3Difference(ViewPos(farthest), farPoint).length();
        // The distance turns the missing cosine into a length. A player 4 from the far point and 2
        // beyond the wall has cosine -0.5, so the camera moves 0.51 * 4 = 2.04 forward and the
        // player ends 0.04 in front.
        mat.pos = xVec3Sum(mat.pos, xVec3Scaled(f, (kFarWallSlack - minC) * beyond));
    }
    // Measured after the forward move and corrected last, so the near wall wins when the two walls
    // cannot both be kept.
    const xVec3 w = xVec3Difference(ViewPos(nearest), mat.pos);
    const float nearSq = sNearWall * sNearWall;
    if (w.length2() < nearSq) {
        const float along = xVec3Dot(f, w);
        const float perpSq = w.length2() - along * along;
        // Sliding changes only the part along f, so this finds the slide that puts the player
        // exactly on the near radius. With a near wall of 5, a player 1 ahead and 3 aside must be
        // sqrt(25 - 9) = 4 ahead, so the camera moves back 3.
        mat.pos = xVec3Sum(mat.pos, xVec3Scaled(f, along - std::sqrt(nearSq - perpSq)));
    }
}

void zPlayerConstrainer::AdjustCameraMatrix(xMat4x3& mat) {
    const xCamGroup* group = ViewGroup();
    if (!group) return;
    const float view = kReducedFov * group->fov;
    const float horizontalView = view * WidthShare(fovWScaleMatrix);
    const float verticalView = kVerticalShare * view;
    const xVec3 nL = xVec3Scaled(Turned(mat.right, mat.up, horizontalView * 0.5f), -1.0f);
    const xVec3 nD = Turned(mat.up, mat.right, verticalView * 0.5f);

    float minA = 99.0f, maxA = -99.0f, minB = 99.0f, maxB = -99.0f;
    ForEachEligible([&](zPlayer* p) {
        const xVec3 u = xVec3UnitOrSelf(xVec3Difference(ViewPos(p), mat.pos));
        // Rounding can carry the dot product just past 1, where acos gives no number.
        const float a = std::acos(std::clamp(xVec3Dot(u, nL), -1.0f, 1.0f));
        const float b = std::acos(std::clamp(xVec3Dot(u, nD), -1.0f, 1.0f));
        minA = std::min(minA, a);
        maxA = std::max(maxA, a);
        minB = std::min(minB, b);
        maxB = std::max(maxB, b);
    });

    const float h = EdgeTurn(minA, maxA, horizontalView);
    if (h < kTurnLimit) {
        const xVec3 up = mat.up;
        mat.at = Turned(mat.at, up, h);
        mat.right = Turned(mat.right, up, h);
    }
    const float v = EdgeTurn(minB, maxB, verticalView);
    if (v < kTurnLimit) {
        // The first turn moved at and right together about up; this one moves at and up about the
        // turned right axis, so the three stay square to each other.
        const xVec3 right = mat.right;
        mat.at = Turned(mat.at, right, v);
        mat.up = Turned(mat.up, right, v);
    }
}

void zPlayerConstrainer::AddCharacterProxyConstrains(zCommonPlayer* player, Physics::CharacterProxySolver& input) {
    if (WithoutViewPlanes(player)) return;
    const xCamGroup& group = zViewportGetCamera(0)->camGroup;
    const xMat4x3& cam = group.mat;
    const xVec3 at = ViewPos(player);
    const xVec3 v = xVec3Difference(at, cam.pos);

    // Tether: the player may not move farther from the centre.
    const xVec3 centre = GetPlayerCenter();
    const xVec3 toCentre = xVec3Difference(centre, cam.pos);
    const float centreDistance = toCentre.length(), distance = v.length();
    if (centreDistance >= kAtCamera && distance >= kAtCamera) {
        // Comparing against ratio times c avoids dividing by a c of 0. With the default ratio 0.6,
        // c = 0.8 has tangent 0.75 and adds the plane, while c = 0.9 has about 0.48 and does not.
        // The normal points at the centre, so movement towards it stays free.
        const float c = std::min(xVec3Dot(v, toCentre) / (centreDistance * distance), 1.0f);
        // tan > ratio, with tan = sqrt(1 - c^2) / c; behind the camera's line (c < 0) never.
        if (c >= 0.0f && std::sqrt(1.0f - c * c) > sTetherRatio * c) AddViewPlane(input, UnitHorizontal(xVec3Difference(centre, at)));
    }

    // The side edges, then the top and bottom ones.
    const auto edgePair = [&](xVec3 n) {
        // The normal comes in by value because it is reflected for the opposite edge. The test
        // uses the full tilted normal, but the plane added is flattened, so even the top and
        // bottom edges act as upright walls.
        if (xVec3Dot(v, n) < 0.0f) AddViewPlane(input, UnitHorizontal(n));
        ReflectVector(n, cam.at);
        if (xVec3Dot(v, n) < 0.0f) AddViewPlane(input, UnitHorizontal(n));
    };
    edgePair(xVec3Scaled(Turned(cam.right, cam.up, group.fov * WidthShare(fovWScalePlanes) * 0.5f), -1.0f));
    edgePair(Turned(cam.up, cam.right, kVerticalShare * group.fov * 0.5f));

    // Both walls are tested without the body reach that PositionOOB takes off. The near plane
    // pushes away from the camera, the far one back towards it.
    if (v.length2() < sNearWall * sNearWall) AddViewPlane(input, UnitHorizontal(v));
    const xVec3 f = UnitHorizontal(cam.at);
    const xVec3 farPoint = xVec3Sum(cam.pos, xVec3Scaled(f, sFarWall));
    const xVec3 back = xVec3Scaled(f, -1.0f);
    if (xVec3Dot(xVec3Difference(at, farPoint), back) < 0.0f) AddViewPlane(input, back);
}
