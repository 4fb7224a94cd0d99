// Choosing the player an NPC fights: the score, the taunt, the excluded players and the events.
#include "Engine/Game/zNPCBTWriteTargetPlayerAction.h"
#include "Engine/Schema/NPCChooseRecords.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

namespace {

using namespace NPCChooseTest;

// Event ids in the text form that Received() lists. The exit goes to the player given up, the
// enter to the one chosen.
constexpr const char* kTargetEnter = "0x9659DB59";
constexpr const char* kTargetExit = "0xBACE84F5";

// Fixture with two players and a record that scores distance alone; each test switches on the
// further terms it needs. Run() carries out one whole choice, and its result stays on the
// blackboard, where the next Run() finds it as the former choice.
class zNPCBTWriteTargetPlayerActionTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Start();
        record_ = Zeroed<Zozu::Action_NPC_Write_TargetPlayer>();
        // A negative period makes the first Update complete, so Run() needs only one.
        record_.UpdatePeriod = -1.0f;
        record_.DistanceWeight = 10.0f;
        record_.DistanceMaxDistance = 10.0f;
        Place(near_, {1, 0, 0}, 0xA1);
        Place(far_, {0, 0, 3}, 0xA2);
        // far_ is listed first, so near_ can win only by its score and not by its place in the
        // list.
        SetPlayers({&far_, &near_});
    }
    // Builds a fresh action each time, so changes to record_ between calls take effect.
    eTaskState Run() {
        zBTAction* action = Build("Action_NPC_Write_TargetPlayer", &record_);
        action->Begin();
        return action->Update(0.1f);
    }
    std::string Event(const char* event, const zPlayer& to) { return std::string(event) + "@" + std::to_string(to.id); }

    Zozu::Action_NPC_Write_TargetPlayer record_{};
    Player near_, far_;
};

TEST_F(zNPCBTWriteTargetPlayerActionTest, TheNearerPlayerScoresHigherAndANegativePeriodCompletes) {
    // far: 10 x (1 - 9/100) = 9.1; near: 10 x (1 - 1/100) = 9.9.
    EXPECT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &near_);
}

TEST_F(zNPCBTWriteTargetPlayerActionTest, TheTermsAddUpAndTiesKeepTheEarlierPlayer) {
    struct Case {
        const char* what;
        float humanWeight;
        bool nearIsAI, excludeAI;
        zPlayer* expected;
    };
    // A human bonus of 1 lifts far (9.1 + 1) above an AI near (9.9 + 0); excluding AI makes near 8.9.
    const Case cases[] = {
        {"human bonus beats distance", 1.0f, true, false, &far_},
        {"no bonus: distance decides", 0.0f, true, false, &near_},
        {"excluded AI", 0.0f, true, true, &far_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record_.HumanAIWeight = c.humanWeight;
        record_.HumanAIExcludeIfAI = c.excludeAI;
        near_.ai = c.nearIsAI;
        ASSERT_EQ(Run(), eTaskState_Complete);
        EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), c.expected);
    }
    // Two players at the same distance: the one listed first.
    Place(near_, {0, 0, 3}, 0xA1);
    // The last case left near_ an AI with the exclusion on. As a human it is untouched by that
    // flag, and both players now score 9.1.
    near_.ai = false;
    record_.HumanAIWeight = 0.0f;
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &far_);
}

TEST_F(zNPCBTWriteTargetPlayerActionTest, EnemiesAlreadyOnAPlayerLowerItsScoreAndAnAIPlayerInAFightIsLeftOut) {
    zVyrnCombat busy;
    xBase other;
    busy.EnemyAdd(&other);
    near_.registry = &busy;
    // near: 9.9 + 5 x (1 - 1/1) = 9.9; far: 9.1 + 5 = 14.1.
    record_.AttackingEnemyWeight = 5.0f;
    // With a maximum of 1, a single enemy uses up the whole term.
    record_.AttackingEnemyMaxEnemy = 1;
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &far_);
    // This NPC's own attack does not count against the player.
    busy.EnemyRemove(&other);
    // near_ gets the full term back: 9.9 + 5 = 14.9 against 14.1 for far_.
    busy.EnemyAdd(&npc_);
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &near_);
    // An AI player with an engaged enemy is never chosen, even alone.
    near_.ai = true;
    // The engaged enemy is now npc_ itself. Its attack did not lower the score above, yet it is
    // enough to leave an AI player out.
    SetPlayers({&near_});
    EXPECT_EQ(Run(), eTaskState_Fail);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), nullptr);
    busy.EnemyRemove(&npc_);
}

TEST_F(zNPCBTWriteTargetPlayerActionTest, ASoleTaunterWinsAndTwoTauntersCancelTheBonus) {
    CurrentAction taunt(zNPCBTWriteTargetPlayerAction::kTauntActionID);
    // far_ loses on distance, 9.1 to 9.9, so only the taunt can make it win.
    far_.actionManager.currentAction = &taunt;
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &far_);
    // With both taunting, distance decides again and near_ wins.
    near_.actionManager.currentAction = &taunt;
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &near_);
    // taunt is a local, while the players belong to the fixture and outlive it, so no pointer to
    // it may stay behind.
    far_.actionManager.currentAction = near_.actionManager.currentAction = nullptr;
}

TEST_F(zNPCBTWriteTargetPlayerActionTest, TheDogAndTheBirdAreNeverChosenNorAScoreOfZero) {
    near_.eName = PLAYER_BOSK;
    far_.eName = PLAYER_QUIB;
    // An earlier choice is planted so that the null below shows the action cleared it, rather than
    // never having written it.
    Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &near_);
    EXPECT_EQ(Run(), eTaskState_Fail);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), nullptr) << "cleared";
    // Beyond the distance nobody scores.
    near_.eName = far_.eName = PLAYER_UNKNOWN;
    // The players stand at 1 and 3, both beyond 0.5. Without a score above zero the action fails
    // instead of taking the first player.
    record_.DistanceMaxDistance = 0.5f;
    EXPECT_EQ(Run(), eTaskState_Fail);
}

TEST_F(zNPCBTWriteTargetPlayerActionTest, TheEventsGoOutOnlyWhenTheChoiceChangesUnderCheckSwitch) {
    record_.NotifyPlayer = 1;
    record_.CheckSwitch = 1;
    ASSERT_EQ(Run(), eTaskState_Complete);
    // There was no former choice, so no exit goes out before the enter.
    EXPECT_EQ(Received(), (std::vector<std::string>{Event(kTargetEnter, near_)}));
    Received().clear();
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_TRUE(Received().empty()) << "unchanged: nothing sent";
    // At 0.5 far_ scores 10 x (1 - 0.25/100) = 9.975 and passes near_'s 9.9.
    Place(far_, {0, 0, 0.5f}, 0xA2);
    ASSERT_EQ(Run(), eTaskState_Complete);
    // The order matters: the old player's exit comes before the new player's enter.
    EXPECT_EQ(Received(), (std::vector<std::string>{Event(kTargetExit, near_), Event(kTargetEnter, far_)}));
    Received().clear();
    record_.CheckSwitch = 0;
    ASSERT_EQ(Run(), eTaskState_Complete);
    EXPECT_EQ(Received(), (std::vector<std::string>{Event(kTargetEnter, far_)})) << "without the check the enter repeats";
}

TEST_F(zNPCBTWriteTargetPlayerActionTest, WithAPeriodItRunsAndScoresAgainWhenThePeriodIsOver) {
    record_.UpdatePeriod = 0.5f;
    zBTAction* action = Build("Action_NPC_Write_TargetPlayer", &record_);
    // Run() would build a new action for each Update; here one action must live through several to
    // keep its time.
    action->Begin();
    // The first Update scores at once and does not wait for a period to pass.
    EXPECT_EQ(action->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &near_);
    Place(far_, {0, 0, 0.5f}, 0xA2);
    EXPECT_EQ(action->Update(0.3f), eTaskState_Running);
    // The two steps add up to 0.6, more than the period of 0.5, but the old choice still stands
    // after the second. The new scoring comes with the Update after the one that uses up the time.
    EXPECT_EQ(action->Update(0.3f), eTaskState_Running);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &near_) << "within the period";
    EXPECT_EQ(action->Update(0.1f), eTaskState_Running);
    EXPECT_EQ(Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER), &far_);
}

} // namespace
