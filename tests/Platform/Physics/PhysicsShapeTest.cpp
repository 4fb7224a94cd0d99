/*
 * Pins down how shapes are built, measured and reworked: which sizes are turned away with null and
 * a message, what bounds a placed shape reports, and how shrinking and scaling make new shapes
 * around existing ones. The create calls hand back a reference that the test must drop, through
 * Held at the end of the scope or by hand, because the fixture's TearDown expects no live object
 * and no heap block to remain.
 */
#include "Platform/Physics/PhysicsShape.h"
#include "PhysicsTestSupport.h"

using namespace PhysicsKit;

class PhysicsShapeTest : public PhysicsTest {};

TEST_F(PhysicsShapeTest, ZeroNegativeAndNotANumberSizesAreRefusedWithAMessage) {
    const float nan = std::nanf("");
    EXPECT_EQ(PhysicsShape::createSphere(0.0f), nullptr);
    EXPECT_EQ(PhysicsShape::createSphere(-1.0f), nullptr);
    EXPECT_EQ(PhysicsShape::createSphere(nan), nullptr);
    EXPECT_EQ(PhysicsShape::createBox(Vec3{1, 0, 1}), nullptr);
    EXPECT_EQ(PhysicsShape::createBox(Vec3{1, 1, 1}, -0.1f), nullptr);
    EXPECT_EQ(PhysicsShape::createCapsule(Vec3{}, Vec3{0, 1, 0}, 0.0f), nullptr);
    EXPECT_EQ(PhysicsShape::createCylinder(Vec3{}, Vec3{}, 1.0f), nullptr); // no length
    const Vec3 bad[1] = {{nan, 0, 0}};
    EXPECT_EQ(PhysicsShape::createConvexVertices(bad, 1), nullptr);
    const Vec3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices give valid indices 0 to 2, so index 3 is the first one out of range.
    const uint32_t pastTheEnd[3] = {0, 1, 3};
    EXPECT_EQ(PhysicsShape::createTriangleMesh(corners, 3, pastTheEnd, 1), nullptr);
    Held<PhysicsShape> sphere(PhysicsShape::createSphere(1.0f));
    // A refused change leaves the shape as it was, so the radius read next is still 1.
    EXPECT_FALSE(sphere->setSphereRadius(0.0f));
    EXPECT_EQ(sphere->radius(), 1.0f);
    EXPECT_EQ(PhysicsShape::createScaledMesh(sphere, Vec3{1, 1, 1}), nullptr);
    EXPECT_NE(Captured().find("physics: sphere radius 0 refused"), std::string::npos);
    EXPECT_NE(Captured().find("past the 3 vertices"), std::string::npos);
}

TEST_F(PhysicsShapeTest, BoxesAroundPlacedShapes) {
    struct Case {
        PhysicsShape* shape;
        Vec3 lo, hi;
    } cases[] = {
        {PhysicsShape::createSphere(2.0f), {-2, -2, -2}, {2, 2, 2}},
        {PhysicsShape::createBox(Vec3{1, 2, 3}), {-1, -2, -3}, {1, 2, 3}},
        {PhysicsShape::createCapsule(Vec3{0, -1, 0}, Vec3{0, 1, 0}, 0.5f), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {PhysicsShape::createCapsule(Vec3{2, 0, 0}, Vec3{4, 0, 0}, 0.5f), {1.5f, -0.5f, -0.5f}, {4.5f, 0.5f, 0.5f}},
        {PhysicsShape::createCylinder(Vec3{0, 0, 1}, Vec3{0, 0, 3}, 1.0f), {-1, -1, 1}, {1, 1, 3}},
    };
    // The placement moves along x without turning, so 10 is added to x alone: the sphere's -2 to 2
    // becomes 8 to 12.
    const Transform placed{Quat{}, Vec3{10, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_NE(c.shape, nullptr);
        Vec3 lo, hi;
        c.shape->getAabb(placed, 0.0f, lo, hi);
        EXPECT_NEAR(lo.x, c.lo.x + 10, 0.06f);
        EXPECT_NEAR(lo.y, c.lo.y, 0.06f);
        EXPECT_NEAR(lo.z, c.lo.z, 0.06f);
        EXPECT_NEAR(hi.x, c.hi.x + 10, 0.06f);
        EXPECT_NEAR(hi.y, c.hi.y, 0.06f);
        EXPECT_NEAR(hi.z, c.hi.z, 0.06f);
        // These are raw pointers, so the creator's reference is dropped by hand; the leak counts
        // in TearDown would fail without it.
        c.shape->removeReference();
    }
}

TEST_F(PhysicsShapeTest, ShrinkingPutsAConvexHullsSurfaceBackOnItsVertices) {
    const Vec3 cube[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    Held<PhysicsShape> hull(PhysicsShape::createConvexVertices(cube, 8, 0.25f));
    Held<PhysicsShape> shrunk(hull->shrinkByConvexRadius());
    ASSERT_NE(shrunk.get(), hull.get());
    // The surface lies the radius outside the vertices: the cube's faces move in by 0.25.
    ASSERT_EQ(shrunk->vertexCount(), 8);
    EXPECT_EQ(shrunk->convexRadius(), 0.25f);
    for (int i = 0; i < 8; ++i) {
        // Each coordinate starts at 1 or -1 and moves in by 0.25; the absolute value lets one
        // check serve all eight corners.
        EXPECT_NEAR(std::fabs(shrunk->vertex(i).x), 0.75f, 1e-4f);
        EXPECT_NEAR(std::fabs(shrunk->vertex(i).y), 0.75f, 1e-4f);
        EXPECT_NEAR(std::fabs(shrunk->vertex(i).z), 0.75f, 1e-4f);
    }
    // Inside a list, the list is rebuilt around the shrunk child; a sphere needs nothing.
    Held<PhysicsShape> ball(PhysicsShape::createSphere(1.0f));
    PhysicsShape* children[2] = {hull, ball};
    Held<PhysicsShape> list(PhysicsShape::createList(children, 2));
    Held<PhysicsShape> shrunkList(list->shrinkByConvexRadius());
    ASSERT_NE(shrunkList.get(), list.get());
    EXPECT_EQ(shrunkList->child(1), ball.get());
    // The ball comes back as the same object, yet with a reference of its own: ball and sameBall
    // each drop one.
    Held<PhysicsShape> sameBall(ball->shrinkByConvexRadius());
    EXPECT_EQ(sameBall.get(), ball.get());
    EXPECT_EQ(list->leafShape(1), ball.get());
    EXPECT_EQ(list->leafShape(kInvalidShapeKey), list.get());
}

TEST_F(PhysicsShapeTest, AScaledMeshSharesItsMeshAndScalesItsTriangles) {
    const Vec3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const uint32_t triangle[3] = {0, 2, 1};
    Held<PhysicsShape> mesh(PhysicsShape::createTriangleMesh(corners, 3, triangle, 1));
    Held<PhysicsShape> scaled(PhysicsShape::createScaledMesh(mesh, Vec3{2, 1, 3}));
    EXPECT_EQ(scaled->child(0), mesh.get());
    Vec3 t[3];
    ASSERT_TRUE(scaled->getTriangle(0, t));
    // The order 0, 2, 1 puts corner (0, 0, 1) at t[1], where z becomes 1 * 3, and corner (1, 0, 0)
    // at t[2], where x becomes 1 * 2.
    EXPECT_EQ(t[1].z, 3.0f);
    EXPECT_EQ(t[2].x, 2.0f);
    EXPECT_FALSE(scaled->getTriangle(1, t));
}
