// A person's controller: sticks, pressures, motion, the gyro, extensions and the debug queries. The
// controller script holds the remote; where the pad layer's own detectors stand between the script and
// a value (swings, the gyro), the test writes the snapshot the input reads.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/Pad/Pad.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "zPlayerInputTestSupport.h"

#include <cmath>

namespace {

using namespace zPlayerInputNS;

class zPlayerInputHumanQueriesTest : public ScriptedPadTest {
protected:
    /// Starts the script and runs frames up to and including `frame`, the input stepping at port 0.
    void RunTo(const char* script, uint32_t frame) {
        StartPads(script);
        RunOn(frame);
    }
    /// Runs frames until `frame` has been stepped; the last one stays open for queries.
    void RunOn(uint32_t frame) {
        while (stepped < frame) NextStep();
    }
    /// Ends the open frame (if any) and steps the next.
    void NextStep() {
        if (stepped > 0) EndFrame();
        stepped = NextFrame();
        Step(&input, &port, 1);
    }
    IO::PadInput& Snapshot() { return input.curPad->istate; }
    void TearDown() override {
        globals.sceneCur = nullptr;
        globals.enableFriendlyFly = false;
        ScriptedPadTest::TearDown();
    }

    zPlayerInputHuman input;
    unsigned port = 0;
    uint32_t stepped = 0; ///< the last frame stepped, 0 before any
};

constexpr const char* kNunchukRemote = "0 0 connect\n0 0 ext nunchuk\n";

TEST(zPlayerInputHumanDirectionTest, EachRangeOfAnglesIsClosedAtItsLowerEnd) {
    const float pi = 3.14159265f;
    struct DirectionCase {
        float angle;
        InputDirection dir;
    };
    const DirectionCase cases[] = {
        {pi / 4.0f, INPUT_DIR_UP},           {pi / 2.0f, INPUT_DIR_UP},        {3.0f * pi / 4.0f, INPUT_DIR_LEFT},
        {pi, INPUT_DIR_LEFT},                {-pi, INPUT_DIR_LEFT},            {-3.0f * pi / 4.0f, INPUT_DIR_DOWN},
        {-pi / 2.0f, INPUT_DIR_DOWN},        {-pi / 4.0f, INPUT_DIR_RIGHT},    {0.0f, INPUT_DIR_RIGHT},
        {4.0f, INPUT_DIR_NONE},              {-4.0f, INPUT_DIR_NONE},          {std::nanf(""), INPUT_DIR_NONE},
    };
    for (const DirectionCase& c : cases) EXPECT_EQ(zPlayerInputHuman::AngleToDirection(c.angle), c.dir) << c.angle;
}

TEST_F(zPlayerInputHumanQueriesTest, TheSecondStickIsValidOnAClassicControllerOutsideTheBiplaneScenes) {
    input.EnableWiiClassicController(); // no controller yet: done once one is held
    RunTo("0 0 connect\n0 0 ext classic\n0 0 lstick 0.5 0\n0 0 rstick 0 -0.5\n", 20);
    ASSERT_FALSE(input.IsPadDisabled());
    EXPECT_TRUE(input.IsWiiClassicControllerConnected());
    EXPECT_TRUE(input.ValidateStick(1, PADTYPE_GAME));
    EXPECT_FALSE(input.ValidateStick(2, PADTYPE_GAME));
    EXPECT_GT(input.GetStickOffset(0, PADTYPE_GAME).x, 0.0f);
    EXPECT_LT(input.GetStickOffset(1, PADTYPE_GAME).y, 0.0f);
    // The other readings of the second stick come from the first.
    EXPECT_EQ(input.GetStickMag(1, PADTYPE_GAME), input.GetStickMag(0, PADTYPE_GAME));
    struct SceneCase {
        const char* id;
        bool second;
    };
    const SceneCase scenes[] = {{"AARO", false}, {"SKA0", false}, {"SKM3", false}, {"JU01", true}, {"ASKO", true}};
    for (const SceneCase& c : scenes) {
        zScene scene;
        scene.sceneID = static_cast<uint32_t>(c.id[0]) << 24 | static_cast<uint32_t>(c.id[1]) << 16 |
                        static_cast<uint32_t>(c.id[2]) << 8 | static_cast<uint32_t>(c.id[3]);
        globals.sceneCur = &scene;
        EXPECT_EQ(input.ValidateStick(1, PADTYPE_GAME), c.second) << c.id;
        EXPECT_TRUE(input.ValidateStick(0, PADTYPE_GAME)) << c.id;
        globals.sceneCur = nullptr;
    }
    // A type the input may not answer.
    input.DisablePadType(PADTYPE_GAME);
    EXPECT_FALSE(input.ValidateStick(0, PADTYPE_GAME));
    EXPECT_TRUE(input.ValidateStick(0, PADTYPE_MENU));
}

TEST_F(zPlayerInputHumanQueriesTest, WithANunchukOnlyTheFirstStickIsValid) {
    RunTo("0 0 connect\n0 0 ext nunchuk\n0 0 stick 0 0.99\n", 20);
    EXPECT_TRUE(input.ValidateStick(0, PADTYPE_GAME));
    EXPECT_FALSE(input.ValidateStick(1, PADTYPE_GAME));
    EXPECT_EQ(input.GetStickOffset(1, PADTYPE_GAME).y, 0.0f);
    EXPECT_EQ(input.StickOn(0, PADTYPE_GAME), INPUT_DIR_UP);
    // Allowing the Classic Controller on a held remote tells the pad layer at once; a Nunchuk is not one.
    EXPECT_FALSE(IO::PadNative::wiiClassicControllerStatus[0].load());
    input.EnableWiiClassicController();
    EXPECT_TRUE(IO::PadNative::wiiClassicControllerStatus[0].load());
    EXPECT_FALSE(input.shouldEnableWiiClassicController);
    EXPECT_FALSE(input.IsWiiClassicControllerConnected());
    // The debug pad answers debug sticks only.
    input.SetPadType(PADTYPE_DEBUG);
    EXPECT_FALSE(input.ValidateStick(0, PADTYPE_GAME));
    EXPECT_TRUE(input.ValidateStick(0, PADTYPE_DEBUG));
}

TEST_F(zPlayerInputHumanQueriesTest, AnalogReadsTheOneButtonOfAnActionOnAClassicController) {
    input.EnableWiiClassicController();
    RunTo("0 0 connect\n0 0 ext classic\n0 0 triggers 0.75 0\n0 0 classic a+b\n", 20);
    ASSERT_TRUE(input.IsWiiClassicControllerConnected());
    struct AnalogCase {
        Action action;
        float value;
    };
    const AnalogCase cases[] = {
        {MISCACTION_L1, 0.75f},             // the left trigger, half way and more
        {MISCACTION_A, 1.0f},               // a digital button reads full
        {GAMEACTION_JUMP, 1.0f},            // A, in the current type
        {MISCACTION_R1, 0.0f},              // the right trigger rests
        {GAMEACTION_TK_MIZZET_GRAB, 0.0f},  // A+B: no single pressure
        {MISCACTION_ALL, 0.0f},             // every button: no single pressure
        {MENUACTION_UP, 0.0f},              // another type
        {static_cast<Action>(104), 0.0f},   // no such action
    };
    for (const AnalogCase& c : cases) EXPECT_EQ(input.Analog(c.action), c.value) << c.action;
    input.DisablePad();
    EXPECT_EQ(input.Analog(MISCACTION_L1), 0.0f);
}

TEST_F(zPlayerInputHumanQueriesTest, AnalogIsZeroWithoutAClassicController) {
    RunTo("0 0 connect\n0 0 ext nunchuk\n0 0 buttons a\n", 20);
    EXPECT_TRUE(input.On(MISCACTION_A, false, true));
    EXPECT_EQ(input.Analog(MISCACTION_A), 0.0f);
}

TEST_F(zPlayerInputHumanQueriesTest, ThreeQuickShakesCountThreeAndFallBackHalfASecondLater) {
    StartPads("0 0 connect\n0 0 ext nunchuk\n20 0 acc 0 0 2\n22 0 acc 0 0 0\n24 0 acc 0 0 2\n26 0 acc 0 0 0\n"
              "28 0 acc 0 0 2\n30 0 acc 0 0 0\n");
    std::string log, previous;
    while (NextFrame() <= 70) {
        const uint32_t frame = NextFrame();
        Step(&input, &port, 1);
        const std::string seen = std::to_string(input.GetShakeCount(Zozu::ePad_Primary));
        if (frame >= 10 && seen != previous) log += (log.empty() ? "" : " ") + std::to_string(frame) + ":" + seen;
        if (frame >= 10) previous = seen;
        EndFrame();
    }
    EXPECT_EQ(log, "10:0 22:1 26:2 30:3 60:0");
}

TEST_F(zPlayerInputHumanQueriesTest, ShakeSpeedCountsHalfShakesOverTheShakesTime) {
    RunTo(kNunchukRemote, 20);
    // One frame of the shake: the 3-D swing's y with stability 0 (an unsteady reading), or none.
    const auto sample = [this](float y, int stability) {
        Snapshot().tilt[0].swing3D = Math::Vector3(0.0f, y, 0.0f);
        Snapshot().tilt[0].swing3Stability = stability;
        return input.GetShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_UpDown);
    };
    EXPECT_EQ(sample(1.0f, 0), 0.0f); // frame 20: the first half-shake
    NextStep();
    NextStep();
    NextStep();
    EXPECT_FLOAT_EQ(sample(-1.0f, 0), 2 * 0.5f / (3.0f / 60.0f)); // frame 23
    NextStep();
    NextStep();
    NextStep();
    EXPECT_FLOAT_EQ(sample(1.0f, 0), 3 * 0.5f / (6.0f / 60.0f)); // frame 26
    // The other axes saw nothing.
    EXPECT_EQ(input.GetShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_LeftRight), 0.0f);
    // A steady swing is no sample; the shake goes on until half a second after its last half-shake.
    NextStep();
    EXPECT_FLOAT_EQ(sample(1.0f, 5), 3 * 0.5f / (7.0f / 60.0f));
    RunOn(55);
    EXPECT_GT(sample(0.0f, 0), 0.0f);
    NextStep();
    EXPECT_EQ(sample(0.0f, 0), 0.0f); // frame 56: 0.5 s after frame 26
    // Two half-shakes in the same instant have no speed.
    EXPECT_EQ(sample(1.0f, 0), 0.0f);
    EXPECT_EQ(sample(-1.0f, 0), 0.0f);
}

TEST_F(zPlayerInputHumanQueriesTest, TiltReadsThePitchAndRollAgainstThresholds) {
    RunTo(kNunchukRemote, 20);
    Snapshot().tilt[0].pitchAngle = 0.5f;
    Snapshot().tilt[0].rollAngle = -0.4f;
    struct TiltCase {
        Zozu::ePadTilt dir;
        bool digital;
        float analog;
    };
    const TiltCase cases[] = {
        {Zozu::ePadTilt_Up, true, 0.5f},     {Zozu::ePadTilt_Down, false, 0.5f},  {Zozu::ePadTilt_Left, true, -0.4f},
        {Zozu::ePadTilt_Right, false, -0.4f}, {Zozu::ePadTilt_None, false, 0.0f},
    };
    for (const TiltCase& c : cases) {
        EXPECT_EQ(input.GetTiltAsDigital(Zozu::ePad_Primary, c.dir, 0.3f), c.digital) << c.dir;
        EXPECT_EQ(input.GetTiltAsAnalog(Zozu::ePad_Primary, c.dir), c.analog) << c.dir;
    }
    EXPECT_FALSE(input.GetTiltAsDigital(Zozu::ePad_Primary, Zozu::ePadTilt_Up, 0.5f));
    EXPECT_EQ(input.GetTiltAngles(static_cast<Zozu::ePad>(2), PADTYPE_GAME).x, 0.0f);
    // The acceleration answers only an allowed type; the angles answer any.
    Snapshot().tilt[1].acc = Math::Vector(0.25f, -1.0f, 0.5f);
    EXPECT_EQ(input.GetTiltAxisAccel(Zozu::ePad_Secondary, PADTYPE_GAME).z, 0.5f);
    input.DisablePadType(PADTYPE_GAME);
    EXPECT_EQ(input.GetTiltAxisAccel(Zozu::ePad_Secondary, PADTYPE_GAME).z, 0.0f);
    EXPECT_EQ(input.GetTiltAngles(Zozu::ePad_Primary, PADTYPE_GAME).x, 0.5f);
}

TEST_F(zPlayerInputHumanQueriesTest, SwingsNeedAFreshSwingAndTheGameTypeEnabled) {
    RunTo(kNunchukRemote, 20);
    IO::PadTilt& t = Snapshot().tilt[0];
    struct SwingCase {
        float x, y;
        int stability;
        Zozu::ePadSwing dir;
        bool swing;
        InputDirection on;
    };
    const SwingCase cases[] = {
        {0.0f, 0.9f, 20, Zozu::ePadSwing_Up, true, INPUT_DIR_UP},
        {0.0f, 0.9f, 24, Zozu::ePadSwing_Up, true, INPUT_DIR_UP},
        {0.0f, 0.9f, 25, Zozu::ePadSwing_Up, false, INPUT_DIR_UP},   // too old for a swing, still a direction
        {0.0f, 0.9f, 19, Zozu::ePadSwing_Up, false, INPUT_DIR_NONE}, // still changing
        {-0.9f, 0.0f, 21, Zozu::ePadSwing_Left, true, INPUT_DIR_LEFT},
        {0.9f, 0.0f, 21, Zozu::ePadSwing_Left, false, INPUT_DIR_RIGHT},
        {0.0f, -0.9f, 21, Zozu::ePadSwing_Down, true, INPUT_DIR_DOWN},
        {0.3f, 0.3f, 21, Zozu::ePadSwing_Right, false, INPUT_DIR_NONE}, // shorter than 0.5
    };
    for (const SwingCase& c : cases) {
        t.swing2D = Math::Vector2(c.x, c.y);
        t.swing2Stability = c.stability;
        EXPECT_EQ(input.GetSwing(Zozu::ePad_Primary, c.dir, 0.5f), c.swing) << c.x << " " << c.y << " " << c.stability;
        EXPECT_EQ(input.SwingOn(Zozu::ePad_Primary, PADTYPE_GAME), c.on) << c.x << " " << c.y << " " << c.stability;
    }
    // Any swing: the z acceleration crossing the threshold upwards.
    t.lastAcc = Math::Vector(0.0f, 0.0f, 1.0f);
    t.acc = Math::Vector(0.0f, 0.0f, 1.5f);
    EXPECT_TRUE(input.GetSwing(Zozu::ePad_Primary, Zozu::ePadSwing_Any, 1.0f));
    EXPECT_FALSE(input.GetSwing(Zozu::ePad_Primary, Zozu::ePadSwing_Any, 1.5f));
    input.DisablePadType(PADTYPE_GAME);
    unsigned int stability = 99;
    EXPECT_EQ(input.GetSwing2D(Zozu::ePad_Primary, stability).x, 0.0f);
    EXPECT_EQ(stability, 99u);
    EXPECT_FALSE(input.GetSwing(Zozu::ePad_Primary, Zozu::ePadSwing_Any, 1.0f));
}

TEST_F(zPlayerInputHumanQueriesTest, TheGyroTurnsYawAndPitchRoundAndGlobalSpeedsUseTheOrientation) {
    input.EnableWiiMotionPlus(true);
    RunTo(kNunchukRemote, 20);
    EXPECT_EQ(IO::PadNative::wiiMotionPlusStatus[0].load(), 1);
    EXPECT_EQ(IO::PadNative::wiiMotionPlusDesiredMode[0].load(), 5); // with the Nunchuk passed through
    IO::PadTilt& t = Snapshot().tilt[0];
    t.wmp_connected = true;
    t.wmp_yawVel = 1.0f;
    t.wmp_pitchVel = 2.0f;
    t.wmp_rollVel = 3.0f;
    t.wmp_yawAngle = 0.1f;
    t.wmp_pitchAngle = 0.2f;
    t.wmp_rollAngle = 0.3f;
    t.wmp_calibration = 1.0f;
    // Rows (0 1 0), (-1 0 0), (0 0 1): the input's orientation is its transpose.
    t.wmp_orientation.v[0] = Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    t.wmp_orientation.v[1] = Math::Vector4(-1.0f, 0.0f, 0.0f, 0.0f);
    t.wmp_orientation.v[2] = Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(input.IsWiiMotionPlusConnected());
    EXPECT_EQ(input.GetWMPCalibration(), 1.0f);
    float yaw = 0, pitch = 0, roll = 0;
    input.GetWMPAngularSpeeds(&yaw, &pitch, &roll);
    EXPECT_EQ(yaw, -1.0f);
    EXPECT_EQ(pitch, -2.0f);
    EXPECT_EQ(roll, 3.0f);
    input.GetWMPAngles(&yaw, &pitch, &roll);
    EXPECT_EQ(yaw, -0.1f);
    EXPECT_EQ(pitch, -0.2f);
    EXPECT_EQ(roll, 0.3f);
    const xMat3x3 m = input.GetWMPOrientation();
    EXPECT_EQ(m.right.y, -1.0f);
    EXPECT_EQ(m.up.x, 1.0f);
    // Global yaw = yaw x r0.x - pitch x r1.x = (-1)(0) - (-2)(1); global pitch = pitch x r1.y - yaw x r0.y = 0 - (-1)(-1).
    input.GetWMPGlobalAngularSpeeds(&yaw, &pitch, &roll);
    EXPECT_EQ(yaw, 2.0f);
    EXPECT_EQ(pitch, -1.0f);
    EXPECT_EQ(roll, 3.0f);
    EXPECT_EQ(input.GetWMPLocalSwing2D().y, -2.0f);
    EXPECT_EQ(input.GetWMPGlobalSwing2D().x, 2.0f);
    input.DisableWiiMotionPlus();
    EXPECT_EQ(IO::PadNative::wiiMotionPlusStatus[0].load(), 0);
}

TEST_F(zPlayerInputHumanQueriesTest, WithoutAControllerTheInputAnswersNothing) {
    zPlayerInputHuman idle;
    EXPECT_TRUE(idle.IsPadDisabled());
    EXPECT_TRUE(idle.IsPadTypeDisabled(PADTYPE_GAME));
    idle.EnablePad();
    EXPECT_TRUE(idle.IsPadDisabled());
    EXPECT_EQ(idle.GetPlayerInputPort(), 0x7FC00000u);
    EXPECT_EQ(idle.GetWMPCalibration(), -1.0f);
    EXPECT_EQ(idle.GetWMPYawSpeed(), 0.0f);
    EXPECT_TRUE(idle.NunchukConnected());
    IRStatus status = IR_VALID;
    EXPECT_EQ(idle.GetIR(status, PADTYPE_GAME).x, 0.0f);
    EXPECT_EQ(idle.GetOwnerType(), 0);
    EXPECT_EQ(status, IR_ERROR);
    EXPECT_FALSE(idle.On(MISCACTION_ALL, true, true));
}

TEST_F(zPlayerInputHumanQueriesTest, AnotherGamePortLetsTheControllerGoAndItsOwnTakesItBack) {
    RunTo(kNunchukRemote, 20);
    ASSERT_EQ(input.GetPlayerInputPort(), 0u);
    EndFrame();
    stepped = NextFrame();
    IO::padModule->StepBegin(0);
    IO::padModule->Update(0);
    input.Update(1);
    EXPECT_TRUE(input.IsPadDisabled());
    EXPECT_EQ(input.GetPlayerInputPort(), 0x7FC00000u);
    EXPECT_EQ(GetPadManager()->acquiredPads[0], nullptr);
    // Another input may take it now.
    zPlayerInputHuman other;
    other.Update(0);
    EXPECT_EQ(other.GetPlayerInputPort(), 0u);
    input.Update(0);
    EXPECT_TRUE(input.IsPadDisabled());
}

TEST_F(zPlayerInputHumanQueriesTest, TheDpadReadsAsAStick) {
    RunTo("0 0 connect\n0 0 ext nunchuk\n20 0 buttons up+left\n30 0 buttons down+right\n", 20);
    EXPECT_EQ(input.GetDpadAsStick().x, -1.0f);
    EXPECT_EQ(input.GetDpadAsStick().y, 1.0f);
    input.DisablePad();
    EXPECT_EQ(input.GetDpadAsStick().x, 0.0f);
    input.EnablePad();
    RunOn(30);
    EXPECT_EQ(input.GetDpadAsStick().x, 1.0f);
    EXPECT_EQ(input.GetDpadAsStick().y, -1.0f);
}

TEST_F(zPlayerInputHumanQueriesTest, TheCheatsNeedTheirButtonsAndTheFlyCheatItsSwitch) {
    struct CheatCase {
        bool friendly;
        uint32_t fly, up, down, stats;
    };
    // Pressed at frames 20, 30, ... and let go 5 frames later. With the Nunchuk C is L1 (the fly-cheat
    // shift and MISC L1), B the fly cheat and its turbo, minus SELECT.
    StartPads("0 0 connect\n0 0 ext nunchuk\n20 0 buttons c+b\n25 0 buttons -\n30 0 buttons c+b\n35 0 buttons -\n"
              "40 0 buttons c+up\n45 0 buttons -\n50 0 buttons b+down\n55 0 buttons -\n60 0 buttons up\n65 0 buttons -\n"
              "70 0 buttons c+minus\n75 0 buttons -\n");
    const CheatCase cases[] = {
        {true, 1, 0, 0, 0},  // shift + fly cheat with the cheat allowed
        {false, 0, 0, 0, 0}, // the same without
        {false, 0, 1, 0, 0}, // up with the shift
        {false, 0, 0, 1, 0}, // down with the turbo
        {false, 0, 0, 0, 0}, // up alone
        {false, 0, 0, 0, 1}, // MISC L1 held and select pressed
    };
    for (int i = 0; i < 6; ++i) {
        RunOn(static_cast<uint32_t>(20 + 10 * i));
        globals.enableFriendlyFly = cases[i].friendly;
        EXPECT_EQ(input.FlyCheat() != 0, cases[i].fly != 0) << i;
        EXPECT_EQ(input.FlyCheatUp() != 0, cases[i].up != 0) << i;
        EXPECT_EQ(input.FlyCheatDown() != 0, cases[i].down != 0) << i;
        EXPECT_EQ(input.DebugStatsToggle() != 0, cases[i].stats != 0) << i;
        EXPECT_FALSE(input.FlyCheatAI()) << i; // its button is the AI fly cheat's R2
    }
}

TEST_F(zPlayerInputHumanQueriesTest, AnotherLayoutReadsTheDefaultMapWhichHasNoRowsForTheLastEightActions) {
    RunTo("0 0 connect\n0 0 ext nunchuk\n20 0 buttons plus+b+up\n", 20);
    EXPECT_TRUE(input.On(GAMEACTION_ACTIVITY, false, true));  // Wii row: B
    EXPECT_FALSE(input.On(GAMEACTION_CONTEXT, false, true));  // Wii row: L1
    Snapshot().padLayout = IO::PL_XBOX;
    EXPECT_TRUE(input.On(GAMEACTION_CONTEXT, false, true));   // default row: B
    EXPECT_FALSE(input.On(GAMEACTION_ACTIVITY, false, true)); // default row: C
    EXPECT_TRUE(input.On(MISCACTION_D, false, true));         // default row: START
    EXPECT_FALSE(input.On(MISCACTION_C, false, true));        // default row: SELECT
    for (int a = MISCACTION_START; a <= MISCACTION_ALL; ++a) {
        EXPECT_FALSE(input.On(static_cast<Action>(a), false, true)) << a;
        EXPECT_FALSE(input.Pressed(static_cast<Action>(a), true, true)) << a;
    }
    // A rumble of nothing is no change from none.
    input.StartRumble(0.0f);
    EXPECT_FALSE(PADTestMotorRunning(0));
}

} // namespace

namespace {

// The pointer, from the centre of the screen, in pixels of the owner's interface viewport: half its
// width and height per unit; an input no player owns answers (0, 0).
TEST_F(zPlayerInputHumanQueriesTest, ThePointerOnScreenIsScaledToTheOwnersInterfaceViewport) {
    RunTo(kNunchukRemote, 20);
    Snapshot().irPointer = {0.5f, -0.25f, -1.0f, IO::PadIRData::VALID_1};
    IRStatus status = IR_ERROR;
    const xVec2 unowned = input.GetIRToScreen(status, PADTYPE_GAME);
    EXPECT_EQ(unowned.x, 0.0f);
    EXPECT_EQ(unowned.y, 0.0f);

    zPlayer owner;
    owner.viewportIndex = 1;
    zPlayerInputPadMgr* manager = zPlayerInputNS::GetPadManager();
    manager->humanPads[0].pad = &input;
    manager->humanPads[0].owner = &owner;
    Graphics::Viewport* ui = zViewportGetUIViewport(1);
    const Graphics::Viewport::Rect2D saved = ui->rect;
    ui->rect = {320, 0, 320, 240};
    const xVec2 p = input.GetIRToScreen(status, PADTYPE_GAME);
    EXPECT_EQ(p.x, 80.0f);
    EXPECT_EQ(p.y, -30.0f);
    EXPECT_EQ(status, IR_VALID);
    ui->rect = saved;
    *manager = zPlayerInputPadMgr{};
}

} // namespace
