#pragma once
// The contact collectors a game-level player hands its character proxy. Loose debris (shrapnel) and
// floating objects never hold the character back: their contacts are kept aside and, after the step,
// the character pushes those bodies instead (applyForces). In a multiplayer level the objects of
// base type 73 do not touch the proxy at all.

#include "Engine/Core/x/xHavokCollectors.h"

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cstdint>

namespace PhysicsKit {
class PhysicsBody;
}

/// Base types of the objects a character pushes rather than stands against.
constexpr uint32_t kShrapnelBaseType = 207;
constexpr uint32_t kFloatingObjectBaseType = 45;
/// Base type of the objects that do not touch a character in a multiplayer level.
constexpr uint32_t kMultiplayerPassBaseType = 73;

class TriggerIdentifyingPointCollectorNoShrapnel : public TriggerIdentifyingPointCollector {
public:
    /// Bodies whose effective inverse mass at the contact is this small are not pushed: they do not move.
    static constexpr float kMinEffectiveInverseMass = 0.000001f;

    struct DebrisContact {
        PhysicsKit::PhysicsBody* body;
        PhysicsKit::Vec3 position;
        /// Points from the body towards the character.
        PhysicsKit::Vec3 normal;
        /// Negative when penetrating.
        float distance;
    };

    void addCdPoint(const PhysicsKit::CdPoint& point) override;
    /// No hits, the early-out distance back to its start, no debris.
    void reset();
    /// Pushes every debris and then every floating object touched, with the character moving at
    /// `characterVelocity` over the step `dt`; both lists are emptied.
    void applyForces(float dt, const PhysicsKit::Vec3& characterVelocity);

    PhysicsKit::PhysicsArray<DebrisContact> m_shrapnelObjectsWeHit;
    PhysicsKit::PhysicsArray<DebrisContact> m_floatingObjectsWeHit;

private:
    static void Push(const DebrisContact& contact, float dt, const PhysicsKit::Vec3& characterVelocity);
};

/// The closest contact that is neither debris, a floating object nor a trigger.
class ClosestNonTriggerCheckNoShrapnel : public PhysicsKit::ClosestCdPointCollector {
public:
    void addCdPoint(const PhysicsKit::CdPoint& point) override;
};
