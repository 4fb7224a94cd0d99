// The players' motion prediction: the ring's time span, the smoothing of speed and turn rate, the
// turning circle, the AI's view of the velocity and the height ahead.
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "TestSupport.h"

#include <cmath>

namespace {

class zPlayerPredictionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedFrameCount_ = gFrameCount;
        savedScene_ = globals.sceneCur;
        gFrameCount = 0;
        frame_.mat.right = {1, 0, 0};
        frame_.mat.up = {0, 1, 0};
        frame_.mat.at = {0, 0, 1};
        p_.frame = &frame_;
    }
    void TearDown() override {
        p_.frame = nullptr;
        gFrameCount = savedFrameCount_;
        globals.sceneCur = savedScene_;
        EngineTest::TearDown();
    }
    /// One frame: the player stands at `at` as the frame begins, after a step of `dt`.
    void Step(const xVec3& at, float dt) {
        frame_.mat.pos = at;
        p_.Update_Prediction(dt);
        p_.last_update_dt = dt;
        ++gFrameCount;
    }

    zPlayer p_;
    xEntFrame frame_{};
    unsigned int savedFrameCount_ = 0;
    zScene* savedScene_ = nullptr;
};

TEST_F(zPlayerPredictionTest, TheRingsTimeSpanSettlesAtEightFrameTimes) {
    for (int i = 0; i < 200; ++i) Step({0, 0, 0}, 1.0f / 60.0f);
    EXPECT_NEAR(p_.bufferFrameRate, 8.0f / 60.0f, 1e-5f);
}

TEST_F(zPlayerPredictionTest, ANewSpeedTakesNinetyPercentAfterOneSecondAndStandingStillFacesTheModel) {
    p_.positionBuffer[kPlayerPositionBuffer - 1] = {0, 0, 0};
    p_.last_update_dt = 1.0f;
    Step({2, 5, 0}, 1.0f);
    EXPECT_NEAR(p_.predictCurrVel, 0.9f * 2.0f, 1e-5f) << "the climb does not count";
    EXPECT_NEAR(p_.predictCurrDir.x, 1.0f, 1e-6f);

    // Still: the speed falls to a tenth in a second, the heading is the model's and the turn rate decays.
    p_.predictCurrVel = 0.04f;
    p_.predictAngV = 2.0f;
    Step({2, 5, 0}, 1.0f);
    EXPECT_NEAR(p_.predictCurrVel, 0.004f, 1e-6f);
    EXPECT_NEAR(p_.predictAngV, 0.2f, 1e-5f);
    EXPECT_NEAR(p_.predictCurrDir.z, 1.0f, 1e-6f);
}

TEST_F(zPlayerPredictionTest, RunningRoundACircleFindsItsCentreAndRadius) {
    // Radius 5 at 5 units a second, one radian a second, round the point (3, 1, -2).
    const float dt = 1.0f / 60.0f;
    const auto on = [](float angle) { return xVec3{3.0f + 5.0f * std::cos(angle), 1.0f, -2.0f + 5.0f * std::sin(angle)}; };
    for (int i = 0; i < 8; ++i) p_.positionBuffer[i] = on(0.0f);
    p_.predictCurrDir = {0, 0, 1};
    for (int i = 1; i <= 600; ++i) Step(on(i * dt), dt);
    EXPECT_NEAR(std::fabs(p_.predictAngV), 1.0f, 0.01f);
    EXPECT_NEAR(p_.predictTranslate.x, 3.0f, 0.1f);
    EXPECT_NEAR(p_.predictTranslate.z, -2.0f, 0.1f);
    EXPECT_NEAR(std::hypot(p_.predictRotate.x, p_.predictRotate.z), 5.0f, 0.05f);
}

TEST_F(zPlayerPredictionTest, TheAIVelocityIsTheRingsSpanOverItsTimeAndTheHeightAheadFalls) {
    p_.bufferFrameRate = 0.5f;
    for (int i = 0; i < kPlayerPositionBuffer; ++i) p_.positionBuffer[i] = {static_cast<float>(i), 0, 0};
    gFrameCount = 8; // the newest entry is at 7, the oldest at 0
    EXPECT_NEAR(p_.GetEffectiveVelocityForAI().x, 14.0f, 1e-5f);

    zScene scene;
    scene.gravity = -10.0f;
    globals.sceneCur = &scene;
    frame_.mat.pos = {0, 1, 0};
    frame_.vel = {0, 2, 0};
    EXPECT_NEAR(p_.PredictY(0.5f), 1.0f + 1.0f - 1.25f, 1e-5f);
    p_.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    EXPECT_NEAR(p_.PredictY(0.5f), 2.0f, 1e-5f);
}

} // namespace
