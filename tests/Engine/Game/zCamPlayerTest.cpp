#include "Engine/Game/zCamPlayer.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamPlayerTarget.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "NPCRecordTestSupport.h"
#include "SceneObjectTestSupport.h"
#include "TestSupport.h"

#include <cmath>
#include <string>
#include <type_traits>

namespace {

constexpr float kPlayerCamFrame = 1.0f / 60.0f;
constexpr float kPlayerCamDeg = kPi / 180.0f;

float PlayerCamDistance(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return std::sqrt(xVec3Dot(d, d));
}

// One grounded player at (2, 1, 3) in viewport 0, and a player camera made and started with the
// group's view 10 units behind it on +z; over a bare engine, or over a loaded scene whose memory
// level it shares.
template <typename Base>
class PlayerCamFixture : public Base {
protected:
    static constexpr bool kOwnLevel = !std::is_base_of_v<LevelSceneObjectTest, Base>;

    void SetUp() override {
        Base::SetUp();
        if constexpr (kOwnLevel) {
            xMemInitAllocList();
            level_ = xMemPushBase();
        }
        globals.settings.CameraFOV = 1.5f;
        player.frame = &frame;
        player.viewportIndex = 0;
        player.zPlayerFlags = kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
        Place({2.0f, 1.0f, 3.0f});
        globals.players = {{&player}, 1};
        cam.create();
        group.mat.pos = {2.0f, 4.0f, 13.0f};
        cam.group = &group;
        cam.start();
    }
    void TearDown() override {
        globals.players = {};
        globals.settings.CameraFOV = 0.0f;
        xCamSupportLOSBar::cfg = kCamLOSBarFramingConfig;
        sCamPlayerTweakMountMinOffset = -3.2f;
        if constexpr (kOwnLevel) xMemPopBase(level_);
        Base::TearDown();
    }
    void Place(const xVec3& p) { player.position[0] = p.x, player.position[1] = p.y, player.position[2] = p.z; }
    xVec3 At() const { return player.Position(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) cam.update(nullptr, kPlayerCamFrame);
    }
    // n frames with the player moving by `step` each.
    void Walk(int n, const xVec3& step) {
        for (int i = 0; i < n; ++i) {
            Place(xVec3Sum(At(), step));
            cam.update(nullptr, kPlayerCamFrame);
        }
    }

    zPlayer player;
    xEntFrame frame{};
    xCamGroup group;
    zCamPlayer cam;
    int level_ = 0;
};

class zCamPlayerTest : public PlayerCamFixture<EngineTest> {};

// NPCs made from their records, as a level's are, around the camera's player.
class zCamPlayerNPCTest : public PlayerCamFixture<LevelSceneObjectTest> {
protected:
    void SetUp() override {
        PlayerCamFixture::SetUp();
        zNPCRegistry::InitTypeParameters();
    }
};

TEST_F(zCamPlayerTest, MakingTheCameraConfiguresItsLineOfSightBarAndPath) {
    const xCamSupportLOSBar::config& c = xCamSupportLOSBar::cfg;
    EXPECT_FLOAT_EQ(c.rail_ymin, -1.6f);
    EXPECT_FLOAT_EQ(c.rail_ymax, 1.6f);
    EXPECT_FLOAT_EQ(c.pivot_bar_radius, 0.5f);
    EXPECT_FLOAT_EQ(c.compress_bar_radius, 0.7f);
    EXPECT_FLOAT_EQ(c.compress_ball_radius, 0.495f);
    EXPECT_FLOAT_EQ(c.compress_dist_min, 1.0f);
    EXPECT_TRUE(cam.path.isCreated);
    EXPECT_TRUE(cam.flags & kCamRunning);
    EXPECT_FLOAT_EQ(cam.losbar.rail_yoffset, -1.6f);
}

TEST_F(zCamPlayerTest, TheCameraTraceNamesItThePlayerCamera) { EXPECT_STREQ(xCamKindName(cam), "player"); }

// The scenes: the player standing still, walking away, rising off the floor, with an NPC near it,
// and the stick pushing the view past its limits.
TEST_F(zCamPlayerTest, AStillPlayerIsFramedFromTheSideTheViewStoodOnAndTheCameraSettles) {
    Frames(240);
    const xVec3 settled = cam.mat.pos;
    Frames(10);
    EXPECT_NEAR(PlayerCamDistance(cam.mat.pos, settled), 0.0f, 1e-4f);
    EXPECT_NEAR(cam.result.theta, 0.0f, 1e-4f) << "the group's view stood on +z";
    EXPECT_NEAR(cam.target.loc.x, 2.0f, 1e-5f);
    EXPECT_NEAR(PlayerCamDistance(cam.mat.pos, cam.look_loc), cam.result.dist, 0.01f);
    // The camera looks at the orbit origin.
    const xVec3 d = xVec3Difference(cam.look_loc, cam.mat.pos);
    const float len = std::sqrt(xVec3Dot(d, d));
    EXPECT_NEAR(cam.mat.at.x * d.x / len + cam.mat.at.y * d.y / len + cam.mat.at.z * d.z / len, 1.0f, 1e-4f);
}

TEST_F(zCamPlayerTest, TheTargetTakesFourTenthsOfThePlayersPositionEachFrame) {
    const xVec3 before = cam.target.loc;
    Walk(1, {0.0f, 0.0f, -0.05f});
    EXPECT_NEAR(cam.target.loc.z, 0.4f * At().z + 0.6f * before.z, 1e-5f);
    Walk(1, {0.0f, 0.0f, -0.05f});
    EXPECT_NEAR(cam.target.loc.z, 0.4f * 2.9f + 0.6f * (0.4f * 2.95f + 0.6f * 3.0f), 1e-5f);
}

TEST_F(zCamPlayerTest, AWalkingPlayerIsFollowedFromBehind) {
    // Away from the camera at 5 units a second for three seconds.
    Walk(180, {0.0f, 0.0f, -5.0f * kPlayerCamFrame});
    EXPECT_NEAR(cam.result.theta, 0.0f, 1e-3f);
    EXPECT_GT(cam.mat.pos.z, At().z);
    const float behind = cam.mat.pos.z - At().z;
    EXPECT_GT(behind, 4.0f);
    EXPECT_LT(behind, 12.0f);
    EXPECT_NEAR(cam.mat.pos.x, 2.0f, 1e-3f);
}

TEST_F(zCamPlayerTest, AfterARandomDelayTheCameraSwingsBehindAPlayerWalkingAcross) {
    // Across the view along +x: behind the player is -x, an orbit angle of 270 degrees.
    Walk(20, {5.0f * kPlayerCamFrame, 0.0f, 0.0f});
    EXPECT_NEAR(cam.result.theta, 0.0f, 1e-3f) << "no swing before the delay";
    Walk(400, {5.0f * kPlayerCamFrame, 0.0f, 0.0f});
    EXPECT_NEAR(xDangleClamp(cam.result.theta - 1.5f * kPi), 0.0f, 0.05f);
}

TEST_F(zCamPlayerTest, TheTargetsSpeedsAreHeldToTheirLimitsAndAFastMoveIsATeleport) {
    const struct {
        const char* name;
        xVec3 step; ///< per frame
        float speedXZ, velY, extra;
    } cases[] = {
        {"running at 60: horizontal speed held to 24, pulled back by (60 - 20) / (64 - 20)", {1.0f, 0.0f, 0.0f}, 24.0f, 0.0f, 40.0f / 44.0f},
        {"walking at 18: below 20, no pull", {0.3f, 0.0f, 0.0f}, 18.0f, 0.0f, 0.0f},
        {"at 66 the pull is whole", {1.1f, 0.0f, 0.0f}, 24.0f, 0.0f, 1.0f},
        {"rising at 30: held to 8", {0.0f, 0.5f, 0.0f}, 0.0f, 8.0f, 0.0f},
        {"falling at 30: held to -20", {0.0f, -0.5f, 0.0f}, 0.0f, -20.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Walk(1, c.step);
        EXPECT_NEAR(std::sqrt(cam.target.vel.x * cam.target.vel.x + cam.target.vel.z * cam.target.vel.z), c.speedXZ, 1e-3f);
        EXPECT_NEAR(cam.target.vel.y, c.velY, 1e-3f);
        EXPECT_NEAR(std::sqrt(xVec3Dot(cam.target.extra_motion, cam.target.extra_motion)), c.extra, 1e-4f);
    }
    // 1.6 units in a frame is 96 a second: still followed; 1.7 (102) is a teleport.
    xVec3 before = cam.target.loc;
    Walk(1, {1.6f, 0.0f, 0.0f});
    EXPECT_NEAR(cam.target.loc.x, 0.4f * At().x + 0.6f * before.x, 1e-4f);
    before = cam.target.loc;
    Walk(1, {1.7f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(cam.target.loc.x, At().x);
    EXPECT_FLOAT_EQ(cam.target.vel.x, 0.0f);
}

TEST_F(zCamPlayerTest, TheFloorTrackingPointStaysNoMoreThan3Point2BelowAPlayerOffTheFloor) {
    const struct {
        float tweak, lowest;
    } cases[] = {{-3.2f, -3.2f}, {-5.0f, -3.2f}, {-2.0f, -2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tweak);
        sCamPlayerTweakMountMinOffset = c.tweak;
        player.zPlayerFlags = 0;
        Place({2.0f, 1.0f, 3.0f});
        cam.start();
        // Lifted 10 off the floor the player last stood on, at 5 units a second.
        for (int i = 0; i < 720; ++i) {
            if (i < 120) Place(xVec3Sum(At(), {0.0f, 10.0f / 120.0f, 0.0f}));
            cam.update(nullptr, kPlayerCamFrame);
            ASSERT_GE(cam.mount_offset, c.lowest - 1e-5f) << i;
        }
        EXPECT_NEAR(cam.mount_offset, c.lowest, 1e-4f);
        // Back on a floor, the point comes up to the player.
        player.zPlayerFlags = kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
        Frames(600);
        EXPECT_NEAR(cam.mount_offset, 0.0f, 1e-3f);
    }
}

TEST_F(zCamPlayerNPCTest, NPCsInsideTheCylinderAroundThePlayerPullTheCameraBack) {
    const char* const kinds[] = {"NPCGeneric", "VYRNGeneric", "GenericSwarm"};
    std::string description = "domain logic\nparcel P\n" + NPCRecordTest::Character();
    for (int k = 0; k < 3; ++k) description += NPCRecordTest::Record("0x90" + std::to_string(k), kinds[k], kinds[k]);
    ASSERT_TRUE(LoadScene(description));
    zScene* scene = globals.sceneCur;
    // Each case files one NPC in the scene, standing on a frame of the test's. A swarm is made
    // without a body; it borrows the generic NPC's, so that only its kind keeps it out.
    zNPCBase* npcs[3] = {};
    for (int k = 0; k < 3; ++k) {
        npcs[k] = zNPCBaseOf(Find(0x900 + k));
        ASSERT_NE(npcs[k], nullptr) << kinds[k];
        zSceneRemoveObject(scene, npcs[k]);
    }
    ASSERT_TRUE(npcs[0]->npcEntity && npcs[1]->npcEntity);
    zNPCEntity* swarmBody = npcs[2]->npcEntity;
    npcs[2]->npcEntity = npcs[0]->npcEntity;
    xEntFrame bodyFrame{};
    const struct {
        int kind;
        xVec3 offset; ///< from the player
        bool pulls;
    } cases[] = {
        {0, {9.9f, 0.0f, 0.0f}, true},   {0, {0.0f, 0.0f, 10.1f}, false}, {1, {0.0f, 0.9f, 5.0f}, true},
        {0, {0.0f, 1.1f, 5.0f}, false},  {0, {5.0f, -2.9f, 0.0f}, true},   {1, {5.0f, -3.1f, 0.0f}, false},
        {2, {1.0f, 0.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << kinds[c.kind] << " at " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        zNPCBase* npc = npcs[c.kind];
        xEntFrame* ownFrame = npc->npcEntity->frame;
        npc->npcEntity->frame = &bodyFrame;
        bodyFrame.mat.pos = xVec3Sum(At(), c.offset);
        zSceneAddObject(scene, npc);
        cam.start();
        Frames(180);
        if (c.pulls) EXPECT_GT(cam.result.dist, cam.zone.dist + 3.9f);
        else EXPECT_FLOAT_EQ(cam.result.dist, cam.zone.dist);
        // Gone again: the camera comes back in.
        zSceneRemoveObject(scene, npc);
        Frames(300);
        EXPECT_NEAR(cam.result.dist, cam.zone.dist, 1e-4f);
        npc->npcEntity->frame = ownFrame;
    }
    npcs[2]->npcEntity = swarmBody;
    for (zNPCBase* npc : npcs) zSceneAddObject(scene, npc);
}

TEST_F(zCamPlayerTest, TheStickCannotTakeTheViewPastItsElevationAndPitchLimits) {
    // Full up: the orbit stops at 69 degrees, the view looks down no more than 50.
    cam.analog = {0.0f, 1.0f};
    Frames(240);
    EXPECT_NEAR(cam.result.phi, 69.0f * kPlayerCamDeg, 1e-5f);
    EXPECT_NEAR(cam.result_pitch, -50.0f * kPlayerCamDeg, 1e-5f);
    EXPECT_NEAR(cam.pitch_clamp, -19.0f * kPlayerCamDeg, 1e-3f) << "what the clamp took off a look 69 degrees down";
    EXPECT_NEAR(cam.mat.at.y, -std::sin(50.0f * kPlayerCamDeg), 1e-4f);
    // Full down: -7 degrees, looking up at the player 7 degrees, inside the limits.
    cam.analog = {0.0f, -1.0f};
    Frames(240);
    EXPECT_NEAR(cam.result.phi, -7.0f * kPlayerCamDeg, 1e-5f);
    EXPECT_NEAR(cam.result_pitch, 7.0f * kPlayerCamDeg, 0.01f);
    EXPECT_FLOAT_EQ(cam.pitch_clamp, 0.0f);
    // A rest that tilts the view 10 degrees further up is held at 10.
    cam.set_rest({8.0f, 13.0f * kPlayerCamDeg, 0.0f, 10.0f * kPlayerCamDeg}, true, 0.0f, 0x50);
    Frames(240);
    EXPECT_NEAR(cam.result_pitch, 10.0f * kPlayerCamDeg, 1e-5f);
    EXPECT_NEAR(cam.mat.at.y, std::sin(10.0f * kPlayerCamDeg), 1e-4f);
    // Let go: the elevation returns to the rest's 13 degrees.
    cam.analog = {0.0f, 0.0f};
    Frames(240);
    EXPECT_NEAR(cam.result.phi, 13.0f * kPlayerCamDeg, 1e-4f);
}

TEST_F(zCamPlayerTest, ARestZoneBlendsOverItsTimeAndTheZoneDistanceStaysWithin5OfItsGoal) {
    cam.set_rest({20.0f, 13.0f * kPlayerCamDeg, 0.0f, 0.0f}, false, 1.0f, 0x51);
    EXPECT_EQ(cam.rest_owner, 0x51u);
    Frames(30);
    EXPECT_NEAR(cam.zone.cur.dist, 14.0f, 1e-3f) << "halfway from 8 to 20";
    EXPECT_GE(cam.zone.dist, cam.zone.dist_goal - 5.0f);
    cam.set_rest({30.0f, 13.0f * kPlayerCamDeg, 0.0f, 0.0f}, false, 0.0f, 0x52);
    Frames(1);
    EXPECT_NEAR(cam.zone.dist, 25.0f, 1e-4f) << "a jump of the goal to 30 is followed from 25";
    Frames(300);
    EXPECT_NEAR(cam.zone.dist, 30.0f, 1e-4f);
    cam.set_rest({6.0f, 13.0f * kPlayerCamDeg, 0.0f, 0.0f}, true, 0.0f, 0x53);
    EXPECT_FLOAT_EQ(cam.zone.dist, 6.0f);
}

TEST_F(zCamPlayerTest, ASecondaryPointIsKeptAheadOfTheCamera) {
    // A secondary 10 units behind the camera's side of the player: the camera may stand no more
    // than 90 degrees less the margin from the far side.
    cam.mSecondary.position = {2.0f, 1.0f, 13.0f};
    cam.mSecondary.radius = 1.0f;
    cam.mSecondary.margin_angle = 20.0f * kPlayerCamDeg;
    Frames(1);
    EXPECT_NEAR(std::fabs(xDangleClamp(cam.result.theta - kPi)), 70.0f * kPlayerCamDeg, 1e-4f);
}

TEST(zCamPlayerTargetTest, TheTargetFiltersAndBlendsWithoutRooting) {
    zPlayer player;
    player.zPlayerFlags = 0;
    const auto place = [&](const xVec3& p) { player.position[0] = p.x, player.position[1] = p.y, player.position[2] = p.z; };
    place({0.0f, 5.0f, 0.0f});
    globals.players = {{&player}, 1};
    zCamBlendValues blend{};
    blend.target = {0.5f, 10.0f};
    zCamPlayerTarget target;
    target.reset();
    place({1.0f, 7.0f, 0.0f});
    EXPECT_FALSE(target.update(kPlayerCamFrame, &blend));
    // Base: 0.4 of the player; blended: half of the way to the base at 60 Hz; no floor rooting.
    EXPECT_FLOAT_EQ(target.loc_base.x, 0.4f);
    EXPECT_FLOAT_EQ(target.loc_base.y, 0.4f * 7.0f + 0.6f * 5.0f);
    EXPECT_FLOAT_EQ(target.blended_loc.x, 0.2f);
    EXPECT_FLOAT_EQ(target.loc.y, 5.0f + 0.5f * (0.4f * 7.0f + 0.6f * 5.0f - 5.0f));
    EXPECT_FLOAT_EQ(target.loc_unrooted.y, target.loc.y);
    EXPECT_FLOAT_EQ(target.loc_motion.x, 0.2f);
    // Further than the teleport distance from the base: a reset.
    place({20.0f, 5.0f, 0.0f});
    EXPECT_TRUE(target.update(kPlayerCamFrame, &blend));
    EXPECT_FLOAT_EQ(target.loc.x, 20.0f);
    globals.players = {};
}

} // namespace
