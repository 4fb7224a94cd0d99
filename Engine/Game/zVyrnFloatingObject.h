#pragma once
// One pooled object of a floating-object generator: a crate hung under a balloon cluster that sinks
// at a set speed, or a balloon animal thrown along the ground that bounces and pops. The generator
// owns and updates it; it is never filed with the scene, and carries its generator's id.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zVyrnFloatingObjectCollisionListener.h"

#include <cstdint>

namespace Zozu {
struct zVyrnFloatingObjectGeneratorAsset;
struct EventAny;
} // namespace Zozu
class zBalloonCluster;
class zVyrnFloatingObjectGenerator;

class zVyrnFloatingObject : public World::xOGEntity {
public:
    /// The base type every floating object answers ("VyrnFloatingObject").
    static constexpr uint32_t kBaseType = 0x2D;
    /// The owner kind its body carries.
    static constexpr int kOwnerKind = static_cast<int>(0x80000008u);
    static constexpr float kBalloonAnimalLife = 10.0f;
    static constexpr float kForceStrength = 9.0f;

    zVyrnFloatingObject();

    /// A frame: a pending end, a pending push, the flight (a balloon animal's bounces, a crate's
    /// sinking), the pop timer and the balloon's string.
    void Update(float dt);
    /// "Hit" from a player, "Kill" and the drive-link events.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);
    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    xMat4x3* DriveGetCurMat() override;
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// Where the balloon's string is tied: the body's position plus the record's attach point.
    xVec3 GetCurrentAbsAttachPoint() const;
    /// The balloon-pop effect at the body, when the level has both the effect and a free spawn point.
    void PlayPopFX();

    void BalloonAnimal(bool on) { balloonAnimal = on; }
    bool IsBalloonAnimal() const { return balloonAnimal; }
    void BalloonPopTimer(float seconds) { popTimer = seconds; }
    void BalloonResetCounter() {
        bounceCount = 0;
        bounceTimer = 0.0f;
    }

    /// What a contact with `other` does to this object, n pointing from it toward `other`; only
    /// noted here, and carried out by the next Update.
    void CollideAndTransferEnergy(const xVec3& n, PhysicsKit::PhysicsBody* other);
    /// The floating object whose body that is, or null.
    static zVyrnFloatingObject* OfBody(const PhysicsKit::PhysicsBody* body);

    zVyrnFloatingObjectCollisionListener collisionListener;
    zVyrnFloatingObjectGenerator* generator = nullptr;
    uint8_t index = 0;
    bool die = false;
    bool collisionOccured = false;
    xVec3 collisionVelocity{0.0f, 0.0f, 0.0f};
    bool isActive = false;
    RenderedPhysicsModel rpModel;
    const Zozu::zVyrnFloatingObjectGeneratorAsset* asset = nullptr;
    xMat4x3 matForDriving{};
    zBalloonCluster* balloon = nullptr;
    bool balloonAnimal = false;
    float popTimer = 0.0f;
    float bounceTimer = 0.0f;
    int bounceCount = 0;
    xVec3 position{0.0f, 0.0f, 0.0f};
    zSoundAsset soundBounce;
    // What a contact asked for, done after the physics step: the pop effect, and a push-back that
    // stops the object.
    bool popPending = false;
    bool stopPending = false;
    xVec3 stopPushBack{0.0f, 0.0f, 0.0f};

private:
    void Bounce(float dt, xVec3& v);
    bool passengerReported = false;
};
