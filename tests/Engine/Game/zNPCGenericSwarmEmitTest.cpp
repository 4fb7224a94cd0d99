// A swarm that emits its members toward a move point of the level, or any way without one.
#include "Engine/Game/zNPCGenericSwarm.h"

#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kSwarmEmitPoint = 0x91;
constexpr float kSwarmEmitPi = 3.14159265f;

class zNPCGenericSwarmEmitTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // A move point 10 units east of the swarm's placed position.
        ASSERT_TRUE(LoadRecords({{kSwarmEmitPoint, "MovePoint", 1, "f32 10 0 0\n  u16 1 1\n  f32 0 0\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  u32 0 0", "", {}, ""}}));
        // A fixed seed makes the random directions the same on every run.
        SwarmTest::Seed(99);
    }
    void TearDown() override {
        rig_.Free();
        LogicTest::TearDown();
    }
    SwarmRig rig_;
};

// The move point lies due east, so a member's at.x is the cosine of its angle away from the
// target. The second half names a point that does not exist, and then the directions are no longer
// held to the cone.
TEST_F(zNPCGenericSwarmEmitTest, MembersFaceWithinFourteenPointFourDegreesOfTheMovePointOrAnyWayWithoutOne) {
    rig_.SpawnData(kSwarmEmitPoint);
    rig_.Make(32, 100.0f, zNPCGenericSwarm::kSpawnSwarmEmit);
    zNPCGenericSwarm& s = rig_.swarm;
    // 0.08 * pi is 14.4 degrees, whose cosine is about 0.969; the small subtraction allows for
    // float rounding.
    const float leastDot = std::cos(0.08f * kSwarmEmitPi) - 1e-5f;
    float widest = 1.0f;
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(s.SpawnNewMember());
        const xMat4x3& m = s.entities[i]->frame->mat;
        EXPECT_GE(m.at.x, leastDot) << i;
        EXPECT_EQ(m.at.y, 0.0f);
        EXPECT_EQ(m.pos.x, 0.0f) << "at the placed position";
        widest = std::min(widest, m.at.x);
    }
    // Half the permitted angle, 7.2 degrees: at least one of the 32 members must stray further
    // than this.
    EXPECT_LT(widest, std::cos(0.04f * kSwarmEmitPi)) << "spread, not all straight east";
    rig_.Free();
    rig_.SpawnData(uint64_t{0x1234}); // names nothing
    rig_.Make(32, 100.0f, zNPCGenericSwarm::kSpawnSwarmEmit);
    bool west = false;
    for (int i = 0; i < 32; ++i) {
        s.SpawnNewMember();
        // Below -0.5 means more than 120 degrees away from east, far outside the cone.
        west = west || s.entities[i]->frame->mat.at.x < -0.5f;
    }
    EXPECT_TRUE(west) << "any direction without a move point";
}

} // namespace
