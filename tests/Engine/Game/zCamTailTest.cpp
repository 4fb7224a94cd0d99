// The tail camera: it trails its entity from behind and above, widens and pulls back with speed,
// keeps within 45 degrees of the entity's heading and moves in before geometry.
#include "Engine/Game/zCamTail.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <cmath>

namespace {

constexpr float kTailTestPi = 3.14159265f;

float TailTestAngle(const xVec3& a, const xVec3& b) {
    return std::acos(xVec3Dot(a, b) / std::sqrt(xVec3Dot(a, a) * xVec3Dot(b, b)));
}

// A tail camera behind an entity at the origin that faces +Z.
class zCamTailTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        frame.mat.up = {0.0f, 1.0f, 0.0f};
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        frame.oldmat = frame.mat;
        ent.frame = &frame;
        cam.create();
        cam.driver = &ent;
        cam.start();
    }
    void TearDown() override {
        zViewportGet3DViewport(0)->moBlurSettings = {};
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    // The entity moves `distance` along +Z in a frame of `dt`, then the camera updates.
    void Drive(float distance, float dt) {
        frame.oldmat = frame.mat;
        frame.mat.pos.z += distance;
        cam.update(nullptr, dt);
    }
    xVec3 Pole() const { return xVec3Difference(cam.mat.pos, frame.mat.pos); }

    xEntFrame frame{};
    xEnt ent;
    zCamTail cam;
};

TEST_F(zCamTailTest, ItStartsBehindAndAboveWithAQuarterTurnFieldOfView) {
    EXPECT_TRUE(cam.flags & 0x400);
    EXPECT_EQ(cam.cfg_common.priority, 0x81);
    EXPECT_FLOAT_EQ(cam.fov, kTailTestPi / 2.0f);
    EXPECT_FLOAT_EQ(cam.collisionFrac, 1.0f);
    EXPECT_FLOAT_EQ(cam.tailToFollowBlend, 0.5f);
    EXPECT_FLOAT_EQ(cam.atOffset, -5.5f);
    EXPECT_FLOAT_EQ(cam.upOffset, 1.0f);
    EXPECT_NEAR(cam.poleDist, 5.59017f, 1e-5f);
    EXPECT_FLOAT_EQ(cam.m_pitchAngle, 0.0f);
    EXPECT_FLOAT_EQ(cam.m_zoom, 1.0f);
    EXPECT_FALSE(cam.IsLocked());
    const xVec3 target{3.0f, 0.0f, 0.0f};
    cam.m_lockTargetPos = &target;
    EXPECT_TRUE(cam.IsLocked());
    cam.start();
    EXPECT_FALSE(cam.IsLocked());
}

TEST_F(zCamTailTest, AtRestItTrailsTheEntityAndLooksAtIt) {
    Drive(0.0f, 1.0f / 60.0f);
    EXPECT_NEAR(cam.mat.pos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(cam.mat.pos.y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam.mat.pos.z, -5.5f, 1e-5f);
    EXPECT_FLOAT_EQ(cam.fov, kTailTestPi / 2.0f);
    EXPECT_NEAR(TailTestAngle(cam.mat.at, xVec3Scaled(Pole(), -1.0f)), 0.0f, 1e-3f);
    EXPECT_GT(cam.mat.up.y, 0.9f);
    EXPECT_FALSE(zViewportGet3DViewport(0)->moBlurSettings.enabled);
}

TEST_F(zCamTailTest, SpeedWidensPullsBackAndBlursUnlessLocked) {
    struct Case {
        bool locked;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.locked);
        const xVec3 target{0.0f, 0.0f, 20.0f};
        cam.start();
        cam.smoothSpeed = 0.0f;
        cam.m_lockTargetPos = c.locked ? &target : nullptr;
        // 15 units in half a second: the smoothed speed climbs by at most 10 a second.
        Drive(7.5f, 0.5f);
        EXPECT_FLOAT_EQ(cam.smoothSpeed, 5.0f);
        if (c.locked) {
            EXPECT_FLOAT_EQ(cam.fov, kTailTestPi / 2.0f);
            EXPECT_FLOAT_EQ(cam.atOffset, -5.5f);
            EXPECT_FALSE(zViewportGet3DViewport(0)->moBlurSettings.enabled);
            EXPECT_NEAR(TailTestAngle(cam.mat.at, xVec3Difference(target, cam.mat.pos)), 0.0f, 1e-3f);
        } else {
            EXPECT_GT(cam.fov, kTailTestPi / 2.0f);
            EXPECT_LT(cam.atOffset, -5.5f);
            EXPECT_TRUE(zViewportGet3DViewport(0)->moBlurSettings.enabled);
        }
    }
}

TEST_F(zCamTailTest, AboveThirtyTheFieldOfViewStaysWithinItsBound) {
    for (int i = 0; i < 5; ++i) Drive(60.0f, 1.0f);
    EXPECT_GT(cam.smoothSpeed, 30.0f);
    EXPECT_LE(cam.fov, 1.92f + 1e-6f);
    EXPECT_GT(cam.fov, kTailTestPi / 2.0f);
    EXPECT_LE(cam.atOffset, -6.0f);
    EXPECT_GE(cam.atOffset, -10.0f);
    EXPECT_FLOAT_EQ(cam.upOffset, 0.6f);
}

TEST_F(zCamTailTest, ALaggingCameraIsCappedAt45DegreesFromTheTailThenBlended) {
    // Last frame the camera stood square to the entity's side.
    cam.prevFollowPos = {5.0f, 0.0f, 0.0f};
    Drive(0.0f, 1.0f / 60.0f);
    const xVec3 tail{0.0f, 1.0f, -5.5f};
    // At rest the blend moves a tenth of the way from 0.5 toward 0: 0.45 of the capped 45 degrees.
    EXPECT_FLOAT_EQ(cam.tailToFollowBlend, 0.45f);
    EXPECT_NEAR(TailTestAngle(Pole(), tail), 0.45f * kTailTestPi / 4.0f, 1e-3f);
    EXPECT_NEAR(std::sqrt(xVec3Dot(Pole(), Pole())), cam.poleDist, 1e-4f);
    EXPECT_GT(cam.mat.pos.x, 0.0f);
}

TEST_F(zCamTailTest, GeometryBehindTheEntityPullsTheCameraIn) {
    const PhysicsKit::Vec3 v[4] = {{-10.0f, -10.0f, -3.0f}, {10.0f, -10.0f, -3.0f}, {10.0f, 10.0f, -3.0f}, {-10.0f, 10.0f, -3.0f}};
    const uint32_t index[6] = {0, 1, 2, 0, 2, 3};
    PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createTriangleMesh(v, 4, index, 2);
    PhysicsKit::BodyInfo info;
    info.shape = shape;
    info.motionType = PhysicsKit::MotionType::Fixed;
    info.filterInfo = eFixedLayer;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    xHavok_GetWorld()->addBody(body);
    shape->removeReference();

    Drive(0.0f, 1.0f / 60.0f);
    EXPECT_LT(cam.collisionFrac, 1.0f);
    EXPECT_GT(cam.mat.pos.z, -3.0f);
    EXPECT_LT(cam.mat.pos.z, 0.0f);
    // In the open again it trails at full length.
    xHavok_GetWorld()->removeBody(body);
    body->removeReference();
    Drive(0.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam.collisionFrac, 1.0f);
}

} // namespace
