/*
 * Tests the cache that turns a master shape and a scale into a scaled shape. A request has its
 * scale quantised first, then finds or makes the shape in the group kept for that master, so
 * nearly equal scales share one object. The cache holds references of its own, and collectGarbage
 * and Release show which shapes outlive it. The fixture owns one reference each to a box and a
 * triangle mesh, which serve as masters.
 */
#include "Engine/Core/x/CHavokShapeBuilder.h"

#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsTestSupport.h"

#include <cmath>

using namespace PhysicsKit;

namespace {

class CHavokShapeBuilderTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The first creation call returns null and only the second hands back the builder, so both
        // are needed. TearDown destroys the instance so that the next test starts from the same
        // state.
        ASSERT_EQ(hkCreateCHavokShapeBuilder(), nullptr);
        builder_ = hkCreateCHavokShapeBuilder();
        ASSERT_NE(builder_, nullptr);
        box_ = PhysicsShape::createBox(Vec3{1, 2, 3});
        const Vec3 corners[3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}};
        const uint32_t indices[3] = {0, 1, 2};
        mesh_ = PhysicsShape::createTriangleMesh(corners, 3, indices, 1);
    }
    void TearDown() override {
        box_->removeReference();
        mesh_->removeReference();
        CHavokShapeBuilder::DestroyInstance();
        PhysicsTest::TearDown();
    }
    static xVec4 Scale(float x, float y = 1.0f, float z = 1.0f) { return xVec4{x, y, z, 0.0f}; }

    CHavokShapeBuilder* builder_ = nullptr;
    PhysicsShape* box_ = nullptr;
    PhysicsShape* mesh_ = nullptr;
};

TEST_F(CHavokShapeBuilderTest, ScalesAreQuantisedDownToHundredthsAndAtLeastOneHundredth) {
    const struct {
        // Scales are cut down, not rounded to nearest: 2.009 gives 2.00 and 0.015 gives 0.01. Zero
        // and negative values are raised to 0.01.
        float in, out;
    } cases[] = {{2.004f, 2.00f}, {2.009f, 2.00f}, {2.011f, 2.01f}, {-3.0f, 0.01f}, {0.0f, 0.01f}, {0.015f, 0.01f}};
    for (const auto& c : cases) {
        const xVec4 q = CHavokShapeBuilder_QuantiseScale(Scale(c.in));
        EXPECT_NEAR(q.x, c.out, 1e-5f) << c.in;
        EXPECT_EQ(q.w, 0.0f);
    }
}

TEST_F(CHavokShapeBuilderTest, NearlyEqualScalesShareOneShapeAndANewStepGetsANewOne) {
    PhysicsShape* a = builder_->getShape(box_, Scale(2.004f));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, box_);
    // Both 2.004 and 2.009 quantise to 2.00 and so name the same cache entry, while 2.011 becomes
    // 2.01 and gets its own.
    EXPECT_EQ(builder_->getShape(box_, Scale(2.009f)), a);
    PhysicsShape* b = builder_->getShape(box_, Scale(2.011f));
    EXPECT_NE(b, a);
    EXPECT_NEAR(a->halfExtents().x, 2.0f, 1e-5f);
    EXPECT_NEAR(b->halfExtents().x, 2.01f, 1e-5f);
    EXPECT_NEAR(b->halfExtents().z, 3.0f, 1e-5f);
    // A negative component becomes 0.01.
    PhysicsShape* thin = builder_->getShape(box_, Scale(-3.0f));
    EXPECT_NEAR(thin->halfExtents().x, 0.01f, 1e-6f);
    EXPECT_EQ(builder_->groupCount(), 1);
    // One entry each for x scales of 2.00, 2.01 and 0.01, all in the single group of box_.
    EXPECT_EQ(builder_->scaledShapeCount(), 3);
}

TEST_F(CHavokShapeBuilderTest, AnUnscaledCollisionTreeIsItsOwnCopyButAnUnscaledBoxIsCopied) {
    // A mesh at scale 1 is handed back as the master itself, whereas a box always gets a separate
    // object, even at scale 1.
    EXPECT_EQ(builder_->getShape(mesh_, Scale(1.0f)), mesh_);
    PhysicsShape* box = builder_->getShape(box_, Scale(1.0f));
    EXPECT_NE(box, box_);
    EXPECT_EQ(box->type(), ShapeType::Box);
    PhysicsShape* bigMesh = builder_->getShape(mesh_, Scale(2.0f, 1.0f, 3.0f));
    ASSERT_NE(bigMesh, nullptr);
    Vec3 corners[3];
    ASSERT_TRUE(bigMesh->getTriangle(0, corners));
    // Each corner is scaled axis by axis: z = 4 times 3 is 12, and x = 4 times 2 is 8.
    EXPECT_NEAR(corners[1].z, 12.0f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 8.0f, 1e-4f);
}

TEST_F(CHavokShapeBuilderTest, SpheresCapsulesAndCylindersScaleTheirRadiusByTheLargestAxis) {
    Held<PhysicsShape> sphere(PhysicsShape::createSphere(0.5f));
    // A radius has no axis of its own, so the largest component scales it: 0.5 * 3 = 1.5. End
    // points still scale per axis, as the capsule's y = 1 times 2 shows.
    EXPECT_NEAR(builder_->getShape(sphere, Scale(2.0f, 3.0f, 1.0f))->radius(), 1.5f, 1e-5f);
    Held<PhysicsShape> capsule(PhysicsShape::createCapsule(Vec3{0, 1, 0}, Vec3{0, -1, 0}, 0.25f));
    PhysicsShape* longCapsule = builder_->getShape(capsule, Scale(4.0f, 2.0f, 1.0f));
    EXPECT_NEAR(longCapsule->radius(), 1.0f, 1e-5f);
    EXPECT_NEAR(longCapsule->vertexA().y, 2.0f, 1e-5f);
    Held<PhysicsShape> cylinder(PhysicsShape::createCylinder(Vec3{1, 0, 0}, Vec3{-1, 0, 0}, 0.5f));
    // The largest component counts even when it lies along the cylinder's own axis: x = 3 both
    // lengthens the cylinder and takes the radius from 0.5 to 1.5.
    PhysicsShape* wide = builder_->getShape(cylinder, Scale(3.0f, 1.0f, 2.0f));
    EXPECT_NEAR(wide->radius(), 1.5f, 1e-5f);
    EXPECT_NEAR(wide->vertexB().x, -3.0f, 1e-5f);
}

TEST_F(CHavokShapeBuilderTest, GarbageCollectionFreesWhatOnlyTheCacheHolds) {
    PhysicsShape* kept = builder_->getShape(box_, Scale(2.0f));
    builder_->getShape(box_, Scale(3.0f));
    // The extra reference is what saves this shape. The one scaled by 3 is held by the cache
    // alone, so collecting frees exactly one object.
    kept->addReference(); // a body holds this one
    const uint32_t before = PhysicsReferenced::LiveObjects();
    builder_->collectGarbage(0);
    EXPECT_EQ(PhysicsReferenced::LiveObjects(), before - 1);
    EXPECT_EQ(builder_->scaledShapeCount(), 1);
    EXPECT_EQ(builder_->getShape(box_, Scale(2.0f)), kept);
    // With the outside reference gone the cache is again the sole holder, and the next collection
    // frees the shape.
    kept->removeReference();
    builder_->collectGarbage(0);
    EXPECT_EQ(builder_->scaledShapeCount(), 0);
    EXPECT_EQ(builder_->groupCount(), 1); // the master is still held by its owner
}

TEST_F(CHavokShapeBuilderTest, ReleaseForgetsEveryGroupAndFreesWhatNobodyElseHolds) {
    Held<PhysicsShape> master(PhysicsShape::createSphere(1.0f));
    builder_->getShape(master, Scale(2.0f));
    builder_->getShape(mesh_, Scale(1.0f));
    PhysicsShape* used = builder_->getShape(box_, Scale(2.0f));
    used->addReference();
    builder_->Release();
    EXPECT_EQ(builder_->groupCount(), 0);
    // The unscaled mesh was cached as itself, so Release must give back the builder's references
    // to it and leave just the fixture's.
    EXPECT_EQ(mesh_->referenceCount(), 1);
    EXPECT_EQ(used->referenceCount(), 1); // its user's
    used->removeReference();
}

TEST_F(CHavokShapeBuilderTest, AScaleThatIsNotANumberIsReportedAndGivesNoShape) {
    // No shape is made or cached for a NaN component, so callers must be ready for a null result.
    EXPECT_EQ(builder_->getShape(box_, Scale(std::nanf(""))), nullptr);
    EXPECT_EQ(builder_->scaledShapeCount(), 0);
    EXPECT_NE(Captured().find("CHavokShapeBuilder"), std::string::npos);
}

} // namespace
