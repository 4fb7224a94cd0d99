/*
 * Evaluates single conditions without running a tree. A test fills a zeroed record, prepares
 * players, blackboard variables or the client's owner, and calls the fixture's Evaluate, which
 * binds a new condition to the client and record and returns its answer. The client and the global
 * player list carry over from one evaluation to the next within a test, so a test can change one
 * input and ask again.
 */
#include "Engine/Game/zBTConditionCheckConditional.h"
#include "Engine/Game/zBTConditionCheckVariable.h"
#include "Engine/Game/zBTConditionDistance.h"
#include "Engine/Game/zBTConditionPlayer.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cstring>

namespace {

/// A player standing at a point, with an enemy registry and a current action of a given id.
class PlacedPlayer : public zPlayer {
public:
    // A player action reduced to its id; the empty overrides add no animation data.
    struct Action : zPlayerAction {
        uint32_t GetID() override { return id; }
        void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                                SpecialActions) override {}
        void AddStates(xAnimTable*) override {}
        void AddActionTransitions(xAnimTable*) override {}
        uint32_t id = 0;
    };

    // frame, playerInput and the current action point into this same object, so a PlacedPlayer
    // must not be copied: the copy would still point at the members of the first one.
    PlacedPlayer(ePlayerName name, xVec3 at, bool ai) {
        eName = name;
        placed.mat.pos = at;
        frame = &placed;
        // A zPlayerInputAI as input is what makes a player count as AI-driven.
        if (ai) playerInput = &aiInput;
    }
    // The registry belongs to the one player, so a test can put enemies on one and leave the other
    // at peace.
    zVyrnCombat* EnemyRegistry() override { return &combat; }
    // The manager points at the single member action, so a second call changes the id of the
    // current action in place.
    void SetAction(uint32_t id) {
        action.id = id;
        actionManager.currentAction = &action;
    }

    xEntFrame placed{};
    zPlayerInputAI aiInput;
    zVyrnCombat combat;
    Action action;
};

class zBTConditionTest : public zBTLeafTest {
protected:
    // Replaces the global player list. Resetting it sets the count to 0, and the count then serves
    // as the index of the next entry, so the order of the arguments gives the player indices used
    // in records. Pointers are stored, so the players must outlive the evaluation, and there must
    // be no more of them than playerArray holds.
    void List(std::initializer_list<zPlayer*> players) {
        globals.players = {};
        for (zPlayer* p : players) globals.players.playerArray[globals.players.numPlayers++] = p;
    }
    template <typename Condition, typename Record>
    bool Evaluate(const Record& record) {
        // A new condition for each call keeps one case from affecting the next. Client and record
        // are in place before Setup runs.
        Condition condition;
        condition.SetBTClient(&client);
        condition.SetAsset(&record);
        condition.Setup(&record);
        return condition.Evaluate();
    }
};

// The operators used are 0 for ==, 1 for >, 2 for <, 3 for >=, 4 for <= and 5 for !=. Operator 6,
// an unknown type or a missing variable gives false rather than an error.
TEST_F(zBTConditionTest, CheckVariableComparesIntegersAndFloatsByTheOperator) {
    client.blackboard.AddVariable<int>(0x1, 5);
    client.blackboard.AddVariable<int>(0x2, 6);
    client.blackboard.AddVariable<float>(0x3, 1.5f);
    struct Case {
        uint32_t type, compare, op;
        // The number to compare with, or, for eCompareType_Variable, the name of the right-hand
        // variable: 0x2 leads to the value 6.
        int32_t literal;
        float floatLiteral;
        bool expected;
        const char* what;
    } cases[] = {
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Value, 3, 5, 0, true, "5 >= 5"},
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Value, 6, 5, 0, false, "operator 6"},
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Value, 0, 5, 0, true, "5 == 5"},
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Value, 5, 5, 0, false, "5 != 5"},
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Value, 1, -3, 0, true, "signed: 5 > -3"},
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Variable, 2, 0x2, 0, true, "5 < the variable 6"},
        {Zozu::eVariableType_Integer, Zozu::eCompareType_Variable, 2, 0x9, 0, false, "an absent right variable"},
        {Zozu::eVariableType_Float, Zozu::eCompareType_Value, 4, 0, 1.5f, false, "an integer variable read as a float"},
        {Zozu::eVariableType_Boolean, 0, 0, 0, 0, false, "a boolean holding 5"},
        {7, 0, 0, 0, 0, false, "an unknown type"},
    };
    for (const Case& c : cases) {
        auto record = Zeroed<Zozu::Condition_CheckVariable>();
        record.VariableName = 0x1;
        record.VariableType = c.type;
        record.CompareType = c.compare;
        record.Operator = c.op;
        // One value field is written, chosen by type. In the variable rows the name also goes in
        // through IntValue, so the record must keep it in the same storage as the variable name.
        if (c.type == Zozu::eVariableType_Float) record.FloatValue = c.floatLiteral;
        else record.IntValue = c.literal;
        EXPECT_EQ(Evaluate<zBTConditionCheckVariable>(record), c.expected) << c.what;
    }
    // Repeats operator 4 and the literal 1.5 of the failing float row, this time on variable 0x3,
    // which was added as a float.
    auto floats = Zeroed<Zozu::Condition_CheckVariable>();
    floats.VariableName = 0x3;
    floats.VariableType = Zozu::eVariableType_Float;
    floats.CompareType = Zozu::eCompareType_Value;
    floats.Operator = 4;
    floats.FloatValue = 1.5f;
    EXPECT_TRUE(Evaluate<zBTConditionCheckVariable>(floats)) << "1.5 <= 1.5";
}

// A boolean counts as true for a stored 1, while the 5 in the table above gave false. Player
// values are indices into the global list, and the zeroed Operator 0 asks for equality.
TEST_F(zBTConditionTest, CheckVariableBooleansHoldOneAndPlayersCompareForEquality) {
    PlacedPlayer boy(PLAYER_JORY, {}, false);
    List({&boy});
    client.blackboard.AddVariable<int>(0x1, 1);
    client.blackboard.AddVariable<zPlayer*>(0x2, &boy);
    client.blackboard.AddVariable<zPlayer*>(0x3, nullptr);
    auto boolean = Zeroed<Zozu::Condition_CheckVariable>();
    boolean.VariableName = 0x1;
    boolean.VariableType = Zozu::eVariableType_Boolean;
    EXPECT_TRUE(Evaluate<zBTConditionCheckVariable>(boolean));

    auto player = Zeroed<Zozu::Condition_CheckVariable>();
    player.VariableName = 0x2;
    player.VariableType = Zozu::eVariableType_Player;
    player.CompareType = Zozu::eCompareType_Value;
    player.PlayerValue = 0;
    EXPECT_TRUE(Evaluate<zBTConditionCheckVariable>(player)) << "player index 0";
    // Only one player is listed, so index 1 resolves to null. That differs from the boy in 0x2 and
    // equals the null stored in 0x3.
    player.PlayerValue = 1;
    EXPECT_FALSE(Evaluate<zBTConditionCheckVariable>(player)) << "index 1 is nobody";
    player.VariableName = 0x3;
    EXPECT_TRUE(Evaluate<zBTConditionCheckVariable>(player)) << "null equals nobody";
    // Both sides are now variables: the null in 0x3 against the boy in 0x2.
    player.CompareType = Zozu::eCompareType_Variable;
    player.Variable = 0x2;
    EXPECT_FALSE(Evaluate<zBTConditionCheckVariable>(player));
}

// Distances are from the origin: the companion is 1 away, far 20 and near 9.9. Operator 2 asks for
// less than 10, so near passes with 98.01 against 100. The companion would pass too if it counted,
// which is why the first two lists must give false.
TEST_F(zBTConditionTest, DistanceFromClosestPlayerComparesSquaredDistancesOfHumansOnly) {
    PlacedPlayer companion(PLAYER_JORY, {1, 0, 0}, true);
    PlacedPlayer far(PLAYER_OSRIC, {0, 0, 20}, false);
    PlacedPlayer near(PLAYER_QUIB, {9.9f, 0, 0}, false);
    auto record = Zeroed<Zozu::Condition_DistanceFromClosestPlayer>();
    record.distance = 10.0f;
    record.compOperator = 2;
    // With no human in the list there is no distance to compare, and the answer is false rather
    // than that of a distance of 0.
    List({&companion});
    EXPECT_FALSE(Evaluate<zBTConditionDistanceFromClosestPlayer>(record)) << "only the AI-driven companion";
    List({&companion, &far});
    EXPECT_FALSE(Evaluate<zBTConditionDistanceFromClosestPlayer>(record)) << "the companion does not count";
    List({&companion, &far, &near});
    EXPECT_TRUE(Evaluate<zBTConditionDistanceFromClosestPlayer>(record)) << "9.9 away is less than 10";
    record.compOperator = 9;
    EXPECT_FALSE(Evaluate<zBTConditionDistanceFromClosestPlayer>(record)) << "an unknown operator";
}

// Here the player comes from a blackboard variable, and an AI-driven one counts, unlike in the
// closest-player condition.
TEST_F(zBTConditionTest, DistanceFromPlayerMeasuresTheVariablesPlayerAIDrivenOrNot) {
    // The point (0, 3, 4) is 5 from the origin, as 9 + 16 = 25. These values are exact in floating
    // point, so the equality operator does not depend on rounding.
    PlacedPlayer companion(PLAYER_JORY, {0, 3, 4}, true);
    client.blackboard.AddVariable<zPlayer*>(0x1, &companion);
    client.blackboard.AddVariable<zPlayer*>(0x2, nullptr);
    auto record = Zeroed<Zozu::Condition_DistanceFromPlayer>();
    record.distance = 5.0f;
    record.compOperator = 0;
    record.variableName = 0x1;
    EXPECT_TRUE(Evaluate<zBTConditionDistanceFromPlayer>(record)) << "exactly 5 away";
    record.variableName = 0x2;
    EXPECT_FALSE(Evaluate<zBTConditionDistanceFromPlayer>(record)) << "no player";
    record.variableName = 0x3;
    EXPECT_FALSE(Evaluate<zBTConditionDistanceFromPlayer>(record)) << "no variable";
}

TEST_F(zBTConditionTest, AnyPlayerIsInCombatWithAnEngagedOrAimingEnemy) {
    PlacedPlayer a(PLAYER_JORY, {}, false), b(PLAYER_OSRIC, {}, true);
    List({&a, &b});
    auto record = Zeroed<Zozu::ConditionBase>();
    EXPECT_FALSE(Evaluate<zBTConditionIsAnyPlayerInCombat>(record));
    // b is AI-driven and second in the list, so neither keeps its enemies from counting.
    b.combat.numTargetingEnemies = 1;
    EXPECT_TRUE(Evaluate<zBTConditionIsAnyPlayerInCombat>(record));
    // Cleared first, so that the next true can come only from numEnemies of a.
    b.combat.numTargetingEnemies = 0;
    a.combat.numEnemies = 2;
    EXPECT_TRUE(Evaluate<zBTConditionIsAnyPlayerInCombat>(record));
}

// The action value in a record is not itself a player action id: 4 and 5 both match id 0x2C, and 2
// matches 0x1E. The record also says where the player comes from: a list index, the client's owner
// or a blackboard variable.
TEST_F(zBTConditionTest, PlayerIsInActionMapsTheActionValueToAPlayerActionId) {
    PlacedPlayer boy(PLAYER_JORY, {}, false), oldMan(PLAYER_OSRIC, {}, false);
    List({&boy, &oldMan});
    oldMan.SetAction(0x2C);
    boy.SetAction(0x1E);
    auto record = Zeroed<Zozu::Condition_PlayerIsInAction>();
    record.PlayerTargetType = Zozu::ePlayerTarget_Player;
    // Index 1 is the second player listed, oldMan, whose current id is 0x2C.
    record.Player = 1;
    for (uint32_t action : {4u, 5u}) {
        record.Action = action;
        EXPECT_TRUE(Evaluate<zBTConditionPlayerIsInAction>(record)) << "action " << action << " is the finisher";
    }
    record.Action = 8;
    EXPECT_FALSE(Evaluate<zBTConditionPlayerIsInAction>(record));
    record.Player = 0;
    record.Action = 2;
    EXPECT_TRUE(Evaluate<zBTConditionPlayerIsInAction>(record)) << "the boy swims";

    // The owner can be any xBase. One that is not a player gives false; with the boy as owner,
    // action 2 matches again.
    record.PlayerTargetType = Zozu::ePlayerTarget_Owner;
    xBase notAPlayer;
    client.owner = &notAPlayer;
    EXPECT_FALSE(Evaluate<zBTConditionPlayerIsInAction>(record));
    client.owner = &boy;
    EXPECT_TRUE(Evaluate<zBTConditionPlayerIsInAction>(record));

    record.PlayerTargetType = Zozu::ePlayerTarget_Variable;
    record.VariableName = 0x1;
    EXPECT_FALSE(Evaluate<zBTConditionPlayerIsInAction>(record)) << "no such variable";
}

// The id 0x1234 leads to no object here, and the condition answers false instead of failing.
TEST_F(zBTConditionTest, CheckConditionalOfNoLoadedObjectIsFalse) {
    auto record = Zeroed<Zozu::Condition_CheckConditional>();
    record.conditional = 0x1234;
    EXPECT_FALSE(Evaluate<zBTConditionCheckConditional>(record));
}

} // namespace
