// Particle motion systems on their own: the turbulence lattice and shared field, attractor and
// vortex pulls, and collision shapes with their age, bounce and flag bits.
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleAttractor.h"
#include "Engine/Game/zFXParticleCollision.h"
#include "Engine/Game/zFXParticleCollisionShape.h"
#include "Engine/Game/zFXParticleData.h"
#include "Engine/Game/zFXParticleTurbulence.h"
#include "Engine/Game/zFXParticleVortex.h"
#include "Engine/Schema/ParticleMotionRecords.h"
#include "tests/Platform/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

using namespace FX::Particles::MotionSystems;

// Fills the generator's state with the Mersenne Twister seeding recurrence. Each word is built
// from the one before, so word 0 must be set first, and the unsigned arithmetic wraps modulo 2^32
// by design.
void MotionTestSeed(uint32_t seed) {
    xRandNS::state[0] = seed;
    for (int i = 1; i < xRandNS::kStateWords; ++i)
        xRandNS::state[i] = 1812433253u * (xRandNS::state[i - 1] ^ (xRandNS::state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    // As in the well-known Mersenne Twister code, one word left makes the next draw regenerate the
    // whole block, so the raw seeding words are not handed out, and the set flag marks the state
    // as seeded.
    xRandNS::left = 1;
    xRandNS::initf = 1;
}

void MotionTestSet(Zozu::MotionVec3& out, float x, float y, float z) {
    out.x = x;
    out.y = y;
    out.z = z;
}

// A collision record that every particle takes part in, with no age change (factor 1) and no bounce.
Zozu::CollisionEffect MotionTestCollisionRecord(Zozu::CollisionShapeType shape) {
    Zozu::CollisionEffect r;
    // Clears what the lines below do not set: offset, shape data, bounce type, the remaining-life
    // switch and the emission fields. Tests then fill in just the fields they are about.
    std::memset(&r, 0, sizeof r);
    r.Percent = 1.0f;
    r.ShapeType = static_cast<uint32_t>(shape);
    // A negative exact age means none is given, which leaves the age to the factor below. Zero
    // would not do here, as it is itself an age.
    r.AgeExact = -1.0f;
    r.AgeFactor = 1.0f;
    r.EnergyLoss = 1.0f;
    r.DirectionFactor = 1.0f;
    return r;
}

// Reseeds the random generator before each test, so the draws that decide whether a particle takes
// part in a collision do not depend on which tests ran earlier.
class zFXParticleMotionSystemsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        MotionTestSeed(5489u);
    }
};

TEST_F(zFXParticleMotionSystemsTest, ADirectionFactorOutsideZeroToOneDividesTheEnergyLossByTwiceItsSize) {
    struct Case {
        // The stored loss is loss / (2 x |factor|) outside the range: 1 / (2 x 2) = 0.25 for both
        // signs, and 0.8 / (2 x 4) = 0.1. Inside it, with both ends 0 and 1 included, the loss
        // stays as the record gives it; the case with factor 0 would otherwise divide by zero.
        float factor, loss, stored;
    } const cases[] = {{2.0f, 1.0f, 0.25f}, {-2.0f, 1.0f, 0.25f}, {4.0f, 0.8f, 0.1f}, {0.5f, 0.8f, 0.8f}, {1.0f, 0.8f, 0.8f}, {0.0f, 0.8f, 0.8f}};
    for (const Case& c : cases) {
        Zozu::CollisionEffect r = MotionTestCollisionRecord(Zozu::CollisionShapeType::Sphere);
        r.DirectionFactor = c.factor;
        r.EnergyLoss = c.loss;
        Collision collision;
        collision.Init(r, 0);
        EXPECT_FLOAT_EQ(collision.mEffect.mEnergyLoss, c.stored) << "factor " << c.factor;
    }
}

TEST_F(zFXParticleMotionSystemsTest, AnAttractorPullsFullyWithinOneUnitAndByTheInverseSquareBeyond) {
    Zozu::AttractorEffect r;
    MotionTestSet(r.Offset, 1.0f, 0.0f, 0.0f);
    r.Strength = 3.0f;
    Attractor attractor;
    attractor.Init(r);
    attractor.UpdateFrame(xVec3{10.0f, 0.0f, 0.0f}, 0.5f); // at (11, 0, 0), 1.5 per frame
    EXPECT_FLOAT_EQ(attractor.mFrameStrength, 1.5f);
    struct Case {
        xVec3 loc;
        // Distances from the centre (11, 0, 0): 0.5 is within one unit and gets the full 1.5; 2
        // gets 1.5 / 2^2 = 0.375, along x and along z alike. The last particle sits on the centre
        // itself, where there is no direction to pull in, and must come out at zero.
        xVec3 pull;
    } const cases[] = {{{10.5f, 0, 0}, {1.5f, 0, 0}}, {{9.0f, 0, 0}, {0.375f, 0, 0}}, {{11.0f, 0, 2.0f}, {0, 0, -0.375f}}, {{11.0f, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        // The pull is added to the velocity passed in, so starting from zero leaves the pull alone
        // to be compared.
        xVec3 dir{0.0f, 0.0f, 0.0f};
        attractor.UpdateParticle(c.loc, dir);
        EXPECT_NEAR(dir.x, c.pull.x, 1e-5f);
        EXPECT_NEAR(dir.y, c.pull.y, 1e-5f);
        EXPECT_NEAR(dir.z, c.pull.z, 1e-5f);
    }
}

TEST_F(zFXParticleMotionSystemsTest, AVortexSwirlsAroundItsAxisRotatedWithTheInstanceUnlessInWorldSpace) {
    Zozu::VortexEffect r;
    std::memset(&r, 0, sizeof r);
    // The axis has length 2 on purpose: it shows where the unit axis is used and where the stored
    // one is.
    MotionTestSet(r.Direction, 0.0f, 0.0f, 2.0f);
    r.Strength = 8.0f;
    Vortex vortex;
    vortex.Init(r);
    EXPECT_FLOAT_EQ(vortex.mDirection.z, 1.0f);
    xMat3x3 identity{g_X3, 0, g_Y3, 0, g_Z3, 0};
    vortex.mWorldSpace = true;
    // Half a second at strength 8 gives 4 for this frame. The tangent is axis x offset, and its
    // length 2 is what the inverse square falls off with.
    vortex.UpdateFrame(g_O3, identity, 0.5f);
    xVec3 dir{0, 0, 0};
    vortex.UpdateParticle(xVec3{2.0f, 0, 0}, dir); // tangent (0, 2, 0): 4 / 4
    EXPECT_NEAR(dir.y, 1.0f, 1e-5f);
    // Local space: the stored axis (length 2) turned by the instance: z becomes x.
    const xMat3x3 turned{g_Y3, 0, g_Z3, 0, g_X3, 0};
    vortex.mWorldSpace = false;
    // The rows of the matrix are the instance's axes, so (0, 0, 2) becomes twice the third row,
    // which is g_X3. The result keeps its length of 2, unlike the unit axis made by Init.
    vortex.UpdateFrame(g_O3, turned, 0.5f);
    EXPECT_FLOAT_EQ(vortex.mDirection.x, 2.0f);
    // The swirl is added too, so the earlier result has to be cleared before the next particle.
    dir = g_O3;
    vortex.UpdateParticle(xVec3{0, 0.5f, 0}, dir); // tangent (0, 0, 1): capped, full strength
    EXPECT_NEAR(dir.z, 4.0f, 1e-5f);
    // A zero axis swirls nothing and makes no number that is not one.
    MotionTestSet(r.Direction, 0, 0, 0);
    Vortex still;
    still.Init(r);
    still.UpdateFrame(g_O3, identity, 0.5f);
    dir = g_O3;
    still.UpdateParticle(xVec3{2.0f, 1.0f, 0}, dir);
    // Exact comparison on purpose: a NaN from normalising a zero vector compares unequal and would
    // fail here.
    EXPECT_EQ(dir.x, 0.0f);
    EXPECT_EQ(dir.y, 0.0f);
    EXPECT_EQ(dir.z, 0.0f);
}

TEST_F(zFXParticleMotionSystemsTest, TurbulenceUsesAtMostAFiveCellLatticeOverTheSharedField) {
    {
        // The field is shared by all Turbulence objects and counted by sNumTurbulence: the first
        // one makes it, the last one to go frees it. The nested blocks exist to end those
        // lifetimes at known points.
        Turbulence first;
        ASSERT_NE(Turbulence::sTurbulenceField, nullptr);
        EXPECT_EQ(Turbulence::sNumTurbulence, 1);
        // Eight points are asked for and five are kept, so a range of 10 gives cells 2 units wide.
        first.CreateImpl(2.0f, 3, 10.0f, 8);
        EXPECT_EQ(first.mDim, 5u);
        {
            Turbulence second;
            EXPECT_EQ(Turbulence::sNumTurbulence, 2);
        }
        ASSERT_NE(Turbulence::sTurbulenceField, nullptr); // one user left
        for (int i = 0; i < Turbulence::kFieldSize; ++i) {
            // The field is cleared so that the single entry set below is the only source of a
            // push.
            Turbulence::sTurbulenceField[i] = g_O3;
        }
        // Lattice point (0, 1, 0) is field index 1 * 5 = 5 from the offset; with 8 cells it would be 8.
        Turbulence::sTurbulenceField[7] = xVec3{0.0f, 0.0f, 1.0f};
        xVec3 dir{0, 0, 0};
        // The last argument is the offset into the field. Cell 1 along y is entry 2 + 1 x 5 = 7,
        // the one just set, and the push is strength 2 x time 0.25 x 1 = 0.5.
        first.UpdateParticle(xVec3{0.0f, 2.0f, 0.0f}, dir, 0.25f, 2); // y = range / 5: cell 1, on the point
        EXPECT_NEAR(dir.z, 0.5f, 1e-3f);
        // The field tiles space: one period further the push is the same.
        dir = g_O3;
        // The particle at (0, 2, 0) moved by -1, +1 and +2 periods of 10. The negative coordinate
        // matters: it has to wrap upwards into the lattice and not give a negative index.
        first.UpdateParticle(xVec3{-10.0f, 12.0f, 20.0f}, dir, 0.25f, 2);
        EXPECT_NEAR(dir.z, 0.5f, 1e-3f);
        // A range of 0 has no period to divide by: every particle sits in the first cell.
        first.CreateImpl(2.0f, 3, 0.0f, 8);
        dir = g_O3;
        first.UpdateParticle(xVec3{3.0f, 4.0f, 5.0f}, dir, 0.25f, 2);
        EXPECT_TRUE(std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z));
    }
    // Leaving the block destroyed the last user, so the field is gone and its pointer is null
    // again, ready for another first user.
    EXPECT_EQ(Turbulence::sNumTurbulence, 0);
    EXPECT_EQ(Turbulence::sTurbulenceField, nullptr);
}

TEST_F(zFXParticleMotionSystemsTest, ASphereReflectsAParticleInsideItOnceAboutTheOutwardNormal) {
    Zozu::CollisionEffect r = MotionTestCollisionRecord(Zozu::CollisionShapeType::Sphere);
    r.ShapeData.x = 1.0f;
    MotionTestSet(r.Offset, 0.0f, 1.0f, 0.0f);
    r.BounceType = static_cast<uint32_t>(Zozu::BounceTYPE::Reflect);
    Collision collision;
    collision.Init(r, 3);
    // Each collision system owns two bits of the particle's flags, starting at bit 10: system 3
    // has 10 + 2 x 3 = 16 for tested and 17 for finished. The ten bits below hold the attach
    // weight.
    EXPECT_EQ(collision.mFlagTestedMarked, 1u << 16);
    EXPECT_EQ(collision.mFlagFinished, 1u << 17);
    collision.UpdateFrame(xVec3{5.0f, 0.0f, 0.0f}); // centre (5, 1, 0)
    // Half a unit to the right of the centre and inside radius 1, so the outward normal is +x: the
    // x part of the velocity turns round and the y part is kept.
    xVec3 loc{5.5f, 1.0f, 0.0f}, dir{-2.0f, 1.0f, 0.0f};
    float age = 0.3f;
    // All ten weight bits are set, to show that marking the particle leaves them alone.
    uint32_t flags = 0x3FF;
    EXPECT_TRUE(collision.UpdateParticle(loc, dir, age, flags, 1.0f / 60.0f));
    EXPECT_NEAR(dir.x, 2.0f, 1e-5f);
    EXPECT_NEAR(dir.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(age, 0.3f);
    EXPECT_EQ(flags, 0x3FFu | (3u << 16));
    // Finished with it: still inside, it is not bounced again.
    EXPECT_FALSE(collision.UpdateParticle(loc, dir, age, flags, 1.0f / 60.0f));
    EXPECT_NEAR(dir.x, 2.0f, 1e-5f);
    // A particle outside is tested and stays untouched.
    xVec3 far{9.0f, 1.0f, 0.0f}, v{1.0f, 0, 0};
    uint32_t farFlags = 0;
    EXPECT_FALSE(collision.UpdateParticle(far, v, age, farFlags, 1.0f / 60.0f));
    // Tested but not finished: the particle may still collide on a later frame.
    EXPECT_EQ(farFlags, 1u << 16);
}

TEST_F(zFXParticleMotionSystemsTest, AContactSetsTheExactAgeOrScalesTheAgeOrTheRemainingLife) {
    struct Case {
        float exact;
        bool remaining;
        // In order: an exact age of 0.9 wins over the factor; with the remaining life, 1 - 0.6 =
        // 0.4 is halved to 0.2, giving 1 - 0.2 = 0.8; otherwise the age itself is halved, 0.6 to
        // 0.3.
        float factor, before, after;
    } const cases[] = {{0.9f, false, 0.5f, 0.2f, 0.9f}, {-1.0f, true, 0.5f, 0.6f, 0.8f}, {-1.0f, false, 0.5f, 0.6f, 0.3f}};
    for (const Case& c : cases) {
        Zozu::CollisionEffect r = MotionTestCollisionRecord(Zozu::CollisionShapeType::Plane);
        MotionTestSet(r.ShapeData, 0.0f, 3.0f, 0.0f); // the ground, normal made unit
        r.AgeExact = c.exact;
        r.AgeRemaining = c.remaining ? 1 : 0;
        r.AgeFactor = c.factor;
        Collision collision;
        collision.Init(r, 0);
        collision.UpdateFrame(g_O3);
        xVec3 loc{0.0f, -0.1f, 0.0f}, dir{0.0f, -1.0f, 0.0f};
        float age = c.before;
        uint32_t flags = 0;
        EXPECT_TRUE(collision.UpdateParticle(loc, dir, age, flags, 0.1f));
        EXPECT_NEAR(age, c.after, 1e-6f) << "exact " << c.exact << " remaining " << c.remaining;
    }
}

TEST_F(zFXParticleMotionSystemsTest, ReflectAndRefractScaleTheNormalOrTheTangentialPart) {
    const xVec3 n{0.0f, 1.0f, 0.0f}, v{3.0f, -4.0f, 0.0f}; // speed 5
    // Reflecting takes twice the fourth argument times the normal part away from the velocity: at
    // 1 the -4 becomes +4, at 0.5 it becomes 0 and the particle slides along the surface. The last
    // argument scales the whole result.
    const xVec3 mirrored = CollisionBounce(v, n, 1, 1.0f, 1.0f);
    EXPECT_NEAR(mirrored.x, 3.0f, 1e-5f);
    EXPECT_NEAR(mirrored.y, 4.0f, 1e-5f);
    const xVec3 slides = CollisionBounce(v, n, 1, 0.5f, 1.0f);
    EXPECT_NEAR(slides.x, 3.0f, 1e-5f);
    EXPECT_NEAR(slides.y, 0.0f, 1e-5f);
    // The tangent 3 x 0.5 = 1.5 and the normal part -4 are both doubled by the last argument,
    // giving (3, -8).
    const xVec3 refracted = CollisionBounce(v, n, 2, 0.5f, 2.0f); // normal part kept, tangent halved, doubled
    EXPECT_NEAR(refracted.x, 3.0f, 1e-5f);
    EXPECT_NEAR(refracted.y, -8.0f, 1e-5f);
    const xVec3 rest = CollisionBounce(g_O3, n, 1, 1.0f, 1.0f);
    EXPECT_EQ(rest.x, 0.0f);
    EXPECT_EQ(rest.y, 0.0f);
    EXPECT_EQ(rest.z, 0.0f);
}

TEST_F(zFXParticleMotionSystemsTest, ABoxAgesAndNeverBouncesAndAZeroPlaneNormalNeverCollides) {
    Zozu::CollisionEffect r = MotionTestCollisionRecord(Zozu::CollisionShapeType::Box);
    MotionTestSet(r.ShapeData, 1.0f, 2.0f, 3.0f);
    r.BounceType = static_cast<uint32_t>(Zozu::BounceTYPE::Reflect);
    r.AgeExact = 0.75f;
    Collision box;
    box.Init(r, 0);
    box.UpdateFrame(g_O3);
    // Each coordinate lies just inside 1, 2 and 3, so the shape data must be read as half sizes;
    // as full sizes the particle would be outside.
    xVec3 loc{0.9f, -1.9f, 2.9f}, dir{1.0f, 2.0f, 3.0f};
    float age = 0.1f;
    uint32_t flags = 0;
    EXPECT_TRUE(box.UpdateParticle(loc, dir, age, flags, 0.1f));
    EXPECT_FLOAT_EQ(age, 0.75f);
    // The record asks for a reflection, yet the contact changes the age alone and leaves the
    // velocity exactly as it was.
    EXPECT_EQ(dir.x, 1.0f);
    EXPECT_EQ(dir.y, 2.0f);
    EXPECT_EQ(dir.z, 3.0f);

    Zozu::CollisionEffect p = MotionTestCollisionRecord(Zozu::CollisionShapeType::Plane);
    Collision plane;
    plane.Init(p, 0);
    xVec3 below{0.0f, -5.0f, 0.0f};
    // Both collisions are system 0 and share the same two bits. Without clearing them the plane
    // would skip this particle as already finished, and the check below would pass for the wrong
    // reason.
    flags = 0;
    EXPECT_FALSE(plane.UpdateParticle(below, dir, age, flags, 0.1f));
}

TEST_F(zFXParticleMotionSystemsTest, APercentDecidesOnceForEachParticleWhetherItTakesPart) {
    Zozu::CollisionEffect r = MotionTestCollisionRecord(Zozu::CollisionShapeType::Box);
    MotionTestSet(r.ShapeData, 1.0f, 1.0f, 1.0f);
    MotionTestSet(r.Offset, 100.0f, 0.0f, 0.0f); // far away: nobody touches it at first
    r.Percent = 0.5f;
    Collision collision;
    collision.Init(r, 0);
    collision.UpdateFrame(g_O3);
    constexpr int kMotionParticles = 20000;
    // Static keeps 20000 words off the stack; the loop clears each one, since the values would
    // outlive a repeated run of the test.
    static uint32_t flags[kMotionParticles];
    int taking = 0;
    xVec3 dir{0, 0, 0};
    float age = 0.0f;
    for (uint32_t& f : flags) {
        f = 0;
        xVec3 loc{0, 0, 0};
        collision.UpdateParticle(loc, dir, age, f, 0.1f);
        EXPECT_NE(f & collision.mFlagTestedMarked, 0u);
        // The draw is made on the first update. A particle that loses it is marked finished at
        // once, so with nothing in reach a clear finished bit means that it takes part.
        if (!(f & collision.mFlagFinished)) ++taking;
    }
    // The spread of such a share is about sqrt(0.25 / 20000) = 0.0035, so 0.02 leaves ample room.
    EXPECT_NEAR(static_cast<double>(taking) / kMotionParticles, 0.5, 0.02);
    // Inside the box now: exactly those that took part collide.
    int collided = 0;
    for (uint32_t& f : flags) {
        xVec3 loc{100.0f, 0, 0};
        if (collision.UpdateParticle(loc, dir, age, f, 0.1f)) ++collided;
    }
    // Equality holds because the draw is stored in the flags; drawing again on the second pass
    // would lose about half of them.
    EXPECT_EQ(collided, taking);
}

TEST_F(zFXParticleMotionSystemsTest, CollisionSystemsBeyondElevenAndUnknownShapesNeverCollide) {
    Zozu::CollisionEffect r = MotionTestCollisionRecord(Zozu::CollisionShapeType::Plane);
    MotionTestSet(r.ShapeData, 0.0f, 1.0f, 0.0f);
    Collision last;
    last.Init(r, 10);
    // System 10 takes the top two bits, 10 + 2 x 10 = 30 and 31. System 11 would need bits 32 and
    // 33, which a 32-bit word does not have.
    EXPECT_EQ(last.mFlagTestedMarked, 1u << 30);
    EXPECT_EQ(last.mFlagFinished, 1u << 31);
    Collision twelfth;
    twelfth.Init(r, 11);
    EXPECT_NE(Captured().find("collision system 11"), std::string::npos) << Captured();
    r.ShapeType = 7;
    Collision unknown;
    unknown.Init(r, 0);
    for (Collision* c : {&twelfth, &unknown}) {
        // Below the plane and moving down, where a working plane collision would report a contact.
        xVec3 loc{0, -1.0f, 0}, dir{0, -1.0f, 0};
        float age = 0.5f;
        uint32_t flags = 0;
        EXPECT_FALSE(c->UpdateParticle(loc, dir, age, flags, 0.1f));
        // Not even the tested bit is set: both systems leave the particle entirely alone.
        EXPECT_EQ(flags, 0u);
        EXPECT_FLOAT_EQ(age, 0.5f);
    }
}

TEST_F(zFXParticleMotionSystemsTest, ARaindropCrossingIsFoundOnTheTrianglesPlane) {
    const xVec3 v0{-1, 1, -1}, v1{1, 1, -1}, v2{-1, 1, 1};
    const xVec3 x = RainCrossing(xVec3{0.25f, 3.0f, 0.5f}, xVec3{0, -1, 0}, v0, v1, v2);
    EXPECT_NEAR(x.x, 0.25f, 1e-5f);
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
    EXPECT_NEAR(x.z, 0.5f, 1e-5f);
    // Beyond the triangle's edges the plane is still met (the barycentrics are not range-checked).
    const xVec3 outside = RainCrossing(xVec3{5.0f, 3.0f, 5.0f}, xVec3{0, -1, 0}, v0, v1, v2);
    EXPECT_NEAR(outside.x, 5.0f, 1e-4f);
    EXPECT_NEAR(outside.y, 1.0f, 1e-4f);
    // Parallel to the plane: the corners' sum times 0.3333.
    const xVec3 parallel = RainCrossing(xVec3{0, 3.0f, 0}, xVec3{1, 0, 0}, v0, v1, v2);
    // The sum of the heights is 3, so the result is 0.9999 and not 1; the comparison is tight
    // enough to tell the two apart.
    EXPECT_FLOAT_EQ(parallel.y, 3.0f * 0.3333f);
    EXPECT_FLOAT_EQ(parallel.x, -1.0f * 0.3333f);
}

TEST_F(zFXParticleMotionSystemsTest, EveryTestedRaindropAgesToOneEvenWithNoLevelGeometry) {
    Collision rain;
    rain.Init(MotionTestCollisionRecord(Zozu::CollisionShapeType::Rain), 0);
    ASSERT_NE(rain.mShape, nullptr);
    xVec3 loc{0, 5.0f, 0}, dir{0, -10.0f, 0};
    float age = 0.2f;
    uint32_t flags = 0;
    // No contact is reported, yet the age goes to 1, the end of a particle's life, while the
    // position stays put.
    EXPECT_FALSE(rain.UpdateParticle(loc, dir, age, flags, 0.1f));
    EXPECT_EQ(age, 1.0f);
    EXPECT_EQ(loc.y, 5.0f);
    // The contrast to rain: a world collision that hits nothing leaves the age alone. Age and
    // flags are reset first, because the rain has changed them.
    Collision world;
    world.Init(MotionTestCollisionRecord(Zozu::CollisionShapeType::World), 1);
    age = 0.2f;
    flags = 0;
    EXPECT_FALSE(world.UpdateParticle(loc, dir, age, flags, 0.1f));
    EXPECT_EQ(age, 0.2f);
}

TEST_F(zFXParticleMotionSystemsTest, AnEmissionFrameLooksAlongTheVelocityWithItsRightRowChosenByTheSmallestComponent) {
    struct Case {
        // The third row is the unit velocity, (3, 0, 4) / 5 = (0.6, 0, 0.8) in the second case,
        // where y is smallest and the right row stays in the xz plane. In both moving cases up is
        // right x at. A zero velocity has no direction and falls back to the plain axes.
        xVec3 dir, right, up, at;
    } const cases[] = {
        {{0, 0, 5.0f}, {0, 1.0f, 0}, {1.0f, 0, 0}, {0, 0, 1.0f}},
        {{3.0f, 0, 4.0f}, {-0.8f, 0, 0.6f}, {0, 1.0f, 0}, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, {1.0f, 0, 0}, {0, 1.0f, 0}, {0, 0, 1.0f}},
    };
    for (const Case& c : cases) {
        const xMat4x3 m = FX::Particles::Local::EmitFrameAlong(xVec3{1.0f, 2.0f, 3.0f}, c.dir);
        EXPECT_FLOAT_EQ(m.pos.y, 2.0f);
        for (const auto& [row, want] : {std::pair{m.right, c.right}, std::pair{m.up, c.up}, std::pair{m.at, c.at}}) {
            EXPECT_NEAR(row.x, want.x, 1e-5f);
            EXPECT_NEAR(row.y, want.y, 1e-5f);
            EXPECT_NEAR(row.z, want.z, 1e-5f);
        }
    }
}

} // namespace
