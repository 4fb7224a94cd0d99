// The minigame camera: borrowed from its pool on "Switch", it keeps its placed height and the offset
// it started with from the players' midpoint, and turns toward that midpoint.
#include "Engine/Game/zCamMG2P.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr uint64_t kMinigameCam = 0xD1;
constexpr unsigned int kMinigameTestSwitch = 0x8CEBAE88;

struct MinigameTestPlayer : zPlayer {};

// The globals hold pointers to the fixture's own players and outlive it, so TearDown must clear
// them.
class zCamMG2PTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // At (0, 10, -20) with a field of view of 60 degrees.
        ASSERT_TRUE(LoadRecords({{kMinigameCam, "MG2PCamera", 1, "f32 0 10 -20 60 5", "pad 4", {}, ""}}));
        // The pool is global, so its cursor is rewound for each test to borrow from the same
        // starting slot.
        mg2pCamPool.mNextCamera = 0;
        zCam* cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        cam->zCamSceneSetup();
        for (int i = 0; i < 3; ++i) globals.players.playerArray[i] = &players_[i];
        Place(2, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        for (zPlayer*& p : globals.players.playerArray) p = nullptr;
        globals.players.numPlayers = 0;
        zViewportGetCamera(0)->SceneExit();
        LogicTest::TearDown();
    }
    // Writes all three positions whatever the count; the count goes only into numPlayers, so a
    // case can leave uncounted players standing elsewhere.
    void Place(int count, xVec3 a, xVec3 b, xVec3 c = {}) {
        globals.players.numPlayers = count;
        const xVec3 at[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            players_[i].position[0] = at[i].x;
            players_[i].position[1] = at[i].y;
            players_[i].position[2] = at[i].z;
        }
    }
    // The cast is unchecked: it holds only if the event made the minigame camera viewport 0's
    // primary, which the first test confirms through the pool.
    static zCamMG2P* Switched() {
        zEntEvent(kMinigameCam, kMinigameTestSwitch, nullptr);
        return static_cast<zCamMG2P*>(zViewportGetCamera(0)->camGroup.primary);
    }

    MinigameTestPlayer players_[3];
};

TEST_F(zCamMG2PTest, TheCameraDriftsWithThePlayersAtItsPlacedHeight) {
    ASSERT_EQ(mg2pCamPool.mNumCameras, 3);
    zCamMG2P* cam = Switched();
    ASSERT_TRUE(mg2pCamPool.Holds(cam));
    EXPECT_STREQ(xCamKindName(*cam), "minigame");
    EXPECT_EQ(cam->cfg_common.priority, 0x81);
    EXPECT_NEAR(cam->fov, 1.0472f, 1e-4f);
    // With both players at the origin the midpoint is (0, 0, 0), so the pole equals the placed
    // position.
    cam->update(nullptr, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam->thePole.x, 0.0f);
    EXPECT_FLOAT_EQ(cam->thePole.y, 10.0f);
    EXPECT_FLOAT_EQ(cam->thePole.z, -20.0f);
    // The pole stays as the first frame fixed it.
    Place(2, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f});
    float lastX = 0.0f;
    // Forty steps of 0.25 s give the drift ten seconds to settle; x may not fall back on the way,
    // with 1e-5 of slack for rounding.
    for (int i = 0; i < 40; ++i) {
        cam->update(nullptr, 0.25f);
        EXPECT_FLOAT_EQ(cam->mat.pos.y, 10.0f);
        EXPECT_GE(cam->mat.pos.x, lastX - 1e-5f);
        lastX = cam->mat.pos.x;
    }
    // The camera ends at the midpoint plus the pole, (4, 10, -20). Its look direction is then (0,
    // -10, 20) divided by its length, sqrt(500), so at.y is about -0.447.
    EXPECT_NEAR(cam->mat.pos.x, 4.0f, 1e-3f);
    EXPECT_NEAR(cam->mat.pos.z, -20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cam->thePole.x, 0.0f);
    // It faces the midpoint.
    EXPECT_NEAR(cam->mat.at.y, -10.0f / std::sqrt(500.0f), 1e-3f);
}

TEST_F(zCamMG2PTest, TheTargetIsTheGroundMidpointOfTwoPlayersElseTheFirstPlayer) {
    zCamMG2P* cam = Switched();
    const struct {
        int count;
        xVec3 a, b;
        xVec3 target;
    } cases[] = {
        {2, {0.0f, 0.0f, 0.0f}, {2.0f, 10.0f, 4.0f}, {1.0f, 0.0f, 2.0f}},
        {3, {3.0f, 5.0f, 1.0f}, {9.0f, 9.0f, 9.0f}, {3.0f, 5.0f, 1.0f}},
        {1, {-1.0f, 2.0f, 3.0f}, {9.0f, 9.0f, 9.0f}, {-1.0f, 2.0f, 3.0f}},
    };
    // For two players x and z are averaged, giving (0 + 2) / 2 = 1 and (0 + 4) / 2 = 2, while y is
    // 0 and not the mean height of 5. Otherwise the first player's position is taken whole, height
    // included.
    for (const auto& c : cases) {
        Place(c.count, c.a, c.b, {7.0f, 7.0f, 7.0f});
        cam->UpdateTarget();
        EXPECT_FLOAT_EQ(cam->target.x, c.target.x) << c.count;
        EXPECT_FLOAT_EQ(cam->target.y, c.target.y) << c.count;
        EXPECT_FLOAT_EQ(cam->target.z, c.target.z) << c.count;
    }
}

TEST_F(zCamMG2PTest, ACameraAlreadyFacingItsTargetDoesNotTurn) {
    zCamMG2P* cam = Switched();
    cam->update(nullptr, 0.1f);
    // A copy, so the second update is compared with the first one's result and not with itself.
    const xQuat facing = cam->spatial.orient.quat;
    cam->update(nullptr, 0.1f);
    EXPECT_FLOAT_EQ(cam->spatial.orient.quat.s, facing.s);
    EXPECT_FLOAT_EQ(cam->spatial.orient.quat.v.x, facing.v.x);
    EXPECT_FLOAT_EQ(cam->spatial.orient.quat.v.y, facing.v.y);
}

} // namespace
