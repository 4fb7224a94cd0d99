#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

#include <cmath>
#include <vector>

using namespace PhysicsKit;

// A fixed world: a wall (box) at z = 10 on layer 1, a fixed sphere at z = 20 on layer 2, and a
// floor mesh of two triangles at y = 0.
class PhysicsQueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        world_ = PhysicsWorld::create(WorldInfo{});
        world_->filter()->disableCollisionsBetween(2, 3);
        wallShape_ = PhysicsShape::createBox(Vec3{5, 5, 0.5f});
        ballShape_ = PhysicsShape::createSphere(1.0f);
        const Vec3 corners[4] = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
        const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        floorShape_ = PhysicsShape::createTriangleMesh(corners, 4, triangles, 2);
        wall_ = Fixed(wallShape_, Vec3{0, 5, 10}, 1);
        ball_ = Fixed(ballShape_, Vec3{0, 5, 20}, 2);
        floor_ = Fixed(floorShape_, Vec3{}, 1);
    }
    void TearDown() override {
        for (PhysicsReferenced* r : std::initializer_list<PhysicsReferenced*>{wall_, ball_, floor_, wallShape_, ballShape_, floorShape_, world_}) {
            r->removeReference();
        }
        PhysicsTest::TearDown();
    }
    PhysicsBody* Fixed(PhysicsShape* shape, const Vec3& at, uint32_t filterInfo) {
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = MotionType::Fixed;
        info.filterInfo = filterInfo;
        PhysicsBody* body = PhysicsBody::create(info);
        world_->addBody(body);
        return body;
    }

    PhysicsWorld* world_ = nullptr;
    PhysicsShape *wallShape_ = nullptr, *ballShape_ = nullptr, *floorShape_ = nullptr;
    PhysicsBody *wall_ = nullptr, *ball_ = nullptr, *floor_ = nullptr;
};

TEST(PhysicsRayClipTest, ARayLeavingTheBoxIsCutBackInsideIt) {
    const Vec3 lo{-1600, -1600, -1600}, hi{1600, 1600, 1600};
    // Along z only: the other axes do not move and do not clip.
    EXPECT_EQ(RayBoxExitParameter(Vec3{}, Vec3{0, 0, 3000}, lo, hi), 1600.0f / 3000.0f);
    const Vec3 end = ClipRayEndToBox(Vec3{}, Vec3{0, 0, 3000}, lo, hi, 0.99f);
    EXPECT_EQ(end.x, 0.0f);
    EXPECT_EQ(end.y, 0.0f);
    EXPECT_NEAR(end.z, 1584.0f, 0.001f);
    // An end exactly on a face is cut too; an end strictly inside is kept.
    EXPECT_NEAR(ClipRayEndToBox(Vec3{}, Vec3{1600, 0, 0}, lo, hi, 0.99f).x, 1584.0f, 0.001f);
    EXPECT_EQ(ClipRayEndToBox(Vec3{}, Vec3{1599, 0, 0}, lo, hi, 0.99f).x, 1599.0f);
    // A start outside is clipped at the face the ray leaves through.
    const Vec3 outside = ClipRayEndToBox(Vec3{-2000, 0, 0}, Vec3{2000, 0, 0}, lo, hi, 1.0f);
    EXPECT_NEAR(outside.x, 1600.0f, 0.001f);
}

TEST_F(PhysicsQueryTest, TheClosestHitIsTheWallAndAllHitsListEveryCrossing) {
    ClosestRayHitCollector closest;
    world_->castRay(RayInput{Vec3{0, 5, 0}, Vec3{0, 5, 30}, 0}, closest);
    ASSERT_TRUE(closest.hasHit());
    EXPECT_EQ(closest.hit().collidable->owner(), wall_);
    EXPECT_NEAR(closest.hit().fraction, 9.5f / 30.0f, 1e-4f);
    EXPECT_NEAR(closest.hit().normal.z, -1.0f, 1e-4f);

    AllRayHitCollector all;
    world_->castRay(RayInput{Vec3{0, 5, 0}, Vec3{0, 5, 30}, 0}, all);
    ASSERT_EQ(all.hitCount(), 2);
    all.sortHits();
    EXPECT_EQ(all.hit(0).collidable->owner(), wall_);
    EXPECT_EQ(all.hit(1).collidable->owner(), ball_);
    EXPECT_NEAR(all.hit(1).fraction, 19.0f / 30.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, TheRaysFilterInfoDecidesWhatItHits) {
    ClosestRayHitCollector hit;
    world_->castRay(RayInput{Vec3{0, 5, 30}, Vec3{0, 5, 0}, 3}, hit); // layer 3 passes the sphere (2)
    ASSERT_TRUE(hit.hasHit());
    EXPECT_EQ(hit.hit().collidable->owner(), wall_);
}

TEST_F(PhysicsQueryTest, AMeshHitCarriesTheTrianglesKey) {
    for (uint32_t expected : {0u, 1u}) {
        // Triangle 0 covers x > z, triangle 1 x < z.
        const float x = expected == 0 ? 10.0f : -10.0f;
        ClosestRayHitCollector hit;
        world_->castRay(RayInput{Vec3{x, 3, 0}, Vec3{x, -3, 0}, 0}, hit);
        ASSERT_TRUE(hit.hasHit());
        EXPECT_EQ(hit.hit().collidable->owner(), floor_);
        EXPECT_EQ(hit.hit().shapeKey, expected);
        Vec3 corners[3];
        ASSERT_TRUE(floorShape_->getTriangle(hit.hit().shapeKey, corners));
        EXPECT_EQ(corners[0].x, -50.0f);
    }
}

TEST_F(PhysicsQueryTest, ZeroLengthAndNotANumberRaysAreRefusedWithAMessage) {
    AllRayHitCollector all;
    world_->castRay(RayInput{Vec3{0, 5, 10}, Vec3{0, 5, 10}, 0}, all);
    world_->castRay(RayInput{Vec3{0, 5, 0}, Vec3{0, std::nanf(""), 10}, 0}, all);
    EXPECT_EQ(all.hitCount(), 0);
    EXPECT_NE(Captured().find("physics: ray of length 0"), std::string::npos);
    EXPECT_NE(Captured().find("physics: ray that is not a number"), std::string::npos);
}

TEST_F(PhysicsQueryTest, ALinearCastStopsWhereTheSphereTouchesTheWall) {
    Held<PhysicsShape> probe(PhysicsShape::createSphere(0.5f));
    PhysicsCollidable sphere(probe, Transform{Quat{}, Vec3{0, 5, 0}}, 0);
    ClosestCdPointCollector hit;
    LinearCastInput input;
    input.to = Vec3{0, 5, 20};
    world_->linearCast(sphere, input, hit);
    ASSERT_TRUE(hit.hasHit());
    EXPECT_EQ(hit.hit().collidableB->owner(), wall_);
    EXPECT_NEAR(hit.hit().distance, 9.0f / 20.0f, 1e-3f); // the sphere's front reaches z = 9.5
    EXPECT_NEAR(hit.hit().normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.hit().position.z, 9.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, ClosestPointsLieOnTheOtherSurfaceWithTheNormalPointingBack) {
    Held<PhysicsShape> probe(PhysicsShape::createSphere(0.5f));
    PhysicsCollidable sphere(probe, Transform{Quat{}, Vec3{0, 5, 8.5f}}, 0); // 0.5 in front of the wall
    AllCdPointCollector points;
    world_->getClosestPoints(sphere, 1.0f, points);
    ASSERT_EQ(points.pointCount(), 1);
    EXPECT_EQ(points.point(0).collidableB->owner(), wall_);
    EXPECT_NEAR(points.point(0).distance, 0.5f, 1e-3f);
    EXPECT_NEAR(points.point(0).normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(points.point(0).position.z, 9.5f, 1e-3f);

    PhysicsCollidable above(probe, Transform{Quat{}, Vec3{10, 0.25f, 0}}, 0); // sunk 0.25 into the floor
    AllCdPointCollector floorPoints;
    world_->getClosestPoints(above, 0.0f, floorPoints);
    ASSERT_GE(floorPoints.pointCount(), 1);
    floorPoints.sortHits();
    EXPECT_EQ(floorPoints.point(0).collidableB->owner(), floor_);
    EXPECT_NEAR(floorPoints.point(0).distance, -0.25f, 1e-3f);
    EXPECT_NEAR(floorPoints.point(0).normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(floorPoints.point(0).shapeKeyB, 0u);
}

// Near the seam between the floor's two triangles the far triangle is found by its edge, and still
// faces straight up: the floor is one flat surface. The distances stay as measured.
TEST_F(PhysicsQueryTest, ClosestPointsOfAFlatMeshFaceUpAcrossItsSeams) {
    Held<PhysicsShape> probe(PhysicsShape::createSphere(1.0f));
    PhysicsCollidable sphere(probe, Transform{Quat{}, Vec3{1, 1.05f, 1.3f}}, 0); // 0.05 above, 0.21 from the seam x = z
    AllCdPointCollector points;
    world_->getClosestPoints(sphere, 0.2f, points);
    ASSERT_EQ(points.pointCount(), 2);
    points.sortHits();
    EXPECT_NEAR(points.point(0).distance, 0.05f, 1e-4f);
    EXPECT_NEAR(points.point(1).distance, std::sqrt(0.045f + 1.05f * 1.05f) - 1.0f, 1e-4f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(points.point(i).normal.y, 1.0f, 1e-6f);
    }
}

// A closest-point query reports only what lies within its tolerance, the floor's far triangle too:
// a sphere 0.05 above the floor at a distance d from its seam is 0.05 from its own triangle and
// sqrt(d^2 + 1.05^2) - 1 from the other one's edge.
TEST_F(PhysicsQueryTest, ClosestPointsLieWithinTheQuerysTolerance) {
    Held<PhysicsShape> probe(PhysicsShape::createSphere(1.0f));
    const auto edge = [](float z) {
        const float fromSeam = (z - 1.0f) / std::sqrt(2.0f);
        return std::sqrt(fromSeam * fromSeam + 1.05f * 1.05f) - 1.0f;
    };
    struct Case {
        float z, tolerance;
        std::vector<float> distances; // nearest first
    } cases[] = {
        {1.3f, 0.1f, {0.05f, edge(1.3f)}}, // the edge at 0.071
        {1.5f, 0.1f, {0.05f}},             // the edge at 0.108
        {1.6f, 0.1f, {0.05f}},             // the edge at 0.132
        {1.6f, 0.2f, {0.05f, edge(1.6f)}},
        {1.6f, 0.04f, {}},
    };
    for (const Case& c : cases) {
        PhysicsCollidable sphere(probe, Transform{Quat{}, Vec3{1, 1.05f, c.z}}, 0);
        AllCdPointCollector points;
        world_->getClosestPoints(sphere, c.tolerance, points);
        ASSERT_EQ(points.pointCount(), static_cast<int>(c.distances.size())) << c.z << " " << c.tolerance;
        points.sortHits();
        for (int i = 0; i < points.pointCount(); ++i) {
            EXPECT_NEAR(points.point(i).distance, c.distances[static_cast<size_t>(i)], 1e-4f) << c.z << " " << c.tolerance;
        }
    }
}

TEST_F(PhysicsQueryTest, PenetrationsListOnlyWhatIsSunkIntoTheProbe) {
    Held<PhysicsShape> probe(PhysicsShape::createSphere(1.5f));
    PhysicsCollidable touching(probe, Transform{Quat{}, Vec3{0, 5, 18.0f}}, 0); // into the ball, 1 from the wall
    AllCdBodyPairCollector pairs;
    world_->getPenetrations(touching, pairs);
    ASSERT_EQ(pairs.pairCount(), 1);
    EXPECT_EQ(pairs.pair(0).b->owner(), ball_);
    EXPECT_EQ(pairs.pair(0).a, &touching);
}

namespace {

/// Keeps the first pair and asks for no more.
class FirstPairCollector : public AllCdBodyPairCollector {
public:
    void addCdBodyPair(const PhysicsCollidable& a, const PhysicsCollidable& b) override {
        AllCdBodyPairCollector::addCdBodyPair(a, b);
        setEarlyOut(true);
    }
};

} // namespace

TEST_F(PhysicsQueryTest, ACollectorThatHasHeardEnoughStopsThePenetrationQuery) {
    Held<PhysicsShape> probe(PhysicsShape::createSphere(6.0f));
    PhysicsCollidable big(probe, Transform{Quat{}, Vec3{0, 5, 15.0f}}, 0); // into the wall, the ball and the floor
    AllCdBodyPairCollector all;
    world_->getPenetrations(big, all);
    ASSERT_EQ(all.pairCount(), 3);
    FirstPairCollector first;
    world_->getPenetrations(big, first);
    EXPECT_EQ(first.pairCount(), 1);
    EXPECT_TRUE(first.earlyOut());
    world_->getPenetrations(big, first);
    EXPECT_EQ(first.pairCount(), 1) << "a collector that stopped hears nothing more";
    first.reset();
    EXPECT_FALSE(first.earlyOut());
    world_->getPenetrations(big, first);
    EXPECT_EQ(first.pairCount(), 1);
}

// One body at a time beside the probe, away from the fixed world; whether the body is listed follows
// from the shapes' geometry alone: deep inside, sunk a little across a face, or clear of the surface
// while inside the probe's box (a turned box's corner, a rounded edge, a capsule's cap).
TEST_F(PhysicsQueryTest, PenetrationsFollowTheSurfacesForEveryProbeShape) {
    enum Probe { TurnedBox, RoundedBox, Ball, Capsule, SmallBall };
    struct Case {
        const char* what;
        Probe probe;
        bool boxBody; // else a sphere
        float size;   // the sphere's radius or the box's half extent
        Vec3 offset;  // from the probe's origin
        bool listed;
    };
    const Case cases[] = {
        {"sphere at a turned box's centre", TurnedBox, false, 0.2f, {0, 0, 0}, true},
        {"tiny sphere at a turned box's centre", TurnedBox, false, 0.005f, {0, 0, 0}, true},
        {"sphere sunk 0.1 across the top face", TurnedBox, false, 0.2f, {0, 2.1f, 0}, true},
        {"sphere 0.1 above the top face", TurnedBox, false, 0.2f, {0, 2.3f, 0}, false},
        {"sphere 0.275 off a turned side, inside the box's bounds", TurnedBox, false, 0.2f, {2.0f, 0, 1.5f}, false},
        {"sphere sunk 0.01 into a rounded corner", RoundedBox, false, 0.2f, {1.9f, 1.9f, 1.9f}, true},
        {"sphere 0.08 off a rounded corner, its centre in the sharp box", RoundedBox, false, 0.2f, {1.95f, 1.95f, 1.95f}, false},
        {"sphere inside a ball", Ball, false, 0.2f, {0, 1.5f, 0}, true},
        {"sphere 0.05 off a ball", Ball, false, 0.2f, {0, 2.25f, 0}, false},
        {"box inside a ball", Ball, true, 0.3f, {0, 0, 0}, true},
        {"sphere at a capsule's end", Capsule, false, 0.2f, {0, 3.5f, 0}, true},
        {"sphere 0.145 off a capsule's cap", Capsule, false, 0.2f, {0.9f, 4.0f, 0}, false},
        {"small ball inside a big box", SmallBall, true, 3.0f, {0.5f, 0.5f, 0.5f}, true},
    };
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f); // 45 degrees about y
    Held<PhysicsShape> turnedBox(PhysicsShape::createBox(Vec3{2, 2, 2}, 0.0f)), roundedBox(PhysicsShape::createBox(Vec3{2, 2, 2}, 0.5f)),
        ball(PhysicsShape::createSphere(2.0f)), capsule(PhysicsShape::createCapsule(Vec3{}, Vec3{0, 3, 0}, 1.0f)),
        smallBall(PhysicsShape::createSphere(0.2f));
    PhysicsShape* const probes[] = {turnedBox, roundedBox, ball, capsule, smallBall};
    const Vec3 origin{100, 5, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Quat turn = k.probe == TurnedBox ? Quat{0, s, 0, c} : Quat{};
        PhysicsCollidable probe(probes[k.probe], Transform{turn, origin}, 0);
        Held<PhysicsShape> shape(k.boxBody ? PhysicsShape::createBox(Vec3{k.size, k.size, k.size}) : PhysicsShape::createSphere(k.size));
        PhysicsBody* body = Fixed(shape, Vec3{origin.x + k.offset.x, origin.y + k.offset.y, origin.z + k.offset.z}, 1);
        AllCdBodyPairCollector pairs;
        world_->getPenetrations(probe, pairs);
        EXPECT_EQ(pairs.pairCount(), k.listed ? 1 : 0);
        world_->removeBody(body);
        body->removeReference();
    }
}

TEST_F(PhysicsQueryTest, QueriesSeePhantomsToo) {
    Held<PhysicsPhantom> trigger(PhysicsPhantom::createAabb(Vec3{-1, 4, 4}, Vec3{1, 6, 5}, 0));
    trigger->addProperty(7777, 1);
    world_->addPhantom(trigger);
    AllRayHitCollector all;
    world_->castRay(RayInput{Vec3{0, 5, 0}, Vec3{0, 5, 30}, 0}, all);
    all.sortHits();
    ASSERT_EQ(all.hitCount(), 3);
    EXPECT_EQ(all.hit(0).collidable->owner(), trigger.get());
    EXPECT_EQ(all.hit(0).collidable->owner()->getProperty(7777), 1u);
    world_->removePhantom(trigger);
}
