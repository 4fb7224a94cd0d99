#pragma once
// The players, as the game frame, the modes and the front end use them.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xVec3.h"

class xHavokPhysicsObject;
class zPlayerInput;
struct zScene;
namespace PhysicsKit {
class PhysicsBody;
class PhysicsPhantom;
} // namespace PhysicsKit
namespace Zozu {
struct xEntPlayerAsset;
}

/// Entity flag: the player is drawn.
constexpr uint8_t kPlayerEntVisible = 0x01;
/// Player flags: the player is visible to the game (targets, cameras).
constexpr uint32_t kPlayerFlagVisible = 0x40;
/// Player flags: the player is in its context state (moved through its rigid body).
constexpr uint32_t kPlayerFlagContextState = 1u << 25;

/// A player's play statistics of the current scene.
struct zPlayerPlayStats {
    int enemiesDefeated = 0;
    int meleeDamage = 0;
    int airMeleeDamage = 0;
    int rangeDamage = 0;
    int dodgeDamage = 0;
    int finishingMoves = 0;
    int damageTaken = 0;
    int biggestCombo = 0;
    int timesDefeated = 0;
};

class zPlayer : public xBase {
public:
    /// Every player's control is switched off.
    static bool AllControlOff();
    /// The player enters the scene; a player of the base class has nothing to do there.
    void SceneEnter(zScene*) {}
    /// Adds `v` to the velocity the world imparts on the player this frame.
    void ImpartVelocity(const xVec3& v);
    /// Adds impulse / weight to that velocity; a player of no weight takes nothing.
    void ImpartImpulse(const xVec3& impulse);
    /// Adds force / weight to the acceleration the world imparts; a player of no weight takes nothing.
    void ImpartForce(const xVec3& force);
    /// A trigger phantom the player has left; players have nothing to do there.
    void NotifyExitedPhantomTrig(void*) {}
    bool GetContextState() const { return (zPlayerFlags & kPlayerFlagContextState) != 0; }
    /// Body 0 of the player's physics object; null without one.
    PhysicsKit::PhysicsBody* GetRigidBody() const;

    void (*update)(zPlayer* player, zScene* scene, float dt) = nullptr; ///< the per-frame update
    bool hidden = false;
    zPlayerInput* playerInput = nullptr;
    zPlayerPlayStats playStats;
    float position[3] = {};
    uint8_t flags = 0;         ///< entity flags (kPlayerEntVisible)
    uint32_t zPlayerFlags = 0; ///< kPlayerFlagVisible and the framework's own bits
    int playerIndex = 0;       ///< 0 to 3
    int viewportIndex = 0;     ///< the viewport the player is shown in, 0 to 3
    float pWeight = 1.0f;
    xVec3 accumulatedExternalVelocity{0.0f, 0.0f, 0.0f};
    xVec3 accumulatedExternalAcceleration{0.0f, 0.0f, 0.0f};
    xHavokPhysicsObject* physicsObject = nullptr; ///< the player's bodies, or null
    PhysicsKit::PhysicsPhantom* pPhantomObject = nullptr; ///< the character phantom, or null
};

class zVYRNPlayer : public zPlayer {
public:
    /// Chooses which character answers a combat encounter.
    static void PickACombatPlayer();
    /// Chooses which character answers a slide.
    static void PickASlidePlayer();

    /// Scene initialisation from the player's placed record: id, type, place, enabled and shown.
    void Init(const Zozu::xEntPlayerAsset* record);

    const Zozu::xEntPlayerAsset* asset = nullptr;
    bool summon = false;   ///< called in to help (cleared when the player plays the scene)
    bool isSummon = false; ///< parked: hidden until summoned
};

namespace zPlayerSwitcher {
/// The character switcher's frame step.
void Update(float dt, int unused);
}

/// Players of the party.
constexpr int kMaxPlayers = 4;

/// The player list of the game globals.
struct zPlayerContainer {
    /// Calls `visit` with every listed player.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (int i = 0; i < numPlayers && i < kMaxPlayers; ++i)
            if (zPlayer* p = playerArray[i]) visit(p);
    }
    /// Clears the play statistics of every listed player.
    void ClearPlayStats() { ForEach([](zPlayer* p) { p->playStats = zPlayerPlayStats{}; }); }

    zPlayer* playerArray[kMaxPlayers] = {};
    int numPlayers = 0;
};
