#pragma once
// The contact listener of a game object's dynamic body: impact sounds whose volume follows the
// impact speed, scrape and roll sounds with a hysteresis, the combined friction of the two surfaces,
// conveyor surface velocities and water ripples.

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsListener.h"

class xBase;
class zSoundSourcesPhysics;
struct xVec3;
namespace Zozu {
struct SurfaceGamePlay;
}

/// Who makes a sound, against what, how loud, where, and with which sound set.
struct SoundPlayData {
    /// Fills the record for the object (first matching row of the object kinds with a sound set);
    /// true when that gives a sound set with a hit, scrape or roll sound initialised.
    bool InitFromWidget(xBase* base, const Zozu::SurfaceGamePlay* surface);

    xBase* m_pBaseMakingSound = nullptr;
    const Zozu::SurfaceGamePlay* m_pSurfaceMakingSound = nullptr;
    float m_volume = 0.0f;
    const xVec3* m_pSoundPos = nullptr;
    zSoundSourcesPhysics* m_pSounds = nullptr;
};

/// The combined friction of two surfaces: their geometric mean; a result that is not a number, is
/// negative or is above 255 becomes 0.5.
float xCombinedFriction(float frictionA, float frictionB);

class EntCollisionListener : public PhysicsKit::PhysicsContactListener, public PhysicsKit::PhysicsEntityListener {
public:
    /// Steps a scrape or roll sound must last (or be absent) before it starts (or stops).
    static constexpr int kSoundHysteresisSteps = 10;

    /// A listener from the engine heap that the body owns: it deletes itself with the body. Null
    /// (with a message) when the heap has no room.
    static EntCollisionListener* Create(PhysicsKit::PhysicsBody* body, float timerHitSoundInterval, float timerRippleInterval);

    void contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) override;
    void contactProcessCallback(PhysicsKit::ContactProcessEvent& event) override;
    void entityDeletedCallback(PhysicsKit::PhysicsWorldObject* object) override;

    /// The hit-sound part of a confirmed contact (`self` is side A).
    void contactPointConfirmedCallback_Audio(const PhysicsKit::ContactPointEvent& event, const Zozu::SurfaceGamePlay* surfaceA,
                                             const Zozu::SurfaceGamePlay* surfaceB);
    void PlayPhysicsSoundScrape();
    void PlayPhysicsSoundRoll();
    void StopPhysicsSoundScrape();
    void StopPhysicsSoundRoll();

    SoundPlayData m_hitPlayData;
    SoundPlayData m_processPlayData;
    bool m_IsPlayingScrape = false;
    int32_t m_CountPlayingScrape = 0;
    bool m_IsPlayingRoll = false;
    int32_t m_CountPlayingRoll = 0;
    float m_timerHitSoundInterval;
    float m_timerHitSoundNextAllowed;
    float m_timerRippleInterval;
    float m_timerRippleNextAllowed;

protected:
    /// Registers with the body; the caller has placed the listener in a Main-heap block.
    EntCollisionListener(PhysicsKit::PhysicsBody* body, float timerHitSoundInterval, float timerRippleInterval);
    ~EntCollisionListener() override = default;

private:
    void PlayProcessSound(bool scrape);
};
