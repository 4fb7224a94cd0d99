// The companion's conditions and the builders that bind them to it.
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zPlayerAIBTCondition.h"
#include "Engine/Game/zPlayerAIBTConditions.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "zPlayerAICompanionTestSupport.h"

namespace {

using Zozu::WmlTypeID;

// Builds the companion's conditions through its own builder and evaluates them against a state the
// test sets directly. p_ is the person's character and companion_ the one the conditions are bound
// to. No update runs between changing that state and calling Evaluate, so each answer depends only
// on positions, actions, wall nets and blackboard values set just before.
class zPlayerAIBTConditionsTest : public zPlayerAICompanionTest {
protected:
    zBTCondition* Build(const char* name, const Zozu::ConditionBase* record) {
        return companion_.playerAI.conditionBuilder->Build(static_cast<int>(WmlTypeID(name)), record);
    }
    // Everything but the move is zeroed, so two records made here differ in the move alone.
    Zozu::Condition_PlayerAI_Move MoveRecord(uint32_t move) {
        Zozu::Condition_PlayerAI_Move r{};
        r.move = move;
        return r;
    }
};

TEST_F(zPlayerAIBTConditionsTest, TheNineConditionsAnswerTheirTypeIdsAndAreBoundToTheCompanion) {
    const struct {
        const char* name;
        uint32_t id;
    } cases[] = {
        {"Condition_PlayerAI_StartFollow", 0x566DF5C1},      {"Condition_PlayerAI_StopFollow", 0x3F922F05},
        {"Condition_PlayerAI_ShouldDoAutoMove", 0x02C8AACC}, {"Condition_PlayerAI_ShouldKeepDoing", 0x6679B205},
        {"Condition_PlayerAI_CurrentCommandIs", 0x027AC326}, {"Condition_PlayerAI_IsInCombat", 0xB7E9A94D},
        {"Condition_PlayerAI_CombatWhichNPC", 0x5088E64A},   {"Condition_PlayerAI_CanStartCrank", 0x1249BEE3},
        {"Condition_PlayerAI_DistXZToDestLessThan", 0xD302C60D},
    };
    // A single zeroed record does for all nine types, since the loop checks identity and binding
    // and never evaluates.
    Zozu::Condition_PlayerAI_Move record{};
    for (const auto& c : cases) {
        zBTCondition* condition = Build(c.name, &record);
        // A failure here must end the test: the cast to the player condition below would be wrong
        // for another family.
        ASSERT_EQ(condition->GetBTFamily(), eBT_PLAYER_FAMILY) << c.name;
        EXPECT_EQ(condition->GetTypeID(), c.id) << c.name;
        EXPECT_EQ(static_cast<zPlayerAIBTCondition*>(condition)->player, &companion_) << c.name;
        EXPECT_EQ(condition->btClient, &companion_.playerAI) << c.name;
        // Each condition goes back to the builder that made it.
        companion_.playerAI.conditionBuilder->Destroy(condition);
    }
    EXPECT_EQ(Build("Condition_AlwaysFalse", &record)->GetBTFamily(), eBT_STANDARD_FAMILY) << "standard leaves pass through";
}

TEST_F(zPlayerAIBTConditionsTest, FollowStartsBeyondTheStartDistanceAndStopsWithinTheStopDistance) {
    zBTCondition* start = Build("Condition_PlayerAI_StartFollow", nullptr);
    zBTCondition* stop = Build("Condition_PlayerAI_StopFollow", nullptr);
    // The distance of 3.5 lies between the two thresholds and satisfies neither condition. In that
    // band a companion that follows goes on following and one that stands goes on standing, so it
    // does not flicker between the two at a single limit.
    const struct {
        float distance;
        bool start, stop;
    } cases[] = {{4.5f, true, false}, {3.5f, false, false}, {2.0f, false, true}};
    for (const auto& c : cases) {
        // The person's character is moved along x while the companion stays put, so its x is the
        // distance.
        p_.position[0] = c.distance;
        EXPECT_EQ(start->Evaluate(), c.start) << c.distance;
        EXPECT_EQ(stop->Evaluate(), c.stop) << c.distance;
    }
}

TEST_F(zPlayerAIBTConditionsTest, CurrentCommandIsZeroWhileNoCommandIsActive) {
    Zozu::Condition_PlayerAI_CurrentCommandIs none{}, moveTo{};
    none.command = 0;
    // Code 2 is the move-to command, the one SendMoveToCommand makes active below.
    moveTo.command = 2;
    zBTCondition* isNone = Build("Condition_PlayerAI_CurrentCommandIs", &none);
    zBTCondition* isMoveTo = Build("Condition_PlayerAI_CurrentCommandIs", &moveTo);
    EXPECT_TRUE(isNone->Evaluate());
    EXPECT_FALSE(isMoveTo->Evaluate());
    // Both conditions are evaluated again without being rebuilt, so they must look up the command
    // on each call.
    companion_.playerAI.SendMoveToCommand({1, 0, 1}, {0, 0, 1});
    EXPECT_FALSE(isNone->Evaluate());
    EXPECT_TRUE(isMoveTo->Evaluate());
}

TEST_F(zPlayerAIBTConditionsTest, DistanceToTheDestinationIgnoresHeightAndIsStrict) {
    Zozu::Condition_PlayerAI_DistXZToDestLessThan record{};
    record.distance = 1.0f;
    zBTCondition* near = Build("Condition_PlayerAI_DistXZToDestLessThan", &record);
    // With heights of 50 and -50 the first two rows would be far away if y counted. The third is
    // the root of 0.36 + 0.36, about 0.85 in the plane, though its coordinates add up to more than
    // 1. The fourth is exactly 1 and fails, because the comparison is strict.
    const struct {
        xVec3 dest;
        bool expected;
    } cases[] = {{{0, 50, 0}, true}, {{0, -50, 0}, true}, {{0.6f, 0, 0.6f}, true}, {{1, 0, 0}, false}, {{0, 3, 1.01f}, false}};
    for (const auto& c : cases) {
        Board().Write<xVec3>(PLAYERAI_VAR_CURR_DEST, c.dest);
        EXPECT_EQ(near->Evaluate(), c.expected) << c.dest.x << " " << c.dest.y << " " << c.dest.z;
    }
}

TEST_F(zPlayerAIBTConditionsTest, CaneAndRopeMovesNeedTheOtherOnAnotherWallNetAndNoTrapOrPlant) {
    // Made-up addresses that are only compared with each other. Nothing may read through them, so
    // they must not outlive the loop in the characters' wall-net positions.
    auto* netA = reinterpret_cast<zWallNet*>(0x1000);
    auto* netB = reinterpret_cast<zWallNet*>(0x2000);
    struct Case {
        const char* what;
        ePlayerName companion, human;
        uint32_t humanAction, companionAction, move;
        zWallNet* humanNet;
        bool expected;
    };
    // Move 3 is the boy going to the cane and needs the old man in action 0x2F; move 4 is the old
    // man going to the rope and needs the boy in 0x33. Move 0 accepts any. Actions 0x15 and 0x1A
    // are the companion being held by a trap or a plant. Most rows that expect false change one
    // thing in a row that expects true, so each shows one requirement.
    const Case cases[] = {
        {"boy to the cane, other net", PLAYER_JORY, PLAYER_OSRIC, 0x2F, 0, 3, netB, true},
        {"boy to the cane, any move", PLAYER_JORY, PLAYER_OSRIC, 0x2F, 0, 0, netB, true},
        {"boy to the cane, same net", PLAYER_JORY, PLAYER_OSRIC, 0x2F, 0, 3, netA, false},
        {"boy caught in a trap", PLAYER_JORY, PLAYER_OSRIC, 0x2F, 0x15, 3, netB, false},
        {"boy caught by a plant", PLAYER_JORY, PLAYER_OSRIC, 0x2F, 0x1A, 0, netB, false},
        {"old man not hoisting", PLAYER_JORY, PLAYER_OSRIC, 0x22, 0, 3, netB, false},
        {"old man to the rope, other net", PLAYER_OSRIC, PLAYER_JORY, 0x33, 0, 4, netB, true},
        {"old man to the rope, same net", PLAYER_OSRIC, PLAYER_JORY, 0x33, 0, 4, netA, false},
        {"the cane move is the boy's", PLAYER_OSRIC, PLAYER_JORY, 0x2F, 0, 3, netB, false},
        {"no such move", PLAYER_JORY, PLAYER_OSRIC, 0x2F, 0, 8, netB, false},
    };
    for (const Case& c : cases) {
        companion_.eName = c.companion;
        p_.eName = c.human;
        IdOnlyAction humanAction(c.humanAction), companionAction(c.companionAction);
        p_.actionManager.currentAction = &humanAction;
        // A companion action of 0 in the table stands for having no current action at all.
        companion_.actionManager.currentAction = c.companionAction ? &companionAction : nullptr;
        p_.curWallNetPosition.curWallNet = c.humanNet;
        // The companion is on netA in every row, so humanNet alone decides whether the two share a
        // net.
        companion_.curWallNetPosition.curWallNet = netA;
        const auto record = MoveRecord(c.move);
        zBTCondition* condition = Build("Condition_PlayerAI_ShouldDoAutoMove", &record);
        EXPECT_EQ(condition->Evaluate(), c.expected) << c.what;
        companion_.playerAI.conditionBuilder->Destroy(condition);
    }
    // The made-up nets are taken out again before anything after the loop can follow them.
    p_.curWallNetPosition.curWallNet = companion_.curWallNetPosition.curWallNet = nullptr;
}

// Each condition here lacks what it would ask about: a block, an enemy registry or a device. It
// has to answer false instead of reaching through a missing object.
TEST_F(zPlayerAIBTConditionsTest, KeepDoingAndCombatWithoutTheirSubjectsAreFalse) {
    const auto keep = MoveRecord(0), other = MoveRecord(1);
    EXPECT_FALSE(Build("Condition_PlayerAI_ShouldKeepDoing", &keep)->Evaluate()) << "the person uses no block";
    EXPECT_FALSE(Build("Condition_PlayerAI_ShouldKeepDoing", &other)->Evaluate());
    EXPECT_FALSE(Build("Condition_PlayerAI_IsInCombat", nullptr)->Evaluate()) << "a character without an enemy registry";
    EXPECT_FALSE(Build("Condition_PlayerAI_CanStartCrank", nullptr)->Evaluate()) << "no device on the blackboard";
}

} // namespace
