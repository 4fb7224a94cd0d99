// The stick control law: speed tiers over the ground speed table, the walk-to-run blend, stick
// flicks, the limited turn, deceleration, the control frame, lean and the automatic walk.
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xString.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <vector>

namespace {

class zCommonPlayerControlTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        Speeds();
        state_.UserFlags = eMoveCategoryWalkRun;
    }
    /// One control step with the stick at (x, y).
    void Step(float x, float y, float dt) {
        frame_.mode = 0;
        frame_.drot.angle = 0.0f;
        p_.AbsControl(x, y, dt);
    }
};

TEST_F(zCommonPlayerControlTest, TheSpeedTierAndTravelFollowTheGroundSpeedTable) {
    // Table {_, walk top 3, run top 8, walk threshold 0.2, run threshold 0.6, full run 0.9}; forward stick.
    struct Case {
        float mag;
        int tier;
        float maxVelmag;
        float travelPerSecond;
    };
    const Case cases[] = {
        {0.1f, 0, 3.0f, 0.1f * 3.0f / 0.6f}, // standing tier, still carried by magnitude × P1 / P4
        {0.19f, 0, 3.0f, 0.95f},             // just below the walk threshold: still standing
        {0.4f, 1, 3.0f, 2.0f},               // walk: 0.4 × 3 / 0.6
        {0.6f, 1, 3.0f, 3.0f},               // the run threshold still walks
        {0.75f, 2, 8.0f, 5.5f},              // run: halfway from 0.6 to 0.9 → 3 + 0.5 × 5
        {0.9f, 2, 8.0f, 8.0f},
        {1.0f, 2, 8.0f, 8.0f},               // beyond full run stays at the run top speed
    };
    for (const Case& c : cases) {
        p_.lastMag = c.mag; // no acceleration to wait for
        Step(0.0f, c.mag, 0.1f);
        EXPECT_EQ(p_.speed, c.tier) << c.mag;
        EXPECT_FLOAT_EQ(p_.maxVelmag, c.maxVelmag) << c.mag;
        EXPECT_NEAR(frame_.dpos.z, c.travelPerSecond * 0.1f, 1e-5f) << c.mag;
        EXPECT_NEAR(frame_.dpos.x, 0.0f, 1e-6f) << c.mag;
        EXPECT_TRUE(frame_.mode & kFrameDpos) << c.mag;
    }
}

TEST_F(zCommonPlayerControlTest, TheAnimationSpeedIsTheSpeedOverTheBaseWithinItsLimitsTimesTheStatesOwn) {
    struct Case {
        float base, minimum, maximum;
        float speed, stateSpeed;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 0.5f, 1.5f, 2.0f, 1.0f, 1.0f},
        {2.0f, 0.5f, 1.5f, 2.4f, 2.0f, 2.4f},
        {2.0f, 0.5f, 1.5f, 4.0f, 1.0f, 1.5f}, // held at the maximum
        {2.0f, 0.5f, 1.5f, 0.5f, 2.0f, 1.0f}, // held at the minimum
        {0.0f, 0.5f, 1.5f, 2.0f, 1.0f, 7.0f}, // base 0: left as it was
    };
    for (const Case& c : cases) {
        single_.CurrentSpeed = 7.0f;
        state_.Speed = c.stateSpeed;
        const float range[3] = {c.base, c.minimum, c.maximum};
        p_.CalcAnimSpeed(c.speed, range);
        EXPECT_FLOAT_EQ(single_.CurrentSpeed, c.expected) << c.speed << " over " << c.base;
    }
    // The control law: a walk plays by its travel speed over the walk range; a fast run by its
    // fixed speed of 10 over the run range, doubled.
    state_.Speed = 1.0f;
    const float walk[3] = {4.0f, 0.1f, 10.0f}, run[3] = {5.0f, 0.1f, 10.0f};
    for (int i = 0; i < 3; ++i) p_.animWalk[i] = walk[i], p_.animRun[i] = run[i];
    p_.playerInput = &ai_;
    p_.lastMag = 0.4f;
    Step(0.0f, 0.4f, 0.1f);
    EXPECT_FLOAT_EQ(single_.CurrentSpeed, 0.5f) << "2 units a second over 4";
    state_.UserFlags = eMoveCategoryFastRun;
    Step(0.0f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(single_.CurrentSpeed, 4.0f);
}

TEST_F(zCommonPlayerControlTest, AFullRunAtTheRunThresholdRunsAtSpeedOne) {
    Speeds(0.6f);
    p_.lastMag = 0.8f;
    Step(0.0f, 0.8f, 0.1f);
    EXPECT_EQ(p_.speed, 2);
    EXPECT_NEAR(frame_.dpos.z, 0.1f, 1e-6f);
}

TEST_F(zCommonPlayerControlTest, TheWalkBlendMovesAtMostAFiftiethPerFrameAndNeverOvershoots) {
    // Walking at 0.4 aims the blend at 0.5 × (0.4 − 0.2) / (0.6 − 0.2) = 0.25 at a rate of 20 per second.
    struct Case {
        float from, dt, to;
    };
    const Case cases[] = {{0.0f, 0.1f, 0.05f}, {0.0f, 0.001f, 0.005f}, {0.24f, 0.1f, 0.25f}, {0.4f, 0.1f, 0.35f}, {0.26f, 0.001f, 0.2598f}};
    for (const Case& c : cases) {
        p_.walkLerp = c.from;
        p_.lastMag = 0.4f;
        Step(0.0f, 0.4f, c.dt);
        EXPECT_NEAR(p_.walkLerp, c.to, 1e-6f) << c.from << " dt " << c.dt;
    }
    p_.lastMag = 0.0f;
    Step(0.0f, 0.0f, 0.1f);
    EXPECT_EQ(p_.walkLerp, 0.0f) << "a still stick drops the blend";
}

TEST_F(zCommonPlayerControlTest, AFlickThroughTheDeadZoneToTheOppositeSideTurnsInOneFrame) {
    struct Case {
        float deadZoneSeconds;
        float secondAngleDegrees;
        bool flick;
    };
    const Case cases[] = {{0.1f, 180.0f, true}, {0.14f, 160.0f, true}, {0.1f, 200.0f, true},
                          {0.2f, 180.0f, false}, {0.1f, 145.0f, false}, {0.1f, 90.0f, false}};
    for (const Case& c : cases) {
        TestCommonPlayer p;
        for (int i = 0; i < 6; ++i) p.moveSpeedNormal[i] = p_.moveSpeedNormal[i];
        const float second = c.secondAngleDegrees * kPi / 180.0f;
        p.stickAngle = 0.0f;
        p.UpdateStickFlick(1.0f, 0.1f);
        p.UpdateStickFlick(0.0f, c.deadZoneSeconds);
        p.stickAngle = second;
        p.UpdateStickFlick(1.0f, 1.0f / 60.0f);
        EXPECT_EQ(p.is180, c.flick) << c.deadZoneSeconds << " s to " << c.secondAngleDegrees;
        EXPECT_NEAR(p.stickFlickUnit[0], std::sin(second), 1e-6f);
        EXPECT_NEAR(p.stickFlickUnit[1], std::cos(second), 1e-6f);
    }

    // Through the control law: full forward, released for 0.1 s, then full back.
    p_.playerInput = &ai_; // the stick is read in the stick's own frame
    Step(0.0f, 1.0f, 0.1f);
    Step(0.0f, 0.0f, 0.1f);
    Step(0.0f, -1.0f, 1.0f / 60.0f);
    EXPECT_TRUE(p_.is180);
    EXPECT_NEAR(std::fabs(frame_.drot.angle), kPi, 1e-5f) << "the whole half turn in one frame";
    EXPECT_TRUE(frame_.mode & kFrameDrot);
    // Held back, the flick is over: the turn is the factor's share of the difference.
    Step(0.0f, -1.0f, 1.0f / 60.0f);
    EXPECT_FALSE(p_.is180);
    EXPECT_LT(std::fabs(frame_.drot.angle), 0.5f);
}

TEST_F(zCommonPlayerControlTest, ALimitedTurnStateNeverTravelsMoreThanThirtyDegreesFromTheFacing) {
    state_.UserFlags = eMoveCategoryLimitedTurn;
    p_.playerInput = &ai_;
    struct Case {
        float x, y;
        float expectedDegreesFromFacing;
    };
    const Case cases[] = {{1.0f, 0.0f, 30.0f}, {-1.0f, 0.0f, 30.0f}, {0.0f, -1.0f, 30.0f}, {-0.2f, 0.9798f, 11.537f}};
    for (const Case& c : cases) {
        p_.lastMag = 1.0f;
        Step(c.x, c.y, 0.1f);
        const float length = std::sqrt(frame_.dpos.x * frame_.dpos.x + frame_.dpos.z * frame_.dpos.z);
        ASSERT_GT(length, 0.0f);
        EXPECT_NEAR(std::acos(frame_.dpos.z / length) * 180.0f / kPi, c.expectedDegreesFromFacing, 0.01f) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(single_.CurrentSpeed, 1.0f) << "the limited turn plays at its own speed";
    }
}

TEST_F(zCommonPlayerControlTest, AReleasedStickDeceleratesInTheLastDirectionAtTheDecelerationRate) {
    p_.moveDeceleration = 2.0f;
    p_.lastMag = 1.0f;
    p_.lastAngle = kPi / 2.0f; // last travel along +x
    p_.playerInput = &ai_;
    Step(0.0f, 0.0f, 0.1f);
    EXPECT_NEAR(p_.lastMag, 0.8f, 1e-6f);
    EXPECT_EQ(p_.speed, 0) << "coming to a stop";
    EXPECT_TRUE(p_.uCommonPlayerFlags & kCommonStopping);
    // 0.8 runs at 3 + (0.2 / 0.3) × 5 along the last direction.
    EXPECT_NEAR(frame_.dpos.x, (3.0f + 5.0f * 0.2f / 0.3f) * 0.1f, 1e-4f);
    EXPECT_NEAR(frame_.dpos.z, 0.0f, 1e-5f);
}

TEST_F(zCommonPlayerControlTest, APersonsStickKeepsItsControlFrameUntilItMovesMoreThanATenth) {
    const auto cameraYawed = [](float yaw) {
        xMat4x3 m{};
        m.right = {std::cos(yaw), 0.0f, -std::sin(yaw)};
        m.up = {0.0f, 1.0f, 0.0f};
        m.at = {std::sin(yaw), 0.0f, std::cos(yaw)};
        return m;
    };
    camera_.camGroup.mat = cameraYawed(0.0f);
    Step(0.0f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(p_.playerAbsMat.right.x, 1.0f);
    camera_.camGroup.mat = cameraYawed(1.0f);
    Step(0.05f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(p_.playerAbsMat.right.x, 1.0f) << "held nearly still: the old frame";
    Step(0.2f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(p_.playerAbsMat.right.x, std::cos(1.0f)) << "moved by more than 0.1: the camera's frame";
    EXPECT_FLOAT_EQ(p_.xBuf, -0.2f);
    EXPECT_FLOAT_EQ(p_.zBuf, 1.0f);
    // The AI takes the camera's frame every step.
    p_.playerInput = &ai_;
    camera_.camGroup.mat = cameraYawed(2.0f);
    Step(0.2f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(p_.playerAbsMat.right.x, std::cos(2.0f));
}

TEST_F(zCommonPlayerControlTest, TheTuningValuesNoCharacterSetsStayZero) {
    TestCommonPlayer p;
    p.Reset();
    EXPECT_EQ(p.FAST_RUN_TURN_FACTOR, 0.0f);
    EXPECT_EQ(p.MIN_WALK_ANALOGMAG, 0.0f);
    EXPECT_EQ(p.MAX_JUGGLE_COUNT, 0);
    EXPECT_EQ(p.leanLerp, 1.0f);
    EXPECT_EQ(p.maxVelmag, 10.0f);
    EXPECT_TRUE(p.uCommonPlayerFlags & kCommonResetSet);
}

TEST_F(zCommonPlayerControlTest, LeanEasesTowardTheTurnsShareOfTheLeanRange) {
    p_.LEAN_MIN_ANGLE = 0.1f;
    p_.LEAN_MAX_ANGLE = 0.5f;
    p_.LEAN_SMOOTH_CONSTANT = 10.0f;
    p_.LEAN_SMOOTH_MINRATE = 1.0f;
    p_.LEAN_MOVE_MAXDEFLECT = 0.5f;
    state_.UserFlags = eMoveCategoryAirborne; // no deflection scale outside walk and limited turn
    struct Case {
        float from, turn, dt, to;
    };
    const Case cases[] = {
        {1.0f, -0.3f, 0.01f, 1.05f},   // half the range, leaning to 1.5 at 10 per second
        {1.0f, 0.3f, 0.01f, 0.95f},    // the other way
        {1.0f, 0.05f, 0.01f, 1.0f},    // below the lower limit: upright, no step
        {1.45f, -0.3f, 0.01f, 1.46f},  // a step of 0.005 is raised to the minimum rate
        {1.49f, -0.3f, 0.1f, 1.5f},    // and never passes the target
        {1.0f, -0.9f, 0.01f, 1.1f},    // beyond the upper limit: the full lean
    };
    for (const Case& c : cases) {
        p_.leanLerp = c.from;
        p_.LeanUpdate(c.turn, c.dt);
        EXPECT_NEAR(p_.leanLerp, c.to, 1e-6f) << c.from << " turn " << c.turn;
    }
    state_.UserFlags = eMoveCategoryWalkRun;
    p_.leanLerp = 1.0f;
    p_.LeanUpdate(-0.9f, 0.01f);
    EXPECT_NEAR(p_.leanLerp, 1.05f, 1e-6f) << "walking leans half as far";
}

TEST_F(zCommonPlayerControlTest, LeanLimitsWithoutARangeBetweenThemActAsAStep) {
    p_.LEAN_SMOOTH_CONSTANT = 100.0f;
    p_.LEAN_SMOOTH_MINRATE = 0.0f;
    state_.UserFlags = eMoveCategoryAirborne;
    struct Case {
        float minAngle, maxAngle, turn, to;
    };
    const Case cases[] = {{0.3f, 0.3f, -0.3f, 2.0f}, {0.3f, 0.3f, -0.2f, 1.0f}, {0.5f, 0.2f, -0.3f, 1.0f}, {0.5f, 0.2f, -0.6f, 2.0f}};
    for (const Case& c : cases) {
        p_.LEAN_MIN_ANGLE = c.minAngle;
        p_.LEAN_MAX_ANGLE = c.maxAngle;
        p_.leanLerp = 1.0f;
        p_.LeanUpdate(c.turn, 1.0f);
        EXPECT_TRUE(std::isfinite(p_.leanLerp));
        EXPECT_FLOAT_EQ(p_.leanLerp, c.to) << c.minAngle << "/" << c.maxAngle << " turn " << c.turn;
    }
}

std::vector<unsigned int> gReceived;
void Receive(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gReceived.push_back(event); }

TEST_F(zCommonPlayerControlTest, TheAutomaticWalkStepsOntoItsPointerAtFiveUnitsASecondAndSaysArrive) {
    xBase sender;
    sender.baseFlags = kBaseEnabled;
    sender.eventFunc = Receive;
    gReceived.clear();
    zAutoMovePointer pointer{{0.0f, 0.0f, 1.0f}, 0.0f};
    p_.autoMovePointer = &pointer;
    p_.autoMoveSender = &sender;
    p_.autoMoveMode = eAutoMoveInterp;
    p_.controlOff = 0x2; // the walk runs while the controls are off
    p_.normalTurnFactor = 1.0f;
    const float dt = 1.0f / 60.0f;
    Step(0.0f, 0.0f, dt);
    EXPECT_NEAR(frame_.dpos.z, 5.0f * dt, 1e-6f);
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveInterp);
    EXPECT_TRUE(gReceived.empty());

    pointer.position = {0.0f, 0.0f, 0.05f};
    Step(0.0f, 0.0f, dt);
    EXPECT_NEAR(frame_.dpos.z, 0.05f, 1e-6f) << "the rest of the way";
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveOff);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0], xStrHash("Arrive"));

    // Not yet turned to the pointer's heading: no arrival.
    gReceived.clear();
    pointer.yaw = 1.0f;
    p_.autoMoveMode = eAutoMoveInterp;
    Step(0.0f, 0.0f, dt);
    EXPECT_NEAR(frame_.drot.angle, dt, 1e-6f) << "turning at the turn factor";
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveInterp);
    EXPECT_TRUE(gReceived.empty());

    p_.controlOff = 0;
    Step(0.0f, 0.0f, dt);
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveOff) << "controls on end the walk";
}

TEST_F(zCommonPlayerControlTest, TheAutomaticWalkCurvesInToMeetThePointerAlongItsFacing) {
    // Pointer 2 ahead at the origin's +z, facing +z: the player walks straight at it.
    zAutoMovePointer pointer{{0.0f, 0.0f, 2.0f}, 0.0f};
    p_.autoMovePointer = &pointer;
    p_.autoMoveMode = eAutoMoveMoving;
    p_.autoMoveSpeed = 1.0f;
    float angle = -1.0f, mag = -1.0f;
    EXPECT_TRUE(p_.AutoDampenControls(&angle, &mag, 0.1f));
    EXPECT_NEAR(angle, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mag, 0.2f) << "speed code 1: the walk threshold";

    // Ahead and to the side, facing +z: the cubic's slope at the player is 2f - 3v/|v|, and the
    // player walks against it.
    pointer.position = {2.0f, 0.0f, 2.0f};
    p_.autoMoveSpeed = 2.5f;
    EXPECT_TRUE(p_.AutoDampenControls(&angle, &mag, 0.1f));
    const float s = 3.0f / std::sqrt(2.0f);
    EXPECT_NEAR(angle, std::atan2(s, s - 2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(mag, 0.6f + 0.5f * 0.3f);

    // Level with the pointer (not behind it): it makes for the pointer's side line straight on.
    pointer.position = {2.0f, 0.0f, 0.0f};
    EXPECT_TRUE(p_.AutoDampenControls(&angle, &mag, 0.1f));
    EXPECT_NEAR(angle, kPi / 2.0f, 1e-5f);

    pointer.position = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(p_.AutoDampenControls(&angle, &mag, 0.1f));
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveInterp) << "standing on the pointer";
    EXPECT_EQ(mag, 0.0f);
}

} // namespace

namespace {

TEST_F(zCommonPlayerControlTest, ASpeedTableWithoutARunThresholdIsRefusedForTheDefaults) {
    const float boy[6] = {0.3f, 2.0f, 6.0f, 0.0f, 0.8f, 1.0f}; // a walk threshold of 0 is fine
    const float broken[6] = {0.3f, 2.0f, 6.0f, 0.2f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        p_.moveSpeedNormal[i] = boy[i];
        p_.moveSpeedJump[i] = broken[i];
    }
    p_.eName = PLAYER_JORY;
    p_.RefuseBadSpeedTables();
    const float jumpDefaults[6] = {0.6f, 3.0f, 6.0f, 0.1f, 0.9f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p_.moveSpeedNormal[i], boy[i]) << i;
        EXPECT_EQ(p_.moveSpeedJump[i], jumpDefaults[i]) << i;
    }
    EXPECT_NE(Captured().find("zCommonPlayer: character 1: \"MoveSpeedJump\" has a run threshold of 0"), std::string::npos) << Captured();
    EXPECT_EQ(Captured().find("MoveSpeedNormal"), std::string::npos);

    // A table that was never filled moves nothing rather than dividing by zero.
    TestCommonPlayer blank;
    xEntFrame frame{};
    frame.mat.at = {0.0f, 0.0f, 1.0f};
    blank.frame = &frame;
    blank.playerInput = &ai_;
    blank.AbsControl(0.0f, 1.0f, 0.1f);
    EXPECT_TRUE(std::isfinite(frame.dpos.x) && std::isfinite(frame.dpos.z));
}

TEST_F(zCommonPlayerControlTest, ControlsHandedBackByControlOnReturnAtTheNextUpdate) {
    p_.HandleEvent(nullptr, xStrHash("ControlOff"), nullptr);
    p_.HandleEvent(nullptr, xStrHash("ControlOn"), nullptr);
    EXPECT_NE(p_.controlOff, 0u) << "not before the update";
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_EQ(p_.controlOff, 0u);
}

} // namespace
