// A swarm's steering: a control per child, re-entered when set again, disabled children skipped,
// and never more children steered than its arrays hold.
#include "Engine/Game/zNPCSwarmSteering.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "TestSupport.h"

namespace {

/// A swarm that claims more children than a steering holds; every child is the same body.
class ManyChildren : public zNPCBase {
public:
    int GetNumberOfChildren() override { return 100; }
    zNPCEntity* GetChild(int) const override { return child; }
    zNPCEntity* child = nullptr;
};

class CountingControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl*) override { ++enters; }
    void Exit() override { ++exits; }
    void CalculateAcc(xVec3* acc, float) override { *acc = {1.0f, 0.0f, 0.0f}; }
    int enters = 0;
    int exits = 0;
};

class zNPCSwarmSteeringTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &frame;
        body.enabled = true;
        swarm.child = &body;
        steering.owner = &swarm;
    }
    void TearDown() override {
        body.frame = nullptr;
        EngineTest::TearDown();
    }
    xEntFrame frame{};
    zNPCEntity body;
    ManyChildren swarm;
    zNPCSwarmSteering steering;
};

TEST_F(zNPCSwarmSteeringTest, SteersAtMostItsArraysAndReentersTheSameControl) {
    CountingControl control;
    control.gravityEnabled = false;
    zNPCSteeringControl* controls[] = {&control};
    steering.SetControls(controls, 1);
    steering.SetControls(controls, 1);
    EXPECT_EQ(control.exits, 1);
    EXPECT_EQ(control.enters, 2);
    steering.SnapTurnSpring(); // 100 children claimed, 64 springs
    steering.ApplySteering(0.5f);
    EXPECT_EQ(steering.steeringNeedsUpdate, 1);
    EXPECT_FLOAT_EQ(steering.wantedVels[0].x, 0.5f);
    EXPECT_EQ(steering.wantedVels[1].x, 0.0f); // no control for child 1
    body.enabled = false;
    steering.ApplySteering(0.5f);
    EXPECT_EQ(steering.steeringNeedsUpdate, 0);
    steering.RemoveControls(controls, 1);
    EXPECT_EQ(steering.curControls[0], nullptr);
}

} // namespace
