#pragma once
// An attach trail: the particles of an instance follow a moving entity, each by a weight taken from
// its distance at birth, between following it rigidly (0) and following it a delay late (1). The
// entity's per-update movements are kept in a ring of 512 deltas.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zFXMiniCurve.h"

#include <cstdint>

class xEffectAttachIntf;

namespace Zozu {
struct AttachEffect;
}

namespace FX::Particles::MotionSystems {

class Attach {
public:
    /// Deltas the trail keeps.
    static constexpr uint32_t kQueueSize = 512;

    struct PositionData {
        xVec3 mDeltaPos;
    };
    /// A ring over mPositionPool.
    struct CircularQueue {
        uint32_t start = 0;
        uint32_t size = 0;
        uint32_t mask = kQueueSize - 1;
        PositionData* pool = nullptr;
    };

    Attach() { mQueue.pool = mPositionPool; }
    ~Attach() { mCurve.Free(); }
    Attach(const Attach&) = delete;
    Attach& operator=(const Attach&) = delete;

    /// Entity, delay, distance range, wobble, weight curve and flag bits of record k. An entity id
    /// of 0 or one naming no entity leaves the trail following its instance; a distance range of 0
    /// or less gives every particle the weight at distance 0.
    void Create(const Zozu::AttachEffect& record, unsigned int k, xEffectAttachIntf* entity);
    /// The per-frame trail step: the followed position is the entity's attach matrix, or
    /// `instancePos` without an entity.
    void Update(const xVec3& instancePos);
    /// One trail step to the followed position E.
    void Step(const xVec3& E);
    /// A new particle: its weight into flags, its position made relative to the displacement.
    void SetupParticle(xVec3& loc, uint32_t& flags) const;
    /// Where a particle is drawn.
    xVec3 GetLocation(const xVec3& loc, uint32_t flags) const;
    /// Starts the trail again at the next step.
    void Restart();

    xEffectAttachIntf* mEntity = nullptr;
    float mDelay = 0.0f;
    float mInvMaxDistance = 0.0f;
    float mWobbleAmount = 0.0f;
    GradientCurve::MiniCurve mCurve;
    xVec3 mLastPos{};
    xVec3 mStartPos{};
    xVec3 mTrailDiff{};
    xVec3 mCurrentDiff{};
    uint32_t mTrailIdx = 0;
    PositionData mPositionPool[kQueueSize];
    CircularQueue mQueue;
    uint32_t mFlagIdxMask = 0;
    uint8_t mFlagShift = 0;
    bool mInitialized = false;
};

} // namespace FX::Particles::MotionSystems
