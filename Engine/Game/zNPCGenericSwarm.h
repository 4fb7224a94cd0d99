#pragma once
// A swarm: one NPC made of up to 32 small member bodies (bugs) that pop into the world one by one on
// a random schedule, are steered together by the swarm steering, die to the players' squishes and
// catches (each kill credited to its player until the tally is reset) and offer the humans the
// bug-squash and bug-catch context actions while members are near. The swarm has no body of its
// own: every visible thing is a member it made and owns; a member is hidden and shown, never freed.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombatInfo.h"
#include "Engine/Game/zNPCTemplate.h"

#include <cstdint>

class zDecal;
class zNPCFX;
class zSoundFX;
class zWallNet;
namespace Zozu {
struct GenericSwarm;
}

/// A swarm NPC.
class zNPCGenericSwarm : public zNPCBase {
public:
    /// Member slots a swarm holds.
    static constexpr int kMaxMembers = 32;

    static constexpr uint32_t kEventSpawnMember = 0xF5C0FB75;  ///< "Spawn Member"
    static constexpr uint32_t kEventKillMember = 0xB9690398;   ///< "Kill Member"
    static constexpr uint32_t kEventMemberKilled = 0x72B4A55B; ///< "Member Killed"
    /// A member was killed by the player in container slot k: this id + k, k = 0 to 3.
    static constexpr uint32_t kEventMemberKilledByPlayer = 0xDFC57D03;
    static constexpr int kPlayerKillEvents = 4;

    /// `SpawnType` values of the record the swarm knows; any other pops.
    static constexpr int32_t kSpawnSwarmPop = 3;
    static constexpr int32_t kSpawnSwarmCopy = 4;
    static constexpr int32_t kSpawnSwarmEmit = 5;

    /// Made as the swarm kind.
    zNPCGenericSwarm();

    /// Looked at to find the slot of a killed member; the player-kill events, "Spawn Member" and
    /// "Kill Member"; everything else goes to the NPC base.
    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override;
    /// The placed position only: the level of detail treats the swarm as standing there.
    int GetNPCLODPositions(xVec3* out) override;
    /// The wall net the record names is one, and the character's model is loaded.
    bool CheckSceneSetupValidity() override;
    /// The behaviour client (with a template), the default squish decal and sound.
    void SceneSetup() override;
    int GetNumberOfChildren() override { return numberOfSwarmers; }
    /// Member slot i's body, live or not; null outside [0, `numberOfSwarmers`).
    zNPCEntity* GetChild(int i) const override;
    zNPCEntity* const* GetChildren() const { return entities; }
    zNPCEntity** GetChildren() { return entities; }
    /// Instant death kills the member hit, crediting nobody; other reactions do nothing.
    void NPCGetsDamage(const zNPCGetsDamageInfo& info) override;
    /// The template and the hidden members with their effects.
    void Initialize(const zNPCStatus* status) override;
    /// Flags from the template, the hide point, a fresh spawn schedule and kill tally.
    bool Activate(const zNPCStatus* status) override;
    /// Every member hidden and freed, its effects stopped.
    void DeactivateNPC(zNPCStatus* status) override;
    /// The template given back; the members' components detached.
    void Uninitialize(zNPCStatus* status) override;
    void Render() override;
    void Update(float dt) override;
    void Paused() override;
    void Resumed() override;

    /// Fills the lowest free slot; false (nothing changed) when every slot lives.
    bool SpawnNewMember();
    /// Frees slot i: hidden, its loop effect stopped, squish mark and sounds by killer, then "Member
    /// Killed" and, for a player killer, the player-kill event of its container slot.
    void KillMember(int slot, xBase* killer, bool squish);
    /// A live member's slot chosen uniformly; -1 when none lives.
    int GetRandomAliveChildNum() const;
    /// A spawn frame around `center` within `range`, inside the wall net when there is one (4 tries,
    /// then the centre), with a random yaw.
    void CreateRandomPopSpawnMat(const xVec3& center, float range, xMat4x3& out, const zWallNet* net) const;
    /// Kills every live member at most `distance` from the point (3-D), in slot order; true if any died.
    bool KillWithinDistance(const xVec3& point, float distance, xBase* killer, bool squish);
    /// Whether a live member lies at most `distance` from the point (3-D).
    bool IsWithinDistance(const xVec3& point, float distance) const;
    /// The live member in the horizontal cone (|dy| at most 3) whose squared horizontal distance,
    /// at most `maxDistanceSq`, lies closest to `preferred`²; null when none.
    zNPCEntity* GetClosestChildWithinCone(const xVec3& origin, const xVec3& direction, float halfAngle, float maxDistanceSq,
                                          float preferred) const;
    /// Offers the bug-squash and bug-catch context actions to the players near live members.
    void UpdateContextButtons();

    bool IsMemberAlive(int slot) const { return slot >= 0 && slot < numberOfSwarmers && memberStatus[slot] > 0; }
    /// A member's position (its frame's translation); null without a body or frame.
    const xVec3* MemberPosition(int slot) const;
    /// The swarm's record; null for a swarm that did not load.
    const Zozu::GenericSwarm* SwarmRecord() const;
    /// The position the level placed the swarm at.
    xVec3 PlacedPosition() const;

    zNPCEntity* entities[kMaxMembers] = {};
    zNPCFX* entFXs[kMaxMembers] = {};
    int32_t memberStatus[kMaxMembers] = {}; ///< 0: free; above 0: alive
    int32_t numberOfSwarmers = 0;           ///< slots in use, 0 until `Initialize`
    xVec3 averagePos{0.0f, 0.0f, 0.0f};     ///< mean of the live members, else the placed position
    float memberSpawnTimeAcc = 0.0f;
    float avgMemberSpawnPeriod = 0.0f;
    float nextMemberSpawnPeriod = 0.0f;
    int32_t remainingSpawns = 0;
    zWallNet* wallNet = nullptr; ///< bounds pop spawns; null when the record names none
    xVec3 hidePoint{0.0f, 0.0f, 0.0f};
    int32_t numberOfKilledMembers = 0; ///< distinct slots killed by a player since the last reset
    uint32_t killedMembers = 0;        ///< bit i: slot i was killed by a player since the last reset

    /// Given to every member body: all zero.
    static zNPCEntityParams sEntParams;
    /// No hit points; death planes and kill events kill instantly.
    static zNPCCombatParams sCombatParams;

private:
    /// The spawn interval: gamma(4) around the mean, clamped to [mean/5, 5 mean].
    float NextSpawnPeriod() const;
    /// Places slot i's body for a new member by the record's spawn form.
    void PlaceNewMember(int slot);
    void UpdateAveragePos();
    /// The slot whose body this is; -1 for anything else.
    int SlotOfBody(const xBase* body) const;

    zNPCTemplate* ownTemplate = nullptr; ///< from the NPC manager's factory; null without a template
};

namespace zNPCGenericSwarmNS {
/// The squish decal emitter used when the record names none, and the object whose sound is the
/// squish; found at scene setup, null when the level has none.
extern zDecal* defaultDecalGenerator;
extern zSoundFX* defaultSplatSound;
} // namespace zNPCGenericSwarmNS

/// How a swarm's members take hits: death planes and kill events kill them outright.
extern const zNPCHitReactionTable sGenericSwarmCombatReactionTable[2];

/// The object as a swarm (an NPC whose type is the swarm kind); null for anything else.
zNPCGenericSwarm* zNPCGenericSwarmOf(xBase* object);
const zNPCGenericSwarm* zNPCGenericSwarmOf(const xBase* object);
