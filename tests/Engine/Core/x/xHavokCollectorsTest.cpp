/*
 * Checks the collectors that receive contact points from physics queries, and the function that
 * builds a triangle around a contact. Several tests feed hand-made points straight to addCdPoint,
 * where order, distance and body properties are under control; one runs real closest-point queries
 * between a sphere and a box or a mesh. The collectors differ in what they keep: distinct triggers
 * apart from ordinary contacts, the closest point alone, or a bounded list of triangles.
 */
#include "Engine/Core/x/xHavokCollectors.h"

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsTestSupport.h"

#include <cfloat>

using namespace PhysicsKit;

namespace {

// The bodies made here are never added to world_, which serves only to run pair queries between
// collidables handed to it.
class xHavokCollectorsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        world_ = PhysicsWorld::create(WorldInfo{});
        box_ = PhysicsShape::createBox(Vec3{1, 1, 1}, 0.0f);
    }
    void TearDown() override {
        box_->removeReference();
        world_->removeReference();
        PhysicsTest::TearDown();
    }
    // The caller owns the creation reference of the returned body; the tests wrap it in Held.
    PhysicsBody* FixedBody(PhysicsShape* shape, const Vec3& at) {
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = MotionType::Fixed;
        return PhysicsBody::create(info);
    }
    // The body goes in as the second collidable and the first is null, so a collector has to
    // recognise the object by the second. x tells otherwise equal points apart.
    static CdPoint PointOn(const PhysicsBody* body, float distance, float x = 0.0f) {
        return CdPoint{Vec3{x, 1, 0}, Vec3{0, 1, 0}, distance, nullptr, &body->collidable(), kInvalidShapeKey};
    }

    PhysicsWorld* world_ = nullptr;
    PhysicsShape* box_ = nullptr;
};

TEST_F(xHavokCollectorsTest, TriggersAndInactiveBodyPartsAreIdentifiedOthersBecomeContacts) {
    struct Case {
        const char* what;
        int trigger, activePart, activeOverride; // -1: no such property
        bool identified;
    };
    // An override counts only beside a part property: part 0 with override 1 is an ordinary
    // contact, part 1 with override 0 is identified, and override 0 by itself changes nothing.
    const Case cases[] = {
        {"plain body", -1, -1, -1, false},       {"trigger", 1, -1, -1, true},
        {"active part", -1, 1, -1, false},       {"inactive part", -1, 0, -1, true},
        {"override active", -1, 0, 1, false},    {"override inactive", -1, 1, 0, true},
        {"override without part", -1, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held<PhysicsBody> body(FixedBody(box_, Vec3{}));
        // Tested against zero because a property that is present with value 0 and an absent one
        // are different cases.
        if (c.trigger >= 0) body->addProperty(kBodyPropertyTrigger, static_cast<uint64_t>(c.trigger));
        if (c.activePart >= 0) body->addProperty(kBodyPropertyActivePart, static_cast<uint64_t>(c.activePart));
        if (c.activeOverride >= 0) body->addProperty(kBodyPropertyActivePartOverride, static_cast<uint64_t>(c.activeOverride));
        TriggerIdentifyingPointCollector collector;
        EXPECT_EQ(collector.earlyOutDistance, FLT_MAX); // the largest real, 3.40282e+38
        collector.addCdPoint(PointOn(body, -0.25f));
        // A point goes to one side only: an identified object is listed and adds no point, while
        // another body adds a point and no object.
        EXPECT_EQ(collector.m_objectsWeHit.size(), c.identified ? 1 : 0);
        EXPECT_EQ(collector.pointCount(), c.identified ? 0 : 1);
    }
}

TEST_F(xHavokCollectorsTest, ATriggerTouchedTwiceIsListedOnceWithItsFirstContact) {
    Held<PhysicsBody> trigger(FixedBody(box_, Vec3{}));
    trigger->addProperty(kBodyPropertyTrigger, 1);
    Held<PhysicsBody> other(FixedBody(box_, Vec3{5, 0, 0}));
    other->addProperty(kBodyPropertyTrigger, 1);
    TriggerIdentifyingPointCollector collector;
    collector.addCdPoint(PointOn(trigger, -0.25f, 1.0f));
    collector.addCdPoint(PointOn(other, 0.5f, 4.0f));
    // Touches the first trigger again, and deeper. The list keeps its -0.25 contact all the same,
    // so the first contact wins, not the closest.
    collector.addCdPoint(PointOn(trigger, -0.75f, 2.0f));
    ASSERT_EQ(collector.m_objectsWeHit.size(), 2);
    // Objects and contacts run in parallel: entry i of one belongs to entry i of the other.
    ASSERT_EQ(collector.m_contacts.size(), 2);
    EXPECT_EQ(collector.m_objectsWeHit[0], trigger.get());
    EXPECT_EQ(collector.m_objectsWeHit[1], other.get());
    EXPECT_EQ(collector.m_contacts[0].position.x, 1.0f);
    EXPECT_EQ(collector.m_contacts[0].separatingNormal.y, 1.0f);
    // The fourth component of the normal carries the distance.
    EXPECT_EQ(collector.m_contacts[0].separatingNormal.w, -0.25f);
    EXPECT_EQ(collector.m_contacts[1].position.x, 4.0f);
    // Triggers do not count as hits, even when two are listed.
    EXPECT_FALSE(collector.hasHit());
}

TEST_F(xHavokCollectorsTest, TheClosestPointIsKeptAndTheEarlyOutDistanceNeverDrops) {
    Held<PhysicsBody> body(FixedBody(box_, Vec3{}));
    ClosestPointCollector collector;
    EXPECT_EQ(collector.closest, FLT_MAX);
    // 0.5 is taken first, -0.2 replaces it and 0.3 is passed over. x is ten times the distance, so
    // the kept position, -2, shows which point won.
    for (float d : {0.5f, -0.2f, 0.3f}) {
        collector.addCdPoint(PointOn(body, d, d * 10.0f));
    }
    EXPECT_EQ(collector.closest, -0.2f);
    EXPECT_EQ(collector.position.x, -2.0f);
    EXPECT_EQ(collector.normal.y, 1.0f);
    EXPECT_EQ(collector.normal.w, -0.2f);
    EXPECT_EQ(collector.earlyOutDistance, FLT_MAX); // the largest real, 3.40282e+38
}

TEST(xHavokContactTriangleTest, AnUpwardContactGivesAnEquilateralTriangleOfRadiusTwoAroundIt) {
    // Normal along y: y is solved from the plane, z and x take the offsets (0, 2), (-1.732, -1) and
    // (1.732, -1); the corners already wind counter-clockwise around +y.
    xVec4 v[3];
    // The normal has length 5, so it need not be a unit vector: the plane 5y = 10 still gives y =
    // 2 for each corner.
    xHavok_SynthesiseContactTriangle(Vec3{1, 2, 3}, Vec3{0, 5, 0}, v);
    const float expected[3][3] = {{3, 2, 3}, {0, 2, 3 - 1.732f}, {0, 2, 3 + 1.732f}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(v[c].x, expected[c][0]);
        EXPECT_FLOAT_EQ(v[c].y, expected[c][1]);
        EXPECT_FLOAT_EQ(v[c].z, expected[c][2]);
    }
}

TEST(xHavokContactTriangleTest, CornersLieInTheContactPlaneAndWindAroundTheNormalForEveryDirection) {
    const float h = 0.70710678f;
    // Includes negative axes and normals with two or three equally large components, where
    // choosing the coordinate to solve for, or the winding, is least obvious.
    const Vec3 normals[] = {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {h, h, 0}, {h, 0, -h}, {0.6f, -0.8f, 0}, {0.57735f, 0.57735f, 0.57735f}};
    const Vec3 p{4, -1, 2};
    for (const Vec3& n : normals) {
        SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z);
        xVec4 v[3];
        xHavok_SynthesiseContactTriangle(p, n, v);
        // The plane's offset, which each corner must share: for the normal (0, -1, 0) and this
        // point it is 1.
        const float e = n.x * p.x + n.y * p.y + n.z * p.z;
        for (const xVec4& c : v) {
            EXPECT_NEAR(n.x * c.x + n.y * c.y + n.z * c.z, e, 1e-4f);
        }
        const float a[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
        const float b[3] = {v[2].x - v[1].x, v[2].y - v[1].y, v[2].z - v[1].z};
        // The cross product of two successive edges, dotted with the normal. It is positive when
        // the corners wind counter-clockwise seen from the normal's tip, and zero for a collapsed
        // triangle, so that fails too.
        const float winding = (a[1] * b[2] - a[2] * b[1]) * n.x + (a[2] * b[0] - a[0] * b[2]) * n.y + (a[0] * b[1] - a[1] * b[0]) * n.z;
        EXPECT_GT(winding, 0.0f);
    }
}

TEST_F(xHavokCollectorsTest, AProbeOnABoxAndOnAMeshCollectsTheirTriangles) {
    Held<PhysicsBody> block(FixedBody(box_, Vec3{0, -1, 0})); // top face at y = 0
    // Wound so that the face points up: (0, 0, 4) cross (4, 0, 0) is (0, 16, 0).
    const Vec3 corners[3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}};
    const uint32_t indices[3] = {0, 1, 2};
    Held<PhysicsShape> mesh(PhysicsShape::createTriangleMesh(corners, 3, indices, 1));
    Held<PhysicsBody> floor(FixedBody(mesh, Vec3{10, 0, 0}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    Transform above;

    // The sphere's lowest point is at 0.4 - 0.5 = -0.1, which is the distance expected from the
    // box top.
    above.translation = Vec3{0, 0.4f, 0};
    const PhysicsCollidable onBlock(ball, above, 0);
    TrianglePointCollector blockCollector;
    world_->getClosestPointsPair(onBlock, block->collidable(), 0.0f, blockCollector);
    ASSERT_EQ(blockCollector.m_triangles.size(), 1);
    const CollectedTriangle& made = blockCollector.m_triangles[0];
    EXPECT_EQ(made.index, 0);
    EXPECT_NEAR(made.dist, -0.1f, 1e-3f);
    // A box has no triangles of its own to report, so the corners are only required to lie in its
    // top face.
    for (const xVec4& c : made.verts) {
        EXPECT_NEAR(c.y, 0.0f, 1e-3f);
    }

    // In the mesh's own space this is (1, 1) in x and z, inside the triangle, whose long edge is x
    // + z = 4.
    above.translation = Vec3{11, 0.4f, 1};
    const PhysicsCollidable onFloor(ball, above, 0);
    TrianglePointCollector floorCollector;
    world_->getClosestPointsPair(onFloor, floor->collidable(), 0.0f, floorCollector);
    ASSERT_EQ(floorCollector.m_triangles.size(), 1);
    const CollectedTriangle& touched = floorCollector.m_triangles[0];
    EXPECT_EQ(touched.index, 0);
    // Corner 1 is (0, 0, 4) in the mesh; the body's offset of 10 makes it (10, 0, 4).
    EXPECT_EQ(touched.verts[1].x, 10.0f); // in world space
    EXPECT_EQ(touched.verts[1].z, 4.0f);
}

TEST_F(xHavokCollectorsTest, TheTriangleListStopsAtTwoHundredFiftySixWhilePointsGoOn) {
    Held<PhysicsBody> block(FixedBody(box_, Vec3{}));
    TrianglePointCollector collector;
    // Identical points are not merged here as repeated triggers are: the first 256 each add a
    // triangle, and the last 44 are only counted.
    for (int i = 0; i < 300; ++i) {
        collector.addCdPoint(PointOn(block, -0.01f));
    }
    EXPECT_EQ(collector.m_triangles.size(), 256);
    EXPECT_EQ(collector.pointCount(), 300);
}

} // namespace
