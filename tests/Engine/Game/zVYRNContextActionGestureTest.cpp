#include "Engine/Game/zVYRNContextActionGesture.h"

#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "zPlayerInputTestSupport.h"

#include <string>

namespace {

using namespace zPlayerInputNS;

// An input that logs the gesture queries it gets and answers them as the test says.
struct GesturePad : zPlayerInputAI {
    // The class derives from the AI input but reports a human owner, so it passes for a player's
    // own pad.
    OwnerType GetOwnerType() override { return OWNER_HUMAN; }
    int Pressed(Action which, bool any, bool mapped) override { return Log("Pressed", which, any, mapped); }
    int Released(Action which, bool any, bool mapped) override { return Log("Released", which, any, mapped); }
    int On(Action which, bool any, bool mapped) override { return Log("On", which, any, mapped); }
    bool GetTiltAsDigital(Zozu::ePad pad, Zozu::ePadTilt tilt, float angle) override {
        // Entries are added without a separator and the whole log is compared, so a second
        // question would show up as a mismatch.
        log += "Tilt " + std::to_string(pad) + " " + std::to_string(tilt) + " " + std::to_string(angle);
        return answer;
    }
    bool GetSwing(Zozu::ePad pad, Zozu::ePadSwing swing, float mag) override {
        log += "Swing " + std::to_string(pad) + " " + std::to_string(swing) + " " + std::to_string(mag);
        return answer;
    }
    float GetShakeSpeed(Zozu::ePad pad, Zozu::ePadShake shake) override {
        log += "ShakeSpeed " + std::to_string(pad) + " " + std::to_string(shake);
        return reading;
    }
    // Shares `reading` with the shake speed, cut to a whole number; one case field can then serve
    // both kinds.
    unsigned int GetShakeCount(Zozu::ePad pad) override {
        log += "ShakeCount " + std::to_string(pad);
        return static_cast<unsigned int>(reading);
    }
    int Log(const char* what, Action which, bool any, bool mapped) {
        log += std::string(what) + " " + std::to_string(which) + (any ? " any" : "") + (mapped ? " mapped" : "");
        return answer;
    }

    std::string log;
    bool answer = false;
    float reading = 0.0f;
};

// Each of these builders clears the gesture, sets the kind and fills that kind's data alone, since
// the kind tells which data is to be read.
GestureData Button(ePadButton b, ePadButtonType t) {
    GestureData g{};
    g.inputType = ePadInput_Button;
    g.buttonData = {b, t};
    return g;
}
GestureData Tilt(Zozu::ePad p, Zozu::ePadTilt t, float angle) {
    GestureData g{};
    g.inputType = ePadInput_Tilt;
    g.tiltData = {p, t, angle};
    return g;
}
GestureData Swing(Zozu::ePad p, Zozu::ePadSwing s, float mag) {
    GestureData g{};
    g.inputType = ePadInput_Swing;
    g.swingData = {p, s, mag};
    return g;
}
GestureData ShakeSpeed(Zozu::ePad p, Zozu::ePadShake s, float speed) {
    GestureData g{};
    g.inputType = ePadInput_ShakeSpeed;
    g.shakeSpeedData = {p, s, speed};
    return g;
}
GestureData ShakeCount(Zozu::ePad p, uint32_t count) {
    GestureData g{};
    g.inputType = ePadInput_ShakeCount;
    g.shakeCountData = {p, count};
    return g;
}

class GestureMapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The player keeps a pointer to the fixture's own pad, so a test can change the answers
        // between two evaluations.
        player.playerInput = &pad;
    }
    void TearDown() override {
        for (GestureData& g : WiiGestureMap) g = {};
        EngineTest::TearDown();
    }
    GesturePad pad;
    zPlayer player;
};

TEST_F(GestureMapTest, TheDefaultsGiveTheSwingActionsASwingAndDigAndTheTrapShakesTheRestKeepTheirs) {
    // A held C button marks every entry, so those the defaults do not set can be recognised
    // afterwards.
    for (GestureData& g : WiiGestureMap) g = Button(ePadButton_C, ePadButtonType_On);
    WiiGestureMapSetDefaults();
    for (int id : {10, 3, 4, 28, 26, 2, 7, 31}) {
        const GestureData& g = WiiGestureMap[id];
        EXPECT_EQ(g.inputType, ePadInput_Swing) << id;
        EXPECT_EQ(g.swingData.pad, Zozu::ePad_Primary) << id;
        EXPECT_EQ(g.swingData.swing, Zozu::ePadSwing_Any) << id;
        EXPECT_EQ(g.swingData.swingMag, 1.2f) << id;
    }
    struct Shakes {
        int id;
        uint32_t count;
    };
    for (const Shakes& s : {Shakes{21, 3}, Shakes{12, 5}}) {
        EXPECT_EQ(WiiGestureMap[s.id].inputType, ePadInput_ShakeCount) << s.id;
        EXPECT_EQ(WiiGestureMap[s.id].shakeCountData.pad, Zozu::ePad_Primary) << s.id;
        EXPECT_EQ(WiiGestureMap[s.id].shakeCountData.shakeCount, s.count) << s.id;
    }
    // These ids include both ends of the map, 0 and 39, and neighbours of the changed ones, so a
    // default written one place off would be noticed.
    for (int id : {0, 1, 5, 6, 8, 9, 11, 13, 19, 29, 38, 39}) {
        EXPECT_EQ(WiiGestureMap[id].inputType, ePadInput_Button) << id;
        EXPECT_EQ(WiiGestureMap[id].buttonData.button, ePadButton_C) << id;
    }
}

TEST_F(GestureMapTest, EachKindOfGestureAsksItsOwnQuestion) {
    struct Case {
        GestureData gesture;
        bool answer;
        float reading;
        const char* asked;
        bool performed;
    };
    // Buttons are asked by mapped action, so A is asked as action 85. A gesture whose button or
    // direction is None asks nothing and fails even when the pad would say yes. Shakes are
    // compared here, not by the pad, and must exceed their limit: a speed of 2.0 against 2.0
    // fails, and a count of 4 passes against 3 where 3 does not. Their `answer` is false to show
    // that it plays no part.
    const Case cases[] = {
        {Button(ePadButton_A, ePadButtonType_Press), true, 0, "Pressed 85 mapped", true},
        {Button(ePadButton_DpadUp, ePadButtonType_Release), true, 0, "Released 97 mapped", true},
        {Button(ePadButton_Start, ePadButtonType_On), false, 0, "On 96 mapped", false},
        {Button(ePadButton_RStick, ePadButtonType_On), true, 0, "On 94 mapped", true},
        {Button(ePadButton_None, ePadButtonType_Press), true, 0, "", false},
        {Tilt(Zozu::ePad_Secondary, Zozu::ePadTilt_Left, 0.5f), true, 0, "Tilt 1 3 0.500000", true},
        {Tilt(Zozu::ePad_Primary, Zozu::ePadTilt_None, 0.5f), true, 0, "", false},
        {Swing(Zozu::ePad_Primary, Zozu::ePadSwing_Any, 1.2f), true, 0, "Swing 0 5 1.200000", true},
        {Swing(Zozu::ePad_Primary, Zozu::ePadSwing_None, 1.2f), true, 0, "", false},
        {ShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_UpDown, 2.0f), false, 2.5f, "ShakeSpeed 0 1", true},
        {ShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_UpDown, 2.0f), false, 2.0f, "ShakeSpeed 0 1", false},
        {ShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_None, 2.0f), false, 9.0f, "", false},
        {ShakeCount(Zozu::ePad_Secondary, 3), false, 4.0f, "ShakeCount 1", true},
        {ShakeCount(Zozu::ePad_Secondary, 3), false, 3.0f, "ShakeCount 1", false},
        {GestureData{}, true, 9.0f, "", false},
    };
    for (const Case& c : cases) {
        WiiGestureMap[Zozu::eContextActionID_Crank] = c.gesture;
        pad.log.clear();
        pad.answer = c.answer;
        pad.reading = c.reading;
        EXPECT_EQ(GestureData::EvaluateWiiGestureMap(&player, Zozu::eContextActionID_Crank), c.performed) << c.asked;
        EXPECT_EQ(pad.log, c.asked);
    }
}

TEST_F(GestureMapTest, NoInputOrAnIdBeyondTheActionsPerformsNothing) {
    // The pad would say yes and every entry holds a button gesture, so a false result can come
    // from the checks on the id, the player and the input alone.
    pad.answer = true;
    for (GestureData& g : WiiGestureMap) g = Button(ePadButton_A, ePadButtonType_Press);
    EXPECT_FALSE(GestureData::EvaluateWiiGestureMap(&player, 40));
    EXPECT_FALSE(GestureData::EvaluateWiiGestureMap(nullptr, 1));
    player.playerInput = nullptr;
    EXPECT_FALSE(GestureData::EvaluateWiiGestureMap(&player, 1));
}

class GestureRemoteTest : public ScriptedPadTest {
protected:
    void TearDown() override {
        for (GestureData& g : WiiGestureMap) g = {};
        ScriptedPadTest::TearDown();
    }
    // The frames from 10 to `last` on which the default gesture of `id` is performed.
    std::string FramesPerformed(const char* script, uint32_t id, uint32_t last) {
        StartPads(script);
        WiiGestureMapSetDefaults();
        player.playerInput = &input;
        std::string frames;
        while (NextFrame() <= last) {
            // Taken before the step so that it names the frame being played. The evaluation has to
            // come after the step, which feeds the frame to the input, and before the frame is
            // closed.
            const uint32_t frame = NextFrame();
            Step(&input, &port, 1);
            // Frames before 10 are stepped but not evaluated, so whatever connecting the pad at
            // frame 0 causes is not counted.
            if (frame >= 10 && GestureData::EvaluateWiiGestureMap(&player, id)) frames += (frames.empty() ? "" : " ") + std::to_string(frame);
            EndFrame();
        }
        return frames;
    }
    zPlayerInputHuman input;
    unsigned port = 0;
    zPlayer player;
};

TEST_F(GestureRemoteTest, ARemoteSwingRisingThroughTheDefaultMagnitudeIsAMeleeAttack) {
    // At 20 the reading of 1.1 stays under the default 1.2 and at 22 it passes with 1.3. It stays
    // there at 23, and at 2 from 30 on, without counting again: the reading has to drop below the
    // limit before another swing is seen.
    const char* script = "0 0 connect\n0 0 ext nunchuk\n20 0 acc 0 0 1.1\n22 0 acc 0 0 1.3\n24 0 acc 0 0 0\n30 0 acc 0 0 2\n";
    EXPECT_EQ(FramesPerformed(script, Zozu::eContextActionID_MeleeAttack, 40), "22 30");
}

TEST_F(GestureRemoteTest, TheFourthShakeDigsTheThirdDoesNot) {
    // The reading rises to 2 at 20, 24, 28 and 32 and falls back to 0 two frames after each. The
    // third return, at 30, makes the count 3, which does not exceed the default of 3; the fourth,
    // at 34, does.
    const char* script = "0 0 connect\n0 0 ext nunchuk\n20 0 acc 0 0 2\n22 0 acc 0 0 0\n24 0 acc 0 0 2\n26 0 acc 0 0 0\n"
                         "28 0 acc 0 0 2\n30 0 acc 0 0 0\n32 0 acc 0 0 2\n34 0 acc 0 0 0\n";
    const std::string frames = FramesPerformed(script, Zozu::eContextActionID_Dig, 40);
    ASSERT_FALSE(frames.empty());
    // Just the first frame is compared, as the count may stay above the limit for some frames
    // after it.
    EXPECT_EQ(frames.substr(0, 2), "34") << frames;
}

} // namespace
