/*
 * Follows rigid bodies through the world's life: creation, adding and removing, stepping, the
 * scene exit, and building from a blob's physics data. Updates move nothing until
 * xHavok_BSPVisibilityChecked has been called. xHavok_DeleteAndCreate puts an empty world in place
 * and turns stepping off again, so each scene needs that call anew. A created body belongs to its
 * caller until xHavok_AddToSimWorld takes over the reference.
 */
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/HavokPrimObj.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/Physics/PhysicsDataContainer.h"
#include "Source/Engine/System/Globals.h"
#include "TestSupport.h"
#include "tools/PhysicsDataWriter.h"

#include <cmath>
#include <cstring>

namespace {

using PhysicsKit::PhysicsBody;
using PhysicsKit::Vec3;

class xHavokWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        sphere_ = PhysicsKit::PhysicsShape::createSphere(0.5f);
    }
    void TearDown() override {
        sphere_->removeReference();
        // Drops the bodies a test left in the world and turns stepping off while the kit is still
        // running.
        xHavok_DeleteAndCreate();
        Physics::HavokShutdown();
        // Some tests switch the physics trace on in the shared harness, so it is reset here to
        // keep it out of later tests.
        Host::GetHarness().SetTraces(0);
        EngineTest::TearDown();
    }
    // A dynamic ball at the height, in the world (the world holds the only reference).
    PhysicsBody* Ball(float y, int owner = 0) {
        PhysicsKit::BodyInfo info;
        info.shape = sphere_;
        info.position = {0.0f, y, 0.0f};
        PhysicsBody* body = xHavok_CreateRigidBody(info, owner);
        // No removeReference follows, because adding takes over the reference from creation.
        // Releasing it here as well would take away the one the world relies on.
        xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
        return body;
    }
    PhysicsKit::PhysicsShape* sphere_ = nullptr;
};

TEST_F(xHavokWorldTest, NothingMovesBeforeTheFirstVisibilityCheckAndTheNextStepMovesIt) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Physics));
    PhysicsBody* ball = Ball(10.0f);
    xHavok_UpdateSimWorld(1.0f / 60.0f);
    EXPECT_EQ(ball->position().y, 10.0f);
    EXPECT_FALSE(xHavok_IsStepping());
    // The second call changes nothing; the next test shows that the trace reports stepping only
    // once for the pair.
    xHavok_BSPVisibilityChecked();
    xHavok_BSPVisibilityChecked();
    Globals::updateFrameNumber = 7;
    xHavok_UpdateSimWorld(1.0f / 60.0f);
    EXPECT_LT(ball->position().y, 10.0f);
    // The physics trace is on during this step, yet nothing is captured here: trace lines go to
    // standard output, which the next test reads instead.
    EXPECT_EQ(Captured(), "");
}

TEST_F(xHavokWorldTest, TheTraceShowsSteppingOnceAndEveryStep) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Physics));
    Ball(10.0f);
    xHavok_BSPVisibilityChecked();
    xHavok_BSPVisibilityChecked();
    Globals::updateFrameNumber = 7;
    xHavok_UpdateSimWorld(1.0f / 60.0f);
    xHavok_DeleteAndCreate();
    const std::string out = testing::internal::GetCapturedStdout();
    // The frame number comes from Globals::updateFrameNumber, and dt is the float nearest 1/60
    // printed to nine significant digits. The last line comes from the new world. Turning stepping
    // off prints nothing.
    EXPECT_EQ(out, "physics stepping on\nphysics step 7 dt=0.0166666675 bodies 1 awake 1\nphysics world gravity 0 -9.8 0 box 1600\n");
}

TEST_F(xHavokWorldTest, ASceneExitLeavesAnEmptyWorldWithTheSameBoxAndNoStepping) {
    Ball(1.0f);
    xHavok_BSPVisibilityChecked();
    xHavok_DeleteAndCreate();
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), 0);
    EXPECT_FALSE(xHavok_IsStepping());
    xVec4 min{}, max{};
    // The requested size has no effect: reading it back still gives the 1600 box.
    xHavok_SetWorldSize({-5, -5, -5, 0}, {5, 5, 5, 0});
    xHavok_GetWorldSize(min, max);
    EXPECT_EQ(min.x, -1600.0f);
    EXPECT_EQ(min.y, -1600.0f);
    EXPECT_EQ(max.z, 1600.0f);
    EXPECT_EQ(max.w, 0.0f);
    EXPECT_EQ(xHavok_GetGravity().y, -9.8f);
}

TEST_F(xHavokWorldTest, TheKitKeepsTheShapeCacheAcrossScenesAndAUnitSphereProbeWithEveryWorld) {
    CHavokShapeBuilder* shapes = CHavokShapeBuilder::GetInstance();
    ASSERT_NE(shapes, nullptr) << "made with the kit";
    ASSERT_NE(xHavok_UnitSphereProbe().pRigidBody, nullptr) << "made with the world";
    // Asking for the sphere at twice its size adds one entry to the cache, which gives the scene
    // exit below something to empty.
    ASSERT_NE(shapes->getShape(sphere_, xVec4{2.0f, 2.0f, 2.0f, 0.0f}), nullptr);
    EXPECT_EQ(shapes->scaledShapeCount(), 1);
    xHavok_DeleteAndCreate();
    EXPECT_EQ(CHavokShapeBuilder::GetInstance(), shapes) << "the cache outlives the scene";
    EXPECT_EQ(shapes->groupCount(), 0) << "emptied at the scene exit";
    EXPECT_EQ(shapes->scaledShapeCount(), 0);
    EXPECT_NE(xHavok_UnitSphereProbe().pRigidBody, nullptr) << "made again with the new world";
}

TEST_F(xHavokWorldTest, PropertyOneHoldsTheOwnerKindSignExtendedAndOwner0ReadsAsNotGiven) {
    // The owner is a 32-bit int widened with its sign, so 0x80000002 gains an upper half of ones
    // while 0x10 stays as it is. Owner 0 is stored as 0x80000000, widened the same way.
    EXPECT_EQ(Ball(0.0f, 0)->getProperty(1), 0xFFFFFFFF80000000ull);
    EXPECT_EQ(Ball(3.0f, 0x10)->getProperty(1), 0x10ull);
    EXPECT_EQ(Ball(6.0f, static_cast<int>(0x80000002u))->getProperty(1), 0xFFFFFFFF80000002ull);
    // This form is given no owner and stores the same value as owner 0. The body never enters the
    // world, so the test has to release it.
    PhysicsBody* made = xHavok_CreateRigidBody(sphere_, PhysicsKit::MotionType::Dynamic, 2.0f, 0.3f, 0.1f, 4, -1.0f, 0.25f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getProperty(1), 0xFFFFFFFF80000000ull);
    EXPECT_EQ(made->filterInfo(), 4u);
    EXPECT_EQ(made->mass(), 2.0f);
    made->removeReference();
}

TEST_F(xHavokWorldTest, AddingTakesTheCallersReferenceOnceAndNonMembersAreSilentNoOps) {
    PhysicsKit::BodyInfo info;
    info.shape = sphere_;
    PhysicsBody* body = xHavok_CreateRigidBody(info, 0);
    // The extra reference keeps the body alive after its removal. Adding leaves the count at 2
    // because the world takes over the creator's reference, and removing drops that one, leaving
    // 1.
    body->addReference(); // the test's own
    xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
    EXPECT_EQ(body->referenceCount(), 2);
    xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
    EXPECT_EQ(body->referenceCount(), 2) << "already in the world: the caller keeps its reference";
    EXPECT_TRUE(xHavok_InSimWorld(body));
    xHavok_RemoveFromSimWorld(body);
    EXPECT_FALSE(xHavok_InSimWorld(body));
    EXPECT_EQ(body->referenceCount(), 1);
    // Not in the world, or null: nothing happens and nothing is said.
    xHavok_RemoveFromSimWorld(body);
    // The casts choose between the body and the system overloads, which a bare nullptr could not
    // do.
    xHavok_RemoveFromSimWorld(static_cast<PhysicsBody*>(nullptr));
    xHavok_RemoveFromSimWorld(static_cast<const PhysicsKit::PhysicsSystem*>(nullptr));
    // The body is out of the world by now, so the velocity is not applied; it is still 0 when
    // checked below.
    xHavok_SetVelocity(body, {1, 0, 0});
    xHavok_ApplyLinearImpulse(nullptr, {1, 0, 0});
    xHavok_UpdateRigidBodyMotion(nullptr, {}, {}, 0.1f);
    xHavok_SetCollisionFilterInfo(body, 5);
    EXPECT_FALSE(xHavok_InSimWorld(nullptr));
    Vec3 v{9, 9, 9};
    // Null outputs are accepted. The nines in v show that a false result leaves the output as it
    // was.
    EXPECT_FALSE(xHavok_GetRigidBodyDynamicData(body, nullptr, &v, nullptr));
    EXPECT_EQ(v.x, 9.0f);
    EXPECT_EQ(body->linearVelocity().x, 0.0f);
    EXPECT_EQ(Captured(), "");
    body->removeReference();
}

TEST_F(xHavokWorldTest, ASystemWithoutBodiesCountsAsOutOfTheWorld) {
    PhysicsKit::PhysicsSystem* system = PhysicsKit::PhysicsSystem::create();
    xHavok_AddToSimWorld(system);
    xHavok_RemoveFromSimWorld(system);
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), 0);
    system->removeReference();
}

TEST_F(xHavokWorldTest, AKeyframedBodyStopsAtTimeZeroAndRefusesAPoseThatIsNotANumber) {
    PhysicsKit::BodyInfo info;
    info.shape = sphere_;
    info.motionType = PhysicsKit::MotionType::Keyframed;
    PhysicsBody* body = xHavok_CreateRigidBody(info, 0);
    xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
    // The velocity is the one that reaches the target in the given time: 1 / 0.5 = 2. The world is
    // not stepped in this test, so the body stays at the origin for every call.
    xHavok_UpdateRigidBodyMotion(body, {1, 0, 0}, {}, 0.5f);
    EXPECT_EQ(body->linearVelocity().x, 2.0f);
    xHavok_UpdateRigidBodyMotion(body, {5, 0, 0}, {}, -1.0f);
    EXPECT_EQ(body->linearVelocity().x, 2.0f) << "a negative time does nothing";
    // A time of zero stops the body instead of dividing by it.
    xHavok_UpdateRigidBodyMotion(body, {1, 0, 0}, {}, 0.0f);
    EXPECT_EQ(body->linearVelocity().x, 0.0f);
    xHavok_UpdateRigidBodyMotion(body, {NAN, 0, 0}, {}, 0.5f);
    EXPECT_EQ(body->linearVelocity().x, 0.0f);
    EXPECT_NE(Captured().find("not a number"), std::string::npos);
}

// The same scene, built and stepped twice, ends with bit-identical positions.
TEST_F(xHavokWorldTest, OneSceneSteppedTwiceGivesBitIdenticalPositions) {
    auto run = [this] {
        // Each run starts from an empty world, so the second inherits neither bodies nor stepping
        // from the first.
        xHavok_DeleteAndCreate();
        for (int i = 0; i < 8; ++i) {
            PhysicsKit::BodyInfo info;
            info.shape = sphere_;
            // The balls start 1.1 apart in height, more than their diameter of 1, so none overlap.
            // The small sideways offsets make them strike each other off centre as they pile up.
            info.position = {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)};
            xHavok_AddToSimWorld(xHavok_CreateRigidBody(info, 0), PhysicsKit::Activation::Activate);
        }
        PhysicsKit::BodyInfo ground;
        ground.shape = PhysicsKit::PhysicsShape::createBox({10, 0.5f, 10});
        ground.position = {0, -0.5f, 0};
        ground.motionType = PhysicsKit::MotionType::Fixed;
        xHavok_AddToSimWorld(xHavok_CreateRigidBody(ground, 0), PhysicsKit::Activation::Activate);
        // The body keeps its own hold on the shape, so the reference from createBox can go once
        // the body is made.
        ground.shape->removeReference();
        // The new world starts with stepping off. Without this call nothing would move and the two
        // hashes would agree trivially.
        xHavok_BSPVisibilityChecked();
        for (int frame = 0; frame < 240; ++frame) xHavok_UpdateSimWorld(1.0f / 60.0f);
        uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < xHavok_GetWorld()->bodyCount(); ++i) {
            const Vec3 p = xHavok_GetWorld()->body(i)->position();
            uint32_t bits[3];
            // Hashing the raw bits makes a difference in the last bit of any coordinate count.
            // Bodies are taken in the world's order, so that order has to repeat as well.
            std::memcpy(bits, &p, sizeof bits);
            for (uint32_t b : bits) hash = (hash ^ b) * 1099511628211ull;
        }
        return hash;
    };
    const uint64_t first = run();
    EXPECT_EQ(run(), first);
}

TEST_F(xHavokWorldTest, ABlobsPhysicsDataIsBuiltOnceIntoAFixedMeshBodyAndReleasedWithTheBlob) {
    PhysicsTool::PhysicsDescription d;
    d.layer = 1;
    d.shapes.emplace_back();
    PhysicsTool::Shape& mesh = d.shapes[0];
    mesh.kind = Physics::PhysicsShapeKind::TriangleMesh;
    // Four corners of a flat 2 by 2 quad at y = 0. The index order makes both triangles face up:
    // for {0, 2, 1} the edges are (0, 0, 2) and (2, 0, 0), and their cross product has y = 2 * 2 =
    // 4.
    mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    mesh.triangles = {{{0, 2, 1}, 0, 0}, {{1, 2, 3}, 1, 0}};
    d.systems.emplace_back();
    d.systems[0].bodies.emplace_back();
    d.systems[0].bodies[0].motion = Physics::PhysicsMotion::Fixed;
    const std::vector<unsigned char> blob = PhysicsTool::WritePhysicsBlobHead(d);
    const hkRootLevelContainer* first = nullptr;
    const hkRootLevelContainer* second = nullptr;
    int layer = 0;
    xHavok_LoadPhysicsData(blob.data(), &first, &layer);
    // Loading the same blob again returns the container already built. Containers are looked up by
    // the blob's address, so the blob must not move while its container is in use.
    xHavok_LoadPhysicsData(blob.data(), &second, &layer);
    ASSERT_NE(first, nullptr) << Captured();
    EXPECT_EQ(second, first);
    ASSERT_EQ(first->systems.size(), 1);
    const PhysicsBody* body = first->systems[0]->body(0);
    EXPECT_EQ(body->motionType(), PhysicsKit::MotionType::Fixed);
    // The layer sits in the low five bits of the filter word, hence the mask.
    EXPECT_EQ(body->filterInfo() & 31u, 1u);
    EXPECT_EQ(body->shape()->triangleCount(), 2);
    // A ball dropped on it comes to rest on top.
    xHavok_AddToSimWorld(first->systems[0]);
    PhysicsBody* ball = Ball(2.0f);
    // Layer 4 meets the floor's layer 1, as the landing below shows.
    ball->setFilterInfo(4);
    xHavok_BSPVisibilityChecked();
    // This is 2 seconds. The fall of 1.5 from y = 2 takes about 0.55 of them and the rest lets the
    // ball settle, with its centre one radius, 0.5, above the floor.
    for (int frame = 0; frame < 120; ++frame) xHavok_UpdateSimWorld(1.0f / 60.0f);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    // Releasing also takes the container's body out of the world, so only the ball is left. The
    // first and second pointers must not be used after this.
    Physics::ReleasePhysicsContainer(first);
    EXPECT_EQ(Physics::FindPhysicsContainer(blob.data()), nullptr);
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), 1);
}

} // namespace
