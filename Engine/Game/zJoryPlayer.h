#pragma once
// The boy, the party's second human: his capsule proxy and its contact listener, his table of 69
// actions, his fist and bug-net attacks, the canteen that heals the party from any action but his
// idle, the bugle's reach and time, the bugs he senses held for a second, and the bird as his partner.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zVYRNHumanPlayer.h"

#include <cstdint>

class xBase;
class xEnt;
class zEntSimpleObj;
class zJoryRope;
class zRopeCut;
class zVYRNPlayerCharacterProxyCollisionListener;
namespace PhysicsKit {
struct CharacterProxyInfo;
class PhysicsPhantom;
} // namespace PhysicsKit

/// The actions of the boy's table.
constexpr uint32_t kJoryActionCount = 69;
/// Entries of his attack table.
constexpr int kJoryAttackCount = 6;

namespace zJoryPlayerNS {
/// The ids of his bugle and of his bug-net actions.
constexpr uint32_t kFirstBugleAction = 0x35, kLastBugleAction = 0x3B;
constexpr uint32_t kFirstBugNetAction = 0x3C, kLastBugNetAction = 0x43;
constexpr uint32_t kCanteenAction = 0x44;
/// Seconds the bugle sounds; seconds the canteen rests after a use; seconds bugs stay sensed.
constexpr float kBugleSeconds = 5.0f;
constexpr float kCanteenRestSeconds = 2.0f;
constexpr float kNearBugsHoldSeconds = 1.0f;
/// The height a held bug sighting is given.
constexpr float kHeldBugHeight = 1.0f;
/// The uses of the canteen that earn the achievement.
constexpr int kCanteenUsesForAchievement = 3;
} // namespace zJoryPlayerNS

/// His fist attacks (entries 0 and 1) and his bug-net swings (entries 2 to 5).
void zJoryPlayerMeleeAttacks(zCombatAttack (&table)[kJoryAttackCount]);
void zJoryPlayerNetSwingAttacks(zCombatAttack (&table)[kJoryAttackCount]);

class zJoryPlayer : public zVYRNHumanPlayer {
public:
    static constexpr const char* kClassName = "zJoryPlayer";

    /// The first listed player that is the boy, or null; whether he is visible.
    static zJoryPlayer* GetInstance();
    static bool InstanceIsVisible();

    zJoryPlayer();

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    /// The bird becomes his partner.
    void SceneSetup() override;
    void Reset() override;
    void Exit() override;
    void InitActions() override;
    void HavokSetup() override;
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;

    // Frame steps.
    /// The human update, then the canteen, the bugle's time and the bugs near him.
    void DefaultUpdate(float dt) override;
    /// The human test for bugs ahead, a sighting held for a second at a standard height.
    bool CheckForBugs(float dt) override;

    // Body.
    float GetCapsuleHeight() override { return kCapsuleHeight; }
    /// The behaviour set the companion AI runs for the boy: "Jory_set_ref".
    uint32_t GetBehaviorSetRefHash() const override;
    float GetCapsuleRadius() const { return kCapsuleRadius; }
    xVec3 GetVineAttachOffset() override { return {-0.01f, 1.92f, -0.98f}; }
    /// A dangle point is reached for one unit above him; every other device from where he stands.
    xVec3 GetInteractionTestPos(int type) override;

    /// What a drink from the canteen does, whichever way he took it: the party's health refilled, the
    /// canteen's effect on him and on the old man when he is in the party, the canteen resting.
    void DrinkFromCanteen();

    // Bugle.
    /// While the bugle sounds: the target lies within 2 units on the ground plane and well ahead of
    /// his facing. The entity is judged along its whole direction, the point along the ground only.
    bool InBugleRangeXZ(const xEnt* entity) const;
    bool InBugleRangeXZ(const xVec3* point) const;
    bool IsInBugleAction();
    bool IsInBugNetAction();

    // His actions' hold on the controls.
    /// Every action is enabled at reset but the generic ledge grab, which he never takes.
    void ResetActionFlags() override;
    /// The stick goes to his rope's and his ledge shimmy's own controls while those actions play.
    void AbsControl(float x, float y, float dt) override;
    /// Holding his rope: he turns to the ledge and, once the rope is down, walks with it (never over the
    /// edge) at three quarters of his run speed, at half acceleration with the old man on it; walking
    /// away from the ledge pulls.
    void JoryRopeControl(float stickX, float stickY, float dt);
    /// On a shimmy ledge: the shimmy's own control (stepping on, the wall turn, shuffling, holding
    /// still off balance).
    void LedgeShimmyControl(float stickX, float stickY, float dt);
    /// Others may also push him out of his bugle and bug-net actions.
    bool CanPushAway() override;
    /// He walks and cannot run while the bugle sounds.
    bool ForceWalk() const override { return bugleOn; }

    // Backpack, proxy rests and action-scene model.
    /// Shown, and his backpack with him.
    void ShowPlayer() override;
    /// After every player's update: the backpack follows his back; after a teleport all of it is put
    /// there at rest.
    void BackpackUpdate(float dt);
    /// The backpack's model back in view where the bugle took it out.
    void ShowBackpackModel();
    /// The backpack's model out of view: the bugle comes out of it.
    void HideBackpackModel();
    /// The proxy rests while the old man holds him dangling, while he pulls the old man up and along
    /// a ledge.
    bool SkipCharacterProxyHavokUpdate() override;
    /// Changes into the action-scene model "ActionJory_ModelRef" when there is one.
    void GoToActionJory();
    zEntSimpleObj* backpack = nullptr; ///< the scene's backpack, or null

    zRopeCut* ropeCutPoint = nullptr;
    zJoryRope* joryRope = nullptr;
    bool backpackTeleported = false; ///< the backpack goes back on his back at its next update
    bool bugleOn = false;            ///< the bugle sounds
    float bugleTimer = 0.0f;         ///< seconds since the bugle started
    float netCooldownTimer = 0.0f;   ///< seconds the bugs stay sensed after the last sighting
    float canteenTimer = 0.0f;       ///< seconds before the canteen can be used again
    FX::zFXSpawn* spawnPtSparkle = nullptr; ///< the bug net's sparkle
    zCombatAttack playerAttackStates[kJoryAttackCount];
    /// What his aim casts ignore: his own phantom and the bird's (set at each reset).
    PhysicsKit::PhysicsPhantom* shootFilterList[2] = {};

private:
    static constexpr float kCapsuleHeight = 1.6f;
    static constexpr float kCapsuleRadius = 0.53f;

    /// The aim target, made only when all six of its marker images are in the scene.
    void MakeAimTarget();
    /// The canteen on the special-misc press, from any action but the idle and the canteen's own.
    void UpdateCanteen(float dt);
    bool InCurrentAction(uint32_t first, uint32_t last);
    bool InBugleReach(const xVec3& target, bool groundOnly) const;

    /// Head tracker and jaw flapper on his current model, each only where the model has its bones.
    void SetupHeadAndJaw();
    /// Whether the backpack can be held at his back: his model's back bone and its ten bodies.
    void CheckBackpack();
    /// The show and hide events take the backpack along.
    void ShowOrHideBackpack(unsigned int event);

    bool backpackHeld_ = false;
};
