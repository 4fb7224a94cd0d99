// The flying house and its drag rope made from their records through the loading road: the house's
// float toward the rope's held end, its requests and protection, and the rope's ends and events.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zSceneServices.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Loads a house with an optional rope and two markers, then checks velocities, requests,
// visibility and the rope's ends. The rope's end B gives the house its target, and Update turns
// the remaining distance into houseVelocity. The tests put the body in place by hand, call Update
// once and read that velocity, so no physics step is needed. Move, warp, stop and tie requests go
// in through HandleEvent, some with big-endian parameters. Load sets the rope up before the house,
// and the house's body is released before Havok stops.
constexpr uint64_t kHouse = 0x9401, kRope = 0x9402, kHouseMarker = 0x9403, kOriginMarker = 0x9404;
constexpr float kHouseDt = 0.1f;

// A house at (x, 50, 0) and mass 1.
TestRecord HouseRecord(float x = 0.0f) {
    // The body starts at height 50. With the rope's end B at height 0, that gives the kept height
    // of 50 that the follow test reads.
    std::ostringstream d;
    d << "f32 0 0 0  " << x << " 50 0\n  pad 8\n  pad 64\n  u64 0\n  f32 1\n  pad 4\n  f32 1 100 0 1 0";
    return {kHouse, "House", 1, d.str(), "pad 4", {}, ""};
}

// A rope of `nodes` nodes tied to the house with end A 50 below its body, end B fixed at `end`
// (tied) or in the humans' hands.
TestRecord RopeRecord(int nodes, bool tied, const char* end = "30 0 0") {
    // End A's offset of -50 puts it at height 0 under a house at 50. The node count is written
    // unchecked, so a test can ask for a count that the loader refuses.
    std::ostringstream d;
    d << "u8 " << nodes << "\n  pad 3\n  f32 10 0 0 0 0\n  u64 " << kHouse << "\n  f32 0 -50 0  0 0 0\n  u8 " << (tied ? 1 : 0) << "\n  pad 3\n  f32 "
      << end << "\n  u64 0 0";
    return {kRope, "DragRope", 1, d.str(), "", {}, ""};
}

class zHouseTest : public SceneObjectTest {
protected:
    // Havok starts before a record is loaded, because setting up the house gives it a physics
    // body.
    void SetUp() override {
        SceneObjectTest::SetUp();
        Physics::HavokStartup();
    }
    // The scene is checked before House() looks in it, since a test may have left its scene
    // already. Havok stops last, after the scene has gone.
    void TearDown() override {
        // The test's objects outlive the scene: the house gives its body back before the kit stops.
        if (globals.sceneCur && House()) House()->houseModel.Destroy();
        SceneObjectTest::TearDown();
        Physics::HavokShutdown();
    }
    /// The scene with the house and, unless `withRope` is false, its rope, both set up.
    bool Load(bool withRope = true, int nodes = 4, bool tied = true) {
        // Both markers are loaded in every case: one at (5, 6, 7) and one exactly at the origin,
        // which the tie test needs.
        std::vector<TestRecord> records = {HouseRecord(), {kHouseMarker, "Direction", 1, "f32 5 6 7 0 0 0", "", {}, ""},
                                           {kOriginMarker, "Direction", 1, "f32 0 0 0 0 0 0", "", {}, ""}};
        if (withRope) records.push_back(RopeRecord(nodes, tied));
        if (!LoadRecords(records)) return false;
        Find<zDirection>(kHouseMarker)->Setup();
        Find<zDirection>(kOriginMarker)->Setup();
        // The rope goes first because it ties itself to the house, and the house then measures its
        // height above the held end. A refused rope is null here and is skipped; Load still
        // returns true.
        if (withRope && Rope()) zInteractionDevice_Setup(Rope());
        if (House()) zInteractionDevice_Setup(House());
        return true;
    }
    static zHouse* House() { return Find<zHouse>(kHouse); }
    static zDragRope* Rope() { return Find<zDragRope>(kRope); }
    // Moves the body at once, without a simulation step, and leaves houseVelocity as it was.
    static void PlaceHouse(float x, float y) {
        const xVec3 at{x, y, 0.0f};
        House()->houseModel.physicsRigidBody->setPosition({at.x, at.y, at.z});
    }
    /// A move or warp request's parameters.
    static void Request(uint32_t event, float speed, const xVec3& to, bool protect, bool noAccel) {
        // Four big-endian floats, the speed and the target, fill bytes 0 to 15. Byte 17 asks for
        // protection and byte 18 for no acceleration. The array starts zeroed, so byte 19 stays 0.
        uint8_t p[20] = {};
        const BE<float> f[4] = {speed, to.x, to.y, to.z};
        std::memcpy(p, f, sizeof f);
        p[16] = 1;
        p[17] = protect ? 1 : 0;
        p[18] = noAccel ? 1 : 0;
        House()->HandleEvent(nullptr, event, reinterpret_cast<Zozu::EventAny*>(p));
    }
};

TEST_F(zHouseTest, FollowsTheHeldEndAtTwentyAndApproachesWithoutOvershoot) {
    ASSERT_TRUE(Load());
    zHouse* house = House();
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->dragRope, Rope()) << "the rope ties itself to the house";
    EXPECT_FLOAT_EQ(house->height, 50.0f) << "the house's height above the held end at set-up";
    // The gap is 30 but the speed is capped at 20. Closer in, the speed equals the gap: 5 units
    // left gives 5, which covers 0.5 in a step of 0.1 s, so the house cannot pass the end.
    house->Update(kHouseDt);
    EXPECT_FLOAT_EQ(house->houseVelocity.x, 20.0f) << "30 units away: 20 x dt a frame";
    EXPECT_FLOAT_EQ(house->houseVelocity.y, 0.0f);
    PlaceHouse(25.0f, 50.0f);
    house->Update(kHouseDt);
    EXPECT_FLOAT_EQ(house->houseVelocity.x, 5.0f) << "5 left: r x dt a frame";
    PlaceHouse(30.0f, 50.0f);
    house->Update(kHouseDt);
    EXPECT_FLOAT_EQ(house->houseVelocity.x, 0.0f) << "at the end it stays";
}

TEST_F(zHouseTest, OneUnitBelowItsKeptHeightItRisesAtOneUnitPerSecond) {
    ASSERT_TRUE(Load());
    // x 30 is already the rope's end, so just the height differs. The kept height is 50: at 49 the
    // house rises at 1, and at 53 it sinks at 3.
    PlaceHouse(30.0f, 49.0f);
    House()->Update(kHouseDt);
    EXPECT_FLOAT_EQ(House()->houseVelocity.y, 1.0f);
    PlaceHouse(30.0f, 53.0f);
    House()->Update(kHouseDt);
    EXPECT_FLOAT_EQ(House()->houseVelocity.y, -3.0f);
}

TEST_F(zHouseTest, ProtectedRequestsHoldOffOrdinaryOnesUntilTheStop) {
    ASSERT_TRUE(Load());
    zHouse* house = House();
    Request(zHouse::kEventMoveToLocation, 4.0f, {0.0f, 60.0f, 0.0f}, true, false);
    EXPECT_TRUE(house->protectedMode);
    EXPECT_TRUE(house->moveToLocationFlag);
    // The second request differs from the first in each value, so a value taken over by mistake
    // would show in the checks below.
    Request(zHouse::kEventMoveToLocation, 9.0f, {9.0f, 9.0f, 9.0f}, false, true);
    EXPECT_TRUE(house->noAccel) << "an ignored request still sets the no-acceleration mode";
    EXPECT_FLOAT_EQ(house->targetSpeed, 4.0f);
    EXPECT_FLOAT_EQ(house->targetLocation.y, 60.0f);
    Request(zHouse::kEventWarp, 0.0f, {1.0f, 2.0f, 3.0f}, false, false);
    EXPECT_FLOAT_EQ(house->BodyPosition().y, 50.0f) << "an unprotected warp is refused while protected";
    house->HandleEvent(nullptr, zHouse::kEventStop, nullptr);
    EXPECT_FALSE(house->protectedMode || house->moveToLocationFlag || house->noAccel);
    // The velocity is made non-zero so that the check below can show that the warp clears it. The
    // warp is the same one that was refused before the stop.
    house->houseVelocity = {1.0f, 1.0f, 1.0f};
    Request(zHouse::kEventWarp, 0.0f, {1.0f, 2.0f, 3.0f}, false, false);
    EXPECT_FLOAT_EQ(house->BodyPosition().x, 1.0f) << "the body is placed at once";
    EXPECT_FLOAT_EQ(house->BodyPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(house->houseVelocity.x, 0.0f);
}

TEST_F(zHouseTest, AMoveWithoutAccelerationLandsOnItsTargetExactly) {
    ASSERT_TRUE(Load());
    zHouse* house = House();
    // At speed 100 one step would cover 10 units with just 1 to go. The velocity is therefore cut
    // to 1 / 0.1 = 10, which ends the step on the target.
    Request(zHouse::kEventMoveToLocation, 100.0f, {0.0f, 51.0f, 0.0f}, false, true);
    house->Update(kHouseDt);
    EXPECT_FLOAT_EQ(house->houseVelocity.y, 10.0f) << "1 unit over 0.1 s";
    EXPECT_FLOAT_EQ(house->houseVelocity.x, 0.0f);
}

TEST_F(zHouseTest, AHouseWithoutARopeHoldsStillAndSaysSoOnce) {
    ASSERT_TRUE(Load(false));
    // Clears what loading printed, so the count below covers the two updates alone.
    Host::GetHarness().ClearCaptured();
    House()->Update(kHouseDt);
    House()->Update(kHouseDt);
    const std::string out = Host::GetHarness().Captured();
    size_t count = 0;
    // The search resumes one character after the last match and ends at npos, so it counts each
    // place where the text occurs.
    for (size_t at = out.find("no drag rope"); at != std::string::npos; at = out.find("no drag rope", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << out;
    EXPECT_FLOAT_EQ(House()->houseVelocity.x, 0.0f);
}

TEST_F(zHouseTest, ShowAndHideActOnlyOnAChange) {
    ASSERT_TRUE(Load());
    House()->HandleEvent(nullptr, zHouse::kEventShow, nullptr);
    EXPECT_TRUE(House()->visible);
    House()->HandleEvent(nullptr, zHouse::kEventHide, nullptr);
    EXPECT_FALSE(House()->visible);
}

TEST_F(zHouseTest, TheLevelsVisibilityGroupsHideTheHouseWithItsBodyAndShowItAgain) {
    ASSERT_TRUE(Load());
    PhysicsKit::PhysicsBody* body = House()->houseModel.physicsRigidBody;
    ASSERT_NE(body, nullptr);
    // The body has to be in the simulation to begin with, or its absence after the hide would
    // prove nothing.
    ASSERT_TRUE(xHavok_InSimWorld(body));
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(House(), false));
    EXPECT_FALSE(House()->visible);
    EXPECT_FALSE(xHavok_InSimWorld(body)) << "collision goes with the sight";
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(House(), true));
    EXPECT_TRUE(House()->visible);
    EXPECT_TRUE(xHavok_InSimWorld(body));
}

TEST_F(zHouseTest, RopeNodeCountsOutsideTwoToTwentyAreRefusedAtLoad) {
    // 1 and 21 are the nearest counts outside the range on either side.
    for (int nodes : {1, 21}) {
        Host::GetHarness().ClearCaptured();
        // The result is not checked: Load succeeds even though the rope is refused, so the test
        // looks for the rope itself.
        Load(true, nodes);
        const std::string out = Host::GetHarness().Captured();
        EXPECT_EQ(Rope(), nullptr) << nodes;
        EXPECT_NE(out.find("not 2 to 20"), std::string::npos) << out;
        // The house loads without its rope and has a body, so the body is released and the scene
        // left by hand before the next pass loads its own.
        House()->houseModel.Destroy();
        zSceneExit(0);
    }
}

TEST_F(zHouseTest, TwentyNodesAreTheMostARopeTakes) {
    ASSERT_TRUE(Load(true, 20));
    ASSERT_NE(Rope(), nullptr);
    EXPECT_EQ(Rope()->spring1.numNodes, 20);
}

TEST_F(zHouseTest, ATiedRopeHasOneStringAndNoHolders) {
    ASSERT_TRUE(Load());
    zDragRope* rope = Rope();
    EXPECT_EQ(rope->player1, nullptr);
    EXPECT_EQ(rope->player2, nullptr);
    xVec3 end{};
    ASSERT_TRUE(rope->EndB_GetPosition(end, nullptr));
    EXPECT_FLOAT_EQ(end.x, 30.0f);
    EXPECT_EQ(rope->spring1.numNodes, 4);
    EXPECT_FLOAT_EQ(rope->spring1.force.y, -9.81f);
    EXPECT_EQ(rope->spring1.timesRefined, 10u);
    // The last node is read after an update, so the string has been stepped and its end is still
    // at x 30.
    rope->Update(kHouseDt);
    EXPECT_FLOAT_EQ(rope->spring1.last.x, 30.0f) << "the last node is pinned to end B";
}

TEST_F(zHouseTest, TieToAMarkerAtTheOriginLiftsThePointToHeightOne) {
    ASSERT_TRUE(Load());
    zDragRope* rope = Rope();
    // The event's parameter is the marker's id in big-endian order. The const_cast just fits the
    // parameter's type.
    const BE<uint64_t> id = kOriginMarker;
    rope->HandleEvent(nullptr, zDragRope::kEventTieToMarker, reinterpret_cast<Zozu::EventAny*>(const_cast<BE<uint64_t>*>(&id)));
    xVec3 end{};
    ASSERT_TRUE(rope->EndB_GetPosition(end, nullptr));
    EXPECT_FLOAT_EQ(end.x, 0.0f);
    // A fixed point of all zeros means that there is no end B, so a marker at the origin would
    // count as untied. Lifting the point to height 1 keeps the tie.
    EXPECT_FLOAT_EQ(end.y, 1.0f);
    const BE<uint64_t> other = kHouseMarker;
    rope->HandleEvent(nullptr, zDragRope::kEventTieToMarker, reinterpret_cast<Zozu::EventAny*>(const_cast<BE<uint64_t>*>(&other)));
    ASSERT_TRUE(rope->EndB_GetPosition(end, nullptr));
    EXPECT_FLOAT_EQ(end.z, 7.0f);
}

TEST_F(zHouseTest, WithoutAnEndBTheHouseKeepsItsLastTarget) {
    ASSERT_TRUE(Load());
    zDragRope* rope = Rope();
    // With no holder and a zero fixed point the rope has no end B, and EndB_GetPosition returns
    // false.
    rope->fixedPointB = {0.0f, 0.0f, 0.0f};
    xVec3 end{};
    EXPECT_FALSE(rope->EndB_GetPosition(end, nullptr));
    // No update has run before this one, so the target the house keeps, (30, 0, 0), was taken
    // during set-up.
    House()->Update(kHouseDt);
    EXPECT_FLOAT_EQ(House()->houseVelocity.x, 20.0f) << "still toward (30, 0, 0)";
}

} // namespace
