#pragma once
// The catapult: an invisible level object that throws an entity with a rigid body along a parabolic
// arc to a target set relative to its facing, driving the body hard-keyframed until the flight time
// is over or the body first touches something; a thrown player that touches something is killed.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/LevelObjects.h"
#include "Platform/Physics/PhysicsListener.h"

#include <cstdint>

class xEnt;
class zCatapult;

namespace Zozu {
struct EventAny;
}

/// Events of the catapult.
constexpr unsigned int kEventCatapultLaunch = 0x5589AA87;
constexpr unsigned int kEventCatapultSetDistance = 0x3EB1FA03;
constexpr unsigned int kEventCatapultSetHeight = 0xEF26D8AD;
constexpr unsigned int kEventCatapultSetDrift = 0x77008C17;
constexpr unsigned int kEventCatapultSetArcHeight = 0x2CA1FB53;
constexpr unsigned int kEventCatapultSetThrowTime = 0x137687A1;
constexpr unsigned int kEventCatapultLaunchDone = 0xDC5763D9;
constexpr unsigned int kEventCatapultKill = 0x0A20012A;

/// Ends the flight at the thrown body's first confirmed contact. It stays on the body until the
/// catapult takes it off outside the physics step.
class zCatapultCollisionListener : public PhysicsKit::PhysicsContactListener {
public:
    void contactPointConfirmedCallback(PhysicsKit::ContactPointEvent& event) override;

    zCatapult* owner = nullptr;
    PhysicsKit::PhysicsBody* attachedTo = nullptr;
};

class zCatapult : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 238;

    void Init(Zozu::Catapult* record);
    /// Finds the facing entity and takes the working values from the record.
    void Setup();
    /// Keyframes the thrown body along the arc; ends the flight once its time is over.
    void Update(float dt);
    /// Starts a flight of the entity's first rigid body; false, with a message, for no entity, no
    /// body, or a flight already under way.
    bool Fire(xEnt* ent, const xVec3& offset);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    static void StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    /// Forgets the flight and tells the level it is done; the listener comes off later when the
    /// flight ends inside the physics step.
    void EndFlight(bool insideStep);

    Zozu::Catapult* asset = nullptr;
    xEnt* drivenBy = nullptr;
    float targetDistance = 0.0f;
    float targetHeight = 0.0f;
    float targetDrift = 0.0f;
    float arcHeight = 0.0f;
    float throwTime = 0.0f;
    float qA = 0.0f; ///< height = qA u^2 + qB u over the flight fraction u
    float qB = 0.0f;
    xVec3 startPoint{};
    xVec3 horizontalDisplacement{};
    PhysicsKit::PhysicsBody* body = nullptr;
    xEnt* thrown = nullptr;
    zCatapultCollisionListener* collisionListener = nullptr; ///< set while a flight is under way
    float airTime = 0.0f;
    float totalTime = 0.0f;

private:
    void DetachListener();

    zCatapultCollisionListener listener_;
};
