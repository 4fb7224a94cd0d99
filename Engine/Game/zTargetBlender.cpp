/*
 * Passes a target point straight through while its count of targets holds, and eases toward it
 * over mBlendTime when the count changes; mPositionIn and mNumTargetsIn must be set before Update,
 * whose returned pointer is to the mResult that the next call rewrites.
 */
#include "Engine/Game/zTargetBlender.h"

namespace {
// Inputs this close on every axis count as not moving.
constexpr float kBlenderStill = 0.01f;
} // namespace

void zTargetBlender::Reset(bool full) {
    mResult = mLastPos;
    mBlending = false;
    mFirstTime = true;
    if (!full) return;
    mBlendTime = 1.0f;
    mLazy = false;
}

const xVec3* zTargetBlender::Update(float dt) {
    if (mFirstTime) {
        mNumTargets = mNumTargetsIn;
        mFirstTime = false;
    }
    auto begin = [this] {
        mNumTargets = mNumTargetsIn;
        mStartPos = mResult;
        mLastPos = mPositionIn;
        mBlending = true;
        mTime = 0.0f;
    };
    if (!mBlending && mBlendTime > 0.0f) {
        if (mNumTargetsIn == mNumTargets) mResult = mPositionIn;
        else begin();
    }
    if (!mBlending) return &mResult;
    // A new change mid-blend restarts from the current mResult, so the output does not jump.
    if (mNumTargetsIn != mNumTargets) begin();
    // begin has just copied mPositionIn to mLastPos, so a lazy blend does not advance in the frame
    // that starts it.
    if (mLazy && xVec3Eq(&mPositionIn, &mLastPos, kBlenderStill)) return &mResult;
    mLastPos = mPositionIn;
    mTime += dt;
    float t = 1.0f;
    if (mTime < mBlendTime) t = mTime / mBlendTime;
    else mBlending = false;
    mResult = xVec3Sum(xVec3Scaled(mStartPos, 1.0f - t), xVec3Scaled(mPositionIn, t));
    return &mResult;
}
