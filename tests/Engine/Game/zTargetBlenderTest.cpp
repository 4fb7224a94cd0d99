/*
 * Feeds a zTargetBlender positions and target counts frame by frame and checks when its output
 * follows the input at once, blends toward it or holds still. Feed sets both inputs before the
 * update, so one call stands for one frame, and the state left by earlier calls decides what the
 * later ones give.
 */
#include "Engine/Game/zTargetBlender.h"

#include "TestSupport.h"

namespace {

class zTargetBlenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        b.Reset(true);
    }
    const xVec3& Feed(xVec3 p, int count, float dt) {
        b.mPositionIn = p;
        b.mNumTargetsIn = count;
        return *b.Update(dt);
    }
    zTargetBlender b;
};

TEST_F(zTargetBlenderTest, WithOneTargetCountTheOutputFollowsTheInput) {
    EXPECT_EQ(Feed({1.0f, 2.0f, 3.0f}, 1, 0.1f).y, 2.0f);
    EXPECT_EQ(Feed({4.0f, 5.0f, 6.0f}, 1, 0.1f).x, 4.0f);
    EXPECT_FALSE(b.mBlending);
}

TEST_F(zTargetBlenderTest, AChangedTargetCountBlendsFromTheLastOutputOverTheBlendTime) {
    Feed({0.0f, 0.0f, 0.0f}, 1, 0.1f);
    const float expected[][2] = {{0.25f, 2.5f}, {0.5f, 5.0f}, {0.75f, 7.5f}, {1.0f, 10.0f}};
    for (const auto& e : expected) {
        // The count changes at the first step; each step is a quarter of the one-second blend.
        EXPECT_FLOAT_EQ(Feed({10.0f, 0.0f, 0.0f}, 2, 0.25f).x, e[1]) << e[0];
    }
    EXPECT_FALSE(b.mBlending);
    EXPECT_EQ(Feed({12.0f, 0.0f, 0.0f}, 2, 0.25f).x, 12.0f);
}

TEST_F(zTargetBlenderTest, ALazyBlenderWaitsWhileItsInputStandsStill) {
    Feed({0.0f, 0.0f, 0.0f}, 1, 0.1f);
    b.mLazy = true;
    // The blend begins where the input is, so it does not advance until the input moves.
    EXPECT_EQ(Feed({10.0f, 0.0f, 0.0f}, 2, 0.5f).x, 0.0f);
    EXPECT_EQ(Feed({10.005f, 0.0f, 0.0f}, 2, 0.5f).x, 0.0f) << "within 0.01: no advance";
    EXPECT_TRUE(b.mBlending);
    // The two waiting steps added no progress, so this 0.25 is the first quarter: 0 + 0.25 * (11 -
    // 0) = 2.75, aimed at the present input and not at the 10 that started the blend.
    EXPECT_FLOAT_EQ(Feed({11.0f, 0.0f, 0.0f}, 2, 0.25f).x, 0.25f * 11.0f);
}

TEST_F(zTargetBlenderTest, NoBlendTimeHoldsTheOutputAndAResetRestartsFromTheLastInput) {
    Feed({3.0f, 0.0f, 0.0f}, 1, 0.1f);
    b.mBlendTime = 0.0f;
    // With a blend time of zero the output stays put even though the count has not changed.
    EXPECT_EQ(Feed({9.0f, 0.0f, 0.0f}, 1, 0.1f).x, 3.0f);
    b.Reset(true);
    EXPECT_EQ(b.mBlendTime, 1.0f);
    EXPECT_TRUE(b.mFirstTime);
    EXPECT_EQ(Feed({9.0f, 0.0f, 0.0f}, 3, 0.1f).x, 9.0f) << "the first update takes the count as it comes";
}

} // namespace
