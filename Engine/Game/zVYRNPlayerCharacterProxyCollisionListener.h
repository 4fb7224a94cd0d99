#pragma once
// The listener the game-level players put on their character proxies. Before each solve of the
// proxy it reads the step's contacts: what the player stands on (the floor normal and the floor
// object the movement code reads), whether that is a character, footstep ripples on water, and who
// touches objects that want to know. When two players' proxies meet, it pushes the other aside.
//
// The floor is the most upright of the step's contacts and, of equally upright ones, the nearest:
// the one the proxy stands on, not a triangle beside it. The floor object is only taken from a
// contact at the feet (less than kFloorContactHeight above the frame position); a contact higher up
// may still give the floor normal.
//
// Surfaces: the gameplay surface under a floor contact is looked up from the touched body and the
// contact's shape key, except for a body whose shape is a list (a list's shape key names a child,
// not a triangle with a surface).

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zPlayerCharacterProxyCollisionListener.h"

#include <cstdint>

class xBase;
class zCommonPlayer;
class zPlayer;

/// Player flag: the player stands on a character (an NPC or another player).
constexpr uint32_t kPlayerFlagOnCharacter = 0x2000;

/// The game-level players own the push state; they hand the listener these operations (until they
/// do, nobody is pushed). Each takes the player concerned.
struct zPlayerPushOperations {
    /// The player's current action lets it be pushed aside.
    bool (*canPushAway)(zPlayer* player) = nullptr;
    /// The velocity gathered for the player's next movement step.
    xVec3* (*accumulatedPushVelocity)(zPlayer* player) = nullptr;
    float (*normalRunSpeed)(zPlayer* player) = nullptr;
    /// The player's AI jump gives way to a fall.
    void (*startFalling)(zPlayer* player) = nullptr;
};

class zVYRNPlayerCharacterProxyCollisionListener : public zPlayerCharacterProxyCollisionListener {
public:
    /// Contacts at most this far above the frame position can be the floor object.
    static constexpr float kFloorContactHeight = 0.2f;
    /// A push between players is limited to this share of the pushed player's normal run speed.
    static constexpr float kPushSpeedLimit = 1.25f;
    /// Body property whose value becomes the id of the player touching the body.
    static constexpr uint32_t kTouchedByPlayerProperty = 333;

    /// A listener for the player (one reference for the caller); footstep ripples at least
    /// `rippleInterval` seconds apart, the first from `firstRippleAt` (game time, seconds).
    static zVYRNPlayerCharacterProxyCollisionListener* Create(zCommonPlayer* player, float rippleInterval, float firstRippleAt);

    void processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint* points, int pointCount,
                                    Physics::CharacterProxySolver& solver) override;
    void contactPointAddedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint&) override {}
    void contactPointRemovedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint&) override {}
    void characterInteractionCallback(PhysicsKit::PhysicsCharacterProxy* proxy, PhysicsKit::PhysicsCharacterProxy* other,
                                      const PhysicsKit::CdPoint& contact) override;

    static zPlayerPushOperations pushOperations;

    zCommonPlayer* player;
    float m_timerRippleInterval;
    float m_timerRippleNextAllowed;

private:
    zVYRNPlayerCharacterProxyCollisionListener(zCommonPlayer* owner, float rippleInterval, float firstRippleAt)
        : player(owner), m_timerRippleInterval(rippleInterval), m_timerRippleNextAllowed(firstRippleAt) {}
    ~zVYRNPlayerCharacterProxyCollisionListener() override = default;
    /// A floor contact (both sides are game objects): the floor object, standing on a character, ripples.
    void TakeFloor(const PhysicsKit::CdPoint& point, xBase* other, const PhysicsKit::PhysicsWorldObject* touched);
};
