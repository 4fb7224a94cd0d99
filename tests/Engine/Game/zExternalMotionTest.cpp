/*
 * Checks how pushes from outside add up on players and on NPC steering: velocities are added as
 * they are, while impulses and forces are first divided by a mass.
 */
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zPlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(zExternalMotionTest, PlayersDivideImpulsesAndForcesByTheirWeight) {
    zPlayer p;
    p.pWeight = 4.0f;
    p.ImpartVelocity({1, 0, 0});
    // 8 / 4 = 2 joins the velocity of 1 already there, giving 3 along x; 4 / 4 gives 1 along y.
    p.ImpartImpulse({8, 4, 0});
    p.ImpartForce({0, 0, 2});
    EXPECT_FLOAT_EQ(p.accumulatedExternalVelocity.x, 3.0f);
    EXPECT_FLOAT_EQ(p.accumulatedExternalVelocity.y, 1.0f);
    EXPECT_FLOAT_EQ(p.accumulatedExternalAcceleration.z, 0.5f);
}

TEST(zExternalMotionTest, APlayerOfNoWeightTakesNoImpulseOrForce) {
    zPlayer p;
    // A weight of 0 cannot be divided by, so the push is dropped and the sums stay 0.
    p.pWeight = 0.0f;
    p.ImpartImpulse({8, 4, 0});
    p.ImpartForce({0, 0, 2});
    EXPECT_EQ(p.accumulatedExternalVelocity.x, 0.0f);
    EXPECT_EQ(p.accumulatedExternalAcceleration.z, 0.0f);
}

TEST(zExternalMotionTest, NPCsTakeImpulsesAndForcesAsAThousandUnitsOfMass) {
    zNPCSingleSteering s;
    const xVec3 v{1, 2, 3}, impulse{1000, 0, 0}, force{0, 500, 0};
    s.ApplyExternalVelocity(&v);
    s.ApplyExternalImpulse(&impulse);
    // 500 / 1000 = 0.5, and the impulse of 1000 likewise added 1 to the velocity of 1.
    s.ApplyExternalForce(&force);
    EXPECT_FLOAT_EQ(s.externalVelocityAccum.x, 2.0f);
    EXPECT_FLOAT_EQ(s.externalVelocityAccum.z, 3.0f);
    EXPECT_FLOAT_EQ(s.externalAccAccum.y, 0.5f);
}

} // namespace
