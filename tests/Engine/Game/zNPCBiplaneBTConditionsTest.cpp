// The enemy planes' conditions: avoiding the player, the player's attack, the gun cone, special
// weapons, the under-attack flags, the kind of target and the target-changed watch; and how the
// family's builders treat leaves of other families.
#include "Engine/Game/zNPCBiplaneBTConditions.h"

#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zBTConditionCheckVariable.h"
#include "Engine/Schema/NPCBiplaneRecords.h"
#include "tests/Engine/Game/zNPCBiplaneBTTestSupport.h"

#include <cmath>

namespace {

using BiplaneBTTest::Plane;

// Holds one plane and one primary player, so that a test only has to move them or set their flags
// before it evaluates a condition by name.
class zNPCBiplaneBTConditionsTest : public BiplaneBTTest::PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        StartPlane();
        player_.frame = &playerFrame_;
        // Copies the plane's orientation so that the matrix is whole, because PlacePlayer replaces
        // only its position and facing.
        playerFrame_.mat = plane_.frame.mat;
        player_.baseFlags = kBaseIsEntity | kBaseEnabled;
        player_.id = 0x9001;
        globals.players = {{&player_}, 1};
    }
    void TearDown() override {
        for (zBTCondition* c : built_) conditions_.Destroy(c);
        PlaneFixture::TearDown();
    }
    // Builds a new condition on each call, so nothing carries over between evaluations. A
    // condition that compares against its state at setup has to be built and kept by the test
    // itself, as the target-changed test does.
    bool Evaluate(const char* name, const void* record = nullptr) {
        zBTCondition* c = BuildCondition(name, record);
        built_.push_back(c);
        return c->Evaluate();
    }
    /// The player at `at` flying along `facing` (unit).
    void PlacePlayer(xVec3 at, xVec3 facing = {0.0f, 0.0f, 1.0f}) {
        // The player's place is stored both in its frame and in its position array. Both are
        // written, so a condition sees the same place whichever it reads.
        playerFrame_.mat.pos = at;
        playerFrame_.mat.at = facing;
        player_.position[0] = at.x;
        player_.position[1] = at.y;
        player_.position[2] = at.z;
    }

    zBiplanePlayer player_;
    xEntFrame playerFrame_{};
    std::vector<zBTCondition*> built_;
};

TEST_F(zNPCBiplaneBTConditionsTest, AvoidPlaneIsTrueCloseByOrNotFarAheadOfThePlayer) {
    struct Case {
        xVec3 plane; ///< the player sits at the origin flying along +z
        bool avoid;
    };
    // Each row isolates one limit. At 45 the plane is past the near range of 40 and passes on the
    // forward distance alone, while 120 fails although it is within 150. At -100 the forward
    // distance is negative and so below 106.5, which leaves only the 150 limit to stop it, as it
    // does at -151.
    const Case cases[] = {
        {{0.0f, 0.0f, 45.0f}, true},     // ahead, within 0.71 x 150
        {{0.0f, 0.0f, 120.0f}, false},   // ahead beyond 106.5
        {{0.0f, 0.0f, -39.0f}, true},    // within 40 in any direction
        {{39.0f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, -100.0f}, true},   // behind the player: its dot product is negative
        {{0.0f, 0.0f, -151.0f}, false},  // beyond 150
        {{0.0f, 151.0f, 0.0f}, false},
    };
    PlacePlayer({0.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        plane_.Place(c.plane);
        EXPECT_EQ(Evaluate("Condition_NPC_Biplane_AvoidPlane"), c.avoid) << c.plane.x << " " << c.plane.y << " " << c.plane.z;
    }
}

// Begins with each requirement met and then breaks them one at a time, restoring the last one
// before the next. A false result therefore has a single cause.
TEST_F(zNPCBiplaneBTConditionsTest, PlayerAttackingNeedsAFiringPlayerCloseBehindAndNoPlaneUnderAttack) {
    plane_.npc.canAttack = true;
    PlacePlayer({0.0f, 0.0f, -100.0f});
    player_.firing = true;
    ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&plane_.npc));
    EXPECT_TRUE(Evaluate("Condition_NPC_Biplane_PlayerAttacking"));

    Plane other;
    ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&other.npc));
    // This flag belongs to another plane, not the one being evaluated. It blocks PlayerAttacking
    // and at the same time turns AnyNPCUnderAttack true.
    other.npc.attacked = true;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking")) << "one plane under attack is enough";
    EXPECT_TRUE(Evaluate("Condition_NPC_Biplane_AnyNPCUnderAttack"));
    other.npc.attacked = false;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_AnyNPCUnderAttack"));

    player_.firing = false;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking"));
    player_.firing = true;
    PlacePlayer({0.0f, 0.0f, -300.0f});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking")) << "300 is not within 300";
    // Only 100 units away, but now in front of the plane and heading along +z, so the player's
    // nose points away from it.
    PlacePlayer({0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking")) << "the player flies away from the plane";
    PlacePlayer({0.0f, 0.0f, -100.0f});
    plane_.npc.canAttack = false;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking"));
    plane_.npc.canAttack = true;
    globals.players = {};
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking")) << "no primary player";
}

TEST_F(zNPCBiplaneBTConditionsTest, APlayerBehindAWallIsNotVisibleAndCannotBeAttacking) {
    plane_.npc.canAttack = true;
    player_.firing = true;
    PlacePlayer({0.0f, 0.0f, -100.0f});
    // The player is behind the plane here and still counts as visible, so sight is not limited to
    // the front. It also proves that the line is clear before the wall goes up.
    EXPECT_TRUE(Evaluate("Condition_NPC_Biplane_EnemyPlaneVisible"));
    Wall({0.0f, 0.0f, -50.0f}, {20.0f, 20.0f, 1.0f});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_EnemyPlaneVisible"));
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_PlayerAttacking"));
}

TEST_F(zNPCBiplaneBTConditionsTest, EnemyInSightsNeedsTheTargetWithinTheGunCone) {
    Zozu::Condition_NPC_Biplane_EnemyInSights record{};
    record.TargetSelector = 2;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_EnemyInSights", &record)) << "no target";
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &player_));
    // cos 29 degrees is about 0.8746, cos 30 degrees about 0.8660.
    PlacePlayer({100.0f * std::sin(0.506f), 0.0f, 100.0f * std::cos(0.506f)});
    // The player stays 100 units away in both placements and only the angle changes: 0.506 rad is
    // about 29 degrees and 0.524 rad just over 30, so the edge of the cone lies between them.
    EXPECT_TRUE(Evaluate("Condition_NPC_Biplane_EnemyInSights", &record));
    PlacePlayer({100.0f * std::sin(0.524f), 0.0f, 100.0f * std::cos(0.524f)});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_EnemyInSights", &record));

    // Player1 by uid: a move point is no entity, so nothing is selected.
    record.TargetSelector = 0;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_EnemyInSights", &record));
    record.TargetSelector = 7;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_EnemyInSights", &record));
}

TEST_F(zNPCBiplaneBTConditionsTest, ChaseSpecWeapNeedsAFiredWeaponInRangeAhead) {
    PlacePlayer({0.0f, 0.0f, 50.0f});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_ChaseSpecWeap"));
    player_.firedSpecWeap = true;
    player_.swFiredType = SW_BALLOON;
    EXPECT_TRUE(Evaluate("Condition_NPC_Biplane_ChaseSpecWeap"));
    // The range of 60 includes its end, unlike the 300 of the player's attack: 60 passes and 61
    // does not.
    PlacePlayer({0.0f, 0.0f, 60.0f});
    EXPECT_TRUE(Evaluate("Condition_NPC_Biplane_ChaseSpecWeap")) << "at the edge of the range";
    PlacePlayer({0.0f, 0.0f, 61.0f});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_ChaseSpecWeap"));
    PlacePlayer({0.0f, 0.0f, -50.0f});
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_ChaseSpecWeap")) << "behind the plane";
    PlacePlayer({0.0f, 0.0f, 50.0f});
    // The fired flag is still set and the distance is good, so the weapon type alone makes this
    // false. Both the flag and a type are needed.
    player_.swFiredType = SW_NONE;
    EXPECT_FALSE(Evaluate("Condition_NPC_Biplane_ChaseSpecWeap"));
}

constexpr uint64_t kBiplaneTargetPlatform = 0x7300;

/// A still platform without a model, from its record.
TestRecord BiplaneTargetPlatform() {
    return {kBiplaneTargetPlatform, "Platform", 1,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12",
            "pad 64\n  u8 0\n  pad 7\n  u64 0", {}, ""};
}

TEST_F(zNPCBiplaneBTConditionsTest, TheTargetsKindAndTheNeverTrueConditions) {
    ASSERT_TRUE(LoadRecords({BiplaneTargetPlatform()})) << Captured();
    xBase* platform = Find<xBase>(kBiplaneTargetPlatform);
    ASSERT_NE(platform, nullptr) << Captured();
    struct Case {
        xBase* target;
        bool plane, isStatic;
    };
    // No target is neither a plane nor static, so a false answer from one condition does not imply
    // a true one from the other. The player and an enemy plane both count as planes.
    const Case cases[] = {{nullptr, false, false}, {&player_, true, false}, {&plane_.entity, true, false}, {platform, false, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, c.target));
        EXPECT_EQ(Evaluate("Condition_NPC_Biplane_TargetIsPlane"), c.plane);
        EXPECT_EQ(Evaluate("Condition_NPC_Biplane_TargetIsStatic"), c.isStatic);
    }
    // These three answer false even with a player present and a target on the blackboard.
    for (const char* never : {"Condition_NPC_Biplane_HouseVisible", "Condition_NPC_Biplane_KeepAvoiding",
                              "Condition_NPC_Biplane_PlayerUnderAttack"})
        EXPECT_FALSE(Evaluate(never)) << never;
}

TEST_F(zNPCBiplaneBTConditionsTest, TargetChangedFollowsEveryWriteAndEndsItsWatchAtCleanup) {
    xEnt first, second;
    // Written before the condition is built, because the target found at setup is the one that
    // later writes are compared with.
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &first));
    zBTCondition* changed = BuildCondition("Condition_NPC_Biplane_TargetChanged");
    EXPECT_FALSE(changed->Evaluate()) << "nothing written since setup";
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &second));
    EXPECT_TRUE(changed->Evaluate());
    // Evaluating to true did not make the second target the new reference, so writing the first
    // one back turns the answer to false again.
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &first));
    EXPECT_FALSE(changed->Evaluate()) << "the first target is back";
    ASSERT_TRUE(Board().ResetVariable(NPC_VAR_BIPLANE_CURR_TARGET));
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, nullptr));
    EXPECT_TRUE(changed->Evaluate()) << "cleared";
    // Destroyed by hand, so it is not added to built_, where TearDown would destroy it a second
    // time.
    conditions_.Destroy(changed);
    // The watch is gone: a later write reaches no freed condition.
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &second));
}

TEST_F(zNPCBiplaneBTConditionsTest, BuildersBindTheirFamilyKeepGenericLeavesAndFailForeignActions) {
    zBTCondition* own = BuildCondition("Condition_NPC_Biplane_AvoidPlane");
    built_.push_back(own);
    EXPECT_EQ(own->GetBTFamily(), eBT_NPC_BIPLANE_FAMILY);
    EXPECT_EQ(static_cast<zNPCBTCondition*>(own)->npcBase, &plane_.npc);
    // This condition belongs to the general NPC family. It is built and kept, but the biplane
    // builder attaches its plane only to conditions of its own family.
    zBTCondition* foreign = BuildCondition("Condition_NPC_CounterNone");
    built_.push_back(foreign);
    EXPECT_EQ(foreign->GetBTFamily(), eBT_NPC_FAMILY) << "a foreign condition stays in the tree";
    EXPECT_EQ(static_cast<zNPCBTCondition*>(foreign)->npcBase, nullptr) << "with no plane attached";

    zBTAction* generic = BuildAction("Action_WriteToBlackboard");
    EXPECT_EQ(generic->GetBTFamily(), eBT_STANDARD_FAMILY);
    EXPECT_NE(generic, static_cast<zBTAction*>(&zBTAction::gActionAlwaysFail));
    // The fixture's tear-down frees only conditions, so actions built in this test have to be
    // destroyed here.
    zBTAction::Destroy(generic);
    // Unlike a foreign condition, a foreign action is replaced by the shared always-fail object.
    // Nobody owns that object here, so it is not destroyed.
    EXPECT_EQ(BuildAction("Action_NPC_Stop"), static_cast<zBTAction*>(&zBTAction::gActionAlwaysFail)) << "an NPC-family action";
    zBTAction* own_action = BuildAction("Action_NPC_Biplane_SpecialMove");
    EXPECT_EQ(own_action->GetBTFamily(), eBT_NPC_BIPLANE_FAMILY);
    EXPECT_EQ(static_cast<zNPCBTAction*>(own_action)->npcBase, &plane_.npc);
    zBTAction::Destroy(own_action);
}

} // namespace
