/*
 * Keeps one emission of a particle system going from frame to frame. Registration gives the
 * instance a table index, which also selects the generator data where the block update reads its
 * acceleration, owner movement and kill flag. SetRunning needs that index before it will start
 * anything; Update then refreshes the generator data and decides how many particles to ask of the
 * system's Emit. Emitting and running are separate states, so a stopped instance goes on updating
 * until its live count reaches zero.
 */
#include "Engine/Game/zFXParticleSystemInstance.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/SceneEffects.h"

#include <cmath>

namespace FX {
namespace Particles {

namespace {

/// Entries of the shared turbulence field.
constexpr uint32_t kInstanceTurbulenceField = 250;
// A record with this priority leaves mUseCulling at its default, whose negative distance makes
// InView use the scene's cull distance.
constexpr int32_t kInstanceLowestPriority = -2147483647;

xMat4x3 InstanceIdentity() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

xVec3 InstanceRotate(const xVec3& v, const xMat3x3& m) {
    return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y, v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

} // namespace

SystemInstance::SystemInstance(zFXParticleSystem* system) : mSystem(system) {
    mBaseTransform.transform = InstanceIdentity();
    mBaseTransform.dPos = nullptr;
    mBaseTransform.dPosScale = 0.0f;
    if (system && system->mAsset && system->mAsset->cullPriority.Get() > kInstanceLowestPriority)
        mUseCulling = {system->mAsset->cullDistance.Get(), system->mAsset->cullPriority.Get()};
    CreateMotionSystems();
}

SystemInstance::~SystemInstance() { Motion::DestroyInstanceSystems(*this); }

void SystemInstance::RegisterSelf() {
    mIsRegistered = true;
    mPoolIdx = static_cast<int32_t>(Local::sNumberPool.Draw());
    // Index 0 means no place, so usable slots run from 1 to sMaxSystems. An unusable index goes
    // back to the pool, and the zero left in mPoolIdx makes SetRunning refuse to start.
    if (mPoolIdx == 0 || static_cast<uint32_t>(mPoolIdx) > Local::sMaxSystems || !Local::sInstances) {
        if (mPoolIdx != 0) Local::sNumberPool.GiveBack(static_cast<uint32_t>(mPoolIdx));
        mPoolIdx = 0;
        return;
    }
    Local::sInstances[mPoolIdx] = this;
    // The low 16 bits of the draw scale to 0..249: 0x8000 * 250 >> 16 is 125.
    Local::GeneratorAt(GetPoolIdx()).mTurbulenceIndex =
        static_cast<int16_t>(((xrand_GenRandInt32() & 0xFFFFu) * kInstanceTurbulenceField) >> 16);
}

void SystemInstance::UnregisterSelf() {
    mIsRegistered = false;
    if (mPoolIdx == 0) return;
    if (Local::sInstances && static_cast<uint32_t>(mPoolIdx) <= Local::sMaxSystems && Local::sInstances[mPoolIdx] == this)
        Local::sInstances[mPoolIdx] = nullptr;
    Local::sNumberPool.GiveBack(static_cast<uint32_t>(mPoolIdx));
    mPoolIdx = 0;
}

void SystemInstance::SetRunning(bool run) {
    if (run && (!mIsRegistered || mPoolIdx == 0)) return;
    if (run != mIsEmitting) {
        mIsEmitting = run;
        if (run) {
            Local::generator_data& G = Local::GeneratorAt(GetPoolIdx());
            mIsRunning = true;
            // Starting at a full unit lets the first update emit at once instead of waiting for
            // the rate to add up.
            mEmitAccumulator = 1.0f;
            mRateLifeTime = 0.0f;
            G.mKillAll = false;
            G.mParticlesAlive = 0;
        }
    }
    // With a base lifetime of zero, stopping raises the kill flag, which the block update answers
    // by removing this index's particles.
    if (!mIsEmitting && mIsRunning && mIsRegistered && mSystem && mSystem->mAsset->LifetimeBase.Get() == 0.0f)
        Local::GeneratorAt(GetPoolIdx()).mKillAll = true;
}

void SystemInstance::CreateMotionSystems() {
    mLocalAccelDir = {0.0f, 0.0f, 0.0f};
    mLocalAccelMagnitude = 0.0f;
    if (mSystem && mSystem->mAsset) {
        const Zozu::FXParticleSystem& a = *mSystem->mAsset;
        const auto* accels = reinterpret_cast<const Zozu::AccelerationEffect*>(a.AccelerationSystems.data.Get());
        for (uint32_t i = 0; i < a.AccelerationSystems.count.Get(); ++i) {
            if (accels[i].WorldSpace) continue;
            xVec3 v{accels[i].Direction[0].Get(), accels[i].Direction[1].Get(), accels[i].Direction[2].Get()};
            v.NormalizeSafe();
            // The sum so far is rebuilt as direction times magnitude before the next vector joins
            // it: 3 along x, then 4 along y, leaves direction (0.6, 0.8, 0) and magnitude 5.
            mLocalAccelDir = xVec3Sum(xVec3Scaled(v, accels[i].Magnitude.Get()), xVec3Scaled(mLocalAccelDir, mLocalAccelMagnitude));
            mLocalAccelMagnitude = mLocalAccelDir.NormalizeSafe();
        }
    }
    Motion::CreateInstanceSystems(*this);
}

bool SystemInstance::InView() const {
    if (globals.runningCinematic) return true;
    if (mIsParentCulled) return false;
    float D = mUseCulling.cullDistance < 0.0f ? Local::sDefaultParticleEmitCullDistance : mUseCulling.cullDistance;
    if (globals.runningCameraFly) D *= 2.0f;
    const xVec3& P = mBaseTransform.transform.pos;
    for (int v = 0; v < kViewportCount; ++v) {
        if (!zViewportGetIsActive(v)) continue;
        const xMat4x3* camera = Local::CameraMatrix(v);
        if (camera && xVec3Difference(P, camera->pos).length2() < D * D) return true;
    }
    return false;
}

void SystemInstance::Update(float dt) {
    if (!mIsRunning || !mSystem) return;
    Local::generator_data& G = Local::GeneratorAt(GetPoolIdx());
    if (mBaseTransform.dPos) {
        G.mDPos = *mBaseTransform.dPos;
        G.mDPosScale = mBaseTransform.dPosScale;
    } else {
        // A zero scale is enough: the block update multiplies mDPos by it, so the old vector drops
        // out.
        G.mDPosScale = 0.0f;
    }
    Motion::UpdateInstanceSystems(*this, dt);
    G.mAccelDir = xVec3Scaled(InstanceRotate(mLocalAccelDir, mBaseTransform.transform), mLocalAccelMagnitude);
    if (mSystem->mTurbulence) Motion::StepTurbulenceIndex(*mSystem, G);
    if (!mIsEmitting) {
        if (G.mParticlesAlive <= 0) mIsRunning = false;
        return;
    }
    const Zozu::FXParticleSystem& a = *mSystem->mAsset;
    const bool burst = a.Burst != 0;
    // Out of view, a continuous emitter pauses with its accumulator and curve time untouched. A
    // burst with a lifetime is dropped for good, while one with a zero lifetime still emits.
    if (!InView()) {
        if (!burst) return;
        if (a.LifetimeBase.Get() != 0.0f) {
            mIsEmitting = false;
            mIsRunning = false;
            return;
        }
    }
    if (burst) {
        mIsEmitting = false;
        mSystem->Emit(a.EmitRateMax.Get(), mBaseTransform.transform, GetPoolIdx());
        return;
    }
    const float rate = mSystem->mRateCurve.Evaluate(mRateLifeTime);
    // The fraction is carried over: at rate 20 and dt 0.02 the sums are 1.4, 0.8 and 1.2, so the
    // frames emit 1, 0 and 1.
    mEmitAccumulator += mEmitRateScale * rate * dt;
    const float n = std::floor(mEmitAccumulator);
    mEmitAccumulator -= n;
    // Without an emission lifetime the rate curve stays at its start: a constant rate.
    const float lifetime = a.EmissionLifetime.Get();
    if (lifetime > 0.0f) {
        const float t = mRateLifeTime + dt / lifetime;
        mRateLifeTime = t - std::floor(t);
    }
    mSystem->Emit(n, mBaseTransform.transform, GetPoolIdx());
}

} // namespace Particles
} // namespace FX
