// A breakaway platform's travel along move points (straight legs and spline legs, turned along the
// path at a limited rate) and the drive links that carry its riders or carry it.
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xSpline.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint8_t kBreakawayOrient = 0x01;
constexpr uint8_t kBreakawayBank = 0x02;

// The row lengths are the platform's scale, which a unit quaternion cannot hold: Move measures
// them before a turn and BreakawayScaleRows restores them after it.
xVec3 BreakawayRowLengths(const xMat3x3& m) { return {m.right.length(), m.up.length(), m.at.length()}; }

xVec3 BreakawayUnit(const xVec3& v) { return xVec3UnitOrSelf(v); }

xVec3 BreakawayCross(const xVec3& a, const xVec3& b) {
    xVec3 c{};
    c.cross(a, b);
    return c;
}

void BreakawayScaleRows(xMat3x3& m, const xVec3& lengths) {
    m.right = xVec3Scaled(BreakawayUnit(m.right), lengths.x);
    m.up = xVec3Scaled(BreakawayUnit(m.up), lengths.y);
    m.at = xVec3Scaled(BreakawayUnit(m.at), lengths.z);
}

// The rotation of the matrix with its rows made unit, as a quaternion.
xQuat BreakawayQuatOf(const xMat3x3& m) {
    xMat3x3 unit = m;
    BreakawayScaleRows(unit, {1.0f, 1.0f, 1.0f});
    xQuat q;
    xQuatFromMat(&q, &unit);
    return q;
}

} // namespace

// Starts a leg at the given point, puts the platform on it and lets GetRandomChildren pick the
// destination. A null point changes nothing.
void zBreakawayPlatform::SetMovePoint(xMovePoint* mp) {
    if (!mp) return;
    mpData.src = mp;
    xVec3 toDest{};
    mpData.dest = nullptr;
    mpData.dist = mp->GetRandomChildren(&mpData.dest, nullptr, &toDest);
    mpData.curdist = 0.0f;
    mat.pos = mp->pos;
    if (asset->MoveFlags & kBreakawayOrient) {
        aquat = BreakawayQuatOf(mat);
        // The vector points from the destination back to the start: a leg toward +z gives one
        // along -z, like the fallback for a point without a destination.
        const xVec3 back = mpData.dest ? xVec3Difference(mp->pos, mpData.dest->pos) : xVec3{0.0f, 0.0f, -1.0f};
        xMat3x3 look;
        xMat3x3LookVec(&look, &back);
        xQuatFromMat(&bquat, &look);
    }
    if (mpData.dest && mpData.dest->spl) {
        spl = mpData.dest->spl;
        // The leg runs through the spline's control points to the next point that is not one.
        for (int guard = 0; mpData.dest->splineControl && mpData.dest->numChildren > 0 && guard < 64; ++guard) mpData.dest = mpData.dest->children[0];
        // Move counts curdist along the curve, so the last entry of the arc table replaces the
        // straight distance; with N = 4 and arcSample = 10 that is entry 39.
        mpData.dist = spl->arcLength && spl->N > 0 ? spl->arcLength[spl->N * spl->arcSample - 1] : mpData.dist;
    }
}

// Needs a destination in mpData, which both the arrival and the straight leg read.
void zBreakawayPlatform::Move(float dt) {
    mpData.curdist += moveSpeed * dt;
    if (mpData.curdist >= mpData.dist) {
        mat.pos = mpData.dest->pos;
        // The delay must be read before SetMovePoint replaces dest. Distance run past the point is
        // dropped, as the next leg starts at 0.
        delay = mpData.dest->asset ? mpData.dest->asset->delay.Get() : 0.0f;
        SetMovePoint(mpData.dest);
        return;
    }
    const xVec3 lengths = BreakawayRowLengths(mat);
    if (spl) {
        MoveAlongSpline(lengths, dt);
        return;
    }
    const float f = mpData.dist > 0.0f ? mpData.curdist / mpData.dist : 1.0f;
    const xVec3 at = xVec3Sum(mpData.src->pos, xVec3Scaled(xVec3Difference(mpData.dest->pos, mpData.src->pos), f));
    if ((asset->MoveFlags & kBreakawayOrient) && xQuatDot(aquat, bquat) != 1.0f) {
        xQuat q;
        // The turn takes the first sixth of the leg: at f = 1/12 it is half done, and from f = 1/6
        // on it is complete.
        xQuatSlerp(&q, &aquat, &bquat, std::min(1.0f, 6.0f * f));
        xQuatToMat(&q, &mat);
        BreakawayScaleRows(mat, lengths);
    }
    mat.pos = at;
}

void zBreakawayPlatform::MoveAlongSpline(const xVec3& lengths, float dt) {
    xVec3 at{};
    float t = xSpline3_EvalArcApprox(spl, mpData.curdist, 0, &at);
    if (asset->MoveFlags & kBreakawayOrient) {
        xVec3 tangent{};
        xSpline3_EvalSeg(spl, t, 1, &tangent);
        if (xVec3Dot(tangent, tangent) < 0.000001f) {
            // Where the curve gives no usable direction, one is taken 0.01 further on near the
            // start, or 0.01 back elsewhere. The position is already fixed by then.
            t += t < 0.1f ? 0.01f : -0.01f;
            xSpline3_EvalSeg(spl, t, 1, &tangent);
        }
        xMat3x3 target;
        if (asset->MoveFlags & kBreakawayBank) {
            xVec3 d2{};
            xSpline3_EvalSeg(spl, t, 2, &d2);
            const float g = globals.sceneCur ? globals.sceneCur->gravity : 0.0f;
            const xVec3 v = xVec3Sum(xVec3Scaled(d2, 0.01f * asset->Speed.Get()), {0.0f, -g, 0.0f});
            const xVec3 along = BreakawayUnit(tangent);
            target.at = tangent;
            // Up is v without its part along the path: v = (2, 10, 5) on a path along z gives (2,
            // 10, 0) before it is made unit.
            target.up = BreakawayUnit(xVec3Difference(v, xVec3Scaled(along, xVec3Dot(v, along))));
            target.right = BreakawayCross(target.up, tangent);
        } else {
            const xVec3 back = xVec3Scaled(tangent, -1.0f);
            xMat3x3LookVec(&target, &back);
        }
        xQuat qc = BreakawayQuatOf(mat), qt = BreakawayQuatOf(target);
        float dot = xQuatDot(qc, qt);
        if (dot < 0.0f) {
            // A quaternion and its negative are the same rotation; with a negative dot the turn
            // would go the long way round.
            qt = {{-qt.v.x, -qt.v.y, -qt.v.z}, -qt.s};
            dot = -dot;
        }
        const float between = 2.0f * std::acos(std::clamp(dot, -1.0f, 1.0f));
        const float limit = std::numbers::pi_v<float> * dt;
        xQuat q = qt;
        // At dt = 1/60 the limit is 3 degrees, so a turn of 30 degrees goes a tenth of the way
        // this frame; one within the limit is taken whole.
        if (between > limit) xQuatSlerp(&q, &qc, &qt, limit / between);
        xQuatToMat(&q, &mat);
        BreakawayScaleRows(mat, lengths);
    }
    mat.pos = at;
}

void zBreakawayPlatform::DriveAttach(World::xOGEntity* passenger, uint32_t flags) { zDeviceDriveAttach(this, mat, passenger, flags); }

// Builds the pose from originalMat and not from the current one, so rounding does not add up over
// frames. With option1 alone the driver's full rotation is taken on; otherwise only the position
// follows, and option2 adds the yaw since the given one: 1.2 against 0.9 turns by 0.3.
void zBreakawayPlatform::DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3*, xMat4x3* originalMat, bool option1, bool option2, float yaw,
                                        float) {
    xMat4x3 p{};
    xMat4x3Mul(&p, relativeMat, driverMat);
    if (option1 && !option2) {
        xMat4x3Mul(&mat, originalMat, &p);
        return;
    }
    mat = *originalMat;
    xMat4x3ToWorld(&mat.pos, &p, &originalMat->pos);
    if (option2) xMat3x3RMulRotY(&mat, &mat, xMat3x3GetYaw(*driverMat) - yaw);
}
