/*
 * Evaluates the common NPC conditions directly, each against a small world that the test sets up
 * by hand. A condition draws on its record, the client's blackboard, the NPC with its body, and
 * the global player list, and the tests vary these one at a time. The Evaluate helper builds a new
 * condition for each question, so a result depends only on the state at that moment and not on an
 * earlier call. The cases lean on boundaries: exact distances, equal speeds, absent variables and
 * codes past the last known one.
 */
#include "Engine/Game/zNPCBTCommonConditions.h"

#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cmath>

namespace {

using Zozu::WmlTypeID;

/// A player standing at a point facing +z (its right axis +x), person- or AI-steered.
class StandingPlayer : public zPlayer {
public:
    // The frame and the AI input point at members of this same object, so a player has to stay
    // where it was built and must not be copied. Without `ai` the constructor does not set
    // playerInput, and the human tests then take the player for a person.
    StandingPlayer(ePlayerName name, xVec3 at, bool ai = false) {
        eName = name;
        placed.mat.right = {1.0f, 0.0f, 0.0f};
        placed.mat.up = {0.0f, 1.0f, 0.0f};
        placed.mat.at = {0.0f, 0.0f, 1.0f};
        placed.mat.pos = at;
        frame = &placed;
        if (ai) playerInput = &aiInput;
    }
    // Hands out the player's own combat object, so a test can make the player count as attacked by
    // setting numEnemies on it.
    zVyrnCombat* EnemyRegistry() override { return &combat; }

    xEntFrame placed{};
    zPlayerInputAI aiInput;
    zVyrnCombat combat;
};

// Keeps the NPC, its body and its frame as members, and offers helpers to list players and to
// evaluate a condition.
class zNPCBTCommonConditionsTest : public zBTLeafTest {
protected:
    // Places the body at the origin, so a player's distance from the NPC is simply the length of
    // the player's position.
    void SetUp() override {
        zBTLeafTest::SetUp();
        bodyFrame.mat.pos = {0.0f, 0.0f, 0.0f};
        body.frame = &bodyFrame;
        npc.npcEntity = &body;
    }
    // The body is destroyed before the NPC, being declared after it, so the link is cut first.
    void TearDown() override {
        npc.npcEntity = nullptr;
        zBTLeafTest::TearDown();
    }
    // Replaces the whole list, so the count restarts at zero and a second call does not add to the
    // first. The caller must not pass more players than the array holds.
    void List(std::initializer_list<zPlayer*> players) {
        globals.players = {};
        for (zPlayer* p : players) globals.players.playerArray[globals.players.numPlayers++] = p;
    }
    // Wires up the condition in the order the conditions need: client, NPC and record first, then
    // Setup, which may read all three, and Evaluate last. The condition is gone when the call
    // returns, so it never outlives the record.
    template <typename Condition, typename Record>
    bool Evaluate(const Record& record) {
        Condition condition;
        condition.SetBTClient(&client);
        condition.npcBase = &npc;
        condition.SetAsset(&record);
        condition.Setup(&record);
        return condition.Evaluate();
    }
    // For conditions that take nothing from their record: a zeroed one-word record is passed so
    // that Setup still gets a valid pointer.
    template <typename Condition>
    bool Evaluate() {
        const auto record = Zeroed<Zozu::Condition_NPC_Word>();
        return Evaluate<Condition>(record);
    }

    zNPCBase npc;
    zNPCEntity body;
    xEntFrame bodyFrame{};
};

// Checks for each condition that the name hashes to the literal id and that the builder returns a
// class reporting that same id. A condition registered under another one's id would still build,
// but fail on GetTypeID.
TEST_F(zNPCBTCommonConditionsTest, EveryConditionIdBuildsItsClassThroughTheNPCBuilder) {
    static const struct {
        const char* name;
        uint32_t id;
    } kIds[] = {
        {"Condition_NPC_PlayerInVisibleRange", 0xBE2DAE5F}, {"Condition_NPC_PlayerInAttackRange", 0xE1D0E721},
        {"Condition_NPC_NeedCombatCleanup", 0x1836CF18},    {"Condition_NPC_NeedCombatTargetingCleanup", 0x3A61E1A3},
        {"Condition_NPC_CounterSuccess", 0x59010875},       {"Condition_NPC_CounterFail", 0x9312DBFC},
        {"Condition_NPC_CounterNone", 0x9428F5DA},          {"Condition_NPC_LockedPlayerIsHuman", 0xCFBB434E},
        {"Condition_NPC_CurrPlayerIsHuman", 0xDA75C0E2},    {"Condition_NPC_CurrPlayerIsPlayer", 0x06D347B0},
        {"Condition_NPC_PlayerIsHuman", 0x18EE9D20},        {"Condition_NPC_PlayerIsTargetable", 0xFD3BCC1C},
        {"Condition_NPC_PlayerIsBeingAttacked", 0x352422D9}, {"Condition_NPC_PlayerIsPlayer", 0xFEABFB6A},
        {"Condition_NPC_Defeated", 0xAD08633C},             {"Condition_NPC_Active", 0xDAF925F4},
        {"Condition_NPC_Hit", 0x6BCBFC65},                  {"Condition_NPC_HitCount", 0xFD6B0CA2},
        {"Condition_NPC_EnteredTrap", 0xE3FFDDC6},          {"Condition_NPC_ExitedTrap", 0xCB47802C},
        {"Condition_NPC_SpecialAbilityOn", 0x7C563A4A},     {"Condition_NPC_Swarm_KilledByPlayer", 0xD045A852},
        {"Condition_NPC_Alive", 0xB2BE860B},                {"Condition_NPC_IsToLockedPlayerSide", 0xDA0CC2F9},
        {"Condition_NPC_CheckPlayerType", 0x75BF4415},      {"Condition_NPC_LastLiveEnemy", 0x0E9F347C},
        {"Condition_NPC_InHearingAidRange", 0x0E4569BE},    {"Condition_NPC_IsPlayerValid", 0xF4BFED0F},
        {"Condition_NPC_DistanceFromFloatingObject", 0xDBC285E2}, {"Condition_NPC_IsFloatingObjectActive", 0x3A58D11B},
        {"Condition_NPC_IsFloatingObjectValid", 0x0F158907}, {"Condition_NPC_IsOnGround", 0x199C5DC2},
        {"Condition_NPC_Moving", 0x7815D244},               {"Condition_NPC_OffScreen", 0xFA817831},
        {"Condition_NPC_GenericSpawner_NonstopSpawn", 0x5FC62F38}, {"Condition_NPC_GenericSpawner_CanSpawn", 0x9C10E73B},
    };
    // The factory has to be open before the builder is used, and each condition is destroyed in
    // the loop before SceneExit closes it.
    zBTFactory::SceneInit();
    zNPCBTConditionBuilder builder;
    builder.client = &client;
    builder.npcBase = &npc;
    // The same zeroed record is handed to all the classes, as only the class that gets built
    // matters here.
    const auto record = Zeroed<Zozu::Condition_NPC_PlayerInRange>();
    for (const auto& row : kIds) {
        EXPECT_EQ(WmlTypeID(row.name), row.id) << row.name;
        // Many ids are above the largest int, so the cast makes them negative; the bits stay the
        // same and are compared as unsigned below.
        zBTCondition* condition = builder.Build(static_cast<int>(row.id), &record);
        EXPECT_EQ(condition->GetTypeID(), row.id) << row.name << " builds its own class";
        EXPECT_EQ(condition->GetBTFamily(), eBT_NPC_FAMILY) << row.name;
        EXPECT_EQ(static_cast<zNPCBTCondition*>(condition)->npcBase, &npc) << row.name;
        builder.Destroy(condition);
    }
    zBTFactory::SceneExit();
}

// The hit count stands on the left of the comparison and the record's number on the right. Codes 0
// to 5 mean equal, greater, less, greater or equal, less or equal, and not equal; other codes give
// false. With 3 hits against 2, codes 1, 3 and 5 hold.
TEST_F(zNPCBTCommonConditionsTest, HitCountsCompareByTheOperatorAndThreeHitsDefeat) {
    // The -1 shows that the comparison is signed: read as unsigned it would be a huge number, and
    // code 2 (less than 2) would turn false.
    const int hits[] = {-1, 2, 3, 4};
    client.blackboard.AddVariable<int>(NPC_VAR_HIT_COUNT, 0);
    // The variable exists but holds 0, which is short of the three hits that count as a defeat.
    EXPECT_FALSE(Evaluate<zNPCBTDefeatedCondition>());
    struct Case {
        int32_t numHits;
        uint32_t op;
        bool expected[4]; // for -1, 2, 3, 4 hits
    } cases[] = {
        {2, 0, {false, true, false, false}}, {2, 1, {false, false, true, true}}, {2, 2, {true, false, false, false}},
        {2, 3, {false, true, true, true}},   {2, 4, {true, true, false, false}}, {2, 5, {true, false, true, true}},
        {2, 6, {false, false, false, false}}, {2, 0xFFFFFFFF, {false, false, false, false}},
    };
    for (int i = 0; i < 4; ++i) {
        client.blackboard.Write(NPC_VAR_HIT_COUNT, hits[i]);
        // Two hits are not yet a defeat, while three and four are, so the threshold itself counts.
        EXPECT_EQ(Evaluate<zNPCBTDefeatedCondition>(), hits[i] >= 3) << hits[i] << " hits";
        for (const Case& c : cases) {
            auto record = Zeroed<Zozu::Condition_NPC_HitCount>();
            record.numHits = c.numHits;
            record.compOperator = c.op;
            EXPECT_EQ(Evaluate<zNPCBTHitCountCondition>(record), c.expected[i]) << hits[i] << " hits, code " << c.op;
        }
    }
}

// A flag is an int on the blackboard that must equal 1. A missing variable, one of another type
// and any other non-zero number all read as false, so an event that writes a count instead of a
// flag would go unnoticed.
TEST_F(zNPCBTCommonConditionsTest, FlagsCountOnlyWhenExactlyOne) {
    EXPECT_FALSE(Evaluate<zNPCBTHitCondition>()) << "absent";
    // The value is 1.0 but stored as a float, and the condition asks for an int, so the type alone
    // makes it false.
    client.blackboard.AddVariable<float>(NPC_VAR_TRAP_ENTER_EVENT_RECEIVED, 1.0f);
    EXPECT_FALSE(Evaluate<zNPCBTEnteredTrapCondition>()) << "of another type";
    client.blackboard.AddVariable<int>(NPC_VAR_HIT_EVENT_RECEIVED, 2);
    EXPECT_FALSE(Evaluate<zNPCBTHitCondition>());
    client.blackboard.Write(NPC_VAR_HIT_EVENT_RECEIVED, 1);
    EXPECT_TRUE(Evaluate<zNPCBTHitCondition>());
    client.blackboard.AddVariable<int>(NPC_VAR_NEED_COMBAT_CLEANUP, 1);
    EXPECT_TRUE(Evaluate<zNPCBTNeedCombatCleanupCondition>());
    // The two cleanup flags are separate variables; setting the first must not answer for the
    // second.
    EXPECT_FALSE(Evaluate<zNPCBTNeedCombatTargetingCleanupCondition>());
}

// Two record types number the characters differently. Code A goes Jory, Osric, Quib, Bosk; code B
// swaps the first two. So 0 is Jory for the IsPlayer conditions but Osric for CheckPlayerType,
// while 2 and 3 agree. Mixing up the tables would still pass for half of the codes, which is why
// all four are tried with each character.
TEST_F(zNPCBTCommonConditionsTest, CharacterCodesAOrderBoyFirstAndCodeBOldManFirst) {
    StandingPlayer boy(PLAYER_JORY, {}), oldMan(PLAYER_OSRIC, {}), bird(PLAYER_QUIB, {}), dog(PLAYER_BOSK, {});
    client.blackboard.AddVariable<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr);
    // 0x77 is just a free key, used to show that a condition reads the variable its record names.
    client.blackboard.AddVariable<zPlayer*>(0x77, nullptr);
    zPlayer* byCodeA[] = {&boy, &oldMan, &bird, &dog};
    zPlayer* byCodeB[] = {&oldMan, &boy, &bird, &dog};
    for (uint8_t code = 0; code < 4; ++code) {
        for (zPlayer* held : byCodeA) {
            client.blackboard.Write(NPC_VAR_CURRENT_PLAYER, held);
            client.blackboard.Write<zPlayer*>(0x77, held);
            auto current = Zeroed<Zozu::Condition_NPC_PlayerIsPlayer>();
            current.Player = code;
            // Both sides are pointers, so the condition must hold for exactly one of the four
            // characters per code.
            EXPECT_EQ(Evaluate<zNPCBTCurrPlayerIsPlayerCondition>(current), held == byCodeA[code]) << int(code);
            // A copy of the same record with a variable named in it; the code in Player keeps its
            // meaning.
            auto named = current;
            named.PlayerVariable = 0x77;
            EXPECT_EQ(Evaluate<zNPCBTPlayerIsPlayerCondition>(named), held == byCodeA[code]) << int(code);
            auto type = Zeroed<Zozu::Condition_NPC_CheckPlayerType>();
            type.PlayerType = code;
            type.PlayerVariable = 0x77;
            EXPECT_EQ(Evaluate<zNPCBTCheckPlayerTypeCondition>(type), held == byCodeB[code]) << int(code);
        }
    }
    auto type = Zeroed<Zozu::Condition_NPC_CheckPlayerType>();
    // The last character written is still held in the variable, so the false result comes from the
    // unknown code and not from a missing player.
    type.PlayerType = 4;
    type.PlayerVariable = 0x77;
    EXPECT_FALSE(Evaluate<zNPCBTCheckPlayerTypeCondition>(type));
    auto unknown = Zeroed<Zozu::Condition_NPC_PlayerIsPlayer>();
    unknown.Player = 4;
    EXPECT_FALSE(Evaluate<zNPCBTCurrPlayerIsPlayerCondition>(unknown));
}

// A record variable of 0 means the current player, and any other value is a key on the blackboard.
// A key that is absent makes the condition false; it does not fall back to the current player.
TEST_F(zNPCBTCommonConditionsTest, HumanTestsReadTheRecordVariableOrTheCurrentPlayer) {
    // Only the second player is AI-steered, and he is both the locked player and the one under key
    // 0x55, so each answer shows which variable was read.
    StandingPlayer person(PLAYER_JORY, {}), ai(PLAYER_OSRIC, {}, true);
    client.blackboard.AddVariable<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &person);
    client.blackboard.AddVariable<zPlayer*>(NPC_VAR_LOCKED_PLAYER, &ai);
    client.blackboard.AddVariable<zPlayer*>(0x55, &ai);
    auto record = Zeroed<Zozu::Condition_NPC_PlayerVariable>();
    EXPECT_TRUE(Evaluate<zNPCBTPlayerIsHumanCondition>(record)) << "0 reads the current player";
    EXPECT_TRUE(Evaluate<zNPCBTCurrPlayerIsHumanCondition>());
    EXPECT_FALSE(Evaluate<zNPCBTLockedPlayerIsHumanCondition>());
    record.PlayerVariable = 0x55;
    EXPECT_FALSE(Evaluate<zNPCBTPlayerIsHumanCondition>(record));
    EXPECT_FALSE(Evaluate<zNPCBTPlayerIsBeingAttackedCondition>(record));
    // The same question as the line before, now with one enemy in the player's registry, so the
    // change in the answer comes from that count alone.
    ai.combat.numEnemies = 1;
    EXPECT_TRUE(Evaluate<zNPCBTPlayerIsBeingAttackedCondition>(record));
    record.PlayerVariable = 0x56;
    EXPECT_FALSE(Evaluate<zNPCBTPlayerIsHumanCondition>(record)) << "an absent variable";
    EXPECT_FALSE(Evaluate<zNPCBTIsPlayerValidCondition>(record));
    // Back to the current player, who exists. With no wall net to test against, existing is enough
    // to be valid.
    record.PlayerVariable = 0;
    EXPECT_TRUE(Evaluate<zNPCBTIsPlayerValidCondition>(record)) << "no wall net accepts every player";
}

// A player is in range when the distance is less than the template's range plus the record's
// offset. The far player is exactly 5 away; the near one, at (3, 0, 3.99), is about 4.992 away.
// Visible range 5 therefore leaves out the first and takes the second.
TEST_F(zNPCBTCommonConditionsTest, RangesAreStrictAndTryEveryListedPlayer) {
    zNPCTemplateAsset kind;
    kind.VisibleRange = 5.0f;
    kind.AttackRange = 2.0f;
    zNPCTemplate npcTemplate;
    npcTemplate.templateAsset = &kind;
    StandingPlayer far(PLAYER_JORY, {0.0f, 0.0f, 5.0f}), near(PLAYER_OSRIC, {3.0f, 0.0f, 4.0f - 0.01f}, true);
    List({&far});
    auto record = Zeroed<Zozu::Condition_NPC_PlayerInRange>();
    // The range comes from the NPC's template, so without one there is nothing to compare with and
    // the answer is false.
    EXPECT_FALSE(Evaluate<zNPCBTPlayerInVisibleRangeCondition>(record)) << "no template";
    npc.npcTemplate = &npcTemplate;
    EXPECT_FALSE(Evaluate<zNPCBTPlayerInVisibleRangeCondition>(record)) << "exactly on the sphere is out";
    List({&far, &near});
    EXPECT_TRUE(Evaluate<zNPCBTPlayerInVisibleRangeCondition>(record)) << "the second listed player, an AI, is in range";
    // Attack range 2 plus 3 makes 5, which is just more than the near player's 4.992; with 2.9 the
    // sum is 4.9 and both players are out.
    record.Offset = 3.0f;
    EXPECT_TRUE(Evaluate<zNPCBTPlayerInAttackRangeCondition>(record));
    record.Offset = 2.9f;
    EXPECT_FALSE(Evaluate<zNPCBTPlayerInAttackRangeCondition>(record)) << "attack range 2 plus 2.9";
    client.blackboard.AddVariable<zPlayer*>(0x66, &far);
    record.PlayerVariable = 0x66;
    // The sum is now 5.01, enough for the far player at 5, who is the one the variable names.
    record.Offset = 3.01f;
    EXPECT_TRUE(Evaluate<zNPCBTPlayerInAttackRangeCondition>(record)) << "only the variable's player counts";
    record.CheckInWallNet = 1;
    EXPECT_TRUE(Evaluate<zNPCBTPlayerInAttackRangeCondition>(record)) << "no wall net: no filter";
    // The template is local to this test, so the NPC must let go of it before the test returns.
    npc.npcTemplate = nullptr;
}

// The direction from the player to the NPC is measured along the player's own axes, so the NPC's
// facing plays no part. Sides 0 to 5 are front, behind, right, the opposite of right, above and
// below; 6 is past the last and stays false. Sides can overlap: at (1, 0, 1) the direction has
// 0.707 on both the forward and the right axis, and both sides hold. At the player's own position
// there is no direction, so no side does.
TEST_F(zNPCBTCommonConditionsTest, SidesOfTheLockedPlayer) {
    StandingPlayer player(PLAYER_JORY, {0.0f, 0.0f, 0.0f});
    client.blackboard.AddVariable<zPlayer*>(NPC_VAR_LOCKED_PLAYER, &player);
    struct Case {
        xVec3 npcAt;
        bool sides[7];
    } cases[] = {
        {{0.0f, 0.0f, 2.0f}, {true, false, false, false, false, false, false}},   // in front, along the player's forward axis
        {{0.0f, 0.0f, -2.0f}, {false, true, false, false, false, false, false}},  // behind
        {{2.0f, 0.0f, 0.0f}, {false, false, true, false, false, false, false}},   // along the right axis
        {{-2.0f, 0.0f, 0.0f}, {false, false, false, true, false, false, false}},  // the opposite side
        {{0.0f, 3.0f, 0.0f}, {false, false, false, false, true, false, false}},   // above
        {{0.0f, -3.0f, 0.0f}, {false, false, false, false, false, true, false}},  // below
        {{1.0f, 0.0f, 1.0f}, {true, false, true, false, false, false, false}},    // 0.707 on both axes
        {{0.0f, 0.0f, 0.0f}, {false, false, false, false, false, false, false}},  // at the player
    };
    for (const Case& c : cases) {
        // Only the NPC moves; the player stays at the origin facing +z.
        bodyFrame.mat.pos = c.npcAt;
        for (uint32_t side = 0; side < 7; ++side) {
            auto record = Zeroed<Zozu::Condition_NPC_Word>();
            record.Value = side;
            EXPECT_EQ(Evaluate<zNPCBTIsToLockedPlayerSideCondition>(record), c.sides[side])
                << "NPC at " << c.npcAt.x << "," << c.npcAt.y << "," << c.npcAt.z << " side " << side;
        }
    }
}

// Goes through the conditions that read the NPC alone. A missing part is not treated alike in each
// of them: without a combat component the NPC counts as alive, but without quick-time combat even
// the "none" result of a counter is false.
TEST_F(zNPCBTCommonConditionsTest, StateOfTheNPCItself) {
    EXPECT_TRUE(Evaluate<zNPCBTAliveCondition>()) << "no combat component";
    EXPECT_FALSE(Evaluate<zNPCBTActiveCondition>());
    npc.activated = true;
    EXPECT_TRUE(Evaluate<zNPCBTActiveCondition>());
    EXPECT_FALSE(Evaluate<zNPCBTIsOnGroundCondition>());
    body.floorCollision = true;
    EXPECT_TRUE(Evaluate<zNPCBTIsOnGroundCondition>());
    EXPECT_FALSE(Evaluate<zNPCBTCounterNoneCondition>()) << "no quick-time combat";
    auto swarm = Zeroed<Zozu::Condition_NPC_Word>();
    swarm.Value = 1;
    EXPECT_FALSE(Evaluate<zNPCBTSwarmKilledByPlayerCondition>(swarm));
    EXPECT_FALSE(Evaluate<zNPCBT_GenericSpawner_CanSpawn_Condition>()) << "not a spawner";
    EXPECT_FALSE(Evaluate<zNPCBT_GenericSpawner_NonstopSpawn_Condition>());
    auto moving = Zeroed<Zozu::Condition_NPC_Moving>();
    moving.Speed = 2.0f;
    // A speed of exactly 2 is not above the limit of 2, so the comparison is strict.
    bodyFrame.vel = {2.0f, 0.0f, 0.0f};
    EXPECT_FALSE(Evaluate<zNPCBTMovingCondition>(moving));
    // The small vertical part lifts the speed to about 2.002, so the whole velocity counts and not
    // just its horizontal part.
    bodyFrame.vel = {2.0f, 0.1f, 0.0f};
    EXPECT_TRUE(Evaluate<zNPCBTMovingCondition>(moving));
    // The count is static and shared by all combat objects. The condition holds at exactly 1, and
    // the count is put back to 0 below so that later tests do not inherit it.
    zVyrnCombat::numLiveEnemies = 1;
    EXPECT_TRUE(Evaluate<zNPCBTLastLiveEnemyCondition>());
    zVyrnCombat::numLiveEnemies = 2;
    EXPECT_FALSE(Evaluate<zNPCBTLastLiveEnemyCondition>());
    zVyrnCombat::numLiveEnemies = 0;
    npc.activated = false;
}

// Only Jory is listed, and the ability types tried here all need somebody else, so the condition
// has to be false and must leave the blackboard untouched.
TEST_F(zNPCBTCommonConditionsTest, SpecialAbilityWithoutItsCharacterIsFalseAndWritesNothing) {
    StandingPlayer boy(PLAYER_JORY, {});
    List({&boy});
    client.blackboard.AddVariable<zPlayer*>(NPC_VAR_SPECIAL_ABILITY_PLAYER, nullptr);
    for (uint32_t type : {0u, 2u, 3u}) {
        auto record = Zeroed<Zozu::Condition_NPC_Word>();
        record.Value = type;
        EXPECT_FALSE(Evaluate<zNPCBTSpecialAbilityOnCondition>(record)) << type;
    }
    // Starts out non-null on purpose: the null checked below then has to come from the blackboard,
    // which proves both that the read worked and that no player was written.
    zPlayer* written = &boy;
    client.blackboard.Read(NPC_VAR_SPECIAL_ABILITY_PLAYER, written);
    EXPECT_EQ(written, nullptr);
    EXPECT_FALSE(Evaluate<zNPCBTInHearingAidRangeCondition>());
}

} // namespace
