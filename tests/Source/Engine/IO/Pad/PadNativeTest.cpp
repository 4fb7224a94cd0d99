/*
 * Checks the native pad layer in two ways. Some tests pass hand-built samples straight to its
 * conversion functions for sticks, tilt, buttons, swings and the pointer, and compare the pad
 * input they fill. The others play a controller script, step the console one retrace at a time and
 * read the outcome through Poll. A script must be parsed before the layer is created, because its
 * first events belong to retrace 0. The layer's counters and status words are static, while the
 * pad input belongs to the fixture and is reused by successive calls within a test.
 */
#include "Source/Engine/IO/Pad/PadNative.h"

#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "TestSupport.h"

#include <cmath>
#include <cstring>

namespace {

using IO::PadInput;
using IO::PadNative;

constexpr float kPadPi = 3.14159265f;

class PadNativeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only the time module is started here. The layer itself is created by Start, so the
        // conversion tests run without it.
        ASSERT_TRUE(System::ModuleManager::StartModules({System::timeModule}));
        IO::ResetNewPadInput(in);
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        EngineTest::TearDown();
    }
    // Starts the layer on a script and runs until the remotes it connects at power-on are settled.
    void Start(const char* script) {
        // Each script line begins with the retrace at which it applies and the channel it
        // concerns: "10 0 disconnect" drops channel 0 at retrace 10.
        ASSERT_TRUE(Host::GetInputScript().Parse(script, std::strlen(script), "test"));
        PadNative::Create();
        for (int i = 0; i < 3; ++i) VIWaitForRetrace();
    }
    // Carries state from one call to the next within a test, such as the last acceleration and the
    // stability counters, so the order of calls matters.
    PadInput in;
};

TEST_F(PadNativeTest, SticksHaveADeadZoneAndStayInTheUnitCircle) {
    // A length of 0.32 falls in the dead zone and gives 0, while 0.33 passes and is divided by
    // 0.99, giving about 0.333. A reading of 0.99 is therefore already full deflection. The last
    // case is (0.72, 0.96) with length 1.2, and its magnitude is capped at 1.
    const struct {
        float x, y, mag;
    } cases[] = {
        {0.32f, 0.0f, 0.0f},
        {0.33f, 0.0f, 0.33f / 0.99f},
        {0.0f, -0.5f, 0.5f / 0.99f},
        {0.99f, 0.0f, 1.0f},
        {1.2f * 0.6f, 1.2f * 0.8f, 1.0f},
    };
    for (const auto& c : cases) {
        const PadVec2 source{c.x, c.y};
        IO::PadStick stick{};
        PadNative::TransformSticks(&stick, &source, 1);
        EXPECT_NEAR(stick.mag, c.mag, 1e-5f) << c.x << "," << c.y;
        if (c.mag == 0.0f) {
            EXPECT_FLOAT_EQ(stick.dir.x, 0.0f);
            EXPECT_FLOAT_EQ(stick.dir.y, 0.0f);
        } else {
            // The direction is the input over its own length, independent of the cap on the
            // magnitude: (0.72, 0.96) / 1.2 gives (0.6, 0.8).
            const float length = std::sqrt(c.x * c.x + c.y * c.y);
            EXPECT_NEAR(stick.dir.x, c.x / length, 1e-5f);
            EXPECT_NEAR(stick.dir.y, c.y / length, 1e-5f);
            EXPECT_NEAR(stick.ang, std::atan2(c.y, c.x), 1e-5f);
        }
    }
}

TEST_F(PadNativeTest, PitchAtTheReferenceAccelerations) {
    // The last case could be read as either +pi or -pi. Expecting -pi fixes the range as
    // half-open, with -pi included and +pi excluded.
    const struct {
        PadVec3 acc;
        float pitch;
    } cases[] = {{{0, -1, 0}, 0.0f}, {{0, 0, -1}, kPadPi / 2}, {{0, 0, 1}, -kPadPi / 2}, {{0, 1, 0}, -kPadPi}};
    for (const auto& c : cases) {
        KPADStatus s{};
        s.acc = c.acc;
        PadNative::SetPadTiltData(in, s);
        EXPECT_NEAR(in.tilt[0].pitchAngle, c.pitch, 1e-5f) << c.acc.x << "," << c.acc.y << "," << c.acc.z;
        // The lower bound has a little slack for float rounding. The upper one is strict, so a
        // result of +pi would fail.
        EXPECT_GE(in.tilt[0].pitchAngle, -kPadPi - 1e-6f);
        EXPECT_LT(in.tilt[0].pitchAngle, kPadPi);
    }
    // The four cases feed one and the same pad input, so the record has grown to four samples by
    // now.
    EXPECT_EQ(in.tilt[0].accRecordLength, 4u);
    EXPECT_FLOAT_EQ(in.tilt[0].lastAcc.GetScalarZ(), 1.0f);
}

TEST_F(PadNativeTest, ButtonMapsSetBitsAndPressures) {
    const uint32_t remote = PAD_BUTTON_A | PAD_BUTTON_PLUS | PAD_BUTTON_LEFT;
    const int none[1] = {0};
    // The plain remote has no analog triggers, so a one-element dummy array is passed, with 0 for
    // both trigger arguments.
    PadNative::TransformButtons(in, &remote, none, PadNative::baseButtonMap, 13, 0, 0);
    // The whole word is compared, so a bit beyond these three would fail the test. Plus on the
    // remote arrives as START.
    EXPECT_EQ(in.flags, (1 << IO::PAD_BUTTON_INDEX_A) | (1 << IO::PAD_BUTTON_INDEX_START) | (1 << IO::PAD_BUTTON_INDEX_LEFT));
    EXPECT_FLOAT_EQ(in.pressure[IO::PAD_BUTTON_INDEX_A], 1.0f);
    EXPECT_FLOAT_EQ(in.pressure[IO::PAD_BUTTON_INDEX_B], 0.0f);

    // A Classic trigger sets its bit as soon as it reads above 0; its pressure is the trigger's value.
    const struct {
        float l, r;
        bool lBit, rBit;
    } cases[] = {{0.0f, 1.0f, false, true}, {0.25f, 0.0f, true, false}, {1.5f, 0.5f, true, true}};
    for (const auto& c : cases) {
        // Cleared so that a trigger bit found below comes from this case and not from the one
        // before.
        in.flags = 0;
        const uint32_t classic = PAD_CL_BUTTON_Y;
        const float triggers[2] = {c.l, c.r};
        PadNative::TransformButtons(in, &classic, triggers, PadNative::classicButtonMap, 15, 0.0f, 1.0f);
        EXPECT_EQ((in.flags >> IO::PAD_BUTTON_INDEX_L1) & 1, c.lBit ? 1 : 0) << c.l;
        EXPECT_EQ((in.flags >> IO::PAD_BUTTON_INDEX_R1) & 1, c.rBit ? 1 : 0) << c.r;
        // A reading of 0.25 passes through unchanged, while 1.5 is limited to 1.
        EXPECT_FLOAT_EQ(in.pressure[IO::PAD_BUTTON_INDEX_L1], c.l > 1.0f ? 1.0f : c.l);
        // Y on the Classic lands on the C index, because the Classic has a button map of its own.
        EXPECT_EQ((in.flags >> IO::PAD_BUTTON_INDEX_C) & 1, 1);
    }
}

TEST_F(PadNativeTest, ASharpChangeOfAccelerationIsASwing) {
    KPADStatus s{};
    s.acc = {0, -1, 0};
    PadNative::CalculateSwingVector(in, s, 0);
    // A value other than 0 makes the reset visible: the swing has to bring this counter back to 0.
    in.tilt[0].swing2Stability = 5;
    s.acc = {2.5f, -1, 0};
    PadNative::CalculateSwingVector(in, s, 0);
    // The direction decays by 0.9 per sample: (0, -1) from the first, then + (2.5, 0); x is negated.
    const float length = std::sqrt(2.5f * 2.5f + 0.9f * 0.9f);
    EXPECT_NEAR(in.tilt[0].swing2D.x, -2.5f / length, 1e-5f);
    EXPECT_NEAR(in.tilt[0].swing2D.y, -0.9f / length, 1e-5f);
    EXPECT_EQ(in.tilt[0].swing2Stability, 0);
    // Beyond the sensor's range the axis is extrapolated from its damped last change: 2.5 + 2.5 * 0.6.
    s.acc = {9.0f, -1, 0};
    PadNative::CalculateSwingVector(in, s, 0);
    EXPECT_FLOAT_EQ(in.tilt[0].swingRecognition.lastAcc.x, 4.0f);
    // A slow drift is no swing.
    PadInput calm;
    IO::ResetNewPadInput(calm);
    // Steps of 0.1 stay below the swing threshold, so both counters rise by one per sample and
    // reach 10. The first sample counts as well, although it jumps from rest to -1 on y.
    for (int i = 0; i < 10; ++i) {
        s.acc = {0.1f * static_cast<float>(i), -1, 0};
        PadNative::CalculateSwingVector(calm, s, 0);
    }
    EXPECT_EQ(calm.tilt[0].swing2Stability, 10);
    EXPECT_EQ(calm.tilt[0].swing3Stability, 10);
}

TEST_F(PadNativeTest, PointerUsersAreCounted) {
    // The user count is static, so it is forced to 0 before the test relies on it.
    PadNative::DPDForceOff();
    PadNative::DPDOn();
    PadNative::DPDOn();
    // Data mode 2 goes with the pointer on and mode 1 with it off. The switch applies to all four
    // channels.
    EXPECT_EQ(PadNative::wiimoteDataMode, 2);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(PADTestPointerEnabled(c));
    PadNative::DPDOff();
    // One of the two users is left, so the pointer has to stay on.
    EXPECT_TRUE(PADTestPointerEnabled(3));
    PadNative::DPDOff();
    EXPECT_EQ(PadNative::dpdRefCount, 0);
    EXPECT_EQ(PadNative::wiimoteDataMode, 1);
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(PADTestPointerEnabled(c));
    // One release too many leaves the count at 0. Were it to reach -1, the next DPDOn would only
    // bring it back to 0 and the pointer would stay dark.
    PadNative::DPDOff();
    EXPECT_EQ(PadNative::dpdRefCount, 0);
    PadNative::DPDOn();
    EXPECT_TRUE(PADTestPointerEnabled(0));
    PadNative::DPDForceOff();
    EXPECT_EQ(PadNative::dpdRefCount, 0);
    EXPECT_FALSE(PADTestPointerEnabled(0));
}

TEST_F(PadNativeTest, PointerPositionAndRoll) {
    // With one or two lights the roll comes from the horizon: atan2(1, 0) = pi/2. With none it
    // falls back to the acceleration: atan2(-0.5, 1), about -0.464. The distance needs both lights
    // and is -1 otherwise.
    const struct {
        int8_t lights;
        float roll, dist;
        IO::PadIRData::IRStatus status;
    } cases[] = {
        {2, kPadPi / 2, 2.5f, IO::PadIRData::VALID_2},
        {1, kPadPi / 2, -1.0f, IO::PadIRData::VALID_1},
        {0, std::atan2(-0.5f, 1.0f), -1.0f, IO::PadIRData::INVALID},
    };
    for (const auto& c : cases) {
        KPADStatus s{};
        s.pos = {0.25f, 0.5f};
        s.horizon = {0.0f, 1.0f};
        s.acc = {0.5f, -1.0f, 0.0f};
        s.dist = 2.5f;
        s.dpd_valid_fg = c.lights;
        PadNative::SetPadIRPointerData(in, s);
        EXPECT_FLOAT_EQ(in.irPointer.x, 0.25f);
        // The sign of y is flipped on the way in. The position is filled in even when no light is
        // seen, so a reader has to look at the status.
        EXPECT_FLOAT_EQ(in.irPointer.y, -0.5f);
        EXPECT_EQ(in.irPointer.status, c.status);
        EXPECT_FLOAT_EQ(in.irPointer.distanceFromBar, c.dist);
        EXPECT_NEAR(in.tilt[0].rollAngle, c.roll, 1e-5f);
    }
}

TEST_F(PadNativeTest, TheClassicControllerIsReadOnlyWhereTheGameAllowsIt) {
    Start("0 0 connect\n0 0 ext classic\n0 0 buttons b\n0 0 classic a\n0 0 lstick 0.5 0\n");
    EXPECT_EQ(PadNative::wiiExtensionStatus[0].extensionStatus.load(), 2u);
    // The data format is looked up by extension and pointer mode, so a change in either can change
    // it.
    EXPECT_EQ(PADTestDataFormat(0), PadNative::wiimoteControllerDataMode[2][PadNative::wiimoteDataMode]);
    ASSERT_TRUE(PadNative::Poll(in, 0));
    EXPECT_EQ(in.padSubLayout, IO::PSL_WII_CLASSIC);
    // Before the game allows the Classic, the sub-layout already names it, but the buttons are the
    // remote's own (B) and the stick reads 0.
    EXPECT_EQ(in.flags, IO::kPadPresentFlag | (1 << IO::PAD_BUTTON_INDEX_B));
    EXPECT_FLOAT_EQ(in.stick[0].mag, 0.0f);
    PadNative::SetGameCanUseWiiClassicController(true, 0);
    ASSERT_TRUE(PadNative::Poll(in, 0));
    // Once it is allowed, the Classic's A replaces the remote's B instead of being added to it.
    EXPECT_EQ(in.flags, IO::kPadPresentFlag | (1 << IO::PAD_BUTTON_INDEX_A));
    EXPECT_NEAR(in.stick[0].mag, 0.5f / 0.99f, 1e-5f);
}

TEST_F(PadNativeTest, SamplesWithErrorsAreSkippedAndAllErrorsKeepTheButtons) {
    // Retrace 4 delivers a good sample with A and then a bad one with B. The error stays set, so
    // retrace 5 brings only bad samples.
    Start("0 0 connect\n0 0 ext nunchuk\n4 0 buttons a\n4 0 push\n4 0 error 2\n4 0 buttons b\n4 0 push\n5 0 push\n");
    while (VIGetRetraceCount() + 1 < 4) VIWaitForRetrace();
    ASSERT_TRUE(PadNative::Poll(in, 0));
    // The newest good sample gives the buttons.
    EXPECT_EQ(in.flags, IO::kPadPresentFlag | (1 << IO::PAD_BUTTON_INDEX_A));
    VIWaitForRetrace();
    ASSERT_TRUE(PadNative::Poll(in, 0));
    EXPECT_EQ(in.flags, IO::kPadPresentFlag | (1 << IO::PAD_BUTTON_INDEX_A));
    // The flags were carried over from the previous poll, so no button may appear pressed or
    // released.
    EXPECT_EQ(in.changed, 0);
}

TEST_F(PadNativeTest, MotionPlusComesOnAndGoesBackToWantedWhenItStopsReporting) {
    Start("0 0 connect\n0 0 motionplus on\n0 0 gyro 0.5 0.25 0.125 0 0 0\n10 0 motionplus off\n");
    PadNative::SetGameCanUseWiiMotionPlus(true, 0, false);
    EXPECT_EQ(PadNative::wiiMotionPlusStatus[0].load(), 1);
    // Allowing the game to use it only sets status 1, wanted. It takes a further retrace to reach
    // 3, where it reports.
    VIWaitForRetrace();
    EXPECT_EQ(PadNative::wiiMotionPlusStatus[0].load(), 3);
    EXPECT_EQ(PadNative::wiiExtensionStatus[0].extensionStatus.load(), 5u);
    EXPECT_EQ(PADTestDataFormat(0), 16);
    ASSERT_TRUE(PadNative::Poll(in, 0));
    EXPECT_TRUE(in.tilt[0].wmp_connected);
    EXPECT_FLOAT_EQ(in.tilt[0].wmp_yawVel, 0.25f);
    EXPECT_FLOAT_EQ(in.tilt[0].wmp_calibration, 1.0f);
    EXPECT_FLOAT_EQ(in.tilt[0].wmp_orientation.v[0].data.x, 1.0f);
    while (VIGetRetraceCount() + 1 < 10) VIWaitForRetrace();
    ASSERT_TRUE(PadNative::Poll(in, 0));
    // The loss sends the status from 3 back to 1, not to an idle state, so the layer keeps trying.
    // The velocity is cleared and the calibration returns to its reset value of -1.
    EXPECT_EQ(PadNative::wiiMotionPlusStatus[0].load(), 1);
    EXPECT_FALSE(in.tilt[0].wmp_connected);
    EXPECT_FLOAT_EQ(in.tilt[0].wmp_yawVel, 0.0f);
    EXPECT_FLOAT_EQ(in.tilt[0].wmp_calibration, -1.0f);
    // Wanted again: the poll asks for it while the remote reports itself alone; it is gone, so -2 comes back.
    VIWaitForRetrace();
    EXPECT_EQ(PadNative::wiiMotionPlusStatus[0].load(), 1);
}

TEST_F(PadNativeTest, ARemoteThatDisconnectsStaysPresentForHalfASecond) {
    Start("0 0 connect\n0 0 ext nunchuk\n5 0 buttons a\n10 0 disconnect\n");
    while (VIGetRetraceCount() + 1 < 10) VIWaitForRetrace();
    const int64_t gone = OSGetTime();
    int frames = 0;
    while (PadNative::Poll(in, 0)) {
        // A was held when the remote went away, yet only the present flag remains, so no button
        // sticks during the grace period.
        EXPECT_EQ(in.flags, IO::kPadPresentFlag);
        EXPECT_LT(System::Time{OSGetTime() - gone}.GetMilliseconds(), 500.0f);
        VIWaitForRetrace();
        ++frames;
    }
    EXPECT_GE(System::Time{OSGetTime() - gone}.GetMilliseconds(), 500.0f);
    // At 60 retraces a second, 30 frames make the 500 ms.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(in.flags, 0);
}

} // namespace
