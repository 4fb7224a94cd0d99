#pragma once
// The old man, the party's lead human: his capsule proxy and its contact listener, his table of 56
// actions, the cane as melee weapon (four attacks at the cane bone), the hearing aid that shields the
// party near him for five seconds, the dog as his summonable partner and tow through water, his head
// and jaw, and the action-scene model that replaces his own in the airship scene.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zVYRNHumanPlayer.h"

#include <cstdint>

class xBase;
class xEnt;
class zDirection;
class zPry;
class zJoryRope;
class zVYRNPlayerCharacterProxyCollisionListener;
namespace PhysicsKit {
struct CharacterProxyInfo;
class PhysicsWorld;
} // namespace PhysicsKit

/// The actions of the old man's table.
constexpr uint32_t kOsricActionCount = 56;
/// Entries of his attack table.
constexpr int kOsricAttackCount = 4;

namespace zOsricPlayerNS {
/// Bones of his model the code names.
constexpr int kHeadRootBone = 7;  ///< also the bone the head faces with
constexpr int kJawBone = 8;
constexpr int kLastJawBone = 9;
constexpr int kLastHeadBone = 21;
constexpr int kRagdollCaneBone = 39; ///< the hand the cane bone follows in ragdoll
constexpr int kCaneBone = 60;
/// Seconds the hearing aid stays on.
constexpr float kHearingAidSeconds = 5.0f;
/// Seconds during which the dog may not pick him up again after letting go.
constexpr float kBoskAttachWait = 5.0f;
} // namespace zOsricPlayerNS

/// The cane attacks of the melee (entries 0 and 1) and of the cane-bug squash (entries 2 and 3).
void zOsricPlayerMeleeAttacks(zCombatAttack (&table)[kOsricAttackCount]);
void zOsricPlayerCaneBugAttacks(zCombatAttack (&table)[kOsricAttackCount]);

class zOsricPlayer : public zVYRNHumanPlayer {
public:
    static constexpr const char* kClassName = "zOsricPlayer";

    /// What the dog does for the old man; the dog registers here (until it does, no dog tows him).
    struct DogOperations {
        /// The player the dog tows, or null.
        zPlayer* (*deadWeight)(zVYRNPlayer* dog) = nullptr;
        /// The dog lets go of its tow and rebuilds its collision shape.
        void (*dropDeadWeight)(zVYRNPlayer* dog, bool rebuildShape) = nullptr;
        /// The dog takes the player in tow and rebuilds its collision shape.
        void (*towDeadWeight)(zVYRNPlayer* dog, zPlayer* towed) = nullptr;
    };
    static DogOperations dogOperations;

    /// The first listed player that is the old man, or null; whether he is visible.
    static zOsricPlayer* GetInstance();
    static bool InstanceIsVisible();

    zOsricPlayer();

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    /// The dog becomes his partner; his head and jaw are set up on his model, or, in the airship
    /// scene, on the action-scene model he changes into.
    void SceneSetup() override;
    void Reset() override;
    void Exit() override;
    void InitActions() override;
    void HavokSetup() override;
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;

    // Frame steps.
    /// The human update, then the hearing aid's time.
    void DefaultUpdate(float dt) override;
    /// The game-level end step; in ragdoll the cane bone follows the hand that holds it.
    void DefaultEndUpdate(float dt) override;
    /// Shown; the part of his model that holds the drag rope only while he is tied to one.
    void ShowPlayer() override;

    // Body.
    float GetCapsuleHeight() override { return kCapsuleHeight; }
    /// The behaviour set the companion AI runs for the old man: "Osric_set_ref".
    uint32_t GetBehaviorSetRefHash() const override;
    float GetCapsuleRadius() const { return kCapsuleRadius; }
    xVec3 GetVineAttachOffset() override { return {-0.01f, 1.92f, -0.43f}; }
    /// A ledge is reached for with his hands, above and ahead of his feet; the boy's rope a little
    /// lower; every other device from where he stands.
    xVec3 GetInteractionTestPos(int type) override;
    zPlayer* GuideDog() const override { return guideDog; }
    /// On the boy's rope the stick does nothing: while he hangs on it he turns to face along its
    /// ledge. Otherwise the humans' steering.
    void AbsControl(float x, float y, float dt) override;

    // Hearing aid.
    /// Switching on (re)starts nothing while it is on; switching off returns the running effect.
    void SetHearingAidOn(bool on);
    /// While the hearing aid is on: the entity stands less than 5 units from him (in all three axes).
    bool InHearingAidRangeXZ(const xEnt* entity) const;

    /// Changes into the action-scene model "ActionOsric_ModelRef" when there is one.
    void GoToActionOsric();
    /// The idle variants of a kind of scene (0 normal, 1 boss, 3 airship), chosen by his idle action.
    virtual void SelectIdleVariants(int idleType);

    zJoryRope* joryRope = nullptr;  ///< the boy's rope he climbs
    xBase* generator = nullptr;     ///< the floating-object generator of the helium tank
    zVYRNPlayer* guideDog = nullptr; ///< the dog while it tows him through water
    float boskAttachWait = 0.0f;    ///< seconds before the dog may pick him up again
    xVec3 dogSet{0.0f, 0.0f, 0.0f}, curSet{0.0f, 0.0f, 0.0f};
    bool readyToAttachToBosk = false;
    zPry* pryPoint = nullptr;
    float dogLength = 0.0f, curLength = 0.0f, freedomInWaterTime = 0.0f;
    bool hearingAidOn = false;
    float hearingAidTimer = 0.0f; ///< seconds since the hearing aid went on
    zCombatAttack playerAttackStates[kOsricAttackCount];

private:
    static constexpr float kCapsuleHeight = 1.95f;
    static constexpr float kCapsuleRadius = 0.7f;

    /// Head tracker and jaw flapper on his current model, each only where the model has its bones.
    void SetupHeadAndJaw();
    /// The cane's ragdoll copy needs the cane bone of his current model.
    void CheckCaneBone();

    bool hasCaneBone_ = false;
};
