/*
 * Checks the rigid body a projectile gets in the physics world. Setup builds it from the owner's
 * asset and the create info, and the tests read it back through GetMass and GetTransform or from
 * the body itself. The fixture starts the body kit first, fills a zeroed asset with mass, friction
 * and elasticity, and places the start 100 units up. On the way out the body is released before
 * the kit.
 */
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsShape.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

class zProjectileHavokTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kit_.Start();
        std::memset(&asset_, 0, sizeof asset_);
        Zozu::PhysicsDataStruct& p = asset_.ProjectilePhysicsData.physicsData;
        p.mass = 2.0f;
        p.friction = 0.5f;
        p.elasticity = 0.3f;
        owner_.projectileAsset = &asset_;
        info_.collisionLayer = 4;
        info_.initialTransform.right = {1, 0, 0};
        info_.initialTransform.up = {0, 1, 0};
        info_.initialTransform.at = {0, 0, 1};
        info_.initialTransform.pos = {0, 100, 0};
    }
    void TearDown() override {
        body_.Release();
        kit_.Release();
        EngineTest::TearDown();
    }

    KitBodies kit_;
    Zozu::ProjectileAsset asset_;
    zProjectile owner_;
    zProjectileHavokCreateInfo info_;
    zProjectileHavok body_;
};

TEST_F(zProjectileHavokTest, AModelLessProjectileFliesAsASphereOfRadiusAQuarter) {
    ASSERT_TRUE(body_.Setup(&owner_, 0x77, info_)) << Captured();
    const PhysicsKit::PhysicsBody* b = body_.havokSimObj.pRigidBody;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shape()->type(), PhysicsKit::ShapeType::Sphere);
    EXPECT_FLOAT_EQ(b->shape()->radius(), 0.25f);
    EXPECT_EQ(body_.baseType, 74u);
    EXPECT_EQ(body_.baseFlags, 5u);
    EXPECT_EQ(body_.id, 0x77u);
    EXPECT_EQ(b->filterInfo(), 4u);
    EXPECT_EQ(b->quality(), PhysicsKit::MotionQuality::Critical);
    EXPECT_FLOAT_EQ(body_.GetMass(), 2.0f);
    EXPECT_TRUE(xHavok_InSimWorld(b));
}

TEST_F(zProjectileHavokTest, ALaunchAt300IsHeldTo200AfterOneStep) {
    info_.launchVector = {300, 0, 0};
    ASSERT_TRUE(body_.Setup(&owner_, 0x77, info_)) << Captured();
    xHavok_BSPVisibilityChecked();
    xHavok_UpdateSimWorld(1.0f / 60.0f);
    xVec3 v{};
    body_.GetTransform(nullptr, &v, nullptr);
    // The limit applies to the length of the velocity, so all three components are measured,
    // including whatever the step added to the launch along x.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 200.0f, 0.01f);
}

TEST_F(zProjectileHavokTest, ASecondSetupTakesTheOldBodyOutFirst) {
    ASSERT_TRUE(body_.Setup(&owner_, 0x77, info_));
    const int before = xHavok_GetWorld()->bodyCount();
    ASSERT_TRUE(body_.Setup(&owner_, 0x78, info_));
    // Had the first body stayed in the world, the count would be one higher.
    EXPECT_EQ(xHavok_GetWorld()->bodyCount(), before);
    EXPECT_EQ(body_.id, 0x78u);
}

TEST_F(zProjectileHavokTest, KeyframeModeReportsTheRecordsMassAndNormalModeIgnoresSetTransform) {
    ASSERT_TRUE(body_.Setup(&owner_, 0x77, info_));
    xMat4x3 m = info_.initialTransform;
    m.pos = {5, 5, 5};
    // In the mode Setup leaves behind, the call has no effect: y stays at 100 instead of becoming
    // 5.
    body_.SetTransform(&m, 1.0f / 60.0f);
    xMat4x3 now{};
    body_.GetTransform(&now, nullptr, nullptr);
    EXPECT_FLOAT_EQ(now.pos.y, 100.0f);
    // Body and record now disagree, 7 against 2, so the answer of 2 shows that keyframe mode reads
    // the record.
    body_.havokSimObj.pRigidBody->setMass(7.0f);
    body_.havokMode = zProjectileHavok::KEYFRAME_HAVOK;
    EXPECT_FLOAT_EQ(body_.GetMass(), 2.0f);
}

} // namespace
