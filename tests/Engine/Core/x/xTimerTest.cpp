/*
 * Checks a countdown timer: its randomised start time, its countdown by frames, its events, its
 * reset, and saving and loading. A test loads records written as text, sends events to the live
 * timer with zEntEvent and lets time pass through xTimerUpdate, mostly by RunFrames. Feed fixes
 * the next random draws, so it has to come before the load or reset that uses them. Expiry shows
 * as the state going from 1, running, to 0, stopped, and as a linked counter going up.
 */
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Game/zMain.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

constexpr uint64_t kTimer = 0x10;
constexpr uint64_t kCounter = 0x20;

class xTimerTest : public LogicTest {
protected:
    xTimer* T(uint64_t id = kTimer) { return Find<xTimer>(id); }
    // Set and Add read their seconds from an event parameter block; the other events in these
    // tests are sent with null.
    static void Seconds(xTimer* t, unsigned int event, float seconds) {
        Zozu::EventActionOneFloat p;
        p.param0 = seconds;
        zEntEvent(t, event, &p);
    }
    // Frames of the given length; the number of the frame on which the timer expired (0: none).
    static int RunFrames(xTimer* t, float dt, int frames) {
        // Frames are counted from 1, so 0 is free to mean that the timer did not expire.
        int expiredOn = 0;
        for (int f = 1; f <= frames; ++f) {
            const uint8_t before = t->state;
            xTimerUpdate(t, globals.sceneCur, dt);
            // An expiry is a change from running to stopped within one update. Only the first is
            // kept, while the loop goes on through the remaining frames.
            if (before == 1 && t->state == 0 && expiredOn == 0) expiredOn = f;
        }
        return expiredOn;
    }
};

TEST_F(xTimerTest, StartTimesVaryByWholeMillisecondsAroundTheValue) {
    // Value 2, Randomness 0.5: n = 500, start = 2 + ((r mod 1000) - 500) / 1000.
    struct Case {
        // The draw is taken as unsigned: 0xFFFFFFFF mod 1000 is 295, which gives 2 + (295 - 500) /
        // 1000 = 1.795. A draw of 1000 wraps to 0 and gives 1.5 again, so the upper end, 2.5, is
        // not reached.
        uint32_t draw;
        float start;
    };
    const Case cases[] = {
        {0, 1.5f}, {999, 2.499f}, {1000, 1.5f}, {500, 2.0f}, {0xFFFFFFFF, 1.795f}, {1234567, 2.067f},
    };
    // Loaded before the draws are fed, because creating the timer takes a draw of its own.
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "2", "0.5")}));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.draw);
        Feed({k.draw});
        EXPECT_FLOAT_EQ(xTimerStartTime(T()->tasset), k.start);
    }
}

TEST_F(xTimerTest, EveryCreateAndResetDrawsAStartInTheRange) {
    // Used up in this order: 0 and 999 by the two timers on creation, 321 by the reset, giving 2 -
    // 0.179 = 1.821, and 654 by the debug reset, giving 2.154.
    Feed({0, 999, 321, 654});
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "2", "0.5"), Timer(0x11, "2", "0.5")}));
    EXPECT_FLOAT_EQ(T()->secondsLeft, 1.5f);
    EXPECT_FLOAT_EQ(T(0x11)->secondsLeft, 2.499f);
    zEntEvent(T(), kEventReset, nullptr);
    EXPECT_FLOAT_EQ(T()->secondsLeft, 1.821f);
    zEntEvent(T(), kEventDebugReset, nullptr);
    EXPECT_FLOAT_EQ(T()->secondsLeft, 2.154f);
    // Whatever the generator gives, the start is 1.5 to 2.499 in whole milliseconds.
    xrand_RandomInit();
    for (int i = 0; i < 200; ++i) {
        zEntEvent(T(), kEventReset, nullptr);
        const float ms = (T()->secondsLeft - 2.0f) * 1000.0f;
        EXPECT_GE(ms, -500.0f - 0.01f);
        EXPECT_LE(ms, 499.0f + 0.01f);
        EXPECT_NEAR(ms, std::round(ms), 0.01f);
    }
}

// The range in whole milliseconds decides: 0.0009 seconds is 0.9 ms and is cut to 0, and a
// negative range counts as none. The start is then exactly the value.
TEST_F(xTimerTest, RandomnessBelowAMillisecondOrNegativeDrawsNothing) {
    const char* randomness[] = {"0", "0.0009", "-0.5", "-1000"};
    std::vector<TestRecord> timers;
    for (size_t i = 0; i < std::size(randomness); ++i) timers.push_back(Timer(0x100 + i, "2", randomness[i]));
    Feed({7});
    ASSERT_TRUE(LoadRecords(timers));
    for (size_t i = 0; i < std::size(randomness); ++i) EXPECT_EQ(Find<xTimer>(0x100 + i)->secondsLeft, 2.0f) << randomness[i];
    // The 7 fed before the load must still be the next number; a timer that drew one would have
    // used it up.
    EXPECT_EQ(xrand_GenRandInt32(), 7u) << "no timer drew a number";
}

TEST_F(xTimerTest, ARunningTimerExpiresOnceOnTheFrameThatReachesItsTimeAndFiresItsLinks) {
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "2", "0", {Link("Expired", "Increment", kCounter, "s16 1\n  pad 2")}), Counter(kCounter, 0)}));
    xTimer* t = T();
    // Four seconds pass here for a timer of two, but a new timer is stopped and does not count.
    EXPECT_EQ(RunFrames(t, 0.5f, 8), 0) << "stopped after creation";
    zEntEvent(t, kEventRun, nullptr);
    // Eight frames of 0.25 make exactly 2 seconds, so the timer expires on the frame that reaches
    // zero and not on the one after. The four frames that follow must not fire the link again,
    // which the count of 1 confirms.
    EXPECT_EQ(RunFrames(t, 0.25f, 12), 8);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(Find<xCounter>(kCounter)->count, 1);
}

// Each case has a timer of its own, so no state carries over. Set and Add change the time without
// starting the timer: 2 + 0.25 - 1 = 1.25 with the state still 0.
TEST_F(xTimerTest, EventsStartStopSetAndExtendIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<unsigned int, float>> events; // (event, seconds for Set and Add)
        uint8_t state;
        float left;
    };
    const Case cases[] = {
        {"run", {{kEventRun, 0}}, 1, 2.0f},
        {"run twice keeps the time", {{kEventRun, 0}, {kEventRun, 0}}, 1, 2.0f},
        {"stop", {{kEventRun, 0}, {kEventStop, 0}}, 0, 2.0f},
        {"set", {{kEventTimerSet, 5.5f}}, 0, 5.5f},
        {"add", {{kEventTimerAdd, 0.25f}, {kEventTimerAdd, -1.0f}}, 0, 1.25f},
        {"reset stops it with a fresh start", {{kEventRun, 0}, {kEventTimerSet, 9}, {kEventReset, 0}}, 0, 2.0f},
        {"an unknown event", {{0x12345678, 0}}, 0, 2.0f},
    };
    std::vector<TestRecord> timers;
    for (size_t i = 0; i < std::size(cases); ++i) timers.push_back(Timer(0x100 + i, "2", "0"));
    ASSERT_TRUE(LoadRecords(timers));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        xTimer* t = Find<xTimer>(0x100 + i);
        for (const auto& [event, seconds] : cases[i].events) {
            if (event == kEventTimerSet || event == kEventTimerAdd) Seconds(t, event, seconds);
            else zEntEvent(t, event, nullptr);
        }
        EXPECT_EQ(t->state, cases[i].state);
        EXPECT_FLOAT_EQ(t->secondsLeft, cases[i].left);
    }
}

TEST_F(xTimerTest, StopThenRunContinuesAndSetToZeroExpiresOnTheNextCountedFrame) {
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "2", "0")}));
    xTimer* t = T();
    zEntEvent(t, kEventRun, nullptr);
    RunFrames(t, 0.5f, 2);
    zEntEvent(t, kEventStop, nullptr);
    // Five seconds of frames leave the stopped timer at the 1 second it had left.
    RunFrames(t, 0.5f, 10);
    EXPECT_FLOAT_EQ(t->secondsLeft, 1.0f);
    zEntEvent(t, kEventRun, nullptr);
    // Setting zero does not expire the timer by itself; that takes the next update, however short
    // its frame.
    Seconds(t, kEventTimerSet, 0.0f);
    EXPECT_EQ(RunFrames(t, 1.0f / 60, 1), 1);
}

// A disabled timer still counts down, but it ignores its own Expired event, and handling that
// event is what stops it and fires the links. It therefore stays in state 1 and sends the event
// again on each frame. Once enabled it expires on the next frame, and the counter goes up only
// once.
TEST_F(xTimerTest, ADisabledTimerSendsExpiredEveryFrameUntilEnabled) {
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "0.1", "0", {Link("Expired", "Increment", kCounter, "s16 1\n  pad 2")}), Counter(kCounter, 0)}));
    xTimer* t = T();
    zEntEvent(t, kEventRun, nullptr);
    zEntEvent(t, kEventDisable, nullptr);
    const std::vector<std::string> lines = EventsOf([&] { RunFrames(t, 0.25f, 3); });
    const std::string ignored = Line(kTimer, kTimer, Ev(kEventExpired) + " ignored");
    EXPECT_EQ(lines, (std::vector<std::string>{ignored, ignored, ignored}));
    EXPECT_EQ(t->state, 1);
    EXPECT_EQ(Find<xCounter>(kCounter)->count, 0);
    zEntEvent(t, kEventEnable, nullptr);
    RunFrames(t, 0.25f, 3);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(Find<xCounter>(kCounter)->count, 1);
}

TEST_F(xTimerTest, ResetTakesTheRecordFlagsAndKeepsBit0x10) {
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "2", "0", {}, 1 | 0x100)}));
    xTimer* t = T();
    // One bit that a reset keeps and one that it does not. After the reset the flags are the
    // record's 1 and 0x100, the kept bit and the initialised bit; 0x8000 is gone.
    t->baseFlags = static_cast<uint16_t>(kBaseKeptOnReset | 0x8000);
    zEntEvent(t, kEventDebugReset, nullptr);
    EXPECT_EQ(t->baseFlags, kBaseEnabled | 0x100 | kBaseKeptOnReset | kBaseInitialised);
    EXPECT_EQ(t->runsInPause, 0);
    EXPECT_EQ(t->flags, 0);
}

TEST_F(xTimerTest, SaveAndLoadCarryTheEnabledBitStateAndSecondsLeft) {
    ASSERT_TRUE(LoadRecords({Timer(kTimer, "2", "0", {}, 1, 1), Timer(0x11, "7", "0", {}, 0)}));
    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    xTimer* t = T();
    EXPECT_EQ(t->runsInPause, 1);
    zEntEvent(t, kEventRun, nullptr);
    Seconds(t, kEventTimerSet, 3.75f);
    xSerial out;
    out.setClient(xSerialMakeId("JU01"));
    xTimerSave(t, &out);
    // One bit for enabled, eight for the state and 32 for the seconds, 41 in all.
    EXPECT_EQ(out.bittally, 1 + 8 + 32);
    xSerial in;
    in.setClient(xSerialMakeId("JU01"));
    // A load without a timer still reads the 41 bits, so that whatever is stored behind them stays
    // in step.
    xTimerLoad(nullptr, &in);
    EXPECT_EQ(in.bittally, 41);
    // Choosing the client again goes back to the start of its data, so the same bits can be read a
    // second time.
    in.setClient(xSerialMakeId("JU01"));
    // This timer was created disabled, stopped and with 7 seconds, so each of the three values
    // checked below must come from the saved data.
    xTimer* other = T(0x11);
    xTimerLoad(other, &in);
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_EQ(other->state, 1);
    EXPECT_EQ(other->secondsLeft, 3.75f);
    xSerialShutdown();
}

} // namespace
