// Fluttering about and circling a player: where the steering is sent, and when the orbit turns.
#include "Engine/Game/zNPCBTFlutterAction.h"
#include "Engine/Game/zNPCBTOrbitAction.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCChooseRecords.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"
#include "tools/WallNetDescription.h"

#include <cmath>

namespace {

using namespace NPCChooseTest;

// Gives the NPC a steering object owned by the fixture, so a test can compare the control an
// action installs with the action's own and read the point it steers to. Each test builds its
// action from a zeroed record, calls Begin, then drives UpdateDestination or Update by hand.
class zNPCBTFlutterOrbitActionTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
    }
    // Both pointers are dropped before the base tears down. The asset that a test hangs on the NPC
    // is a local of the test body and is already gone by now.
    void TearDown() override {
        npc_.npcSteering = nullptr;
        npc_.npcAsset = nullptr;
        Fixture::TearDown();
    }
    // A missing destination is recorded as a failure and answered with a zero vector, so the
    // caller goes on without following a null pointer. ASSERT_NE would not compile in a function
    // that returns a value.
    static xVec3 Steered(const zNPCBTMoveToAction& action) {
        EXPECT_NE(action.moveToControl.destination.pDest, nullptr);
        return action.moveToControl.destination.pDest ? *action.moveToControl.destination.pDest : xVec3{};
    }

    ChooseSteering steering_;
};

/// A net of one triangle, (0,1,0) (4,1,0) (0,1,4), and a net of one vertex and no triangle.
std::string FlutterNets() {
    // The blobs are joined into one load, and the ids 0x300 and 0x301 keep the two nets apart for
    // Find.
    std::string one, none, error;
    EXPECT_TRUE(WallNetTool::BuildWallNetBlob("wallnet 0x300\nflags 1\ntolerance 0.5 0.25\nvertex 0 1 0\nvertex 4 1 0\nvertex 0 1 4\n"
                                              "bound 0 3\ntriangle 0 1 2\n",
                                              "net", one, error))
        << error;
    EXPECT_TRUE(WallNetTool::BuildWallNetBlob("wallnet 0x301\nvertex 0 0 0\n", "net", none, error)) << error;
    return one + none;
}

TEST_F(zNPCBTFlutterOrbitActionTest, OnAOneTriangleWallNetEveryFlutterPointLiesInsideItAndANetWithoutTrianglesCountsAsNone) {
    StartWithBlobs(FlutterNets());
    auto record = Zeroed<Zozu::Action_NPC_Flutter>();
    // The offsets count from the net's surface at y = 1, so the 1 to 2 band puts the points
    // between y = 2 and y = 3.
    record.MinYOffset = 1.0f;
    record.MaxYOffset = 2.0f;
    steering_.wallNet = Find<zWallNet>(0x300);
    ASSERT_NE(steering_.wallNet, nullptr);
    auto* flutter = static_cast<zNPCBTFlutterAction*>(Build("Action_NPC_Flutter", &record));
    flutter->Begin();
    for (int i = 0; i < 30; ++i) {
        // The first pass checks the point Begin chose, and the other 29 each ask for another. Only
        // ranges are checked, so many samples are needed to catch a point that strays.
        if (i > 0) flutter->UpdateDestination();
        const xVec3 d = Steered(*flutter);
        // 255 is the answer for a point over no triangle.
        EXPECT_NE(steering_.wallNet->FindTriangleIDXZ(d), 255) << d.x << " " << d.z;
        EXPECT_GE(d.y, 2.0f - 1e-4f);
        EXPECT_LE(d.y, 3.0f + 1e-4f);
    }
    // The net is swapped under an action that has already begun, so UpdateDestination must look at
    // the steering's present net, not one remembered from Begin.
    steering_.wallNet = Find<zWallNet>(0x301);
    ASSERT_NE(steering_.wallNet, nullptr);
    flutter->UpdateDestination();
    const xVec3 d = Steered(*flutter);
    // As without a wall net: 1 to 5 ahead of the NPC, which stands at the origin facing +z.
    EXPECT_GE(std::sqrt(d.x * d.x + d.z * d.z), 1.0f - 1e-4f);
    EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 5.0f + 1e-4f);
    EXPECT_GE(d.z, -1e-4f);
    // Without a usable net the same 1 to 2 offsets count from height 0, not from the triangle's 1.
    EXPECT_GE(d.y, 1.0f - 1e-4f);
    EXPECT_LE(d.y, 2.0f + 1e-4f);
    steering_.wallNet = nullptr;
}

TEST_F(zNPCBTFlutterOrbitActionTest, WithoutAWallNetFlutterPointsLieAheadInTheHeightBandAboveThePlacedHeight) {
    Start();
    auto placed = Zeroed<Zozu::NPCAsset>();
    // The placed height 3 differs from the current height 7 on purpose: 3 + 2 gives the expected
    // 5, while measuring from the body would give 9.
    placed.EntAsset.Pos[1] = 3.0f;
    npc_.npcAsset = &placed;
    frame_.mat.pos = {10, 7, 10};
    auto record = Zeroed<Zozu::Action_NPC_Flutter>();
    // Equal offsets shrink the band to a single height, which allows an exact check.
    record.MinYOffset = 2.0f;
    record.MaxYOffset = 2.0f;
    auto* flutter = static_cast<zNPCBTFlutterAction*>(Build("Action_NPC_Flutter", &record));
    flutter->Begin();
    EXPECT_EQ(steering_.control, &flutter->moveToControl);
    for (int i = 0; i < 30; ++i) {
        if (i > 0) flutter->UpdateDestination();
        const xVec3 d = Steered(*flutter);
        EXPECT_FLOAT_EQ(d.y, 5.0f) << "the placed height 3 and 2 above it";
        const float dx = d.x - 10.0f, dz = d.z - 10.0f;
        const float dist = std::sqrt(dx * dx + dz * dz);
        EXPECT_GE(dist, 1.0f - 1e-4f);
        EXPECT_LE(dist, 5.0f + 1e-4f);
        EXPECT_GE(dz, -1e-4f) << "ahead of the NPC, which faces +z";
    }
}

TEST_F(zNPCBTFlutterOrbitActionTest, OrbitStartsAlongTheXAxisWhenThePlayerStandsOnTheNPCAndLeadsByAFullTurnPerSecond) {
    Start();
    Player player;
    // Player and NPC share one spot, so the line between them has no direction and the orbit needs
    // its fallback axis.
    Place(player, {0, 0, 0}, 1);
    SetPlayers({&player});
    Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &player);
    auto record = Zeroed<Zozu::Action_NPC_Orbit>();
    auto* orbit = static_cast<zNPCBTOrbitAction*>(Build("Action_NPC_Orbit", &record));
    orbit->Begin();
    ASSERT_EQ(orbit->player, &player);
    EXPECT_FALSE(orbit->orbitLeft) << "the X axis lies along the NPC's right";
    EXPECT_GE(orbit->orbitRadius, 5.2f);
    EXPECT_LE(orbit->orbitRadius, 6.0f);
    EXPECT_GE(orbit->orbitExpireTime, 3.0f);
    EXPECT_LE(orbit->orbitExpireTime, 8.0f);
    EXPECT_EQ(steering_.control, &orbit->moveToControl);

    const float dt = 1.0f / 60.0f;
    // One frame of 1/60 s leads by 2π/60, about 0.105 radians. At a radius of 6, for example, the
    // target is about (5.967, 0, -0.627).
    orbit->Update(dt);
    // The X axis turned 6 degrees about +Y (right-handed: towards -z), at the orbit radius.
    const float lead = 2.0f * 3.14159265f * dt;
    const xVec3 d = Steered(*orbit);
    EXPECT_NEAR(d.x, orbit->orbitRadius * std::cos(lead), 1e-4f);
    EXPECT_NEAR(d.z, -orbit->orbitRadius * std::sin(lead), 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_EQ(steering_.applied, 1);
}

TEST_F(zNPCBTFlutterOrbitActionTest, OrbitTurnsAboutAgainAndAgainEachTimeAfterAFreshThreeToEightSeconds) {
    Start();
    Player player;
    Place(player, {0, 0, 4}, 1);
    Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &player);
    auto record = Zeroed<Zozu::Action_NPC_Orbit>();
    auto* orbit = static_cast<zNPCBTOrbitAction*>(Build("Action_NPC_Orbit", &record));
    orbit->Begin();
    int flips = 0;
    float sinceFlip = 0.0f;
    bool left = orbit->orbitLeft;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // Read before Update, because the update that turns the orbit also draws the next
        // interval, and the elapsed time must be compared with the old one.
        const float expire = orbit->orbitExpireTime;
        orbit->Update(1.0f / 60.0f);
        sinceFlip += 1.0f / 60.0f;
        if (orbit->orbitLeft != left) {
            ++flips;
            left = orbit->orbitLeft;
            EXPECT_GE(sinceFlip, 3.0f);
            // The slack of two frames allows for turns that fall only on whole updates and for
            // rounding in the summed time.
            EXPECT_LE(sinceFlip, 8.0f + 1.0f / 30.0f);
            EXPECT_NEAR(sinceFlip, expire, 1.0f / 30.0f);
            EXPECT_GE(orbit->orbitExpireTime, 3.0f);
            EXPECT_LE(orbit->orbitExpireTime, 8.0f);
            sinceFlip = 0.0f;
        }
    }
    // The loop covers 40 seconds, which at 3 to 8 seconds a turn leaves room for roughly 5 to 13
    // turns.
    EXPECT_GE(flips, 5);
}

TEST_F(zNPCBTFlutterOrbitActionTest, OrbitWithNoPlayerToCircleFails) {
    Start();
    auto record = Zeroed<Zozu::Action_NPC_Orbit>();
    // Nothing has written a player to either variable yet, so there is no one to circle.
    record.PlayerVariable = NPC_VAR_LOCKED_PLAYER;
    zBTAction* orbit = Build("Action_NPC_Orbit", &record);
    orbit->Begin();
    // Begin returns nothing, so the missing player shows up as a failure of the first Update.
    EXPECT_EQ(orbit->Update(0.1f), eTaskState_Fail);
    // The named variable is tried first, the current player after it.
    Player player;
    Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &player);
    // A second Begin on the same action looks the player up afresh. The locked variable is still
    // empty, so the current player is taken.
    orbit->Begin();
    EXPECT_EQ(static_cast<zNPCBTOrbitAction*>(orbit)->player, &player);
}

} // namespace
