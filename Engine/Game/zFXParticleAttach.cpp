/*
 * Makes particles follow a moving attach point, partly at once and partly with a delay. Step
 * records how far the point has moved since the start, both now and as it was some updates ago.
 * SetupParticle stores a blend weight in the particle's flags, and GetLocation uses it to mix the
 * two movements. Step has to run before particles are set up, since they are measured from the
 * last recorded position.
 */
#include "Engine/Game/zFXParticleAttach.h"

#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Schema/ParticleMotionRecords.h"

#include <algorithm>

namespace FX::Particles::MotionSystems {

namespace {

constexpr int kAttachCurveSamples = 128;
constexpr float kAttachUpdatesPerSecond = 60.0f;
constexpr float kAttachWeightSteps = 1023.0f;

} // namespace

void Attach::Create(const Zozu::AttachEffect& record, unsigned int k, xEffectAttachIntf* entity) {
    mEntity = entity;
    mDelay = record.Delay.Get();
    const float maxDistance = record.MaxDistance.Get();
    // Without a positive maximum the inverse is 0, so each particle reads the curve at its start.
    mInvMaxDistance = maxDistance > 0.0f ? 1.0f / maxDistance : 0.0f;
    mWobbleAmount = record.WobbleAmount.Get();
    const float curveMin = record.CurveMin.Get(), curveMax = record.CurveMax.Get();
    mCurve.Setup(record.Curve.Get(), curveMin, curveMax, curveMin == curveMax ? 1 : kAttachCurveSamples);
    // Each k gets its own 10-bit field: k = 1 shifts by 10 and masks 0xFFC00.
    mFlagShift = static_cast<uint8_t>(10 * k);
    mFlagIdxMask = mFlagShift < 32 ? 0x3FFu << mFlagShift : 0u;
}

// Falls back to the instance position when there is no entity or it has no matrix.
void Attach::Update(const xVec3& instancePos) {
    const xMat4x3* mat = mEntity ? mEntity->GetAttachMat() : nullptr;
    Step(mat ? mat->pos : instancePos);
}

void Attach::Step(const xVec3& E) {
    // The first step only sets the anchor; no movement is queued until the second.
    if (!mInitialized) {
        mStartPos = E;
        mTrailDiff = g_O3;
        // A negative or absurd delay keeps no lag rather than wrapping to a huge index.
        const float lag = kAttachUpdatesPerSecond * mDelay;
        mTrailIdx = lag > 0.0f ? static_cast<uint32_t>(std::min(lag, static_cast<float>(kQueueSize))) : 0u;
        mInitialized = true;
    } else {
        // When the ring is full the oldest movement is dropped to make room. Wrapping with the
        // mask needs a power-of-two size.
        if (mQueue.size == kQueueSize) {
            mQueue.start = (mQueue.start + 1) & mQueue.mask;
            --mQueue.size;
        }
        const xVec3 delta = xVec3Difference(E, mLastPos);
        mQueue.pool[(mQueue.start + mQueue.size) & mQueue.mask].mDeltaPos = delta;
        ++mQueue.size;
        // A delay of 0.5 gives an index of 30, so the trail first moves when 31 movements are
        // queued, starting with the oldest. With no delay it adds the newest one and keeps up with
        // the point.
        if (mTrailIdx < mQueue.size) {
            const xVec3& lagged = mQueue.pool[(mQueue.start + mQueue.size - 1 - mTrailIdx) & mQueue.mask].mDeltaPos;
            mTrailDiff = xVec3Sum(mTrailDiff, lagged);
        }
    }
    mLastPos = E;
    mCurrentDiff = xVec3Difference(E, mStartPos);
}

void Attach::SetupParticle(xVec3& loc, uint32_t& flags) const {
    const float distance = std::min(xVec3Difference(loc, mLastPos).length() * mInvMaxDistance, 1.0f);
    // The weight is packed into 10 bits: a curve value outside [0, 1] (or not a number) is held to it.
    const float sample = mCurve.Evaluate(distance);
    const float weight = sample > 0.0f ? (sample < 1.0f ? sample : 1.0f) : 0.0f;
    // The field must be zero beforehand, as the bits are only OR-ed in. A weight of 0.5 gives
    // 511.5, stored as 511.
    flags |= (static_cast<uint32_t>(kAttachWeightSteps * weight) & 0x3FFu) << mFlagShift;
    // Takes out the movement so far, because GetLocation adds it back.
    loc = xVec3Difference(loc, mCurrentDiff);
}

xVec3 Attach::GetLocation(const xVec3& loc, uint32_t flags) const {
    if (mQueue.size == 0) return loc;
    const float w = static_cast<float>((flags & mFlagIdxMask) >> mFlagShift) / kAttachWeightSteps;
    // Weight 0 follows the point directly and weight 1 follows the delayed trail. In between, the
    // two movements are blended.
    xVec3 pos = xVec3Sum(loc, xVec3Sum(xVec3Scaled(mTrailDiff, w), xVec3Scaled(mCurrentDiff, 1.0f - w)));
    // Three random bits decide separately which axes wobble in this call, so some calls shift
    // none.
    const uint32_t bits = xrand_GenRandInt32();
    if (bits & (1u << 13)) pos.x += mWobbleAmount * (2.0f * xurand() - 1.0f);
    if (bits & (1u << 14)) pos.y += mWobbleAmount * (2.0f * xurand() - 1.0f);
    if (bits & (1u << 15)) pos.z += mWobbleAmount * (2.0f * xurand() - 1.0f);
    return pos;
}

// The other state can stay, as the next Step sets the anchor, trail and lag anew.
void Attach::Restart() {
    mInitialized = false;
    mQueue.size = 0;
    mQueue.start = 0;
}

} // namespace FX::Particles::MotionSystems
