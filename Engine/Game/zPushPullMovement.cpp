// The push/pull device's frame: the holders' pushes counted in the object's frame, the object slid
// or turned within its limits, its body and riders brought along, the dust at the leading face and
// the icon.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Host/Harness.h"

#include <cmath>

namespace {

// Serves as an absolute step size for movement and as a relative tolerance when an offset is
// compared with its limit.
constexpr float kMoveNear = 0.00001f;
constexpr float kPushPullVFXInterval = 0.5f;
constexpr uint32_t kEventInteractionStop = 0xBF8AD308;
constexpr uint32_t kEventArrive = 0x870BB3A3;
constexpr char kPushPullVFXPool[] = "PushPull";

// Applied to limits, this tells whether an axis has any travel at all.
bool MoveNearZero(float v) { return std::fabs(v) <= kMoveNear; }

// A stick pointing away from the object, across the facing or at rest gives a dot product of zero
// or less and counts for nothing; a diagonal leaning into the object still counts.
bool SlotPushes(const zPushPull::AttachRecord& slot, const zPushPull::AttachPoint* point) {
    return slot.player && point && xVec3Dot(slot.localStickDir, point->localFacing) > 0.0f;
}

// Arrival at a limit on one axis: the limit exists (its record distance positive, itself not zero)
// and the offset has reached it.
bool ReachedLimit(float curr, float limit, float recordDistance) {
    // The ratio works for negative limits too: -3 over -3 is 1. Clamping puts the offset exactly
    // on the limit, so the tolerance only has to absorb rounding. The test for a near-zero limit
    // must come before the division.
    return recordDistance > 0.0f && std::fabs(limit) > kMoveNear && std::fabs(curr / limit - 1.0f) <= kMoveNear;
}

// The new offset: clamped only on the sides whose record distance is not negative.
float PushPullClamped(float value, float lo, float hi, bool clampHi, bool clampLo) {
    // A record distance of zero still clamps here though ReachedLimit ignores it, so such a side
    // is locked without ever reporting arrival, while a negative distance leaves the side open.
    if (clampHi && value > hi) value = hi;
    if (clampLo && value < lo) value = lo;
    return value;
}

} // namespace

// The rows are normalized before the quaternion is taken, so a scale in the frame cannot distort
// the rotation given to the body.
void zPushPull::UpdateObjectRigidBody(float dt) {
    if (!theObject || !theObject->frame || !theObject->physicsObject.GetRigidBody(0)) return;
    const xMat4x3& m = theObject->frame->mat;
    xMat3x3 rows;
    xMat3x3Normalize(&rows, &m);
    xQuat q;
    xQuatFromMat(&q, &rows);
    xQuatNormalize(&q, &q);
    theObject->physicsObject.UpdateKeyframedMotion(dt, {m.pos.x, m.pos.y, m.pos.z}, {q.v.x, q.v.y, q.v.z, q.s});
}

// The first call in a step does the work for all holders and sets `updated`; later calls return at
// once until TimeStep clears it.
void zPushPull::Update(float dt) {
    if (!alive || !viss || updated || !theObject || !asset) return;
    // Every holder's stick is refreshed before any push is counted, since this one call moves the
    // object for all of them.
    for (int i = 0; i < CharactersNeeded; ++i)
        if (attached[i].player) attached[i].localStickDir = FindStickDir(attached[i].player, dt);
    if (Translates()) UpdateMoveTranslate(dt);
    else UpdateMoveRotate(dt);
    // The movement above edits only the entity's frame, so the model matrix has to be brought
    // level with it before the body is keyframed.
    if (xMat4x3* model = theObject->GetMat()) *model = theObject->frame->mat;
    UpdateObjectRigidBody(dt);
    theObject->DriveMoved();
    UpdateVFX(dt);
    updated = true;
}

// Sums the pushes as whole characters per axis, turns them into a clamped offset, and moves the
// object by the difference between the new and the old offset.
void zPushPull::UpdateMoveTranslate(float dt) {
    TranslateData& t = translate;
    const bool together = (asset->Flags.Get() & 1u) != 0;
    // With flag bit 0 set the object waits for its full crew. Too few holders end the frame
    // quietly, without the stop event sent further down.
    if (together && attachCount != static_cast<uint32_t>(CharactersNeeded)) {
        moving = false;
        return;
    }
    t.moveX = t.moveZ = 0.0f;
    for (int i = 0; i < CharactersNeeded; ++i) {
        const AttachPoint* point = PointOf(attached[i]);
        if (!SlotPushes(attached[i], point)) continue;
        // Truncation keeps only whole axis components: a facing of (0, 0, -1) adds -1 to moveZ and
        // nothing to moveX. Holders on opposite faces cancel out.
        t.moveX += std::trunc(point->localFacing.x);
        t.moveZ += std::trunc(point->localFacing.z);
    }
    const float count = static_cast<float>(attachCount);
    // When all must push together, two holders on the same face give 2, which matches the count;
    // if one rests, the sum is 1 and the object stays put. Otherwise any net push is enough.
    moving = together ? (std::fabs(t.moveX) == count || std::fabs(t.moveZ) == count) : (std::fabs(t.moveX) > kMoveNear || std::fabs(t.moveZ) > kMoveNear);
    if (!alive || !moving) {
        SendToSelf(kEventInteractionStop);
        return;
    }
    // Dividing by the characters needed makes a full crew move at `speed`. With speed 2, dt 0.05
    // and two needed, the share is 0.05: both pushing move it 0.1, one alone 0.05.
    const float share = dt * speed / static_cast<float>(CharactersNeeded);
    const float newX = PushPullClamped(t.xCurr + share * t.moveX, t.xMin, t.xMax, asset->XDist.Get() >= 0.0f, asset->XNegDist.Get() >= 0.0f);
    // Taken after clamping, so the object never travels further than its stored offset says.
    const float dx = newX - t.xCurr;
    t.xCurr = newX;
    const float newZ = PushPullClamped(t.zCurr + share * t.moveZ, t.zMin, t.zMax, asset->ZDist.Get() >= 0.0f, asset->ZNegDist.Get() >= 0.0f);
    const float dz = newZ - t.zCurr;
    t.zCurr = newZ;
    xEntFrame& f = *theObject->frame;
    // The offsets are in the object's frame, so they are laid along its right and at axes to get
    // the world step.
    const xVec3 step = xVec3Sum(xVec3Scaled(f.mat.right, dx), xVec3Scaled(f.mat.at, dz));
    f.mat.pos = xVec3Sum(f.mat.pos, step);
    f.accumRelMat.pos = xVec3Sum(f.accumRelMat.pos, step);
    theObject->DriveMoved();
    if (std::fabs(dx) > kMoveNear || std::fabs(dz) > kMoveNear)
        Host::TracePrint(Host::Trace::Device, "device 0x%016llX pushpull x=%.9g rot=%.9g", static_cast<unsigned long long>(id), t.xCurr, 0.0);
    // An object already held at its limit has a dx of 0, so pushing on against the end does not
    // repeat the stop and the event.
    if (std::fabs(dx) > kMoveNear) {
        if (ReachedLimit(t.xCurr, t.xMin, asset->XNegDist.Get()) || ReachedLimit(t.xCurr, t.xMax, asset->XDist.Get())) {
            StopEverybody();
            // Arrival is announced only when the other axis has no travel, so an object that
            // slides both ways stops its holders here without the event.
            if (MoveNearZero(t.zMin) && MoveNearZero(t.zMax)) SendToSelf(kEventArrive);
        }
        PlaceEffectPoints(true);
        return;
    }
    if (std::fabs(dz) > kMoveNear) {
        if (ReachedLimit(t.zCurr, t.zMin, asset->ZNegDist.Get()) || ReachedLimit(t.zCurr, t.zMax, asset->ZDist.Get())) {
            StopEverybody();
            if (MoveNearZero(t.xMin) && MoveNearZero(t.xMax)) SendToSelf(kEventArrive);
        }
        PlaceEffectPoints(false);
    }
}

// Works like the sliding case, but each holder counts as plus or minus one turn according to the
// side of the axis pushed on.
void zPushPull::UpdateMoveRotate(float dt) {
    RotateData& r = rotate;
    const bool together = (asset->Flags.Get() & 1u) != 0;
    if (together && attachCount != static_cast<uint32_t>(CharactersNeeded)) {
        moving = false;
        return;
    }
    r.tSum = 0;
    for (int i = 0; i < CharactersNeeded; ++i) {
        const AttachPoint* point = PointOf(attached[i]);
        if (!SlotPushes(attached[i], point)) continue;
        // Only the part of the spot's position along the arm axis is kept as the lever.
        const xVec3 arm = xVec3Scaled(r.pushPullArm, xVec3Dot(r.pushPullArm, point->localPosition));
        const xVec3& s = attached[i].localStickDir;
        // This is the vertical part of arm cross stick. With arm (2, 0, 0) and stick (0, 0, 1) it
        // is -2, so tSum drops by one; at the other end, arm (-2, 0, 0) with stick (0, 0, -1) also
        // gives -2. Only the sign is used, so a longer lever turns no faster.
        const float turn = arm.z * s.x - arm.x * s.z;
        if (turn > 0.0f) ++r.tSum;
        else if (turn < 0.0f) --r.tSum;
    }
    moving = together ? std::abs(r.tSum) == static_cast<int32_t>(attachCount) : r.tSum != 0;
    if (!alive || !moving) {
        SendToSelf(kEventInteractionStop);
        return;
    }
    const float next = PushPullClamped(r.curr + dt * speed * static_cast<float>(r.tSum) / static_cast<float>(CharactersNeeded), r.min, r.max,
                               asset->CCWAng() >= 0.0f, asset->CWAng() >= 0.0f);
    const float dA = next - r.curr;
    r.curr = next;
    xEntFrame& f = *theObject->frame;
    // The matrices are turned by this frame's change, not by the total angle, because they already
    // hold the earlier turns.
    xMat3x3RMulRotY(&f.mat, &f.mat, dA);
    xMat3x3RMulRotY(&f.accumRelMat, &f.accumRelMat, dA);
    theObject->DriveMoved();
    if (std::fabs(dA) <= kMoveNear) return;
    Host::TracePrint(Host::Trace::Device, "device 0x%016llX pushpull x=%.9g rot=%.9g", static_cast<unsigned long long>(id), 0.0, r.curr);
    // Only the limit being turned toward is tested, so backing away from an end does not count as
    // arriving.
    if ((dA > 0.0f && ReachedLimit(r.curr, r.max, asset->CCWAng())) || (dA < 0.0f && ReachedLimit(r.curr, r.min, asset->CWAng()))) {
        StopEverybody();
        SendToSelf(kEventArrive);
    }
    const AttachRecord* reference = attached[0].player ? &attached[0] : nullptr;
    for (int i = 0; i < CharactersNeeded && !reference; ++i)
        if (attached[i].player) reference = &attached[i];
    const AttachPoint* point = reference ? PointOf(*reference) : nullptr;
    PlaceEffectPoints(point && std::fabs(point->localFacing.x) > kMoveNear);
}

void zPushPull::PlaceEffectPoints(bool xFace) {
    // The character of slot 0 (or the first holding one) pushes toward the face the dust rises at.
    const AttachRecord* reference = attached[0].player ? &attached[0] : nullptr;
    for (int i = 0; i < CharactersNeeded && !reference; ++i)
        if (attached[i].player) reference = &attached[i];
    const AttachPoint* point = reference ? PointOf(*reference) : nullptr;
    const xVec3 f = point ? point->localFacing : xVec3{0.0f, 0.0f, 0.0f};
    const xVec3& lo = boundsLower;
    const xVec3& hi = boundsUpper;
    xVec3 left, middle, right;
    if (xFace) {
        // A spot's facing points into the object, so the leading face is the one opposite the
        // pusher: with bounds -1 to 3 and facing +1, x is 3. Without a holder the facing is zero
        // and the upper side is taken.
        const float x = f.x >= 0.0f ? hi.x : lo.x;
        left = {x, 0.0f, lo.z};
        middle = {x, 0.0f, (lo.z + hi.z) * 0.5f};
        right = {x, 0.0f, hi.z};
    } else {
        const float z = f.z >= 0.0f ? hi.z : lo.z;
        left = {lo.x, 0.0f, z};
        middle = {(lo.x + hi.x) * 0.5f, 0.0f, z};
        right = {hi.x, 0.0f, z};
    }
    // Added before the change to world space, so the record's offset turns with the object.
    const xVec3 offset{asset->VFXOffset[0].Get(), asset->VFXOffset[1].Get(), asset->VFXOffset[2].Get()};
    worldLeftVFX = ToWorld(xVec3Sum(left, offset));
    worldMiddleVFX = ToWorld(xVec3Sum(middle, offset));
    worldRightVFX = ToWorld(xVec3Sum(right, offset));
}

void zPushPull::UpdateVFX(float dt) {
    if (!alive || !moving) {
        // Clearing the timer makes dust rise on the first moving frame after a rest.
        VFXEmitTimer = 0.0f;
        return;
    }
    if (VFXEmitTimer > 0.0f) {
        // The frame that uses up the timer emits nothing; the next one does. At dt 0.25 the bursts
        // are three frames apart.
        VFXEmitTimer -= dt;
        return;
    }
    VFXEmitTimer = kPushPullVFXInterval;
    auto play = [](FX::zFXSpawn* templateSpawn, const xVec3& at) {
        // When the pool hands out no spawn point, that puff is skipped.
        if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kPushPullVFXPool))
            point->Init(templateSpawn, nullptr, nullptr, -1, &at, nullptr, nullptr, nullptr, true);
    };
    if (fxSpawnPtMiddle_Asset) play(fxSpawnPtMiddle_Asset, worldMiddleVFX);
    if (fxSpawnPtSide_Asset) {
        play(fxSpawnPtSide_Asset, worldLeftVFX);
        play(fxSpawnPtSide_Asset, worldRightVFX);
    }
}

void zPushPull::TimeStep(float dt) {
    if (theObject && HasIcon()) {
        iconOsricJory.enabled = alive && viss && iconsEnabled;
        iconOsricJory.pos = xVec3Sum(theObject->frame->mat.pos, {asset->base.IconOffset[0].Get(), asset->base.IconOffset[1].Get(),
                                                                asset->base.IconOffset[2].Get()});
        iconOsricJory.UpdateAndRender(dt);
    }
    // Reopens Update for the next frame, whether or not the object has an icon.
    updated = false;
    for (int i = 0; i < CharactersNeeded; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(attached[i].player);
        // A negative link lets the holder go. The return limits this to one holder per step; the
        // rest are looked at on the next.
        if (p && (p->trapLink < 0 || p->plantLink < 0)) {
            Stop(p);
            return;
        }
    }
}
