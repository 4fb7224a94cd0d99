/*
 * Keeps a priority-ordered stack of camera adjustments and turns its top entry into the values in
 * effect. Run and Stop events on a level object lead to the Add and Remove functions; when the top
 * changes, these call Snapshot to freeze the present blend as the new origin, then set new targets
 * and put the blend position back to 1. zCameraTweakGlobal_Update walks the position down to 0 and
 * recomputes the Cur values, so a change shows only at the next update. All state is global, and
 * zCameraTweakGlobal_Init gives it neutral values.
 */
#include "Engine/Game/zCameraTweak.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zEntEvent.h"
#include "Platform/Console/OS/OS.h"

#include <cmath>

zCamTweak sCamTweakList[kCamTweakMax];
int sCamTweakCount = 0;
float sCamTweakPitch[2], sCamTweakPitchCur;
float sCamTweakDistMult[2], sCamTweakDistMultCur;
float sCamTweakPivotHeight[2], sCamTweakPivotHeightCur;
float sCamTweakFOV[2], sCamTweakFOVCur;
float sCamTweakDirYaw[2], sCamTweakDirYawCur;
float sCamTweakDirYawRange[2], sCamTweakDirYawRangeCur;
float sCamTweakDirPitch[2], sCamTweakDirPitchCur;
float sCamTweakDirPitchRange[2], sCamTweakDirPitchRangeCur;
float sCamTweakDirRigidity[2], sCamTweakDirRigidityCur;
float sCamTweakLerp = 0.0f;
float sCamTweakTime = 0.1f;

namespace {

constexpr float kTweakPi = 3.1415927f;
constexpr float kTweakTwoPi = 6.2831855f;
constexpr float kTweakDegToRad = kTweakPi / 180.0f;
constexpr float kTweakMinTime = 0.001f;

struct TweakValue {
    float* pair;
    float* cur;
};
// The values blended as plain numbers, in the order of an entry's fields.
const TweakValue kLinearValues[] = {
    {sCamTweakPitch, &sCamTweakPitchCur},           {sCamTweakPivotHeight, &sCamTweakPivotHeightCur},
    {sCamTweakFOV, &sCamTweakFOVCur},               {sCamTweakDirYawRange, &sCamTweakDirYawRangeCur},
    {sCamTweakDirPitch, &sCamTweakDirPitchCur},     {sCamTweakDirPitchRange, &sCamTweakDirPitchRangeCur},
    {sCamTweakDirRigidity, &sCamTweakDirRigidityCur},
};

// The target while the stack is empty: no offsets, and both direction ranges at their widest,
// which RangeFree reads as no preferred direction.
zCamTweak NeutralTweak() {
    zCamTweak t{};
    t.dirYawRange = kTweakPi;
    t.dirPitchRange = kTweakPi * 0.5f;
    return t;
}

// A range within a relative 1e-5 of its widest value expresses no preference.
bool RangeFree(float range, float widest) { return std::fabs(range - widest) <= widest * 1e-5f; }

// Into (-pi, pi].
float WrapHalfTurn(float a) {
    // std::remainder can give either -pi or pi for a half turn, so -pi is moved to pi to leave one
    // result.
    a = std::remainder(a, kTweakTwoPi);
    return a <= -kTweakPi ? a + kTweakTwoPi : a;
}

float Blend(const float* pair) { return pair[0] + sCamTweakLerp * (pair[1] - pair[0]); }

// Yaw goes the short way round. With target 170 and origin -170 degrees the raw difference of -340
// wraps to 20, so halfway gives 180 rather than 0.
float BlendYaw() { return xAngleWrap(sCamTweakDirYaw[0] + sCamTweakLerp * WrapHalfTurn(sCamTweakDirYaw[1] - sCamTweakDirYaw[0])); }

// The values in effect become the origins of the next blend.
void Snapshot() {
    // Whether the blend's two ends prefer a direction, before their ranges are mixed.
    const bool yawTargetFree = RangeFree(sCamTweakDirYawRange[0], kTweakPi), yawOriginFree = RangeFree(sCamTweakDirYawRange[1], kTweakPi);
    const bool pitchTargetFree = RangeFree(sCamTweakDirPitchRange[0], kTweakPi * 0.5f);
    const bool pitchOriginFree = RangeFree(sCamTweakDirPitchRange[1], kTweakPi * 0.5f);
    sCamTweakDistMult[1] = Blend(sCamTweakDistMult);
    // This loop overwrites the origins of the direction ranges, which is why the four flags are
    // read first. Direction pitch is left out because it follows the preference rule below.
    for (const TweakValue& v : kLinearValues)
        if (v.pair != sCamTweakDirPitch) v.pair[1] = Blend(v.pair);
    // A preferred direction blends only between two entries that both prefer one.
    if (!yawTargetFree && yawOriginFree) sCamTweakDirYaw[1] = sCamTweakDirYaw[0];
    else if (!(yawTargetFree && !yawOriginFree)) sCamTweakDirYaw[1] = BlendYaw();
    // With only the target preferring a pitch, the origin takes that pitch whole; with only the
    // origin preferring one, it stays as it is; otherwise the two are blended. An end without a
    // preference so does not pull a preferred angle aside.
    if (!pitchTargetFree && pitchOriginFree) sCamTweakDirPitch[1] = sCamTweakDirPitch[0];
    else if (!(pitchTargetFree && !pitchOriginFree)) sCamTweakDirPitch[1] = Blend(sCamTweakDirPitch);
}

void SetTargets(const zCamTweak& t) {
    sCamTweakPitch[0] = t.pitch;
    sCamTweakDistMult[0] = t.distMult;
    sCamTweakPivotHeight[0] = t.pivotHeight;
    sCamTweakFOV[0] = t.FOV;
    sCamTweakDirYaw[0] = t.dirYaw;
    sCamTweakDirYawRange[0] = t.dirYawRange;
    sCamTweakDirPitch[0] = t.dirPitch;
    sCamTweakDirPitchRange[0] = t.dirPitchRange;
    sCamTweakDirRigidity[0] = t.rigidity;
}

void UpdateCurrent() {
    for (const TweakValue& v : kLinearValues) *v.cur = Blend(v.pair);
    sCamTweakDirYawCur = BlendYaw();
    sCamTweakDistMultCur = sCamTweakDistMult[0];
}

int FindTweak(uint64_t owner) {
    for (int i = 0; i < sCamTweakCount; ++i)
        if (sCamTweakList[i].owner == owner) return i;
    return -1;
}

} // namespace

void zCameraTweakGlobal_Init() {
    sCamTweakCount = 0;
    sCamTweakLerp = 0.0f;
    sCamTweakTime = 0.1f;
    SetTargets(NeutralTweak());
    // Distance and yaw are not in kLinearValues, so their origins are set by hand. With both ends
    // equal the blend position has no effect.
    sCamTweakDistMult[1] = sCamTweakDistMult[0];
    sCamTweakDirYaw[1] = sCamTweakDirYaw[0];
    for (const TweakValue& v : kLinearValues) v.pair[1] = v.pair[0];
    UpdateCurrent();
}

void zCameraTweakGlobal_Add(uint64_t owner, float priority, float time, float pitch, float distMult, float pivotHeight, float FOV,
                            float dirYaw, float dirYawRange, float dirPitch, float dirPitchRange, float rigidity) {
    // A second push by the same owner changes nothing, not even the stored values.
    if (FindTweak(owner) >= 0) return;
    if (sCamTweakCount == kCamTweakMax) {
        OSReport("Camera tweak 0x%016llX: the stack already holds %d tweaks; refused\n", static_cast<unsigned long long>(owner), kCamTweakMax);
        return;
    }
    // The new entry goes before others of equal priority, so the latest wins: pushing 3 onto 5, 3,
    // 3 lands at index 1.
    int i = 0;
    while (i < sCamTweakCount && sCamTweakList[i].priority > priority) ++i;
    for (int j = sCamTweakCount; j > i; --j) sCamTweakList[j] = sCamTweakList[j - 1];
    ++sCamTweakCount;
    zCamTweak& t = sCamTweakList[i];
    t.owner = owner;
    t.priority = priority;
    // Not a number counts as too short, like any time below the least.
    t.time = time >= kTweakMinTime ? time : kTweakMinTime;
    t.pitch = pitch * kTweakDegToRad;
    t.distMult = distMult;
    t.pivotHeight = pivotHeight;
    t.FOV = FOV * kTweakDegToRad;
    // The half turn taken off makes a recorded 180 degrees a yaw of 0, and 0 degrees a yaw of -pi.
    t.dirYaw = dirYaw * kTweakDegToRad - kTweakPi;
    t.dirYawRange = dirYawRange * kTweakDegToRad;
    t.dirPitch = dirPitch * kTweakDegToRad;
    t.dirPitchRange = dirPitchRange * kTweakDegToRad;
    t.rigidity = rigidity;
    if (i != 0) return;
    // Snapshot reads the old targets and the old blend position, so it must come before both are
    // replaced.
    Snapshot();
    SetTargets(t);
    sCamTweakLerp = 1.0f;
    sCamTweakTime = t.time;
}

bool zCameraTweakGlobal_Remove(uint64_t owner) {
    const int i = FindTweak(owner);
    if (i < 0) return false;
    if (i == 0) {
        Snapshot();
        sCamTweakLerp = 1.0f;
        sCamTweakTime = sCamTweakList[0].time;
        // The shift below has not run yet, so the next entry is still at index 1. The blend back
        // uses the removed entry's time.
        SetTargets(sCamTweakCount > 1 ? sCamTweakList[1] : NeutralTweak());
    }
    for (int j = i; j + 1 < sCamTweakCount; ++j) sCamTweakList[j] = sCamTweakList[j + 1];
    --sCamTweakCount;
    return true;
}

void zCameraTweakGlobal_Update(float dt) {
    // With a time of 0.5 s, a step of 0.1 s lowers the position by 0.2, so about five steps finish
    // the blend.
    sCamTweakLerp = sCamTweakTime > 0.0f ? sCamTweakLerp - dt / sCamTweakTime : 0.0f;
    if (!(sCamTweakLerp > 0.0f)) sCamTweakLerp = 0.0f;
    UpdateCurrent();
}

namespace {

void AddFromRecord(const zCameraTweak& t) {
    const Zozu::Camera_Tweak& r = *t.casset;
    const Zozu::Camera_Tweak::DirAdjust& d = r.dir_adjust;
    zCameraTweakGlobal_Add(t.id, static_cast<float>(r.priority.Get()), r.time.Get(), r.pitch_adjust.Get(), r.dist_adjust.Get(),
                           r.pivot_height_adjust.Get(), r.fov_adjust.Get(), d.yaw.Get(), d.yaw_range.Get(), d.pitch.Get(), d.pitch_range.Get(),
                           d.rigidity.Get());
}

} // namespace

World::Entity* Zozu::Camera_Tweak::Create(World::EntityHandleBase* handle, Camera_Tweak* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCameraTweak* t = World::xOGEntityNew<zCameraTweak>(handle);
    if (!t) return nullptr;
    xBaseInit(t, &asset->base);
    t->casset = asset;
    t->eventFunc = zCameraTweak_EventCB;
    t->linkArray = &asset->EventLinksNew;
    return t;
}

void zCameraTweak_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) {
    auto* t = static_cast<zCameraTweak*>(to);
    switch (toEvent) {
    case kEventEnable: t->baseFlags |= kBaseEnabled; break;
    case kEventDisable: t->baseFlags &= static_cast<uint16_t>(~kBaseEnabled); break;
    case kEventRun:
        if (t->IsEnabled()) AddFromRecord(*t);
        break;
    case kEventStop:
        if (t->IsEnabled()) zCameraTweakGlobal_Remove(t->id);
        break;
    case kEventDebugReset:
        // Only an entry that was on the stack is pushed again, and it must come off first because
        // Add ignores an owner that already has one.
        if (t->IsEnabled() && zCameraTweakGlobal_Remove(t->id)) AddFromRecord(*t);
        break;
    default: break;
    }
}
