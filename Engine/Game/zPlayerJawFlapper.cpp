/*
 * Turns a run of consecutive bones, after the animation, by a rotation eased from frame to frame.
 * Start and Stop switch the state and the effect, Update turns the shared clock into
 * rotationAmount, and ApplyBoneModificationAfterAnimatrices carries that angle into the bone
 * matrices. Update has to come first in a frame: after Stop it is what sets the angle to zero, and
 * the apply step ends the blend by comparing against that angle.
 */
#include "Engine/Game/zPlayerJawFlapper.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zFXSpawn.h"
#include "Platform/Console/MTX/MTX.h"
#include "Source/Engine/Math/Matrix.h"

#include <cmath>

float zPlayerJawFlapper::timeCounter = 0.0f;

namespace {

constexpr float kJawDefaultOpen = 0.523599f;
constexpr float kJawDefaultPeriod = 0.5f;

/// Column `axis` of a bone matrix (0 right, 1 the second axis, 2 at).
xVec3 BoneAxis(const Math::Matrix43& m, int axis) {
    const auto pick = [axis](const Math::Vector4& row) {
        return axis == 0 ? row.data.x : axis == 1 ? row.data.y : axis == 2 ? row.data.z : row.data.w;
    };
    return {pick(m.v[0]), pick(m.v[1]), pick(m.v[2])};
}

xVec3 BonePosition(const Math::Matrix43& m) { return BoneAxis(m, 3); }

void SetBonePosition(Math::Matrix43& m, const xVec3& p) { m.SetPos(p.x, p.y, p.z); }

/// The rotation's rows become the bone matrix's columns, with no translation.
Math::Matrix43 JawTurnMatrix(const xMat3x3& r) {
    Math::Matrix43 out{};
    out.SetLeft(r.right.x, r.right.y, r.right.z);
    out.SetUp(r.up.x, r.up.y, r.up.z);
    out.SetForward(r.at.x, r.at.y, r.at.z);
    out.SetPos(0.0f, 0.0f, 0.0f);
    return out;
}

/// v's coordinates on the three axes, each divided by the axis's squared length.
xVec3 OnAxes(const xVec3& v, const xVec3 axes[3]) {
    xVec3 c{};
    float* out[3] = {&c.x, &c.y, &c.z};
    for (int i = 0; i < 3; ++i) {
        // Dividing by the squared length lets perpendicular scaled axes rebuild v: axis (2, 0, 0)
        // and v (4, 0, 0) give 8 / 4 = 2, and twice the axis is v again. A zero axis gives 0
        // instead of a division by zero.
        const float len2 = axes[i].length2();
        *out[i] = len2 > 0.0f ? xVec3Dot(v, axes[i]) / len2 : 0.0f;
    }
    return c;
}

} // namespace

// Limits, period and effect return to their defaults here, so SetJawLimits, SetJawCyclePeriod and
// SetupFXAtBone must be called afterwards.
void zPlayerJawFlapper::Init(World::xOGModel* model, int jaw, int lastJaw, int type, int orientation) {
    ogModel = model;
    jawBone = jaw;
    lastJawBone = lastJaw;
    jawAnimationType = type;
    jawOrientation = orientation;
    fxBone = 0;
    fxSpawnAsset = fxSpawn = nullptr;
    pitchMin = 0.0f;
    pitchMax = kJawDefaultOpen;
    jawRotationPeriod = kJawDefaultPeriod;
    prevJawQuat = g_IQ;
    jawAnimState = JAW_ANIM_OFF;
    enabled = true;
}

void zPlayerJawFlapper::ReturnEffect() {
    if (!fxSpawn) return;
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawn);
    fxSpawn = nullptr;
}

void zPlayerJawFlapper::Start() {
    if (!enabled) return;
    jawAnimState = JAW_ANIM_ON;
    if (!fxSpawnAsset) return;
    // A second Start without a Stop hands back the first spawn point before borrowing another.
    ReturnEffect();
    fxSpawn = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("PlayerJawFlapper");
    if (fxSpawn) fxSpawn->Init(fxSpawnAsset, nullptr, ogModel, fxBone, nullptr, nullptr, nullptr, nullptr, false);
}

void zPlayerJawFlapper::Stop() {
    jawAnimState = JAW_ANIM_BLEND_OFF;
    ReturnEffect();
}

void zPlayerJawFlapper::Reset() {
    jawAnimState = JAW_ANIM_OFF;
    prevJawQuat = g_IQ;
}

void zPlayerJawFlapper::Update(float dt) {
    if (jawAnimState != JAW_ANIM_OFF) UpdateNextJawRotation(dt);
}

void zPlayerJawFlapper::UpdateNextJawRotation(float dt) {
    if (jawAnimState != JAW_ANIM_ON) {
        timeCounter = 0.0f;
        rotationAmount = 0.0f;
        return;
    }
    const float middle = (pitchMin + pitchMax) * 0.5f;
    const float swing = (pitchMax - pitchMin) * 0.5f;
    // At time 0 the cosine is 1 and gives pitchMin; half a period later it is -1 and gives
    // pitchMax. With the defaults, 0.125 s gives 0.2618 and 0.25 s gives 0.5236.
    const auto opening = [&] { return middle - swing * std::cos(kTwoPi * timeCounter / jawRotationPeriod); };
    if (jawAnimationType == JAWBONE_TALK) {
        if (timeCounter >= jawRotationPeriod) timeCounter = 0.0f;
        rotationAmount = opening();
    } else if (jawAnimationType == JAWBONE_YELL) {
        rotationAmount = timeCounter <= jawRotationPeriod * 0.5f ? opening() : pitchMax;
    }
    timeCounter += dt;
}

void zPlayerJawFlapper::ApplyBoneModificationAfterAnimatrices(Math::Matrix43* skinMat) {
    if (jawAnimState == JAW_ANIM_OFF || !enabled || !skinMat) return;
    const Math::Matrix43 jaw = skinMat[jawBone];
    const xVec3 axes[3] = {BoneAxis(jaw, 0), BoneAxis(jaw, 1), BoneAxis(jaw, 2)};
    const xVec3 origin = BonePosition(jaw);

    xVec3 axis = axes[0];
    float angle = rotationAmount;
    if (jawOrientation == 1) axis = axes[1];
    else if (jawOrientation == 2) angle = -rotationAmount;
    else if (jawOrientation == 3) axis = axes[2];
    axis.normalize();
    // No turn is the identity itself, not a matrix built for it.
    xQuat target = g_IQ;
    if (angle != 0.0f) {
        xMat3x3 turn{};
        xMat3x3RotC(&turn, axis.x, axis.y, axis.z, angle);
        xQuatFromMat(&target, &turn);
        xQuatNormalize(&target, &target);
    }

    xQuat blended;
    // Each call covers a fixed share of the way, whatever the time step: from 0 towards a steady
    // 0.4 rad, halves give 0.2, 0.3, 0.35.
    xQuatSlerp(&blended, &prevJawQuat, &target, BLEND_TIME);
    xMat3x3 b{};
    xQuatToMat(&blended, &b);
    const Math::Matrix43 bm = JawTurnMatrix(b);

    for (int i = jawBone; i <= lastJawBone; ++i) {
        // The turn multiplies from the right and has no translation, so it changes a bone's axes
        // but not its position.
        PSMTXConcat(Math::AsMtx(skinMat[i]), Math::AsMtx(bm), Math::AsMtx(skinMat[i]));
        if (i == jawBone) continue;
        // A hanging bone must also swing about the jaw's origin: its offset is written in the
        // unturned jaw axes, turned by b and put back through the same axes.
        const xVec3 c = OnAxes(xVec3Difference(BonePosition(skinMat[i]), origin), axes);
        const xVec3 n = xVec3Sum(xVec3Sum(xVec3Scaled(b.right, c.x), xVec3Scaled(b.up, c.y)), xVec3Scaled(b.at, c.z));
        SetBonePosition(skinMat[i],
                        xVec3Sum(origin, xVec3Sum(xVec3Sum(xVec3Scaled(axes[0], n.x), xVec3Scaled(axes[1], n.y)), xVec3Scaled(axes[2], n.z))));
    }

    prevJawQuat = blended;
    // The dot is the cosine of half the remaining angle, so 0.9999 ends the blend within about
    // 0.028 rad; from 0.5236 rad, halving each time, that is the fifth call.
    if (jawAnimState == JAW_ANIM_BLEND_OFF && xQuatDot(blended, target) > QUAT_DOT_THRESHOLD) jawAnimState = JAW_ANIM_OFF;
}
