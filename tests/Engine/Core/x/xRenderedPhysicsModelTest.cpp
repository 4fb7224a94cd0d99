/*
 * Takes RenderedPhysicsModel through set-up, switching its body out of the simulation world and
 * back, and destruction, with the physics kit running but no render model loaded. The fixture
 * supplies the kit, a nearly empty asset and one model. Ownership is followed through the body
 * pointer, its reference count, the world's body count and the number of live physics objects, so
 * that a leaked body shows up as a count that fails to return. Reports are checked by searching
 * the captured output.
 */
#include "Engine/Core/x/xRenderedPhysicsModel.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Schema/RenderedPhysicsModelAsset.h"
#include "Platform/Physics/PhysicsShape.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <cstring>

namespace {

// No model is loaded, so every model falls back to the missing-model stand-in, which is not loaded
// either: the bodies are the default sphere and no model is drawn.
class xRenderedPhysicsModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kit_.Start();
        // Fields not set below stay zero, so a test that passes this asset relies only on its
        // height of 2 and its mass of 2.5.
        std::memset(&asset_, 0, sizeof asset_);
        asset_.pos[1] = 2.0f;
        asset_.mass = 2.5f;
    }
    void TearDown() override {
        // The model gives up its body while the kit still stands, so this must come before the
        // kit's release. Some tests have already destroyed the model or never set it up, so
        // Destroy has to accept a model without a body.
        rpm_.Destroy();
        kit_.Release();
        EngineTest::TearDown();
    }

    KitBodies kit_;
    Zozu::RenderedPhysicsModelAsset asset_;
    RenderedPhysicsModel rpm_;
};

TEST_F(xRenderedPhysicsModelTest, AModelWithoutCollisionGetsTheDefaultSphereBody) {
    // A null first argument is no failure: set-up still returns true and makes a body at the
    // position passed in.
    ASSERT_TRUE(rpm_.Setup(nullptr, xVec3{1, 2, 3}, xVec3{0, 0, 0}, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    const PhysicsKit::PhysicsBody* b = rpm_.physicsRigidBody;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shape()->type(), PhysicsKit::ShapeType::Sphere);
    EXPECT_FLOAT_EQ(b->shape()->radius(), 1.0f);
    EXPECT_FLOAT_EQ(b->mass(), 1.0f);
    EXPECT_FLOAT_EQ(b->friction(), 1.0f);
    EXPECT_FLOAT_EQ(b->restitution(), 0.0f);
    EXPECT_FLOAT_EQ(b->linearDamping(), 0.1f);
    EXPECT_FLOAT_EQ(b->angularDamping(), 0.05f);
    EXPECT_FLOAT_EQ(b->maxLinearVelocity(), 100.0f);
    EXPECT_FLOAT_EQ(b->maxAngularVelocity(), 10.0f);
    EXPECT_EQ(b->motionType(), PhysicsKit::MotionType::Dynamic);
    EXPECT_EQ(b->quality(), PhysicsKit::MotionQuality::Moving);
    EXPECT_EQ(b->filterInfo(), 13u);
    EXPECT_TRUE(xHavok_InSimWorld(b));
    EXPECT_EQ(rpm_.renderModel, nullptr);
    EXPECT_NE(Captured().find("MissingModel_ModelReference"), std::string::npos) << Captured();
    // The sphere sits centred on the body, so the centre equals the set-up position.
    const xVec3 c = rpm_.GetCenter();
    EXPECT_NEAR(c.x, 1.0f, 1e-5f);
    EXPECT_NEAR(c.y, 2.0f, 1e-5f);
    EXPECT_NEAR(c.z, 3.0f, 1e-5f);
}

TEST_F(xRenderedPhysicsModelTest, TheAssetsMassAndTheSetupInfoOverrideTheDefaults) {
    ASSERT_TRUE(rpm_.Setup(&asset_, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    // The asset's 2.5 replaces the default mass of 1 seen in the test above.
    EXPECT_FLOAT_EQ(rpm_.physicsRigidBody->mass(), 2.5f);
    EXPECT_FLOAT_EQ(rpm_.GetPhysicsPosition().y, 2.0f);
    // In order: mass, friction, linear damping and greatest linear velocity, as the checks below
    // show. The info's mass of 3 also wins over the asset's 2.5.
    const RenderedPhysicsModel::rpmHavokSetupInfo info{3.0f, 0.25f, 0.5f, 40.0f};
    // Set up again without a Destroy in between. The model has to let go of its first body itself,
    // and a body pointer taken before this call must not be used after it.
    ASSERT_TRUE(rpm_.Setup(&asset_, &info, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    const PhysicsKit::PhysicsBody* b = rpm_.physicsRigidBody;
    EXPECT_FLOAT_EQ(b->mass(), 3.0f);
    EXPECT_FLOAT_EQ(b->friction(), 0.25f);
    EXPECT_FLOAT_EQ(b->linearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(b->maxLinearVelocity(), 40.0f);
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), 1); // the first body left with the second set-up
}

TEST_F(xRenderedPhysicsModelTest, PhysicsOffTwiceKeepsOneReferenceAndOnBringsTheSameBodyBack) {
    ASSERT_TRUE(rpm_.Setup(&asset_, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    PhysicsKit::PhysicsBody* b = rpm_.physicsRigidBody;
    rpm_.PhysicsOff();
    rpm_.PhysicsOff();
    EXPECT_FALSE(xHavok_InSimWorld(b));
    // The one reference left is the model's own. If the second call released again, the count
    // would reach 0 and the body would be gone before PhysicsOn could put it back.
    EXPECT_EQ(b->referenceCount(), 1);
    rpm_.PhysicsOn();
    EXPECT_TRUE(xHavok_InSimWorld(b));
    EXPECT_EQ(rpm_.physicsRigidBody, b);
}

TEST_F(xRenderedPhysicsModelTest, DestroyReleasesABodyNeverAdded) {
    // Taken before set-up as a baseline, since the kit may hold live objects of its own; only the
    // return to this number matters, not its value.
    const uint32_t live = PhysicsKit::PhysicsReferenced::LiveObjects();
    // Passing false makes the body without adding it to the world, so Destroy cannot count on
    // removal from the world to free it.
    ASSERT_TRUE(rpm_.Setup(&asset_, 0, 0, false, World::ModelInstanceArticle::eDontCastShadow));
    EXPECT_FALSE(xHavok_InSimWorld(rpm_.physicsRigidBody));
    rpm_.Destroy();
    EXPECT_EQ(rpm_.physicsRigidBody, nullptr);
    EXPECT_EQ(PhysicsKit::PhysicsReferenced::LiveObjects(), live);
}

// When the program ends the physics kit stops while the level's objects stand: every model still
// holding a body gives it back, in the world or not, and a later Destroy finds nothing to release.
TEST_F(xRenderedPhysicsModelTest, ReleasingAllBodiesFreesEveryModelsBody) {
    const uint32_t live = PhysicsKit::PhysicsReferenced::LiveObjects();
    RenderedPhysicsModel second, third;
    ASSERT_TRUE(rpm_.Setup(&asset_, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    ASSERT_TRUE(second.Setup(&asset_, 0, 0, false, World::ModelInstanceArticle::eDontCastShadow));
    ASSERT_TRUE(third.Setup(&asset_, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    // A model destroyed beforehand must no longer be among those ReleaseAllBodies visits, or its
    // body would be released twice.
    third.Destroy();
    RenderedPhysicsModel::ReleaseAllBodies();
    EXPECT_EQ(rpm_.physicsRigidBody, nullptr);
    EXPECT_EQ(second.physicsRigidBody, nullptr);
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), 0);
    // The world's count cannot show the second model's body, which was never added; the live count
    // proves that it was freed too.
    EXPECT_EQ(PhysicsKit::PhysicsReferenced::LiveObjects(), live);
    second.Destroy();
}

// A model that names a prototype but comes without the blob holding its record cannot be checked:
// its body is made, nothing is drawn, and the model is reported.
TEST_F(xRenderedPhysicsModelTest, AModelWithoutItsRecordGetsItsBodyAndIsNotDrawn) {
    World::ModelInstanceAsset model;
    std::memset(&model, 0, sizeof model);
    // The non-zero ID is what makes the model name a prototype; the cleared rest leaves it without
    // a record. The report prints the ID as 16 hex digits.
    model.modelPrototypeID = 0x0000000600000250ull;
    PhysicsKit::BodyInfo info;
    // This Setup takes its body description ready-made, so the info has to be filled with defaults
    // first.
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, nullptr, xVec3{0, 0, 0}, xVec3{0, 0, 0});
    ASSERT_TRUE(rpm_.Setup(&model, info, 0, 0, true, World::ModelInstanceArticle::eDontCastShadow));
    EXPECT_NE(rpm_.physicsRigidBody, nullptr);
    EXPECT_EQ(rpm_.renderModel, nullptr);
    EXPECT_NE(Captured().find("the model of 0x0000000600000250 comes without its record; it is not drawn"), std::string::npos) << Captured();
}

// The model is never set up here, so its body pointer is null throughout. Each call has to return
// without touching a body, and the two position getters answer with zeros.
TEST_F(xRenderedPhysicsModelTest, WithoutABodyTheAccessorsReportAndTheCentreIsTheOrigin) {
    const xVec3 c = rpm_.GetCenter();
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 0.0f);
    EXPECT_EQ(rpm_.GetPhysicsPosition().y, 0.0f);
    rpm_.SetMotionFixed();
    rpm_.PhysicsOff();
    // RenderOn has no render model to show either; the test asks only that the call returns, and
    // expects no particular report from it.
    rpm_.RenderOn();
    EXPECT_NE(Captured().find("RenderedPhysicsModel::GetPhysicsPosition: no body"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("RenderedPhysicsModel::SetMotionFixed: no body"), std::string::npos) << Captured();
}

} // namespace
