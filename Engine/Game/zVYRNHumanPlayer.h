#pragma once
// The base of the two human characters, the old man and the boy. It holds what the humans share:
// the drag rope and swing vine they may hang on, the NPC clinging to them, the canteen effect, the
// block that turns an NPC's blow back on it, the bugs they sense ahead, the partner summons the
// scene asks for, the chase and the fake fight the companion stages with an enemy dog.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBugQueries.h"
#include "Engine/Game/zVYRNPlayer.h"

class zDragRope;
class zSwingVine;
class zNPCBase;
class zDirection;
namespace FX {
struct zFXSpawn;
}
namespace PhysicsKit {
class PhysicsPhantom;
class PhysicsWorld;
} // namespace PhysicsKit

/// Base types of the catchable bugs and of the bug swarms.
constexpr uint32_t kCatchableBugBaseType = 221;
constexpr uint32_t kBugSwarmBaseType = 225;

/// What the humans sense and catch of the bugs: the NPCs' own answers unless a test puts others in.
struct zVYRNHumanBugServices {
    /// The bug or swarm is activated and collectible; where a bug is.
    bool (*catchable)(const xBase* bugOrSwarm) = &zNPCBug_Catchable;
    xVec3 (*bugPosition)(const xBase* bug) = &zNPCBug_Position;
    /// The swarm lies within `distance` of the point.
    bool (*swarmWithinDistance)(const xBase* swarm, const xVec3& point, float distance) = &zNPCBug_SwarmWithinDistance;
    /// The swarm's member closest to `position` within the cone about `forward` (half angle, reach,
    /// least distance); false when none is.
    bool (*swarmClosestChildInCone)(const xBase* swarm, const xVec3& position, const xVec3& forward, float angle, float reach,
                                    float least, xVec3* childPosition) = &zNPCBug_SwarmClosestChildInCone;
    /// Kills the swarm's members within `radius` of the point for the killer (squished when
    /// `squish`); how many died.
    int (*swarmKillWithinDistance)(xBase* swarm, const xVec3& point, float radius, zPlayer* killer, bool squish) = &zNPCBug_SwarmKillWithinDistance;
    /// The swarm is one of flying bugs.
    bool (*swarmFlying)(const xBase* swarm) = &zNPCBug_SwarmFlying;
};

class zVYRNHumanPlayer : public zVYRNPlayer {
public:
    /// A blocking human turns to face his attacker this fast: 4 pi radians per second.
    static constexpr float kBlockTurnSpeed = 12.5664f;
    /// Bugs are sensed this near, and no further behind than 135 degrees off the facing.
    static constexpr float kBugSenseRange = 3.0f;
    static constexpr float kBugSenseHalfAngle = 2.3561945f;
    static constexpr float kBugSwarmConeReach = 9.0f;
    /// The push a melee hit response gives, per unit of direction.
    static constexpr float kMeleeResponsePush = 10.0f;

    static zVYRNHumanBugServices bugServices;

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    /// The rope, the vine and the clinging NPC go; the enemy registry starts empty.
    void Reset() override;
    void TurnedOffCheatMode() override;
    /// Adds the vine swing, the block, the taunt and the spider struggle, in that order.
    void InitActions() override;
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    /// His hidden partner is summoned (without a direction, not specially) when he has one and is
    /// not himself a summoned player.
    void SummonEventFired(bool summon, zDirection* direction);
    /// His visible partner is sent away toward the direction, on the same conditions.
    void UnsummonEventFired(zDirection* direction);

    // Frame steps.
    /// The game-level update, the block prompt, the bugs ahead, and the clinging NPC let go once it
    /// no longer lives.
    void DefaultUpdate(float dt) override;
    /// Stick control only while the controls are on or the AI drives.
    void AbsControl(float x, float y, float dt) override;
    /// An NPC's blow on a blocking human does no harm: he turns to the attacker and hits it back.
    bool Damage(const zCombatDamageInfo& info) override;

    /// Where the human holds a swing vine, relative to the frame.
    virtual xVec3 GetVineAttachOffset() { return {0.0f, 0.0f, 0.0f}; }
    /// Senses the first catchable bug, or else swarm member, near and ahead; whether one is.
    virtual bool CheckForBugs(float dt);
    /// Starts the canteen effect on the human from the pool, when there is a free one.
    void PlayCanteenFX();
    /// Both humans look out of their eyes alike: 0.85 above and 0.5 ahead of the frame, over 85
    /// degrees, pitched by their own input.
    void SetupFirstPersonCam() override;
    bool HoldsVine() const override { return vine != nullptr; }
    bool CarriesDragRope() const override { return rope != nullptr; }

    zDragRope* rope = nullptr;                         ///< the rope the human is tied to
    FX::zFXSpawn* spawnPtCanteen_Asset = nullptr;      ///< the canteen effect's template
    FX::zFXSpawn* spawnPtMusicSpecial_Asset = nullptr; ///< the template of the human's special effect
    FX::zFXSpawn* spawnPtMusicSpecial = nullptr;       ///< that effect while it runs
    zSwingVine* vine = nullptr;                        ///< the swing vine the human hangs on
    zNPCBase* attachedNPC = nullptr;                   ///< the NPC clinging to the human
    bool attachOnBack = false;
    bool nearBugs = false;          ///< a catchable bug is near and ahead this frame
    float nearestBugHeight = 0.0f;  ///< that bug's height above the human's (0 when none)

protected:
    /// Every listed player of that character becomes his summonable partner (the last one listed
    /// stays his): the boy's is the bird, the old man's the dog.
    void LinkPartner(ePlayerName partner);
    /// Whether the model's skeleton reaches the bone; if not, reports that the feature is switched off.
    bool ModelHasBone(const char* who, int bone, const char* feature) const;
    /// The human's capsule phantom of that radius, its character proxy and the proxy's contact listener.
    void MakeProxy(PhysicsKit::PhysicsWorld& world, float radius);
    /// The ragdoll's bodies from the model's collision mesh, when it has one and the human has none
    /// yet: of his weight, fixed and out of every collision until he falls into them.
    void MakeRagdollBodies();

private:
    /// The block prompt over the head while an enemy aiming at him can be blocked.
    void UpdateBlockIcon();
    /// The partner summon events, for the boy (the bird's) and the old man (the dog's); false for
    /// any other event.
    bool HandleSummonEvent(unsigned int event, Zozu::EventAny* params);
};
