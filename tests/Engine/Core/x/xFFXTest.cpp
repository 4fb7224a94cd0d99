// Per-entity effect records and the decaying shake: pools, chain order and the shake's end.
#include "Engine/Core/x/xFFX.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class xFFXTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        // TearDown pops back to this level, so the pools are set up after the push and start full
        // in each test. That is why a test may end with records still taken.
        level_ = xMemPushBase();
        xFFXPoolInit(kFFXPoolSize);
        xFFXShakePoolInit(kFFXShakePoolSize);
        Make(ent_, model_);
    }
    void TearDown() override {
        xMemPopBase(level_);
        EntTest::TearDown();
    }
    // A visible entity with a frame (collision type 4) at the origin.
    void Make(xEnt& ent, World::xOGModel& model) {
        ent.ogModel = &model;
        xEntInit(&ent, Asset());
        ent.collType = 4;
        xEntInitForType(&ent);
        xEntReset(&ent);
    }
    // Counts by emptying the pool until it returns null, then hands the records back in reverse,
    // so that the count does not use them up. The array has one slot more than the pool size.
    static int FreeEffects() {
        int n = 0;
        xFFX* taken[kFFXPoolSize + 1];
        while (xFFX* f = xFFXAlloc()) taken[n++] = f;
        for (int i = n - 1; i >= 0; --i) xFFXFree(taken[i]);
        return n;
    }
    static int FreeShakes() {
        int n = 0;
        xFFXShakeState* taken[kFFXShakePoolSize + 1];
        while (xFFXShakeState* s = xFFXShakeAlloc()) taken[n++] = s;
        for (int i = n - 1; i >= 0; --i) xFFXShakeFree(taken[i]);
        return n;
    }
    // Runs the entity's chain until its shake has ended (or `limit` updates); the updates run.
    int RunUntilSettled(xEnt& ent, int limit) {
        // The chain's head is read anew on each pass, because an effect that ends takes itself off
        // the chain. A result equal to the limit means that the shake had not settled.
        int updates = 0;
        while (ent.num_ffx > 0 && updates < limit) {
            xFFXApplyOne(ent.ffx, &ent, nullptr, 1.0f / 60.0f);
            ++updates;
        }
        return updates;
    }

    int level_ = 0;
    xEnt ent_;
};

TEST_F(xFFXTest, PoolsHandOutTheLastRecordFirstAndRunDry) {
    xFFX* first = xFFXAlloc();
    xFFX* second = xFFXAlloc();
    EXPECT_EQ(first - second, 1) << "record k links to record k-1";
    int more = 0;
    while (xFFXAlloc()) ++more;
    // With the two taken above, this makes a pool of 12 effect records.
    EXPECT_EQ(more, 10);
    EXPECT_EQ(FreeShakes(), 3);
}

TEST_F(xFFXTest, TheLandingShakeEndsAtTheFirstZeroCrossingAfterOneSecondAndReturnsBothRecords) {
    const float startY = ent_.frame->mat.pos.y;
    // 37.699112 is 12 pi, so the sine crosses zero every 1/12 s. The crossing at 1 s itself does
    // not end the shake; the next one does.
    ASSERT_TRUE(xFFXShakeStart(&ent_, {0.0f, -0.2f, 0.0f}, 1.0f, 37.699112f, -7.0f));
    EXPECT_EQ(ent_.num_ffx, 1);
    const int updates = RunUntilSettled(ent_, 600);
    // sin(37.699112 t) crosses zero at t = 13/12 s, the 65th frame at 60 per second.
    EXPECT_TRUE(updates == 65 || updates == 66) << updates;
    EXPECT_EQ(ent_.num_ffx, 0);
    EXPECT_EQ(ent_.ffx, nullptr);
    // Ending on a zero crossing leaves almost no offset, so the entity does not jump when the
    // shake stops.
    EXPECT_NEAR(ent_.frame->mat.pos.y, startY, 1e-3f);
    EXPECT_EQ(FreeEffects(), 12);
    EXPECT_EQ(FreeShakes(), 3);
}

TEST_F(xFFXTest, AFourthConcurrentShakeDoesNothing) {
    World::xOGModel models[3];
    xEnt others[3];
    for (int i = 0; i < 3; ++i) {
        Make(others[i], models[i]);
        ASSERT_TRUE(xFFXShakeStart(&others[i], {0, 1, 0}, 1.0f, 20.0f, -7.0f));
    }
    const xVec3 before = ent_.frame->mat.pos;
    EXPECT_FALSE(xFFXShakeStart(&ent_, {0, 1, 0}, 1.0f, 20.0f, -7.0f));
    EXPECT_EQ(ent_.num_ffx, 0);
    // Three of the 12 records serve the running shakes. The refused start must leave the other
    // nine free.
    EXPECT_EQ(FreeEffects(), 9) << "no effect record is kept for a shake without a state";
    RunUntilSettled(ent_, 10);
    EXPECT_TRUE(Near(ent_.frame->mat.pos, before));
}

TEST_F(xFFXTest, EffectsRunInTheOrderTheyWereAddedAndASilentShakeNeverEnds) {
    static std::string order;
    order.clear();
    auto mark = [](xEnt*, xScene*, float, void* data) { order += *static_cast<const char*>(data); };
    static const char kFirst = '1', kSecond = '2';
    xFFX* a = xFFXAlloc();
    a->doEffect = mark;
    a->fdata = const_cast<char*>(&kFirst);
    xFFXAddEffect(&ent_, a);
    xFFX* b = xFFXAlloc();
    b->doEffect = mark;
    b->fdata = const_cast<char*>(&kSecond);
    xFFXAddEffect(&ent_, b);
    xFFXApplyOne(ent_.ffx, &ent_, nullptr, 1.0f / 60.0f);
    EXPECT_EQ(order, "12");

    World::xOGModel model;
    xEnt still;
    Make(still, model);
    // At frequency 0 the sine stays at 0 and never changes sign, so the end condition is not met:
    // all 600 updates, ten seconds, run and the effect is still there.
    ASSERT_TRUE(xFFXShakeStart(&still, {0, 1, 0}, 1.0f, 0.0f, -7.0f));
    EXPECT_EQ(RunUntilSettled(still, 600), 600);
    EXPECT_EQ(still.num_ffx, 1);
}

} // namespace
