#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace PhysicsKit;

namespace {

constexpr float kGroundFrame = 1.0f / 60.0f;
constexpr float kGroundGravity = -9.8f;
constexpr float kGroundKeep = 0.05f;
// A player's capsule: its lower sphere's centre lies 0.57 above the proxy's position.
constexpr float kGroundSphereHeight = 0.57f;
constexpr float kGroundSphereRadius = 0.53f;

// A square grid of cells of side 1 around the origin, two triangles a cell, through the origin; it
// rises `degrees` along +x, and `degreesBeyond` along +x on the side x > 0.
PhysicsShape* GroundGrid(int cells, float degrees, float degreesBeyond) {
    const float slope = std::tan(degrees * 3.14159265f / 180.0f);
    const float slopeBeyond = std::tan(degreesBeyond * 3.14159265f / 180.0f);
    std::vector<Vec3> vertices;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float px = static_cast<float>(x) - cells / 2.0f;
            vertices.push_back({px, px * (px > 0.0f ? slopeBeyond : slope), static_cast<float>(z) - cells / 2.0f});
        }
    }
    std::vector<uint32_t> indices;
    const uint32_t row = static_cast<uint32_t>(cells) + 1;
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    return PhysicsShape::createTriangleMesh(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                            static_cast<int>(indices.size() / 3));
}

Vec3 GroundUnit(const Vec3& v) { return v * (1.0f / std::sqrt(Dot(v, v))); }

} // namespace

// A world without gravity of its own (the walker brings its own, as a player does); the proxy is a
// player's capsule keeping 0.05 from every surface.
class PhysicsProxyGroundTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        WorldInfo info;
        info.gravity = Vec3{};
        world_ = PhysicsWorld::create(info);
        capsule_ = PhysicsShape::createCapsule({0, kGroundSphereHeight, 0}, {0, 1.11f, 0}, kGroundSphereRadius);
    }
    void TearDown() override {
        TearDownWalk();
        capsule_->removeReference();
        world_->removeReference();
        collectors_.reset();
        PhysicsTest::TearDown();
    }

    // Takes the walker and its floor away.
    void TearDownWalk() {
        if (proxy_ != nullptr) {
            world_->removePhantom(proxy_->shapePhantom());
            proxy_->removeReference();
            proxy_ = nullptr;
        }
        if (floor_ != nullptr) {
            world_->removeBody(floor_);
            floor_->removeReference();
            floor_ = nullptr;
        }
    }
    void Floor(PhysicsShape* shape, const Vec3& at = Vec3{}) {
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = MotionType::Fixed;
        floor_ = PhysicsBody::create(info);
        shape->removeReference();
        world_->addBody(floor_);
    }
    void Walker(const Vec3& at) {
        PhysicsPhantom* phantom = PhysicsPhantom::createShape(capsule_, Transform{Quat{}, at}, 13);
        world_->addPhantom(phantom);
        CharacterProxyInfo info;
        info.shapePhantom = phantom;
        info.position = at;
        info.keepDistance = kGroundKeep;
        info.maxSlopeCosine = 0.7071068f;
        info.mass = 90.0f;
        info.strength = 40000.0f;
        proxy_ = PhysicsCharacterProxy::create(info);
        phantom->removeReference();
    }
    // One frame as a player takes it: the wanted speed along the floor (the heading without its share
    // along the floor's normal), gravity added to what the proxy kept of its velocity along that
    // normal; the collectors start empty.
    void Step(const Vec3& heading, float speed, const Vec3& floorNormal) {
        const Vec3 previous = proxy_->getLinearVelocity();
        const Vec3 along = GroundUnit(heading - floorNormal * Physics::Dot(heading, floorNormal));
        const Vec3 kept = floorNormal * Physics::Dot(previous, floorNormal);
        proxy_->setLinearVelocity(along * speed + kept + Vec3{0, kGroundGravity * kGroundFrame, 0});
        collectors_->cast.reset();
        collectors_->start.reset();
        proxy_->integrateWithCollectors(ProxyStepInput{kGroundFrame, 1.0f / kGroundFrame}, world_->gravity(), collectors_->cast,
                                        collectors_->start);
    }
    bool Supported() const { return proxy_->checkSupport(Vec3{0, -1, 0}).state != Physics::SupportState::Unsupported; }
    // Whether the start points after the step hold a floor contact within the keep distance.
    bool StartPointsHoldTheFloor() const {
        const AllCdPointCollector& start = collectors_->start;
        for (int i = 0; i < start.pointCount(); ++i) {
            const CdPoint& p = start.point(i);
            if (p.normal.y > 0.7f && p.distance <= kGroundKeep + 1e-3f) {
                return true;
            }
        }
        return false;
    }

    struct Collectors {
        AllCdPointCollector cast, start;
    };
    PhysicsWorld* world_ = nullptr;
    PhysicsShape* capsule_ = nullptr;
    PhysicsBody* floor_ = nullptr;
    PhysicsCharacterProxy* proxy_ = nullptr;
    // Their storage is the layer's, so they go before the layer stops.
    std::optional<Collectors> collectors_{std::in_place};
};

// Walking at run speed (and faster) over a mesh floor, flat or sloped, in directions that cross the
// triangles' edges, the proxy keeps its floor every frame and rides at the keep distance.
TEST_F(PhysicsProxyGroundTest, AWalkerKeepsItsGroundEveryFrame) {
    struct Case {
        float slopeDegrees;
        float speed;
        float headingDegrees;
    };
    const Case cases[] = {
        {0, 4.4f, 0}, {0, 4.4f, 30}, {0, 8.0f, 63}, {10, 4.4f, 0}, {10, 4.4f, 180}, {10, 8.0f, 20}, {10, 8.0f, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slopeDegrees << " degrees, " << c.speed << " u/s, heading " << c.headingDegrees);
        Floor(GroundGrid(60, c.slopeDegrees, c.slopeDegrees));
        const float slope = std::tan(c.slopeDegrees * 3.14159265f / 180.0f);
        const float heading = c.headingDegrees * 3.14159265f / 180.0f;
        const Vec3 direction{std::cos(heading), 0, std::sin(heading)};
        const Vec3 up{-std::sin(std::atan(slope)), std::cos(std::atan(slope)), 0};
        const Vec3 start = direction * -12.0f;
        // The gap between the capsule and the floor, measured along the floor's normal.
        const auto gapAt = [&](const Vec3& at) { return (at.y + kGroundSphereHeight - at.x * slope) * up.y - kGroundSphereRadius; };
        Walker(Vec3{start.x, start.x * slope - kGroundSphereHeight + (kGroundSphereRadius + kGroundKeep) / up.y, start.z});
        int unsupported = 0, looseStart = 0;
        float worstGap = 0.0f;
        for (int frame = 0; frame < 300; ++frame) {
            Step(direction, c.speed, up);
            unsupported += !Supported();
            looseStart += !StartPointsHoldTheFloor();
            const float gap = gapAt(proxy_->getPosition());
            worstGap = std::max(worstGap, std::fabs(gap - kGroundKeep));
        }
        EXPECT_EQ(unsupported, 0);
        EXPECT_EQ(looseStart, 0);
        EXPECT_LT(worstGap, 1e-3f);
        TearDownWalk();
    }
}

// Walking off the end of a mesh floor: held up while over it, then no support at all once the
// capsule has left the edge behind, and it falls.
TEST_F(PhysicsProxyGroundTest, AWalkerSteppingOffALedgeLosesItsGround) {
    constexpr float kEdge = 10.0f;
    Floor(GroundGrid(20, 0, 0));
    const float startHeight = kGroundSphereRadius + kGroundKeep - kGroundSphereHeight;
    Walker(Vec3{6.0f, startHeight, 0.3f});
    int overFloor = 0, heldOverFloor = 0, pastEdge = 0, heldPastEdge = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Step(Vec3{1, 0, 0}, 4.4f, Vec3{0, 1, 0});
        const float x = proxy_->getPosition().x;
        if (x < kEdge) {
            ++overFloor;
            heldOverFloor += Supported();
        } else if (x > kEdge + 0.25f) {
            ++pastEdge;
            heldPastEdge += Supported() || StartPointsHoldTheFloor();
        }
    }
    EXPECT_GT(overFloor, 40);
    EXPECT_EQ(heldOverFloor, overFloor);
    EXPECT_GT(pastEdge, 20);
    EXPECT_EQ(heldPastEdge, 0);
    EXPECT_LT(proxy_->getPosition().y, startHeight - 1.0f);
}

// Over the crest where a floor rising 1 degree turns to falling 1 degree, a walker at run speed
// rides a few millimetres high for a moment but keeps its ground in every frame.
TEST_F(PhysicsProxyGroundTest, AWalkerOverAGentleCrestKeepsItsGround) {
    const float rise = std::tan(1.0f * 3.14159265f / 180.0f);
    for (const float headingDegrees : {0.0f, 180.0f, 25.0f}) {
        SCOPED_TRACE(headingDegrees);
        Floor(GroundGrid(40, 1, -1));
        const float heading = headingDegrees * 3.14159265f / 180.0f;
        const Vec3 direction{std::cos(heading), 0, std::sin(heading)};
        const Vec3 start = direction * -6.0f;
        const auto surface = [rise](float x) { return -std::fabs(x) * rise; };
        Walker(Vec3{start.x, surface(start.x) - kGroundSphereHeight + (kGroundSphereRadius + kGroundKeep) / std::cos(std::atan(rise)), start.z});
        int unsupported = 0;
        for (int frame = 0; frame < 160; ++frame) {
            const Vec3 at = proxy_->getPosition();
            const float side = at.x > 0.0f ? 1.0f : -1.0f;
            Step(direction, 4.4f, GroundUnit(Vec3{side * rise, 1, 0}));
            unsupported += !Supported();
        }
        EXPECT_EQ(unsupported, 0);
        EXPECT_GT(std::fabs(proxy_->getPosition().x - start.x), 10.0f);
        TearDownWalk();
    }
}
