/*
 * Tests particles against one shape and, at the first contact, rewrites their age and velocity.
 * Init turns a record into a shape, an effect and two flag bits; UpdateFrame then places the shape
 * for the frame, and UpdateParticle runs per particle. What is known about a particle lives in its
 * own flags, so one object serves a whole instance. Emission is left to the caller, which acts on
 * a true result.
 */
#include "Engine/Game/zFXParticleCollision.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleCollisionShape.h"
#include "Engine/Game/zFXParticleMotionMath.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cmath>
#include <new>

namespace FX::Particles::MotionSystems {

namespace {

constexpr float kCollisionRestSpeed = 1e-12f;

// A shape of type T from the global heap; null without memory.
template <typename T, typename... Args>
Collision::Shape* CollisionNewShape(Args&&... args) {
    void* block = Memory::AllocGlobalHeap(sizeof(T), Memory::GlobalHeapMain, eMemMgrTag_Particle, false);
    return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

} // namespace

Collision::~Collision() { DestroyShape(); }

void Collision::Init(const Zozu::CollisionEffect& record, unsigned int k) {
    DestroyShape();
    mEffect.mAgeRemaining = record.AgeRemaining != 0;
    mEffect.mAgeFactor = record.AgeFactor.Get();
    mEffect.mAgeExact = record.AgeExact.Get();
    mEffect.mBounceType = record.BounceType.Get();
    mEffect.mDirectionFactor = record.DirectionFactor.Get();
    mEffect.mEnergyLoss = CollisionEnergyLoss(record.EnergyLoss.Get(), mEffect.mDirectionFactor);
    mEffect.mEmitPercent = record.EmitPercent.Get();
    mEffect.mEmitCount = record.EmitCount.Get();
    mPercent = record.Percent.Get();
    mIsWorldOffset = record.IsWorldOffset != 0;
    if (k >= kMaxSystems) {
        OSReport("FX: collision system %u of a particle system has no flag bits left (at most %u); it is ignored\n", k, kMaxSystems);
        // k = 11 would shift by 32, which is undefined for a 32-bit value, so the masks stay empty
        // and no shape is made.
        mFlagTestedMarked = mFlagFinished = 0;
        return;
    }
    // The bits below 10 belong to the attach weight: system 0 takes bits 10 and 11, system 10
    // takes 30 and 31.
    mFlagTestedMarked = 1u << (10 + 2 * k);
    mFlagFinished = 1u << (11 + 2 * k);
    const xVec3 data = MotionVec3Of(record.ShapeData), offset = MotionVec3Of(record.Offset);
    switch (static_cast<Zozu::CollisionShapeType>(record.ShapeType.Get())) {
    case Zozu::CollisionShapeType::Sphere: mShape = CollisionNewShape<Sphere>(data.x, offset); break;
    case Zozu::CollisionShapeType::Box: mShape = CollisionNewShape<Box>(data, offset); break;
    case Zozu::CollisionShapeType::Plane: mShape = CollisionNewShape<Plane>(data, offset); break;
    case Zozu::CollisionShapeType::World: mShape = CollisionNewShape<World>(); break;
    case Zozu::CollisionShapeType::Rain: mShape = CollisionNewShape<Rain>(); break;
    default: break;
    }
}

void Collision::DestroyShape() {
    if (!mShape) return;
    // The shape was built by placement new, so its destructor is run by hand before the block goes
    // back to the heap it came from.
    mShape->~Shape();
    Memory::FreeGlobalHeap(mShape, Memory::GlobalHeapMain);
    mShape = nullptr;
}

void Collision::UpdateFrame(const xVec3& instancePos) {
    if (mShape && !mIsWorldOffset) mShape->UpdateLocation(instancePos);
}

bool Collision::UpdateParticle(xVec3& loc, xVec3& dir, float& age, uint32_t& flags, float dt) {
    if (!mShape || (flags & mFlagFinished)) return false;
    if (!(flags & mFlagTestedMarked)) {
        flags |= mFlagTestedMarked;
        const float u = static_cast<float>(static_cast<double>(xrand_GenRandInt32()) * 0x1p-32);
        // The chance is drawn once per particle and is a fraction: 0.25 lets about a quarter go on
        // to the shape test, and the rest are finished for good.
        if (mPercent <= u) {
            flags |= mFlagFinished;
            return false;
        }
    }
    if (!mShape->DoesCollide(loc, dir, age, dt)) return false;
    flags |= mFlagFinished;
    // An exact age of 0 or more wins over the factor. Otherwise, at age 0.6 with factor 0.5,
    // scaling the remaining life gives 1 - 0.4 * 0.5 = 0.8, and scaling the age gives 0.3.
    if (mEffect.mAgeExact >= 0.0f) {
        age = mEffect.mAgeExact;
    } else if (mEffect.mAgeRemaining) {
        age = 1.0f - (1.0f - age) * mEffect.mAgeFactor;
    } else {
        age *= mEffect.mAgeFactor;
    }
    xVec3 normal;
    if (mEffect.mBounceType != static_cast<uint32_t>(Zozu::BounceTYPE::None) && mShape->GetNormal(normal, loc, dir, dt)) {
        dir = CollisionBounce(dir, normal, mEffect.mBounceType, mEffect.mDirectionFactor, mEffect.mEnergyLoss);
    }
    return true;
}

float CollisionEnergyLoss(float energyLoss, float directionFactor) {
    // A loss of 0.8 with direction factor 2 becomes 0.8 / 4 = 0.2.
    if (directionFactor < 0.0f || directionFactor > 1.0f) return energyLoss / (2.0f * std::fabs(directionFactor));
    return energyLoss;
}

xVec3 CollisionBounce(const xVec3& dir, const xVec3& n, uint32_t bounceType, float directionFactor, float energyLoss) {
    const float speed = dir.length();
    if (!(speed > kCollisionRestSpeed) || n.length2() == 0.0f) return dir;
    const xVec3 d = xVec3Scaled(dir, 1.0f / speed);
    const float nd = xVec3Dot(n, d);
    xVec3 out;
    switch (static_cast<Zozu::BounceTYPE>(bounceType)) {
    // With n = (0, 1, 0) and d = (0.6, -0.8, 0), factor 1 mirrors to (0.6, 0.8, 0) and factor 0.5
    // slides along the surface as (0.6, 0, 0).
    case Zozu::BounceTYPE::Reflect: out = xVec3Difference(d, xVec3Scaled(n, 2.0f * nd * directionFactor)); break;
    case Zozu::BounceTYPE::Refract: {
        // The part along the normal is kept and the rest scaled, so the particle passes through:
        // the same d with factor 0.5 gives (0.3, -0.8, 0).
        const xVec3 p = xVec3Scaled(n, nd);
        out = xVec3Sum(p, xVec3Scaled(xVec3Difference(d, p), directionFactor));
        break;
    }
    default: return dir;
    }
    return xVec3Scaled(out, energyLoss * speed);
}

} // namespace FX::Particles::MotionSystems
