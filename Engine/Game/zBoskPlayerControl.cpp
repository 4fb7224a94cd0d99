// The dog's stick control: the game-level control, or while he sniffs the sniff's own steering.
#include "Engine/Game/zBoskPlayer.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zSniff.h"

#include <cmath>

namespace {

// Inputs shorter than this, squared, are not made unit directions.
constexpr float kSniffShortInputSq = 1e-10f;
// Frame axes shorter than this, flattened, give way to a fixed axis.
constexpr float kSniffShortAxis = 1e-5f;
// While sniffing, friction works down to a standstill at this factor, and he turns at this share of
// his turn rate.
constexpr float kSniffFrictionFactor = 11.0f;
constexpr float kSniffTurnShare = 0.125f;
// The sniffing loops, standing and moving, in which the stick straight ahead or back moves him.
constexpr uint32_t kSniffLoopFlags = 0x4000 | 0x8000;

xVec3 SniffFlatAxis(const xVec3& axis, const xVec3& fallback) {
    const xVec3 flat{axis.x, 0.0f, axis.z};
    const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    return length < kSniffShortAxis ? fallback : xVec3Scaled(flat, 1.0f / length);
}

} // namespace

void zBoskPlayer::AbsControl(float x, float y, float dt) {
    if (actionManager.GetCurrentActionID() != zBoskPlayerNS::kActionSniff) {
        zVYRNAnimalPlayer::AbsControl(x, y, dt);
        return;
    }
    xVec3 direction{};
    GetCameraRelativeInput(x, y, &direction);
    const float lengthSq = xVec3Dot(direction, direction);
    if (lengthSq >= kSniffShortInputSq) direction = xVec3Scaled(direction, 1.0f / std::sqrt(lengthSq));
    SniffControl(direction.x, direction.z, dt);
}

void zBoskPlayer::SniffControl(float x, float z, float dt) {
    zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    if (!frame) return;
    const float heading = xAngleClampFast(xTrig::Atan2(x, z));
    if (sniffSet && (x != 0.0f || (z != 0.0f && (xEntGetAnimFlags(this) & kSniffLoopFlags)))) sniffSet->movePlayer(dt, heading, this);
    const xVec3 forward = SniffFlatAxis(frame->mat.at, {1.0f, 0.0f, 0.0f});
    const xVec3 right = SniffFlatAxis(frame->mat.right, {0.0f, 0.0f, 1.0f});
    ApplyDynamicFriction(frame->vel, 0.0f, kSniffFrictionFactor, dt);
    if (x != 0.0f || z != 0.0f) {
        const xVec3 input{x, 0.0f, z};
        float side = xVec3Dot(input, right);
        // Behind him, he turns at the full rate toward the stick's side.
        if (xVec3Dot(input, forward) < 0.0f) side = side < 0.0f ? -1.0f : 1.0f;
        frame->rot.angle += kSniffTurnShare * dt * side * turnRate;
        frame->mode |= 0x20;
        ApplyInputAcceleration(0.0f, dt);
        UpdateLean(dt, 1.0f - side, 0);
    }
    const float surfaceFactor = (zPlayerFlags & kPlayerFlagGroundSupport) && pSurface ? SurfaceFriction() : 1.0f;
    ApplyGravity(frame->vel, floor_normal, surfaceFactor, dt);
}
