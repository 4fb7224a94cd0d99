// The programmatic phases of a breakaway platform: the warning, the six ways to disappear and the six
// ways to come back. An animated platform leaves them to its table's transitions.
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using BreakawayRecord = Zozu::zBreakawayPlatformAsset;

// One sweep from -0.1 to 0.1 at this speed takes 0.2 / 4.8, about 0.042 s.
constexpr float kBreakawayShakeSpeed = 4.8f;
constexpr float kBreakawayShakeAmplitude = 0.1f;
constexpr float kBreakawayFallHalfG = 4.9f;
// Keeps the divisions for shrinking and expanding finite: a duration of 0 becomes 0.01 s, a scale
// speed of 100 a second.
constexpr float kBreakawayLeastDuration = 0.01f;
// A platform shrinking over 2 s reaches this scale, where it may stop being solid, after 1.6 s.
constexpr float kBreakawayShrinkSolidScale = 0.2f;
constexpr float kBreakawayDegrees = 0.0174533f;

float BreakawaySign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

} // namespace

// The platform's own rows come at their present length, so a scaled row lengthens the motion along
// it; the world axes have length 1.
xVec3 zBreakawayPlatform::AxisOf(uint8_t code) const {
    switch (code) {
    case 0: return mat.right;
    case 1: return mat.up;
    case 2: return mat.at;
    case 3: return {1.0f, 0.0f, 0.0f};
    case 4: return {0.0f, 1.0f, 0.0f};
    default: return {0.0f, 0.0f, 1.0f};
    }
}

// Prepares the warning that UpdateWarn then runs. A record with neither shake nor flash sets up
// nothing, and UpdateWarn moves on at its first call.
void zBreakawayPlatform::SetupWarn() {
    if (IsAnimated()) {
        SetAnimState("BreakawayWarn");
        return;
    }
    const BreakawayRecord::Programmatic& m = asset->Motion;
    if (m.WarningType == BreakawayRecord::WarnShake) {
        timer = m.Shake.Duration.Get();
        speed = kBreakawayShakeSpeed;
        dispDist = 0.0f;
        dispDir = xVec3Scaled(AxisOf(m.Shake.Axis), flip ? -1.0f : 1.0f);
    } else if (m.WarningType == BreakawayRecord::WarnFlash) {
        timer = m.Flash.Duration.Get();
        angularParam = 0.0f;
        // Cycles a second become radians a second: 2 flashes a second give about 12.57.
        angularParamSpeed = 2.0f * std::numbers::pi_v<float> * m.Flash.Frequency.Get();
    }
}

void zBreakawayPlatform::UpdateWarn(float dt) {
    if (IsAnimated()) return;
    const BreakawayRecord::Programmatic& m = asset->Motion;
    if (m.WarningType == BreakawayRecord::WarnShake) {
        timer -= dt;
        if (timer <= 0.0f) {
            ChangeState(Disappear);
            // The phases share timer, speed and dispDist, so nothing may be advanced here once the
            // state has changed.
            return;
        }
        dispDist += speed * dt;
        if (dispDist > kBreakawayShakeAmplitude) {
            // Turning the distance and the direction round together leaves their product in place:
            // 0.1 along +x becomes -0.1 along -x, the same spot. The platform sweeps back from
            // there, and reading the axis again follows any turn made while travelling.
            dispDist = -kBreakawayShakeAmplitude;
            flip = !flip;
            dispDir = xVec3Scaled(AxisOf(m.Shake.Axis), flip ? -1.0f : 1.0f);
        }
    } else if (m.WarningType == BreakawayRecord::WarnFlash) {
        timer -= dt;
        angularParam += angularParamSpeed * dt;
        // The cosine swings k between 1 and 0, so each channel moves between 1 and the record's
        // multiplier c. With c = 0.4, k = 0.5 gives 0.7 and k = 0 gives 0.4.
        const float k = 0.5f * (1.0f + std::cos(angularParam));
        Math::Vector4 colour = ogModel ? ogModel->colorMultiplier : Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        float* channels[3] = {&colour.data.x, &colour.data.y, &colour.data.z};
        for (int i = 0; i < 3; ++i) {
            const float c = m.Flash.colorMult[i].Get();
            const float v = c + (1.0f - c) * k;
            if (v >= 0.0f && v <= 1.0f) *channels[i] = v;
        }
        SetColour(colour);
        if (timer <= 0.0f) ChangeState(Disappear);
    } else {
        ChangeState(Disappear);
    }
}

// Each way of breaking has its own moment to stop being solid, unless KeepsCollision holds:
// immediate, fall and rotation at once, shrinking at a small scale and fading at its end, both in
// UpdateDisappear. A translation leaves the collision bits alone in both methods.
void zBreakawayPlatform::SetupDisappear() {
    if (IsAnimated()) {
        SetAnimState("BreakawayDisappear");
        return;
    }
    const BreakawayRecord::Programmatic& m = asset->Motion;
    const bool keep = KeepsCollision();
    switch (m.BreakType) {
    case BreakawayRecord::Immediate:
        if (!keep) CollisionOff();
        break;
    case BreakawayRecord::Translate: {
        const float distance = m.BreakTranslate.Distance.Get();
        timer = m.BreakTranslate.Duration.Get();
        // The speed is a magnitude and the sign goes into dispDir: a distance of -3 over 1.5 s
        // gives speed 2 against the axis. A duration of 0 gives speed 0, and the first update ends
        // the phase.
        speed = timer > 0.0f ? std::fabs(distance) / timer : 0.0f;
        dispDir = xVec3Scaled(AxisOf(m.BreakTranslate.Axis), BreakawaySign(distance));
        break;
    }
    case BreakawayRecord::Fall:
        if (!keep) CollisionOff();
        timer = m.BreakDuration.Get();
        dispDir = {0.0f, -1.0f, 0.0f};
        break;
    case BreakawayRecord::Shrink: {
        const float d = std::max(m.BreakDuration.Get(), kBreakawayLeastDuration);
        timer = d;
        speed = 1.0f / d;
        break;
    }
    case BreakawayRecord::FadeOut: timer = m.BreakDuration.Get(); break;
    case BreakawayRecord::Rotate: {
        if (!keep) CollisionOff();
        timer = m.BreakRotate.Duration.Get();
        angle = 0.0f;
        // The sign goes to the axis here too: -90 degrees over 2 s give about 0.785 rad/s round
        // the reversed axis.
        const float w = xClampAngle0_2PI(std::fabs(m.BreakRotate.Angle.Get()) * kBreakawayDegrees);
        angularVel = timer > 0.0f ? w / timer : 0.0f;
        rotateAxis = xVec3Scaled(AxisOf(m.BreakRotate.Axis), BreakawaySign(m.BreakRotate.Angle.Get()));
        break;
    }
    default: break;
    }
}

void zBreakawayPlatform::UpdateDisappear(float dt) {
    if (IsAnimated()) return;
    const BreakawayRecord::Programmatic& m = asset->Motion;
    const bool keep = KeepsCollision();
    switch (m.BreakType) {
    case BreakawayRecord::Translate:
        timer -= dt;
        if (timer <= 0.0f) ChangeState(Gone);
        else dispDist += speed * dt;
        return;
    case BreakawayRecord::Fall: {
        timer -= dt;
        if (timer <= 0.0f) {
            ChangeState(Gone);
            return;
        }
        const float e = m.BreakDuration.Get() - timer;
        dispDist += kBreakawayFallHalfG * e * e;
        return;
    }
    case BreakawayRecord::Shrink:
        timer -= dt;
        if (timer <= 0.0f) {
            ChangeState(Gone);
            return;
        }
        scale = std::clamp(scale - speed * dt, 0.0f, 1.0f);
        if (scale <= kBreakawayShrinkSolidScale && collEnt.chkby != 0 && !keep) CollisionOff();
        return;
    case BreakawayRecord::FadeOut: {
        // Holding the timer at 0 makes the last alpha exactly 0. With 0.5 s left of 2 s alpha is
        // 0.25; a duration of 0 gives 0 without dividing.
        timer = std::max(timer - dt, 0.0f);
        const float duration = m.BreakDuration.Get();
        const float alpha = duration > 0.0f ? std::clamp(timer / duration, 0.0f, 1.0f) : 0.0f;
        Math::Vector4 colour = ogModel ? ogModel->colorMultiplier : Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        colour.data.w = alpha;
        SetColour(colour);
        if (timer <= 0.0f) {
            if (!keep) CollisionOff();
            ChangeState(Gone);
        }
        return;
    }
    case BreakawayRecord::Rotate:
        timer -= dt;
        if (timer <= 0.0f) {
            if (!keep) CollisionOff();
            ChangeState(Gone);
        } else {
            angle += angularVel * dt;
        }
        return;
    default: ChangeState(Gone); return;
    }
}

void zBreakawayPlatform::SetupReappear() {
    // A platform that is not static and has bit 0x08 set comes back where it was; otherwise it
    // returns to its first move point, or to the record's position if it has none. This comes
    // before the animation check, so it holds for animated platforms too. The rows are left as
    // they are.
    if (IsStatic() || !(asset->MoveFlags & 0x08)) mat.pos = firstMP ? firstMP->pos : xVec3{asset->Pos[0].Get(), asset->Pos[1].Get(), asset->Pos[2].Get()};
    if (IsAnimated()) {
        SetAnimState("BreakawayAppear");
        return;
    }
    const BreakawayRecord::Programmatic& m = asset->Motion;
    // Leaving before the collision and the model are switched on keeps the platform absent;
    // UpdateReappear does nothing for this type either, so something else must end the state.
    if (m.AppearType == BreakawayRecord::NoReappear) return;
    // The collision bits are set from the start, even while an expansion has scale 0 or a fade-in
    // is still transparent.
    CollisionOn();
    RequestShow();
    switch (m.AppearType) {
    case BreakawayRecord::TranslateBack: {
        const float distance = m.AppearTranslate.Distance.Get();
        timer = m.AppearTranslate.Duration.Get();
        speed = timer > 0.0f ? std::fabs(distance) / timer : 0.0f;
        dispDir = xVec3Scaled(AxisOf(m.AppearTranslate.Axis), BreakawaySign(distance));
        dispDist = distance;
        break;
    }
    case BreakawayRecord::Expand: {
        const float d = std::max(m.AppearDuration.Get(), kBreakawayLeastDuration);
        timer = d;
        scale = 0.0f;
        speed = 1.0f / d;
        break;
    }
    case BreakawayRecord::FadeIn: timer = m.AppearDuration.Get(); break;
    case BreakawayRecord::RotateBack: {
        timer = m.AppearRotate.Duration.Get();
        const float degrees = m.AppearRotate.Angle.Get();
        angle = degrees * kBreakawayDegrees;
        const float w = xClampAngle0_2PI(std::fabs(degrees) * kBreakawayDegrees);
        angularVel = timer > 0.0f ? w / timer : 0.0f;
        rotateAxis = xVec3Scaled(AxisOf(m.AppearRotate.Axis), BreakawaySign(degrees));
        break;
    }
    default: break;
    }
}

void zBreakawayPlatform::UpdateReappear(float dt) {
    if (IsAnimated()) return;
    const BreakawayRecord::Programmatic& m = asset->Motion;
    switch (m.AppearType) {
    case BreakawayRecord::TranslateBack:
        timer -= dt;
        if (timer <= 0.0f) ChangeState(Idle);
        else dispDist += speed * dt;
        return;
    case BreakawayRecord::Expand:
        timer -= dt;
        if (timer <= 0.0f) ChangeState(Idle);
        else scale = std::clamp(scale + speed * dt, 0.0f, 1.0f);
        return;
    case BreakawayRecord::FadeIn: {
        timer = std::max(timer - dt, 0.0f);
        const float duration = m.AppearDuration.Get();
        Math::Vector4 colour = ogModel ? ogModel->colorMultiplier : Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        // With 0.5 s left of 2 s alpha is 0.75; a duration of 0 gives full alpha at once.
        colour.data.w = duration > 0.0f ? std::clamp(1.0f - timer / duration, 0.0f, 1.0f) : 1.0f;
        SetColour(colour);
        if (timer <= 0.0f) ChangeState(Idle);
        return;
    }
    case BreakawayRecord::RotateBack:
        timer -= dt;
        if (timer <= 0.0f) ChangeState(Idle);
        else angle += angularVel * dt;
        return;
    case BreakawayRecord::NoReappear: return;
    default: ChangeState(Idle); return;
    }
}
