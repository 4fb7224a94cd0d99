// The boy's finisher on real projectiles: the throwable held at his bone, thrown loose at the flee
// point and started on its flight.
#include "Engine/Game/zJoryFinisherProjectile.h"
#include "Engine/Game/zJoryPlayerActionCombat.h"
#include "Engine/Game/zProjectileVYRNPlayerThrowable.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "tests/Engine/Game/zProjectileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zJoryFinisherProjectileTest = ProjectileRecordTest;

// The throwable goes through hold, throw and flight in that order, and the motion type is read
// before and after, so the change from keyframed to dynamic can only come from the calls between.
// The target lies at x = 10, so a positive x speed is enough to show the direction.
TEST_F(zJoryFinisherProjectileTest, AThrowableIsHeldAtTheBoneThenThrownLooseTowardTheTargetAndStartsAgeing) {
    asset_.launchSpeed = 8.0f;
    zProjectileVYRNPlayerThrowable throwable;
    ASSERT_TRUE(Launch(throwable));
    ASSERT_NE(throwable.Body(), nullptr);
    EXPECT_EQ(throwable.Body()->motionType(), PhysicsKit::MotionType::Keyframed) << "carried";

    zJoryFinisherHoldAtBone(&throwable.physicsEntity, 17, {0.1f, 0.2f, 0.3f});
    EXPECT_EQ(throwable.bone, 17u);
    EXPECT_EQ(throwable.boneOffset.z, 0.3f);

    zJoryFinisherThrowBody(&throwable.physicsEntity, {10.0f, 100.0f, 0.0f});
    EXPECT_EQ(throwable.Body()->motionType(), PhysicsKit::MotionType::Dynamic);
    EXPECT_EQ(throwable.physicsEntity.havokMode, zProjectileHavok::NORMAL_HAVOK);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(throwable.Body()->filterInfo()), 11);
    EXPECT_GT(Velocity(throwable).x, 0.0f) << "toward the target";

    // The age is still below zero after the throw, so bringing it to zero is the work of the
    // flight call and not of the throw.
    EXPECT_LT(throwable.currentAge, 0.0f);
    zJoryFinisherStartFlight(&throwable.physicsEntity);
    EXPECT_EQ(throwable.currentAge, 0.0f);
}

TEST_F(zJoryFinisherProjectileTest, APlainProjectileIsNotHeldAndNothingAnswersForAnObjectThatIsNoProjectile) {
    zProjectile plain;
    ASSERT_TRUE(Launch(plain));
    // This call and the three null ones below have no expectation of their own: they pass by
    // returning without a crash.
    zJoryFinisherHoldAtBone(&plain.physicsEntity, 17, {1.0f, 1.0f, 1.0f});
    zJoryFinisherHoldAtBone(nullptr, 17, {1.0f, 1.0f, 1.0f});
    zJoryFinisherThrowBody(nullptr, {0.0f, 0.0f, 0.0f});
    zJoryFinisherStartFlight(nullptr);
    EXPECT_EQ(zJoryFinisherFind(0), nullptr);
    // Zero is the answer for no projectile made.
    EXPECT_EQ(zJoryFinisherEmit(0x84B6CB56, {}, nullptr), 0u) << "no reference names the asset";
}

} // namespace
