#include "Engine/Core/x/xCamSupportPath.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "TestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPathTestFrame = 1.0f / 60.0f;

float PathTestDistance(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return std::sqrt(xVec3Dot(d, d));
}

// A path of 128 nodes held by a memory level of its own.
class xCamSupportPathTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        level_ = xMemPushBase();
        ASSERT_TRUE(path.create(128));
        path.cfg = {0.1f, 0.5f, 1, 0.5f};
        path.refresh_config();
    }
    void TearDown() override {
        xMemPopBase(level_);
        EngineTest::TearDown();
    }
    // A path through the given points, oldest first.
    void Lay(std::initializer_list<xVec3> points) {
        path.reset(*points.begin());
        for (auto p = points.begin() + 1; p != points.end(); ++p) path.polar_subdivide({*p, 0.0f, 0.0f, 0.0f}, {*p, 0.0f, 0.0f, 0.0f});
    }

    xCamSupportPath path;
    int level_ = 0;
};

TEST_F(xCamSupportPathTest, TheRingIsTheLargestPowerOfTwoNotAboveTheSize) {
    const struct {
        int size, power;
    } cases[] = {{64, 6}, {100, 6}, {127, 6}, {128, 7}, {5, 2}};
    for (const auto& c : cases) {
        xCamSupportPath p;
        ASSERT_TRUE(p.create(c.size));
        EXPECT_TRUE(p.isCreated);
        EXPECT_EQ(p.power, c.power) << c.size;
        EXPECT_EQ(p.max_size, 1 << c.power) << c.size;
    }
}

// The player stands at the origin behind a wall (x -2..2, z 3.5..4.5); the camera, 8 away on +z,
// must get round to the player's other side at 135 degrees. The straight way crosses the wall; the
// polar steps keep the orbit distance all the way round.
TEST_F(xCamSupportPathTest, ASwingRoundAWallBetweenCameraAndPlayerKeepsTheOrbitDistance) {
    const xVec3 player{0.0f, 1.0f, 0.0f};
    const xCamCoordPolar from{player, 0.0f, 0.0f, 8.0f};
    const xCamCoordPolar to{player, 0.75f * kPi, 0.0f, 8.0f};
    const xVec3 start = xCamPolarToCart(from), goal = xCamPolarToCart(to);
    // The straight way meets the wall's middle plane z = 4 at x = 1.66, inside the wall.
    const float crossing = start.x + (goal.x - start.x) * (start.z - 4.0f) / (start.z - goal.z);
    ASSERT_LT(std::fabs(crossing), 2.0f);

    path.reset(start);
    path.polar_subdivide(from, to);
    path.refresh_dist();
    ASSERT_GT(path.used, 2);
    for (int i = 0; i < path.used; ++i) {
        EXPECT_NEAR(PathTestDistance(path.node(i).loc, player), 8.0f, 0.001f) << i;
        if (i > 0) {
            EXPECT_LE(PathTestDistance(path.node(i).loc, path.node(i - 1).loc), 0.5f) << i;
        }
    }
    EXPECT_NEAR(PathTestDistance(path.node(path.used - 1).loc, goal), 0.0f, 0.001f);
    // The arc of 135 degrees at radius 8, not the 14.8 of the chord.
    EXPECT_NEAR(path.dist, 8.0f * 0.75f * kPi, 0.01f);

    // Half the way in one frame: the camera stands on the arc at 67.5 degrees.
    xVec3 camera{};
    path.traverse(camera, 0.5f, kPathTestFrame);
    EXPECT_NEAR(PathTestDistance(camera, player), 8.0f, 0.01f);
    EXPECT_NEAR(xatan2(camera.x, camera.z), 0.375f * kPi, 0.01f);
    EXPECT_NEAR(path.dist, 4.0f * 0.75f * kPi, 0.01f);
    EXPECT_FLOAT_EQ(path.node(0).loc.x, camera.x);
    // The rest of the way: only the goal is left.
    path.traverse(camera, 1.0f, kPathTestFrame);
    EXPECT_EQ(path.used, 1);
    EXPECT_NEAR(PathTestDistance(camera, goal), 0.0f, 0.001f);
}

TEST_F(xCamSupportPathTest, APolarStepTurnsTheShortWayRound) {
    const xVec3 player{0.0f, 0.0f, 0.0f};
    // From 350 to 10 degrees: 20 degrees across 0, never round through 180.
    const xCamCoordPolar from{player, 350.0f * kDegreesToRadians, 0.0f, 5.0f};
    const xCamCoordPolar to{player, 10.0f * kDegreesToRadians, 0.0f, 5.0f};
    path.reset(xCamPolarToCart(from));
    path.polar_subdivide(from, to);
    path.refresh_dist();
    EXPECT_NEAR(path.dist, 5.0f * 20.0f * kDegreesToRadians, 0.01f);
    for (int i = 0; i < path.used; ++i) EXPECT_GT(path.node(i).loc.z, 4.9f) << i;
}

TEST_F(xCamSupportPathTest, PruningDropsNodesWithinTheMinimumSegmentOfTheOneKeptKeepingTheEnds) {
    Lay({{0, 0, 0}, {0.05f, 0, 0}, {0.09f, 0, 0}, {1, 0, 0}, {1.05f, 0, 0}, {2, 0, 0}, {2.02f, 0, 0}});
    ASSERT_EQ(path.used, 7);
    path.prune(0, path.used - 1);
    const float expected[] = {0.0f, 1.0f, 2.0f, 2.02f};
    ASSERT_EQ(path.used, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(path.node(i).loc.x, expected[i]) << i;
}

TEST_F(xCamSupportPathTest, PruningARangeKeepsTheNodesAfterIt) {
    Lay({{0, 0, 0}, {0.05f, 0, 0}, {1, 0, 0}, {1.01f, 0, 0}, {1.02f, 0, 0}});
    path.prune(0, 2);
    const float expected[] = {0.0f, 1.0f, 1.01f, 1.02f};
    ASSERT_EQ(path.used, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(path.node(i).loc.x, expected[i]) << i;
}

TEST_F(xCamSupportPathTest, SmoothingFlattensAZigzagAndLeavesAStraightRunAndTheEnds) {
    Lay({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}});
    path.smooth(0, path.used - 1);
    EXPECT_FLOAT_EQ(path.node(0).loc.y, 0.0f);
    EXPECT_FLOAT_EQ(path.node(6).loc.y, 0.0f);
    for (int i = 1; i < 6; ++i) {
        EXPECT_GT(path.node(i).loc.y, 0.1f) << i;
        EXPECT_LT(path.node(i).loc.y, 0.9f) << i;
    }

    Lay({{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 0}, {4, 8, 0}});
    path.smooth(0, path.used - 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(path.node(i).loc.x, static_cast<float>(i), 1e-5f) << i;
        EXPECT_NEAR(path.node(i).loc.y, 2.0f * static_cast<float>(i), 1e-5f) << i;
    }
}

TEST_F(xCamSupportPathTest, AFullRingDropsTheNodesAfterTheOldestToMakeRoom) {
    path.reset({0, 0, 0});
    for (int i = 1; i <= 134; ++i) path.polar_subdivide({{static_cast<float>(i), 0, 0}, 0, 0, 0}, {{static_cast<float>(i), 0, 0}, 0, 0, 0});
    ASSERT_EQ(path.used, 128);
    EXPECT_FLOAT_EQ(path.node(0).loc.x, 0.0f);
    EXPECT_FLOAT_EQ(path.node(1).loc.x, 8.0f);
    EXPECT_FLOAT_EQ(path.node(127).loc.x, 134.0f);
}

} // namespace
