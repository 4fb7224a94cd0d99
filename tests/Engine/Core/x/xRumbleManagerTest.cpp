/*
 * Runs the rumble manager frame by frame and checks what reaches the pads. Add puts an effect into
 * one of a port's slots or refuses it; each Frame then ages the slots, combines the live effects
 * into one intensity and starts or stops the motor. Times are checked by counting frames at sixty
 * to the second. The last tests pass the rumble option through xSerial and back.
 */
#include "Engine/Core/x/xRumbleManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zViewport.h"
#include "RumbleTestSupport.h"

namespace {

using xRumbleManagerTest = RumbleTest;

// Two seconds are 120 frames. After 60 frames come 30 paused ones: an effect that plays in pause
// uses them up and stops 30 frames later, while a held one keeps its remaining 60. Both run the
// motor for 120 frames in all.
TEST_F(xRumbleManagerTest, AConstantEffectOfTwoSecondsRunsTheMotorForOneHundredTwentyUnpausedFrames) {
    for (const bool inPause : {false, true}) {
        m_.Reset();
        xRumble::effectAsset values = RumbleValues(2.0f, 0.6f);
        values.rumbleInPause = inPause ? 1 : 0;
        ASSERT_TRUE(m_.Add(0u, 0, &Effect(values)));
        int on = 0;
        // The count sits in the loop's step, so it reads the pad after each Frame and not before.
        for (int f = 0; f < 60; ++f, on += pads_[0].running) Frame();
        EXPECT_FLOAT_EQ(pads_[0].intensity, 0.6f);
        for (int f = 0; f < 30; ++f) {
            Frame(0, true);
            EXPECT_EQ(pads_[0].running, inPause) << "in pause, frame " << f;
            if (inPause) ++on;
        }
        int firstOff = -1;
        for (int f = 0; f < 100; ++f) {
            Frame();
            if (pads_[0].running) ++on;
            else if (firstOff < 0) firstOff = f;
        }
        EXPECT_EQ(on, 120) << (inPause ? "playing in pause" : "held in pause");
        EXPECT_EQ(firstOff, inPause ? 30 : 60);
    }
}

// 0.7 + 0.7 would be 1.4; the motor gets 1.
TEST_F(xRumbleManagerTest, AdditiveEffectsSumAndClampToOne) {
    m_.Add(0u, 0, &Effect(RumbleValues(1.0f, 0.7f)));
    m_.Add(0u, 0, &Effect(RumbleValues(1.0f, 0.7f)));
    Frame();
    EXPECT_TRUE(pads_[0].running);
    EXPECT_FLOAT_EQ(pads_[0].intensity, 1.0f);
}

// A weaker exclusive effect is accepted only if it outlasts the stronger one: priority 3 is
// refused for 1 second and taken for 4. While it waits it is silent but still ages.
TEST_F(xRumbleManagerTest, AnExclusiveEffectRefusesWeakerShorterOnesAndPlaysAloneUntilItEnds) {
    ASSERT_TRUE(m_.Add(0u, 0, &Effect(RumbleValues(3.0f, 0.5f, xRumble::kRumbleConstant, 5))));
    EXPECT_FALSE(m_.Add(0u, 0, &Effect(RumbleValues(1.0f, 0.3f, xRumble::kRumbleConstant, 3)))) << "priority 3 for 1 s";
    EXPECT_FALSE(m_.Add(0u, 0, &Effect(RumbleValues(1.0f, 0.3f)))) << "an additive effect while an exclusive one plays";
    ASSERT_TRUE(m_.Add(0u, 0, &Effect(RumbleValues(4.0f, 0.3f, xRumble::kRumbleConstant, 3)))) << "priority 3 for 4 s";
    EXPECT_EQ(LiveSlots(0), 2);
    // Three seconds end at frame 180. Checking 179 frames and then running five more leaves room
    // for rounding in the countdown.
    for (int f = 0; f < 179; ++f) {
        Frame();
        ASSERT_FLOAT_EQ(pads_[0].intensity, 0.5f) << "frame " << f;
    }
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_FLOAT_EQ(pads_[0].intensity, 0.3f) << "the priority-3 effect alone once the first ends";
    // That makes 244 frames since the second effect was added, past its 240. Had it started only
    // when the first ended, it would still be running here.
    for (int f = 0; f < 60; ++f) Frame();
    EXPECT_FALSE(pads_[0].running);
}

// Both effects have id 7. The second takes over slot 0, with its own emitter and a full second to
// live, instead of joining the first, which had half a second left.
TEST_F(xRumbleManagerTest, AnEffectOfAnIdAlreadyPlayingRestartsItsSlot) {
    m_.Add(0u, 0, &Effect(RumbleValues(1.0f, 0.2f, xRumble::kRumbleConstant, 0, 7)));
    for (int f = 0; f < 30; ++f) Frame();
    xRumble::effect& again = Effect(RumbleValues(1.0f, 0.4f, xRumble::kRumbleConstant, 0, 7));
    m_.Add(0u, 0, &again);
    EXPECT_EQ(LiveSlots(0), 1);
    EXPECT_EQ(m_.m_padInfo[0].m_effects[0].pEmitter, &again);
    EXPECT_FLOAT_EQ(m_.m_padInfo[0].m_effects[0].timeToLive, 1.0f);
}

TEST_F(xRumbleManagerTest, AForeverPulseIsEvaluatedAtItsFirstFrameAndDoesNotPulse) {
    // A duration of 0 means without end. Played in time, this pulse would be off from 0.2 to 0.5
    // seconds, well within the 90 frames checked.
    xRumble::effectAsset values = RumbleValues(0.0f, 0.5f, xRumble::kRumblePulse);
    values.param1 = 0.2f;
    values.param2 = 0.3f;
    m_.Add(0u, 0, &Effect(values));
    for (int f = 0; f < 90; ++f) {
        Frame();
        ASSERT_TRUE(pads_[0].running) << "frame " << f;
    }
}

// The effect goes on ageing: after 30 of its 60 frames half a second is left, so switching the
// port on again would not replay it from the start.
TEST_F(xRumbleManagerTest, APortSwitchedOffAgesItsEffectsButKeepsItsMotorStill) {
    m_.EnableRumbling(1u, false);
    m_.Add(0u, 1, &Effect(RumbleValues(1.0f, 0.8f)));
    for (int f = 0; f < 30; ++f) Frame(1);
    EXPECT_FALSE(pads_[1].running);
    EXPECT_NEAR(m_.m_padInfo[1].m_effects[0].timeToLive, 0.5f, 1e-5f);
}

TEST_F(xRumbleManagerTest, RefusalsByPortAndByThePlayersState) {
    xRumble::effect& e = Effect(RumbleValues(1.0f, 0.5f));
    MotorPad ai;
    ai.ai = true;
    EXPECT_FALSE(m_.Add(0u, &ai, &e)) << "an AI input has no game port";
    EXPECT_FALSE(m_.Add(0u, 4, &e));
    EXPECT_FALSE(m_.Add(0u, -1, &e));
    EXPECT_FALSE(m_.Add(0u, 0, nullptr));
    EXPECT_EQ(LiveSlots(0), 0);

    // Puts two players in the list, each ruled out for a different reason, so that nobody is left
    // to feel the effect.
    globals.players = {{&players_[0], &players_[1]}, 2};
    players_[0].hidden = true;
    players_[1].dead = true;
    EXPECT_FALSE(m_.Add(0u, &pads_[0], &e)) << "every player hidden or dead";
    // Without the option screen's reference there is no test effect, not even of id 0.
    EXPECT_FALSE(m_.Add(0u, &pads_[0], &Effect(RumbleValues(1.0f, 0.5f, xRumble::kRumbleConstant, 0, 0))));
    // One player who is neither hidden nor dead is enough, even though the pad used is pads_[0]
    // and players_[0] is still hidden.
    players_[1].dead = false;
    EXPECT_TRUE(m_.Add(0u, &pads_[0], &e));
    EXPECT_EQ(LiveSlots(0), 1);

    // Without a port this is the master switch, apart from the per-port options; Reset turns it
    // back on.
    m_.EnableRumbling(false);
    EXPECT_FALSE(m_.Add(0u, &pads_[0], &e));
    m_.Reset();
    EXPECT_TRUE(m_.rumbleEnabledAll) << "a reset lets effects in again";
}

// Add still returns true for the effect that finds no slot, because its camera shake starts. A
// true result therefore does not prove that a slot was taken.
TEST_F(xRumbleManagerTest, ThirtyTwoLiveEffectsDropTheNextWhoseShakeStillStarts) {
    for (int i = 0; i < xRumble::kRumbleSlots; ++i) ASSERT_TRUE(m_.Add(0u, 2, &Effect(RumbleValues(1.0f, 0.01f))));
    xRumble::effectAsset shaking = RumbleValues(1.0f, 0.5f);
    shaking.shakeMagnitude = 0.2f;
    shaking.shakeCycleMax = 0.2f;
    xCamShake& shake = zViewportGetCamera(0)->camGroup.shake;
    // Cleared first so that isActive can only come from the next Add, and cleared again at the end
    // because the camera outlives this test.
    shake = {};
    EXPECT_TRUE(m_.Add(0u, 2, &Effect(shaking)));
    EXPECT_EQ(LiveSlots(2), xRumble::kRumbleSlots);
    EXPECT_TRUE(shake.isActive);
    shake = {};
}

TEST_F(xRumbleManagerTest, PauseAndCinematicsStopTheMotorAndTheEffectsStay) {
    m_.Add(0u, 0, &Effect(RumbleValues(1.0f, 0.5f)));
    Frame();
    // Stops the motor only. The slot stays live, so the next frame switches the motor on again,
    // unlike ClearRumbling below, which empties the slots.
    m_.StopRumbling();
    EXPECT_FALSE(pads_[0].running);
    Frame();
    EXPECT_TRUE(pads_[0].running) << "the next update starts it again";
    int standIn = 0;
    // A non-null pointer is enough to mark a cinematic as running. It refers to a local, so it is
    // taken back right after the frame.
    globals.runningCinematic = reinterpret_cast<zCinematic*>(&standIn);
    Frame();
    globals.runningCinematic = nullptr;
    EXPECT_FALSE(pads_[0].running);
    m_.ClearRumbling();
    EXPECT_EQ(LiveSlots(0), 0);
}

class xRumbleSaveTest : public RumbleTest {
protected:
    void SetUp() override {
        RumbleTest::SetUp();
        xMemInitAllocList();
        ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    }
    void TearDown() override {
        xSerialShutdown();
        // The port is global; a value left by a case would change which option a later test saves.
        globals.playerPort = -1;
        RumbleTest::TearDown();
    }
};

TEST_F(xRumbleSaveTest, TheSavedByteIsThePrimaryPortsOptionAndLoadingItSetsAllFourPorts) {
    struct Case {
        int playerPort;
        bool option;
        char saved;
    };
    // A primary player without a port saves port 0's option.
    const Case cases[] = {{2, false, 0}, {2, true, 1}, {-1, false, 0}, {0x7FC00000, true, 1}};
    // Each case makes a round trip: set the options, save, read the raw byte, then load it into
    // ports set the other way.
    for (const Case& c : cases) {
        // The other ports stay on, so a saved 0 can only come from the port the save chose.
        for (int i = 0; i < xRumble::kRumblePorts; ++i) m_.EnableRumbling(static_cast<unsigned>(i), true);
        // Repeats the rule the save is expected to follow: a port outside 0 to 3 counts as port 0.
        m_.EnableRumbling(c.playerPort >= 0 && c.playerPort < 4 ? static_cast<unsigned>(c.playerPort) : 0u, c.option);
        globals.playerPort = c.playerPort;
        xSerial s;
        s.setClient(xSerialMakeId("GLBL"));
        m_.RumbleSave(&s);
        EXPECT_EQ(s.bittally, 8);
        // Every port now holds the opposite value, so the load has to change all four to pass.
        for (int i = 0; i < xRumble::kRumblePorts; ++i) m_.EnableRumbling(static_cast<unsigned>(i), !c.option);
        // Selecting the client again goes back to the start of its data. It is done once more
        // before the load, since the read has used the byte up.
        s.setClient(xSerialMakeId("GLBL"));
        // Neither 0 nor 1, so a read that delivers nothing is noticed.
        char byte = 0x55;
        s.Read(&byte);
        EXPECT_EQ(byte, c.saved) << c.playerPort;
        s.setClient(xSerialMakeId("GLBL"));
        m_.RumbleLoad(&s);
        for (int i = 0; i < xRumble::kRumblePorts; ++i) EXPECT_EQ(m_.rumbleEnabled[i], c.option) << c.playerPort << " port " << i;
    }
}

} // namespace
