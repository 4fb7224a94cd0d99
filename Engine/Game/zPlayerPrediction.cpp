// Short-term prediction of a player's motion for the AI: a ring of the last eight positions, the
// smoothed ground speed and turn rate, and the circle the player is turning on.
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Speeds and turn rates below this are noise, not motion.
constexpr float kPredictMinMotion = 0.05f;
// What is left of an old estimate after one second.
constexpr float kPredictKeptPerSecond = 0.1f;
constexpr float kPredictPi = std::numbers::pi_v<float>;

const xMat4x3* PredictModelMat(const zPlayer* p) {
    if (p->ogModel) return xModelMat(p->ogModel);
    return p->frame ? &p->frame->mat : nullptr;
}

unsigned int PredictRingSlot(unsigned int frameCount) { return frameCount % kPlayerPositionBuffer; }

} // namespace

void zPlayer::Update_Prediction(float dt) {
    const unsigned int now = PredictRingSlot(gFrameCount), before = PredictRingSlot(gFrameCount - 1);
    positionBuffer[now] = FramePosition();
    // The ring spans its eight frames: a running estimate of their time.
    bufferFrameRate = bufferFrameRate * (1.0f - 1.0f / kPlayerPositionBuffer) + dt;
    const float k = 1.0f - std::pow(kPredictKeptPerSecond, dt);

    xVec3 v{0.0f, 0.0f, 0.0f};
    // A first step has no time to measure by.
    if (last_update_dt >= kPlayerMinDt)
        v = {(positionBuffer[now].x - positionBuffer[before].x) / last_update_dt, 0.0f,
             (positionBuffer[now].z - positionBuffer[before].z) / last_update_dt};
    const float speed = v.length();
    const xVec3 oldDir = predictCurrDir;
    if (speed >= kPredictMinMotion) predictCurrDir = xVec3Scaled(v, 1.0f / speed);
    predictCurrVel += (speed - predictCurrVel) * k;

    const xMat4x3* model = PredictModelMat(this);
    if (predictCurrVel > kPredictMinMotion) {
        const xVec3& dir = predictCurrDir;
        float angle = std::asin(std::clamp(oldDir.z * dir.x - oldDir.x * dir.z, -1.0f, 1.0f));
        if (xVec3Dot(oldDir, dir) < 0.0f) angle = angle > 0.0f ? kPredictPi - angle : -kPredictPi - angle;
        predictAngV += (angle / dt - predictAngV) * k;
    } else {
        if (model) predictCurrDir = model->at;
        predictAngV *= 1.0f - k;
    }
    if (std::fabs(predictAngV) > kPredictMinMotion) {
        const float r = predictCurrVel / predictAngV;
        predictRotate = {-predictCurrDir.z * r, 0.0f, predictCurrDir.x * r};
        const xVec3 at = model ? model->pos : Position();
        predictTranslate = xVec3Difference(at, predictRotate);
    }
}

xVec3 zPlayer::GetEffectiveVelocityForAI() {
    const xVec3& newest = positionBuffer[PredictRingSlot(gFrameCount - 1)];
    const xVec3& oldest = positionBuffer[PredictRingSlot(gFrameCount)];
    return xVec3Scaled(xVec3Difference(newest, oldest), 1.0f / bufferFrameRate);
}

float zPlayer::PredictY(float t) {
    const float y = frame ? frame->mat.pos.y : position[1];
    const float vy = frame ? frame->vel.y : 0.0f;
    if (zPlayerFlags & kPlayerFlagNoSlopeGravity) return y + vy * t;
    const float gravity = globals.sceneCur ? globals.sceneCur->gravity : 0.0f;
    return y + vy * t + 0.5f * gravity * t * t;
}
