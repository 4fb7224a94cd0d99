// The NPC combat actions: dying and leaving, reactions, hurting players, attack turns and hit points.
#include "Engine/Game/zNPCBTAttackTokenActions.h"
#include "Engine/Game/zNPCBTCombatStateActions.h"
#include "Engine/Game/zNPCBTDamagePlayerActions.h"
#include "Engine/Game/zNPCBTReactionActions.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCNinjaManager.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace NPCChooseTest;

// RecordEvent writes the receiver's id in decimal after the @, so this stays a prefix that
// EntityEvent completes. With entity_.id at 0xE0 the full entry is "0xBB6E2C0D@224".
constexpr const char* kKilled = "0xBB6E2C0D@";

/// A player that records the hits it takes.
class HurtPlayer : public Player {
public:
    // Keeps a copy of the hit and reports success without calling the base, so no hit points
    // change and a player can be hit any number of times in a test.
    bool Damage(const zCombatDamageInfo& info) override {
        hits.push_back(info);
        return true;
    }
    std::vector<zCombatDamageInfo> hits;
};

/// The last damage-player parameters a player received.
Zozu::EventActionDamagePlayer gLastDamageParams{};
// Set on each event that reaches RecordDamageEvent, whatever its id, whereas the parameters above
// change only for 0x07C60BE0.
xBase* gLastDamageFrom = nullptr;

// Logs through RecordEvent first, so Count works on these players too. The parameters are cast
// only once the event id matches, since EventAny says nothing about their layout, and they are
// copied so the test can read them after the sender has returned.
void RecordDamageEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    RecordEvent(from, to, event, params);
    if (event == 0x07C60BE0 && params) gLastDamageParams = *static_cast<Zozu::EventActionDamagePlayer*>(params);
    gLastDamageFrom = from;
}

// Adds a logging steering and an event-recording entity to the shared fixture, so a test can see
// both what an action does to the body and which events it sends.
class zNPCBTCombatActionsTest : public Fixture {
protected:
    // The base runs first because it wires npc_ to entity_ and empties the event log. Start gets
    // no move points here, so it loads no scene and only adds the blackboard variables.
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
        // Differs from npc_.id (0xC0), so a logged event shows that it went to the entity and not
        // to the NPC.
        entity_.id = 0xE0;
        entity_.baseFlags |= kBaseEnabled;
        entity_.eventFunc = &RecordEvent;
        // The manager is global and holds attackers and queues per player, so it is prepared
        // before each test and again in TearDown.
        gNPCNinjaManager.ModulePrepUse();
        Start();
    }
    // npcCombat may point to a zNPCCombat local to the test body, which is already destroyed by
    // now, so the pointers are dropped before the base tears down the rest.
    void TearDown() override {
        npc_.npcSteering = nullptr;
        npc_.npcCombat = nullptr;
        gNPCNinjaManager.ModulePrepUse();
        Fixture::TearDown();
    }
    std::string EntityEvent(const char* prefix) const { return std::string(prefix) + std::to_string(entity_.id); }
    // Compares whole entries, so the event and the receiver must both match.
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& e : Received()) n += e == what;
        return n;
    }

    ChooseSteering steering_;
};

TEST_F(zNPCBTCombatActionsTest, DefeatSendsKilledOnlyForALiveNPCThatIsNeitherUpdatingNorQuietlyKilledAndAlwaysLeavesTheLevel) {
    struct Case {
        bool alive, updating, quietKill, noAnimation;
        int killed;
    };
    // The first two cases differ only in noAnimation and both expect the event. Each of the other
    // three changes one flag of the first case (alive, updating, quietKill), and that alone brings
    // the count to 0.
    for (const Case c : {Case{true, false, false, true, 1}, Case{true, false, false, false, 1}, Case{false, false, false, true, 0},
                         Case{true, true, false, true, 0}, Case{true, false, true, true, 0}}) {
        // Log and flags are set afresh for each case, because the previous one left its events
        // behind and the NPC neither present nor alive.
        Received().clear();
        npc_.alive = c.alive;
        npc_.present = true;
        npc_.updating = c.updating;
        npc_.quietKill = c.quietKill;
        auto record = Zeroed<Zozu::Action_NPC_Defeated>();
        record.NoAnimation = c.noAnimation;
        zBTAction* defeated = Build("Action_NPC_Defeated", &record);
        defeated->Begin();
        EXPECT_NE(steering_.control, nullptr) << "the NPC stands still while it is defeated";
        EXPECT_EQ(defeated->Update(1.0f / 60), eTaskState_Complete);
        defeated->End();
        // ChooseSteering clears its control only when handed the same pointer, so null here means
        // End removed the very control that Begin set.
        EXPECT_EQ(steering_.control, nullptr);
        EXPECT_EQ(Count(EntityEvent(kKilled)), c.killed) << c.alive << c.updating << c.quietKill;
        EXPECT_FALSE(npc_.present);
        EXPECT_FALSE(npc_.alive);
    }
}

TEST_F(zNPCBTCombatActionsTest, KillKeepsTheNPCPresentAndRemoveTakesItOutWithoutAWord) {
    npc_.alive = npc_.present = true;
    EXPECT_EQ(Build("Action_NPC_Kill", nullptr)->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(Count(EntityEvent(kKilled)), 1);
    EXPECT_TRUE(npc_.present);
    EXPECT_FALSE(npc_.alive);
    // The log is not cleared before this second kill, so a count still at 1 proves that no new
    // event was sent.
    EXPECT_EQ(Build("Action_NPC_Kill", nullptr)->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(Count(EntityEvent(kKilled)), 1) << "a dead NPC is not killed again";

    // Alive again, so the empty log below comes from Remove itself and not from the NPC being dead
    // already.
    npc_.alive = true;
    Received().clear();
    EXPECT_EQ(Build("Action_NPC_Remove", nullptr)->Update(0.0f), eTaskState_Complete);
    EXPECT_FALSE(npc_.present);
    EXPECT_FALSE(npc_.alive);
    EXPECT_TRUE(Received().empty());
}

TEST_F(zNPCBTCombatActionsTest, StunTellsTheNPCAndStopsItsBodyDeadAndHitCountsOnceWhenItEnds) {
    // All components start non-zero, so the zeros checked after Begin can only come from the stun.
    frame_.vel = {1, 2, 3};
    frame_.dvel = {4, 5, 6};
    frame_.oldvel = {7, 8, 9};
    zBTAction* stun = Build("Action_NPC_Stun", nullptr);
    stun->Begin();
    EXPECT_EQ(Count(EntityEvent("0xFBE70787@")), 1);
    for (const xVec3& v : {frame_.vel, frame_.dvel, frame_.oldvel}) EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);
    EXPECT_NE(steering_.control, nullptr);
    EXPECT_EQ(stun->Update(0.1f), eTaskState_Complete) << "nothing plays: the stun is over";
    // The update that completes the stun still applies steering once.
    EXPECT_EQ(steering_.applied, 1);
    stun->End();
    EXPECT_EQ(steering_.control, nullptr);

    // The fixture does not add this variable. Starting at 2 tells an increment (3) from a plain
    // write of 1.
    ASSERT_NE(Board().AddVariable<int>(NPC_VAR_HIT_COUNT, 2), nullptr);
    zBTAction* hit = Build("Action_NPC_Hit", nullptr);
    hit->Begin();
    EXPECT_EQ(Read<int>(NPC_VAR_HIT_COUNT), 2) << "the hit counts when it ends";
    hit->Update(0.1f);
    hit->End();
    EXPECT_EQ(Read<int>(NPC_VAR_HIT_COUNT), 3);
}

TEST_F(zNPCBTCombatActionsTest, ImmunitySwitchesAndHitPointsNeedACombatComponent) {
    auto on = Zeroed<Zozu::Action_NPC_SetCombatFlag>();
    on.Enable = 1;
    // newCurHitPoints picks the mode: 1 takes the value in UnionCurHitPoints, 0 refills to the
    // maximum.
    auto points = Zeroed<Zozu::Action_NPC_Set_CombatCurHitPoints>();
    points.newCurHitPoints = 1;
    points.UnionCurHitPoints = 50.0f;
    // The fixture leaves npcCombat unset, so all three actions must fail here rather than complete
    // without effect.
    EXPECT_EQ(Build("Action_NPC_SetInvulnerable", &on)->Update(0.0f), eTaskState_Fail);
    EXPECT_EQ(Build("Action_NPC_SetUndamageable", &on)->Update(0.0f), eTaskState_Fail);
    EXPECT_EQ(Build("Action_NPC_Set_CombatCurHitPoints", &points)->Update(0.0f), eTaskState_Fail);

    zNPCCombat combat;
    npc_.npcCombat = &combat;
    EXPECT_EQ(Build("Action_NPC_SetInvulnerable", &on)->Update(0.0f), eTaskState_Complete);
    EXPECT_TRUE(combat.hitsDisabled);
    // The two switches are separate: turning off hits leaves damageDisabled as it was.
    EXPECT_FALSE(combat.damageDisabled);
    EXPECT_EQ(Build("Action_NPC_SetUndamageable", &on)->Update(0.0f), eTaskState_Complete);
    EXPECT_TRUE(combat.damageDisabled);

    // Starts at 10 of 30. Setting 50 exceeds 30 and lifts the maximum to 50, then setting 20
    // lowers only the current value.
    combat.baseCombat.maximumHitPoints = 30.0f;
    combat.baseCombat.currentHitPoints = 10.0f;
    EXPECT_EQ(Build("Action_NPC_Set_CombatCurHitPoints", &points)->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(combat.baseCombat.currentHitPoints, 50.0f);
    EXPECT_EQ(combat.baseCombat.maximumHitPoints, 50.0f) << "the maximum rises to the new hit points";
    points.UnionCurHitPoints = 20.0f;
    Build("Action_NPC_Set_CombatCurHitPoints", &points)->Update(0.0f);
    EXPECT_EQ(combat.baseCombat.currentHitPoints, 20.0f);
    EXPECT_EQ(combat.baseCombat.maximumHitPoints, 50.0f) << "a lower value leaves the maximum";
    // UnionCurHitPoints still holds 20, so a result of 50 shows that this mode ignores it.
    points.newCurHitPoints = 0;
    Build("Action_NPC_Set_CombatCurHitPoints", &points)->Update(0.0f);
    EXPECT_EQ(combat.baseCombat.currentHitPoints, 50.0f) << "0 refills to the maximum";
}

TEST_F(zNPCBTCombatActionsTest, RangeDamageHitsEachPlayerInsideTheRadiusThenSparesItForAFifthOfASecond) {
    HurtPlayer near, edge, far;
    near.playerIndex = 0;
    edge.playerIndex = 1;
    far.playerIndex = 2;
    // The NPC stands at the origin, so this player is about 3.6 away (the root of 9 + 4), inside
    // the range of 5. The height of 2 is there to test that knockback is flattened.
    Place(near, {3, 2, 0}, 0xA0);
    Place(edge, {0, 3, 4}, 0xA1); // exactly 5 away
    Place(far, {0, 0, 6}, 0xA2);
    SetPlayers({&near, &edge, &far});
    auto record = Zeroed<Zozu::Action_NPC_DamagePlayerInRange>();
    record.range = 5.0f;
    record.damage = 7.0f;
    record.SourceType = static_cast<uint32_t>(eHitSourceEVENT);
    zBTAction* action = Build("Action_NPC_DamagePlayerInRange", &record);
    action->Begin();
    EXPECT_EQ(action->Update(0.0f), eTaskState_Running);
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_TRUE(edge.hits.empty()) << "a player exactly at the range is not hurt";
    EXPECT_TRUE(far.hits.empty());
    const zCombatDamageInfo& hit = near.hits[0];
    EXPECT_EQ(hit.damage, 7.0f);
    EXPECT_EQ(hit.source, eHitSourceEVENT);
    EXPECT_EQ(hit.from, &npc_);
    // The offset (3, 2, 0) loses its height and becomes (3, 0, 0), which normalizes to (1, 0, 0).
    EXPECT_NEAR(hit.knockback.x, 1.0f, 1e-6f) << "knockback is level and unit";
    EXPECT_EQ(hit.knockback.y, 0.0f);
    EXPECT_EQ(hit.knockback.z, 0.0f);

    Place(edge, {0, 0, 4.9f}, 0xA1); // steps inside while the first cools down
    // The first player was hit at time 0 and has 0.05 of its 0.2 seconds left, while the second is
    // hit now for the first time.
    action->Update(0.15f);
    EXPECT_EQ(near.hits.size(), 1u) << "still cooling down";
    EXPECT_EQ(edge.hits.size(), 1u) << "each player has its own cooldown";
    // At 0.25 seconds the first player's cooldown has run out and it is hit again. The second was
    // hit only 0.1 seconds ago and is spared.
    action->Update(0.1f);
    EXPECT_EQ(near.hits.size(), 2u);
    EXPECT_EQ(edge.hits.size(), 1u);

    // With this option the action completes after one update instead of running on. As a new
    // action it does not share the earlier one's cooldown, so the player just hit is hit again at
    // once.
    record.options = Zozu::kDamageInRangeOnce;
    zBTAction* once = Build("Action_NPC_DamagePlayerInRange", &record);
    once->Begin();
    EXPECT_EQ(once->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(near.hits.size(), 3u);
}

TEST_F(zNPCBTCombatActionsTest, ContactDamageListensFromBeginToCleanupAndSendsTheDamageEventEveryTime) {
    HurtPlayer player;
    Place(player, {1, 0, 0}, 0xA0);
    SetPlayers({&player});
    // Must follow SetPlayers, which installs RecordEvent on each player it lists.
    player.eventFunc = &RecordDamageEvent;
    auto record = Zeroed<Zozu::Action_NPC_DamagePlayerOnContact>();
    record.damage = 2.5f;
    record.SourceType = static_cast<uint32_t>(eHitSourceEVENT);
    // The manager's factory gets its memory before Begin, and is reset only after Cleanup has let
    // go of the listener.
    constexpr unsigned int kFactoryBytes = 64 * 1024;
    void* factoryBlock = Memory::AllocGlobalHeap(kFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
    zNPCManager::factory.Initialize(factoryBlock, kFactoryBytes, nullptr);
    auto* action = static_cast<zNPCBTDamagePlayerOnContactAction*>(Build("Action_NPC_DamagePlayerOnContact", &record));
    action->Begin();
    ASSERT_NE(action->collisionListener, nullptr);
    EXPECT_EQ(entity_.collisionListeners[0], action->collisionListener);
    EXPECT_EQ(action->collisionListener->parentAction, action);
    // Called directly in place of a real collision, twice in a row with no update between.
    action->InflictPlayerDamage(&player);
    action->InflictPlayerDamage(&player);
    EXPECT_EQ(Count("0x07C60BE0@" + std::to_string(player.id)), 2) << "no cooldown between touches";
    // The sender is the entity, unlike range damage, which names the NPC as its source.
    EXPECT_EQ(gLastDamageFrom, &entity_);
    EXPECT_EQ(static_cast<float>(gLastDamageParams.param0), 2.5f);
    EXPECT_EQ(static_cast<uint32_t>(gLastDamageParams.param1), static_cast<uint32_t>(eHitSourceEVENT));
    EXPECT_EQ(gLastDamageParams.param2, 0);
    action->End();
    EXPECT_NE(action->collisionListener, nullptr) << "the listener outlives End";
    action->Cleanup();
    EXPECT_EQ(action->collisionListener, nullptr);
    EXPECT_EQ(entity_.collisionListeners[0], nullptr);
    // Reset before the block is freed, so the global factory does not keep pointing to released
    // memory.
    zNPCManager::factory = zFactory{};
    Memory::FreeGlobalHeap(factoryBlock, Memory::GlobalHeapMain);
}

TEST_F(zNPCBTCombatActionsTest, AnAttackTokenGoesToTheFirstAskerAndAWaitingNPCIsQueuedOnce) {
    Player player;
    // Index 1 rather than 0, so the checks below show that the token is kept per player index.
    player.playerIndex = 1;
    Place(player, {0, 0, 0}, 0xA0);
    SetPlayers({&player});
    auto request = Zeroed<Zozu::Action_NPC_RequestAttack>();
    request.AttackTime = 3.0f;
    auto release = Zeroed<Zozu::Action_NPC_ReleaseAttack>();
    // The player is listed, but NPC_VAR_CURRENT_PLAYER is still null, and that is what makes both
    // actions fail.
    EXPECT_EQ(Build("Action_NPC_RequestAttack", &request)->Update(0.0f), eTaskState_Fail) << "no player";
    EXPECT_EQ(Build("Action_NPC_ReleaseAttack", &release)->Update(0.0f), eTaskState_Fail) << "no player";

    ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &player));
    zNPCBase other;
    // Another NPC takes the token first, so the next two requests fail and leave npc_ waiting,
    // with a single entry in the queue.
    gNPCNinjaManager._RequestAttack(&other, 1, 5.0f);
    EXPECT_EQ(Build("Action_NPC_RequestAttack", &request)->Update(0.0f), eTaskState_Fail);
    EXPECT_EQ(Build("Action_NPC_RequestAttack", &request)->Update(0.0f), eTaskState_Fail);
    EXPECT_EQ(gNPCNinjaManager.waitingQueue[1].Size(), 1) << "queued once";
    EXPECT_EQ(Build("Action_NPC_ReleaseAttack", &release)->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(gNPCNinjaManager.curAttacker[1], &other) << "a non-holder's release changes nothing";

    // A release by the holder with no delay frees the token at once, so the next request succeeds
    // and its AttackTime of 3 becomes the remaining time.
    gNPCNinjaManager.ReleaseAttack(&other, 1, 0.0f);
    EXPECT_EQ(Build("Action_NPC_RequestAttack", &request)->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(gNPCNinjaManager.curAttacker[1], &npc_);
    EXPECT_EQ(gNPCNinjaManager.remainingAttackTime[1], 3.0f);
    release.Delay = 0.5f;
    EXPECT_EQ(Build("Action_NPC_ReleaseAttack", &release)->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(gNPCNinjaManager.curAttacker[1], &npc_) << "a delayed release keeps the token for now";
    EXPECT_EQ(gNPCNinjaManager.delayReleaseTime[1], 0.5f);
    // Without a delay the same release empties the slot immediately, even though the delayed one
    // is still pending.
    release.Delay = 0.0f;
    Build("Action_NPC_ReleaseAttack", &release)->Update(0.0f);
    EXPECT_EQ(gNPCNinjaManager.curAttacker[1], nullptr);
}

} // namespace
