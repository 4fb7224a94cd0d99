// The steering collision handler: the floor's conveyor velocity and killing surfaces, and the
// wall-net planes: at most four per solver call, the collided flag for a wall the body moves
// against, and a body that slides along such a wall without passing it.
#include "Engine/Game/zNPCSteeringCollisionHandler.h"

#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <vector>

namespace {

// Drives the collision handler with a real proxy solver and checks what reaches the solver, the
// body and its NPC. The base fixture links frame, body, NPC and handler by bare pointers, so a
// test only sets the frame's velocity and offers wall planes. The floor fixture adds kit bodies
// whose user data leads to an entity and from there to its surface record. Contacts built from
// those bodies go through the constraint callback, which leaves a floor velocity on the body and,
// for a killing surface, a damage record on the NPC.
class zNPCSteeringCollisionHandlerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        body.frame = &frame;
        npc.npcEntity = &body;
        handler.npc = &npc;
    }
    // The links point at members of the fixture, so they are cut before the engine's own teardown
    // runs.
    void TearDown() override {
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        EngineTest::TearDown();
    }
    /// Notes the damage its body is given.
    class DamageNoter : public zNPCBase {
    public:
        // Stores a copy, so the record can still be read after the handler's call has returned.
        void GiveNPCDamage(xEnt*, const zCombatDamageInfo& info) override { damage.push_back(info); }
        std::vector<zCombatDamageInfo> damage;
    };
    xEntFrame frame{};
    zNPCEntity body;
    DamageNoter npc;
    zNPCSteeringCollisionHandler handler;
    Physics::CharacterProxySolver solver;
};

TEST_F(zNPCSteeringCollisionHandlerTest, AtMostFourPlanesAndTheCollidedFlag) {
    frame.vel = {2.0f, 0.0f, 0.0f};
    const xVec3 along{0.0f, 0.0f, 1.0f};
    const xVec3 against{-1.0f, 0.0f, 0.0f};
    // The dot product with the velocity (2, 0, 0) is 0 here, so the body does not move against
    // this wall; for the next plane it is -2, which raises the flag.
    handler.AddEdgeToSimplexInput(along, 1.0f, 0.0f, solver);
    EXPECT_FALSE(handler.collidedWithWallnetEdge);
    handler.AddEdgeToSimplexInput(against, 0.5f, 0.0f, solver);
    EXPECT_TRUE(handler.collidedWithWallnetEdge);
    // Two planes are in already, so only two of these four are taken and the count stops at 4.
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
    // Unhindered, the body would end at x = 2, z = 1 after one second; the wall holds x at 0.5
    // while z keeps its full way.
    const Physics::ProxyStepResult result = solver.Integrate(step);
    EXPECT_LE(result.position.x, 0.5f + 1e-4f);
    EXPECT_NEAR(result.position.z, 1.0f, 1e-3f);
}

TEST_F(zNPCSteeringCollisionHandlerTest, ASolverWithoutRoomTakesWhatFits) {
    Physics::SurfacePlane filler;
    filler.normal = {0.0f, 1.0f, 0.0f};
    // Leaves room for exactly two planes, so the solver runs out before the handler's own limit of
    // four. The handler's count must rise only for planes the solver took.
    for (int i = 0; i < Physics::CharacterProxySolver::kMaxExtraPlanes - 2; ++i) solver.AppendExtraPlane(filler);
    for (int i = 0; i < 4; ++i) handler.AddEdgeToSimplexInput({1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, solver);
    EXPECT_EQ(handler.currentNumberOfUserEdgesAdded, 2);
    EXPECT_EQ(solver.PlaneCount(), Physics::CharacterProxySolver::kMaxExtraPlanes);
}

/// A body whose proxy touches two fixed kit bodies: a conveyor floor and a slope.
class zNPCSteeringFloorTest : public zNPCSteeringCollisionHandlerTest {
protected:
    void SetUp() override {
        zNPCSteeringCollisionHandlerTest::SetUp();
        body.owner = &npc;
        for (Ground* g : {&conveyor_, &slope_}) {
            kit_.Track(g->physics);
            g->body = &kit_.Give(g->physics, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Fixed, false, 0.0f);
            // A contact names only collidables, so this address is the handler's way from a body
            // to its entity and surface.
            g->body->setUserData(reinterpret_cast<uintptr_t>(&g->ent));
            g->ent.baseFlags = kBaseIsEntity;
            // The entity points at the fixture's record, so a test can change the surface later
            // and the next callback sees it.
            g->ent.pSurface = reinterpret_cast<const SurfaceGamePlay*>(&g->surface);
        }
        conveyor_.surface.SurfaceVelocityMagnitude = 2.0f;
        conveyor_.surface.SurfaceVelocityDirection[0] = 1.0f;
        slope_.surface.SurfaceVelocityMagnitude = 5.0f;
        slope_.surface.SurfaceVelocityDirection[2] = 1.0f;
        kit_.Track(proxyPhysics_);
        proxy_ = &kit_.Give(proxyPhysics_, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Keyframed, false, 0.0f);
        proxy_->setUserData(reinterpret_cast<uintptr_t>(&body));
    }
    void TearDown() override {
        // Released while the entities and the body, whose addresses the kit bodies carry, still
        // exist.
        kit_.Release();
        body.owner = nullptr;
        zNPCSteeringCollisionHandlerTest::TearDown();
    }
    struct Ground {
        Zozu::SurfaceGamePlay surface{};
        xEnt ent;
        xHavokPhysicsObject physics;
        PhysicsKit::PhysicsBody* body = nullptr;
    };
    /// A contact of the body's proxy (side A) with the ground (side B).
    PhysicsKit::CdPoint On(const Ground& g, float ny) const {
        PhysicsKit::CdPoint p{};
        // A slope with ny = 0.8 gets z = 0.6, which makes a unit normal: 0.64 + 0.36 = 1.
        p.normal = {0.0f, ny, ny < 1.0f ? 0.6f : 0.0f};
        p.collidableA = &proxy_->collidable();
        p.collidableB = &g.body->collidable();
        return p;
    }
    KitBodies kit_;
    Ground conveyor_, slope_;
    xHavokPhysicsObject proxyPhysics_;
    PhysicsKit::PhysicsBody* proxy_ = nullptr;
};

TEST_F(zNPCSteeringFloorTest, TheMostUpwardContactCarriesTheBodyAndAKillingSurfaceKills) {
    // The slope comes first and is faster (5 against 2), so neither order nor speed can explain
    // the conveyor's win, only its steeper normal.
    const PhysicsKit::CdPoint points[2] = {On(slope_, 0.8f), On(conveyor_, 1.0f)};
    handler.processConstraintsCallback(nullptr, points, 2, solver);
    EXPECT_FLOAT_EQ(body.floorVelocity.x, 2.0f) << "the conveyor, not the slope";
    EXPECT_FLOAT_EQ(body.floorVelocity.z, 0.0f);
    EXPECT_TRUE(npc.damage.empty());

    // An amount of 1 yields damage of at least 1e38: it acts as a switch for death, not as a
    // number of points.
    conveyor_.surface.InstantDamageAmount = 1.0f;
    handler.processConstraintsCallback(nullptr, points, 2, solver);
    ASSERT_EQ(npc.damage.size(), 1u);
    EXPECT_EQ(npc.damage[0].source, eHitSourceSURFACE);
    EXPECT_GE(npc.damage[0].damage, 1e38f);

    // The conveyor still kills, but this normal points down, so the contact is no floor: the old
    // floor velocity is cleared and no second damage record appears.
    const PhysicsKit::CdPoint wall = On(conveyor_, -0.5f);
    handler.processConstraintsCallback(nullptr, &wall, 1, solver);
    EXPECT_FLOAT_EQ(body.floorVelocity.x, 0.0f) << "no floor: the body stands still";
    EXPECT_EQ(npc.damage.size(), 1u);
}

} // namespace
