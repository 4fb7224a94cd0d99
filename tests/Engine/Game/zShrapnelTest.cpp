// The fragment pool and its throttle, a fragment's life (delay, flight, fade), the launch rules and
// what a fragment's failures leave behind.
#include "Engine/Game/zShrapnel.h"

#include "Engine/Core/x/xEntCollisionListener.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Schema/ShrapnelAssetDef.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/ShrapnelTestSupport.h"

#include <cmath>
#include <iterator>

namespace ShrapnelTest {

using namespace FX::Shrapnel;

// Adds nothing to the scene fixture but a suite name for the tests below.
class zShrapnelTest : public ShrapnelSceneTest {};

TEST_F(zShrapnelTest, WithNinetySixLiveAThrottledRequestPassesHalfTheTimeAndWithAFullPoolNever) {
    ASSERT_TRUE(Load(""));
    // 96 lies midway between 64, above which the throttle draws, and the 128 places of the pool.
    // These requests are not throttled, so none of them may fail.
    for (int i = 0; i < 96; ++i) ASSERT_NE(zFrag_Alloc(false), nullptr) << i;
    // A fixed seed makes the share of granted requests the same on each run.
    Seed(5489);
    int granted = 0;
    for (int i = 0; i < 10000; ++i) {
        if (zFrag* f = zFrag_Alloc(true)) {
            ++granted;
            // Given back at once, so that the next request again meets exactly 96 live fragments.
            zFrag_Free(f);
        }
    }
    // Over 10000 even draws the standard deviation is 0.005, so the tolerance is four of them.
    EXPECT_NEAR(granted / 10000.0, 0.5, 0.02);
    for (int i = 96; i < kFragPoolSize; ++i) ASSERT_NE(zFrag_Alloc(false), nullptr) << i;
    EXPECT_EQ(zShrapnel_ActiveCount(), 128);
    // The full pool turns down requests that are not throttled as well.
    EXPECT_EQ(zFrag_Alloc(false), nullptr);
    EXPECT_EQ(zFrag_Alloc(true), nullptr);
}

TEST_F(zShrapnelTest, AtSixtyFourLiveAThrottledRequestAlwaysPassesAndTheFreeListLendsItsHead) {
    ASSERT_TRUE(Load(""));
    EXPECT_EQ(zShrapnel_FreeCount(), 128);
    zFrag* first = zFrag_Alloc(true);
    zFrag* second = zFrag_Alloc(true);
    // On a fresh pool the free list runs in slot order.
    EXPECT_EQ(first, zShrapnel_FragAt(0));
    EXPECT_EQ(second, zShrapnel_FragAt(1));
    EXPECT_EQ(first->baseType, 207u);
    zFrag_Free(first);
    EXPECT_EQ(zFrag_Alloc(true), first) << "a freed fragment is lent first";
    // Two fragments are live already, so these 62 bring the count to 64.
    for (int i = 2; i < 64; ++i) ASSERT_NE(zFrag_Alloc(false), nullptr);
    // Every draw would refuse: the throttle only draws above 64.
    Feed({0xFFFFFFFFu});
    EXPECT_NE(zFrag_Alloc(true), nullptr);
    // The request just granted made it 65 live, so this time the draw is taken, and the highest
    // value refuses.
    Feed({0xFFFFFFFFu});
    EXPECT_EQ(zFrag_Alloc(true), nullptr);
}

TEST_F(zShrapnelTest, TheRunTimeIsTheLongestLifetimeAndDelayInWholeSecondsAndALifeIsHalfItsLifetimeAtMostFive) {
    Frag four, long20, short27;
    four.delay = 1.0f;
    long20.lifetime = 20.0f;
    short27.lifetime = 2.7f;
    ASSERT_TRUE(Load(Definition(kShrapnel, {four}) + Definition(kShrapnel + 1, {long20, short27}) + Definition(kShrapnel + 2, {short27})));
    // A fragment's default lifetime is 4 seconds; with the delay of 1 that gives 5.
    EXPECT_EQ(zShrapnel_GetLifetime(kShrapnel), 5.0f);
    EXPECT_EQ(zShrapnel_GetLifetime(kShrapnel + 1), 20.0f);
    // 2.7 seconds are cut down to 2, not rounded up.
    EXPECT_EQ(zShrapnel_GetLifetime(kShrapnel + 2), 2.0f);
    EXPECT_EQ(zShrapnel_GetLifetime(0x9999), 0.0f);
    Throw(kShrapnel + 1);
    ASSERT_EQ(zShrapnel_ActiveCount(), 2);
    // Half of 20 would be 10 and is capped at 5. Half of 2.7 is 1.35, taken from the lifetime as
    // recorded and not from the whole seconds used for the run time.
    EXPECT_FLOAT_EQ(zShrapnel_FragAt(0)->lifetime, 5.0f);
    EXPECT_FLOAT_EQ(zShrapnel_FragAt(1)->lifetime, 1.35f);
}

TEST_F(zShrapnelTest, LifetimeFourWithDelayOneGoesLiveAtOneSecondFadesFromTwoAndIsGoneASecondLater) {
    Frag f;
    f.delay = 1.0f;
    ASSERT_TRUE(Load(Definition(kShrapnel, {f})));
    Throw(kShrapnel);
    zFrag* frag = zShrapnel_FragAt(0);
    ASSERT_EQ(zShrapnel_ActiveCount(), 1);
    // The clock starts at minus the delay, so the fragment goes live when it reaches zero.
    EXPECT_FLOAT_EQ(frag->alivetime, -1.0f);
    EXPECT_FALSE(xHavok_InSimWorld(frag->havokSimObj)) << "a delayed fragment waits outside the world";
    EXPECT_FALSE(frag->info.projectile.model->shown);
    int live = -1, fade = -1, gone = -1;
    // The limit of 300 frames ends the loop if the fragment is never freed; the frame numbers then
    // stay at -1 and the checks below fail.
    for (int n = 1; n <= 300 && gone < 0; ++n) {
        // Tracing one frame at a time ties each event to the frame it happened in.
        const std::string out = FxTrace([] { Frame(); });
        if (out.find("fx frag 0 live") != std::string::npos) live = n;
        if (out.find("fx frag 0 fade") != std::string::npos) fade = n;
        if (out.find("fx frag 0 free") != std::string::npos) gone = n;
        if (n == live) {
            EXPECT_TRUE(xHavok_InSimWorld(frag->havokSimObj));
            EXPECT_TRUE(frag->info.projectile.model->shown);
        }
    }
    // At 60 frames a second the delay of 1 second ends at frame 60. The life is half of 4 seconds,
    // so the fade starts 120 frames later and takes another 60. The tolerance grows by a frame per
    // stage.
    EXPECT_NEAR(live, 60, 1);
    EXPECT_NEAR(fade, 60 + 120, 2);
    EXPECT_NEAR(gone, 60 + 180, 3);
    EXPECT_EQ(zShrapnel_ActiveCount(), 0);
    EXPECT_EQ(zShrapnel_FreeCount(), 128);
}

TEST_F(zShrapnelTest, ADelayedFragmentTakesItsLayerWhenItGoesLiveOnlyIfItsCollisionDelayHasRunOut) {
    struct Case {
        const char* what;
        float delay;
        float intra;
        bool collision;
        int layer;
    };
    // Layer 19 is the one a fragment is launched with. When it goes live after 0.5 seconds, a
    // collision delay of 0.25 is over and the layer becomes 5, or 31 without collision; a
    // collision delay of 2 is not, so 19 stays.
    const Case cases[] = {
        {"thrown at once keeps its layer", 0.0f, 0.0f, true, 19},
        {"delayed, colliding", 0.5f, 0.0f, true, 5},
        {"delayed, not colliding", 0.5f, 0.0f, false, 31},
        {"delayed past its collision delay", 0.5f, 0.25f, true, 5},
        {"collision delay longer than the delay", 0.5f, 2.0f, true, 19},
    };
    std::string blobs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Frag f;
        f.delay = cases[i].delay;
        f.hasCollision = cases[i].collision;
        // Each case gets a definition of its own, with ids counting up from kShrapnel, so one load
        // serves them all.
        blobs += Definition(kShrapnel + i, {f}, cases[i].intra);
    }
    ASSERT_TRUE(Load(blobs));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Empties the pool, so that the first active fragment is the one thrown for this case.
        zShrapnel_Reset();
        Throw(kShrapnel + i);
        zFrag* frag = Active().at(0);
        // 40 frames are about 0.67 seconds: past the delay of 0.5, but well short of the collision
        // delay of 2.
        for (int n = 0; n < 40; ++n) Frame();
        ASSERT_TRUE(xHavok_InSimWorld(frag->havokSimObj)) << cases[i].what;
        EXPECT_EQ(KitBodies::LayerOf(*frag->havokSimObj), cases[i].layer) << cases[i].what;
    }
}

TEST_F(zShrapnelTest, WithoutVelocityAFragmentHopsUpAtFourToSevenWithUpToThreeAside) {
    ASSERT_TRUE(Load(Definition(kShrapnel, {Frag{}})));
    struct Case {
        uint32_t draw;
        xVec3 v;
    };
    // A draw of 0 gives the low end of each range and the highest draw the high end. The middle
    // one gives 0 sideways and 4 + 0.5 * 3 = 5.5 upwards.
    for (const Case& c : {Case{0u, {-3.0f, 4.0f, -3.0f}}, Case{0xFFFFFFFFu, {3.0f, 7.0f, 3.0f}}, Case{0x80000000u, {0.0f, 5.5f, 0.0f}}}) {
        zShrapnel_Reset();
        // The same value is fed for all draws, so the result does not depend on which axis draws
        // first.
        Feed({c.draw, c.draw, c.draw, c.draw});
        Throw(kShrapnel);
        const PhysicsKit::Vec3 v = Active().at(0)->havokSimObj->linearVelocity();
        EXPECT_NEAR(v.x, c.v.x, 1e-4f) << c.draw;
        EXPECT_NEAR(v.y, c.v.y, 1e-4f) << c.draw;
        EXPECT_NEAR(v.z, c.v.z, 1e-4f) << c.draw;
    }
}

TEST_F(zShrapnelTest, AMaxVelocityOfTenCapsALaunchOfTwentyFiveToTenInTheSameDirection) {
    Frag f;
    f.velocity = true;
    f.velocityVec[0] = 15.0f;
    f.velocityVec[1] = 20.0f;
    f.maxVelocity = 10.0f;
    ASSERT_TRUE(Load(Definition(kShrapnel, {f})));
    Throw(kShrapnel);
    const PhysicsKit::PhysicsBody* body = Active().at(0)->havokSimObj;
    // The launch (15, 20) has length 25, so both parts are scaled by 10 / 25 = 0.4 to 6 and 8.
    // Capping each axis alone would give 10 and 10 and change the direction.
    EXPECT_NEAR(body->linearVelocity().x, 6.0f, 1e-4f);
    EXPECT_NEAR(body->linearVelocity().y, 8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body->maxLinearVelocity(), 10.0f);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity(), 10.0f);
    EXPECT_EQ(body->quality(), PhysicsKit::MotionQuality::Debris);
}

TEST_F(zShrapnelTest, TheRecordsVelocityAndSpinTurnWithTheLaunchFrame) {
    Frag f;
    f.velocity = true;
    f.velocityVec[2] = 2.0f;
    f.angular = true;
    f.angularVec[0] = 90.0f;
    ASSERT_TRUE(Load(Definition(kShrapnel, {f})));
    // The start frame looks along world +x: its at row is +x, its right row -z.
    xMat4x3 at = g_I3;
    at.right = {0.0f, 0.0f, -2.0f}; // rows are normalised first
    at.at = {1.0f, 0.0f, 0.0f};
    zShrapnel_DefaultInit(nullptr, zShrapnel_FindAsset(kShrapnel), at, nullptr);
    const PhysicsKit::PhysicsBody* body = Active().at(0)->havokSimObj;
    // The recorded velocity is 2 along the fragment's own z, which the at row turns to world +x.
    EXPECT_NEAR(body->linearVelocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(body->linearVelocity().z, 0.0f, 1e-5f);
    // 90 degrees a second about the fragment's x follow the right row, which points along -z,
    // giving minus half pi. Without normalising, that row's length of 2 would double the spin.
    EXPECT_NEAR(body->angularVelocity().z, -0.5f * 3.14159265f, 1e-4f);
}

TEST_F(zShrapnelTest, TheLaunchFrameNormalisesTheStartAndAddsTheOffsetAndItsRandomBall) {
    Zozu::ProjectileLaunchPos launch{};
    launch.Vector[1] = 2.0f;
    launch.rand_radius = 3.0f;
    xMat4x3 start = g_I3;
    // The right row has no length and the up row has length 5, which covers both sides of the
    // normalising.
    start.right = {0.0f, 0.0f, 0.0f};
    start.up = {0.0f, 5.0f, 0.0f};
    start.pos = {1.0f, 1.0f, 1.0f};
    // theta 0, c = -1, d = the whole radius.
    Feed({0u, 0u, 0u});
    xMat4x3 mat;
    zFragLoc_InitMat(launch, &mat, start);
    EXPECT_EQ(mat.right.x, 1.0f) << "a row of no length becomes its unit axis";
    EXPECT_EQ(mat.up.y, 1.0f);
    EXPECT_NEAR(mat.pos.x, 1.0f, 1e-5f);
    // 1 from the start plus the offset of 2 along the normalised up row. With the row's length of
    // 5 left in, it would be 11.
    EXPECT_NEAR(mat.pos.y, 3.0f, 1e-5f);
    // The fed draws put the random point a full radius of 3 along -z, so 1 - 3 = -2.
    EXPECT_NEAR(mat.pos.z, -2.0f, 1e-5f);
}

TEST_F(zShrapnelTest, AFragmentBelowMinusFiveHundredFadesBeforeItsLifeIsOver) {
    Frag f;
    // Gives a life of 5 seconds after the halving and the cap, so a fade within two frames can
    // only come from the height.
    f.lifetime = 20.0f;
    ASSERT_TRUE(Load(Definition(kShrapnel, {f})));
    Throw(kShrapnel, {0.0f, -499.0f, 0.0f});
    zFrag* frag = Active().at(0);
    // It is thrown just above the limit and moved below it afterwards, so the fall is noticed in
    // flight and not at launch.
    frag->havokSimObj->setPosition({0.0f, -520.0f, 0.0f});
    const std::string out = FxTrace([] {
        Frame();
        Frame();
    });
    EXPECT_NE(out.find("fx frag 0 fade"), std::string::npos) << out;
    // The fade lasts 60 frames, so 70 are enough to see it end.
    for (int n = 0; n < 70; ++n) Frame();
    EXPECT_EQ(zShrapnel_ActiveCount(), 0);
}

TEST_F(zShrapnelTest, AMissingModelRecordStopsTheThrowAModelWithoutCollisionDropsOnlyItsFragment) {
    Frag missing, bare, box;
    missing.model = 0x7777;
    bare.model = kBareRef;
    ASSERT_TRUE(Load(Definition(kShrapnel, {missing, box}) + Definition(kShrapnel + 1, {bare, box, bare, box})));
    Throw(kShrapnel);
    EXPECT_EQ(zShrapnel_ActiveCount(), 0);
    // Nothing may leak from a throw that stops: the whole pool is free again, and the sound box
    // after the missing model was not thrown either.
    EXPECT_EQ(zShrapnel_FreeCount(), 128);
    Throw(kShrapnel + 1);
    // Of the four fragments the two bare ones are dropped, and the throw goes on past each of them
    // to the next box.
    EXPECT_EQ(zShrapnel_ActiveCount(), 2);
    for (zFrag* f : Active()) EXPECT_EQ(f->info.projectile.modelInstanceAsset->modelPrototypeID.Get(), kBoxModel);
    EXPECT_EQ(zShrapnel_BatchedCount(), 0) << "the thrown bodies are in the world";
}

TEST_F(zShrapnelTest, AFragmentCastsNoShadowAndLeavesItsModelRecordAsLoaded) {
    ASSERT_TRUE(Load(Definition(kShrapnel, {Frag{}, Frag{}}), 1));
    const auto* reference = static_cast<const Zozu::UIDModelReference*>(World::GetEntityManager()->FindAsset(kBoxRef));
    Throw(kShrapnel);
    ASSERT_EQ(zShrapnel_ActiveCount(), 2);
    // Both fragments were made from this one record. Switching the shadow off there would take it
    // from everything else that uses the record.
    EXPECT_EQ(reference->mia.shadowType.Get(), 1) << "the shared record keeps its shadow kind";
    for (zFrag* f : Active()) EXPECT_EQ(f->info.projectile.model->castShadow, World::ModelInstanceArticle::eDontCastShadow);
}

TEST_F(zShrapnelTest, TheBodyIsTheFragmentsDebrisWithItsMaterialAndMagneticCharge) {
    Frag f;
    f.mass = 3.0f;
    f.charge = 7;
    ASSERT_TRUE(Load(Definition(kShrapnel, {f})));
    Throw(kShrapnel, {2.0f, 3.0f, 4.0f});
    zFrag* frag = Active().at(0);
    const PhysicsKit::PhysicsBody* body = frag->havokSimObj;
    // The user data holds the address of the xBase part, so the fragment is converted to xBase
    // before the two are compared.
    EXPECT_EQ(reinterpret_cast<xBase*>(body->userData()), static_cast<xBase*>(frag));
    EXPECT_FLOAT_EQ(body->mass(), 3.0f);
    EXPECT_FLOAT_EQ(body->friction(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDamping(), 0.05f);
    EXPECT_EQ(body->getProperty(kBodyPropertyMagnetic), 7u);
    EXPECT_NEAR(body->position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(body->position().y, 3.0f, 1e-5f);
    // The collision listener places a fragment's sounds at its model; fragments have no sound set.
    SoundPlayData play;
    // The call fails for want of a sound set, yet the sound position has been filled in by then
    // and follows the model.
    EXPECT_FALSE(play.InitFromWidget(frag, nullptr));
    ASSERT_NE(play.m_pSoundPos, nullptr);
    EXPECT_NEAR(play.m_pSoundPos->z, 4.0f, 1e-5f);
}

TEST_F(zShrapnelTest, AFragmentFreedTheFrameItGoesLiveNeverReachesTheWorld) {
    Frag f;
    f.lifetime = 0.0f;
    f.delay = 0.5f;
    ASSERT_TRUE(Load(Definition(kShrapnel, {f})));
    Throw(kShrapnel);
    // One long frame takes it live, past its life and through its whole fade.
    Frame(2.0f);
    EXPECT_EQ(zShrapnel_ActiveCount(), 0);
    // Going live queues the body for the world, so freeing the fragment must take it out of that
    // queue again. The extra frame below would otherwise add a body whose fragment is gone.
    EXPECT_EQ(zShrapnel_BatchedCount(), 0);
    Frame();
}

} // namespace ShrapnelTest
