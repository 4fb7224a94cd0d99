// The game-level movement control: acceleration under the speed cap of the surface, friction on
// release and in the air, the chase clamp, the camera-relative direction with its lock, and the
// spin detector.
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zScene.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class zVYRNPlayerControlTest : public VYRNPlayerTest {
protected:
    zScene scene_;
};

TEST_F(zVYRNPlayerControlTest, TheStickAcceleratesUpToTheCapOfTheSurface) {
    struct Case {
        const char* ground;
        float friction;
        bool sticky;
        float magnitude;
        float firstFrame; ///< speed after one frame
        float cap;        ///< speed held after many frames, and the frame's friction cap
    };
    const Case cases[] = {
        {"level", 1.0f, false, 1.0f, 70.0f / 60.0f, 4.4f},
        {"half stick", 1.0f, false, 0.5f, 35.0f / 60.0f, 2.2f},
        {"sticky", 1.0f, true, 1.0f, 70.0f / 60.0f, 2.0f},
        {"friction 0.8", 0.8f, false, 1.0f, 8.0f / 60.0f, 5.5f},   // min(8.8, 4.4 / 0.8); max(5, 8)
        {"friction 0.5", 0.5f, false, 1.0f, 5.0f / 60.0f, 8.8f},   // min(8.8, 8.8); max(5, 5)
        {"friction 0.25", 0.25f, false, 1.0f, 5.0f / 60.0f, 8.8f}, // min(8.8, 17.6); max(5, 2.5)
        {"friction 0", 0.0f, false, 1.0f, 5.0f / 60.0f, 8.8f},
        {"negative friction", -1.0f, false, 1.0f, 5.0f / 60.0f, 8.8f}, // counts as 0
    };
    for (const Case& c : cases) {
        p_.Reset();
        Ground(c.friction, c.sticky);
        frame_.vel = {0.0f, 0.0f, 0.0f};
        Frame(0.0f, c.magnitude);
        EXPECT_NEAR(frame_.vel.z, c.firstFrame, 1e-5f) << c.ground;
        EXPECT_NEAR(p_.maxSpeed, c.cap, 1e-5f) << c.ground;
        for (int i = 0; i < 400; ++i) Frame(0.0f, c.magnitude);
        EXPECT_NEAR(Speed(), c.cap, 1e-4f) << c.ground;
        EXPECT_NEAR(frame_.vel.x, 0.0f, 1e-6f) << c.ground;
    }
}

TEST_F(zVYRNPlayerControlTest, AFullStickReachesTheRunSpeedInFourFramesAndReleaseSlowsBy25PerSecond) {
    const float rising[] = {70.0f / 60.0f, 140.0f / 60.0f, 210.0f / 60.0f, 4.4f, 4.4f};
    for (float expected : rising) {
        Frame(0.0f, 1.0f);
        EXPECT_NEAR(frame_.vel.z, expected, 1e-5f);
    }
    EXPECT_EQ(p_.speed, 2) << "a full stick runs";
    // 4.4 / (25 / 60) = 10.56: ten whole steps down, then the rest.
    for (int i = 1; i <= 10; ++i) {
        Frame(0.0f, 0.0f);
        EXPECT_NEAR(frame_.vel.z, 4.4f - i * 25.0f / 60.0f, 1e-4f) << "frame " << i;
    }
    Frame(0.0f, 0.0f);
    EXPECT_EQ(Speed(), 0.0f);
    Frame(0.0f, 0.0f);
    EXPECT_EQ(Speed(), 0.0f);
    EXPECT_EQ(p_.speed, 0);
}

TEST_F(zVYRNPlayerControlTest, TheWalkAndRunThresholdsOfTheStateSpeedClass) {
    struct Case {
        uint32_t userFlags;
        float magnitude;
        int speedClass;
        float maxSpeed;
    };
    const Case cases[] = {
        {0, 0.2f, 0, 4.4f * 0.2f},    // at the walk threshold: still, friction capped all the same
        {0, 0.5f, 1, 2.2f},           // walk
        {0, 0.85f, 2, 4.4f * 0.85f},  // run
        {8, 1.0f, 1, 4.4f * 0.8f},    // walk only: 4.4 × 0.8, never runs
        {4, 0.9f, 0, 5.2f * 0.9f},    // in a jump, 0.9 or less gives nothing
        {4, 0.95f, 2, 5.2f * 0.95f},  // and beyond it counts as running
        {5, 1.0f, 2, 4.32f * 4.4f},   // fast
    };
    for (const Case& c : cases) {
        p_.Reset();
        Ground(1.0f, false);
        state_.UserFlags = c.userFlags;
        frame_.vel = {0.0f, 0.0f, 0.0f};
        Frame(0.0f, c.magnitude);
        EXPECT_EQ(p_.speed, c.speedClass) << c.userFlags << " at " << c.magnitude;
        EXPECT_NEAR(p_.maxSpeed, c.maxSpeed, 1e-5f) << c.userFlags << " at " << c.magnitude;
        EXPECT_EQ(Speed() == 0.0f, c.speedClass == 0) << c.userFlags << " at " << c.magnitude;
    }
}

TEST_F(zVYRNPlayerControlTest, AJumpAcceleratesAtThreeTenths) {
    state_.UserFlags = 4;
    Frame(0.0f, 1.0f);
    EXPECT_NEAR(frame_.vel.z, 70.0f * 0.3f / 60.0f, 1e-5f);
}

TEST_F(zVYRNPlayerControlTest, AboveTheCapThePlayerOnlySteersExceptInAChase) {
    struct Case {
        bool chase;
        float speed;
    };
    for (const Case& c : {Case{false, 6.0f}, Case{true, 4.4f}}) {
        p_.inChase = c.chase;
        frame_.vel = {6.0f, 0.0f, 0.0f};
        p_.inputAcceleration = {0.0f, 0.0f, 60.0f};
        p_.ApplyInputAcceleration(4.4f, kFrame);
        EXPECT_NEAR(Speed(), c.speed, 1e-5f) << c.chase;
        EXPECT_NEAR(frame_.vel.z / frame_.vel.x, 1.0f / 6.0f, 1e-5f) << "turned toward the input, " << c.chase;
    }
}

TEST_F(zVYRNPlayerControlTest, AirDragTakesAFractionOfTheFrictionFromTheHorizontalSpeedOnly) {
    p_.zPlayerFlags &= ~(kPlayerFlagGroundSupport | kPlayerFlagWalkable);
    frame_.vel = frame_.oldvel = {0.0f, 0.0f, 3.0f};
    xVec3 v{0.0f, 2.0f, 3.0f};
    p_.ApplyDynamicFriction(v, 0.0f, p_.airDragDecelerationFactor, kFrame);
    const float k = 25.0f * 0.15f / 60.0f;
    const float scale = 1.0f - k / std::sqrt(13.0f);
    EXPECT_NEAR(v.z, 3.0f * scale, 1e-5f);
    EXPECT_EQ(v.y, 2.0f) << "the vertical part is left to gravity";
}

TEST_F(zVYRNPlayerControlTest, AStandingPlayerOnAGentleSlopeIsHeldByStaticFriction) {
    struct Case {
        float slopeDegrees;
        bool slides;
    };
    // With g = -20 the pull down a slope of angle a is 20 sin a per second; a standing player's hold
    // is 25 cos a: it holds while tan a < 1.25 (51.3°). A player already moving gets no hold.
    scene_.gravity = -20.0f;
    zScene* saved = globals.sceneCur;
    globals.sceneCur = &scene_;
    for (const Case& c : {Case{10.0f, false}, Case{45.0f, false}, Case{60.0f, true}}) {
        const float a = c.slopeDegrees * kPi / 180.0f;
        const xVec3 n{std::sin(a), std::cos(a), 0.0f};
        frame_.oldvel = {0.0f, 0.0f, 0.0f};
        xVec3 v{0.0f, 0.0f, 0.0f};
        p_.ApplyGravity(v, n, 1.0f, kFrame);
        EXPECT_EQ(v.length2() > 0.0f, c.slides) << c.slopeDegrees;
        frame_.oldvel = {1.0f, 0.0f, 0.0f};
        v = {0.0f, 0.0f, 0.0f};
        p_.ApplyGravity(v, n, 1.0f, kFrame);
        EXPECT_NEAR(v.length(), 20.0f * std::sin(a) * kFrame, 1e-5f) << c.slopeDegrees;
        EXPECT_GT(v.x, 0.0f) << "down the slope";
    }
    globals.sceneCur = saved;
}

TEST_F(zVYRNPlayerControlTest, AHeldStickKeepsItsWorldDirectionWhileTheCameraTurns) {
    xMat4x3& cam = camera_.camGroup.mat;
    const auto turnCamera = [&] {
        cam.right = {0.0f, 0.0f, -1.0f};
        cam.at = {1.0f, 0.0f, 0.0f};
    };
    struct Step {
        float x, y;
        bool turn;
        xVec3 out;
    };
    const Step diagonal[] = {
        {0.6f, 0.8f, false, {-0.6f, 0.0f, 0.8f}}, // right is -x for the stick
        {0.6f, 0.8f, true, {-0.6f, 0.0f, 0.8f}},  // the camera turned: locked
        {0.7f, 0.7f, false, {-0.6f, 0.0f, 0.8f}}, // within 90° of the stick it was computed from
        {0.0f, 0.0f, false, {0.0f, 0.0f, 0.0f}},  // released
        {0.6f, 0.8f, false, {0.8f, 0.0f, 0.6f}},  // pressed again: the new camera
        {-0.8f, 0.6f, false, {0.6f, 0.0f, -0.8f}}, // 90° away from it: recomputed
    };
    for (const Step& s : diagonal) {
        if (s.turn) turnCamera();
        xVec3 out{};
        p_.GetCameraRelativeInput(s.x, s.y, &out);
        EXPECT_NEAR(out.x, s.out.x, 1e-5f) << s.x << "," << s.y;
        EXPECT_NEAR(out.z, s.out.z, 1e-5f) << s.x << "," << s.y;
    }
    // A stick exactly along an axis never locks.
    p_.Reset();
    cam = Identity();
    xVec3 out{};
    p_.GetCameraRelativeInput(0.0f, 1.0f, &out);
    p_.GetCameraRelativeInput(0.0f, 1.0f, &out);
    turnCamera();
    p_.GetCameraRelativeInput(0.0f, 1.0f, &out);
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_FALSE(p_.lockInput);
}

TEST_F(zVYRNPlayerControlTest, CirclingTheStickAtATurnASecondSpins) {
    float rate = 0.0f;
    bool spinning = false;
    int frames = 0;
    for (; frames < 120 && !spinning; ++frames) {
        const float theta = 2.0f * kPi * (frames + 1) / 60.0f;
        spinning = p_.DetectSpinningModeInput(std::sin(theta), std::cos(theta), 1.0f, kFrame, rate);
    }
    EXPECT_TRUE(spinning);
    EXPECT_NEAR(std::fabs(rate), 1.0f, 1e-3f);
    // The timer must pass (pi/4) / 1 turn per second = 0.785 s.
    EXPECT_NEAR(frames * kFrame, 0.8f, 0.02f);
}

TEST_F(zVYRNPlayerControlTest, TheSpinDetectorDerivesNoVelocityFromAVanishingTimeStep) {
    float rate = 0.0f;
    for (int i = 1; i <= 5; ++i) {
        const float theta = 0.1f * i;
        EXPECT_FALSE(p_.DetectSpinningModeInput(std::sin(theta), std::cos(theta), 1.0f, 0.000001f, rate));
    }
    for (float v : p_.inputAngVels) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(rate, 0.0f);
    EXPECT_EQ(p_.inputSpinningTimer, 0.0f);
}

TEST_F(zVYRNPlayerControlTest, TheSurfaceQueriesAskForRecentGround) {
    struct Case {
        float friction;
        bool sticky;
        float fallingTime;
        bool slippery, stickyNow;
    };
    const Case cases[] = {
        {0.5f, false, 0.1f, true, false}, {0.5f, false, 0.15f, false, false}, {1.0f, true, 0.0f, false, true},
        {1.0f, true, 0.2f, false, false}, {-2.0f, false, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        Ground(c.friction, c.sticky);
        p_.fallingTime = c.fallingTime;
        EXPECT_EQ(p_.IsOnSlipperySurface(0.15f), c.slippery) << c.friction << " " << c.fallingTime;
        EXPECT_EQ(p_.IsOnStickySurface(0.15f), c.stickyNow) << c.friction << " " << c.fallingTime;
    }
}

} // namespace
