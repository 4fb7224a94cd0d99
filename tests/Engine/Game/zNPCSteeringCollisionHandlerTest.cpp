// The steering collision handler's wall-net planes: at most four per solver call, the collided
// flag for a wall the body moves against, and a body that slides along such a wall without
// passing it.
#include "Engine/Game/zNPCSteeringCollisionHandler.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "TestSupport.h"

namespace {

class zNPCSteeringCollisionHandlerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        body.frame = &frame;
        npc.npcEntity = &body;
        handler.npc = &npc;
    }
    void TearDown() override {
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        EngineTest::TearDown();
    }
    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSteeringCollisionHandler handler;
    Physics::CharacterProxySolver solver;
};

TEST_F(zNPCSteeringCollisionHandlerTest, AtMostFourPlanesAndTheCollidedFlag) {
    frame.vel = {2.0f, 0.0f, 0.0f};
    const xVec3 along{0.0f, 0.0f, 1.0f};
    const xVec3 against{-1.0f, 0.0f, 0.0f};
    handler.AddEdgeToSimplexInput(along, 1.0f, 0.0f, solver);
    EXPECT_FALSE(handler.collidedWithWallnetEdge);
    handler.AddEdgeToSimplexInput(against, 0.5f, 0.0f, solver);
    EXPECT_TRUE(handler.collidedWithWallnetEdge);
    for (int i = 0; i < 4; ++i) handler.AddEdgeToSimplexInput(along, 2.0f, 0.0f, solver);
    EXPECT_EQ(handler.currentNumberOfUserEdgesAdded, 4);
    ASSERT_EQ(solver.PlaneCount(), 4);
    EXPECT_EQ(solver.Plane(1).priority, -1);
    EXPECT_EQ(solver.Plane(1).dynamicFriction, 1.0f);
}

TEST_F(zNPCSteeringCollisionHandlerTest, SlidesAlongTheNetWallWithoutLeaving) {
    frame.vel = {2.0f, 0.0f, 1.0f};
    handler.AddEdgeToSimplexInput({-1.0f, 0.0f, 0.0f}, 0.5f, 0.0f, solver); // the net's wall at x = 0.5
    Physics::ProxyStep step;
    step.velocity = {2.0f, 0.0f, 1.0f};
    step.deltaTime = 1.0f;
    const Physics::ProxyStepResult result = solver.Integrate(step);
    EXPECT_LE(result.position.x, 0.5f + 1e-4f);
    EXPECT_NEAR(result.position.z, 1.0f, 1e-3f);
}

TEST_F(zNPCSteeringCollisionHandlerTest, ASolverWithoutRoomTakesWhatFits) {
    Physics::SurfacePlane filler;
    filler.normal = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < Physics::CharacterProxySolver::kMaxExtraPlanes - 2; ++i) solver.AppendExtraPlane(filler);
    for (int i = 0; i < 4; ++i) handler.AddEdgeToSimplexInput({1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, solver);
    EXPECT_EQ(handler.currentNumberOfUserEdgesAdded, 2);
    EXPECT_EQ(solver.PlaneCount(), Physics::CharacterProxySolver::kMaxExtraPlanes);
}

} // namespace
