/*
 * Builds script records as text, loads them into a small logic scene and checks which events a
 * zScript sends and on which frame. Run sends the entries that are due at once; after that each
 * zScriptUpdate call advances the clock and sends what has come due, and the end of the list sends
 * Expired. The helpers return the events of one action as printed lines, so a test compares whole
 * sequences, order included. Frames last a quarter second, which lets the tests count frames
 * exactly.
 */
#include "Engine/Game/zScript.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

namespace {

constexpr uint64_t kScript = 0x200;
constexpr uint64_t kTarget = 0x90;
constexpr float kFrame = 0.25f; // exact in binary, so the clock adds up without rounding

/// One entry: its delay, target and event (its name without blanks); no parameter record.
struct EntryText {
    // Active by default, so a test names the flag just for an entry that must be skipped.
    EntryText(float d, uint64_t t, std::string e, bool a = true) : delay(d), target(t), event(std::move(e)), active(a) {}

    float delay;
    uint64_t target;
    std::string event;
    bool active;
};

// With no entries given this describes an empty script, which is a case of its own: it has nothing
// to wait for and expires at once.
struct ScriptText {
    ScriptText(std::vector<EntryText> e = {}) : entries(std::move(e)) {}

    std::vector<EntryText> entries;
    float scale = 1.0f;
    int eventCount = -1; ///< -1: as many as entries
    bool loop = false;
    bool runWhenPaused = false;
    bool runInCinematic = false;
    std::vector<TestLink> links;
};

class ScriptTest : public LogicTest {
protected:
    /// A script's record, its entries after it. Events are names without blanks.
    static TestRecord Script(uint64_t id, const ScriptText& s) {
        // The id is part of the label, so two scripts in the same scene each point at their own
        // table.
        const std::string tag = "s" + std::to_string(id) + "entries";
        std::ostringstream before, tail;
        // An empty script gets a zero count and a zero in place of the pointer, so nothing refers
        // to an entry table.
        if (s.entries.empty()) before << "u32 0 0\n";
        else before << "u32 " << s.entries.size() << "\n  ptr " << tag << "\n";
        // The event count is written separately from the number of stored entries, which lets a
        // test make the two disagree in either direction.
        before << "  f32 " << s.scale << "\n  u32 " << (s.eventCount < 0 ? s.entries.size() : static_cast<size_t>(s.eventCount)) << "\n";
        before << "  u8 " << s.loop << " " << s.runWhenPaused << " " << s.runInCinematic << " 0";
        tail << "label " << tag;
        for (const EntryText& e : s.entries) {
            // The first pad puts the 64-bit target on an eight-byte boundary and the last one
            // fills up the entry after its one-byte flag. The zero after the event is the
            // parameter offset.
            tail << "\n  f32 " << e.delay << "\n  pad 4\n  u64 " << e.target << "\n  " << Event(e.event) << "\n  u32 0\n  u8 " << e.active
                 << "\n  pad 7";
        }
        return {id, "Script", 1, before.str(), "pad 4", s.links, tail.str()};
    }

    /// A target that hears everything and does nothing: a conditional with no variable.
    static TestRecord Target() { return {kTarget, "Conditional", 1, "u64 0\n  u32 0 0 0\n  pad 4", "", {}, ""}; }

    bool Load(const ScriptText& s) { return LoadRecords({Target(), Script(kScript, s)}); }

    // Looks the script up on every call, so tests that rebuild the scene in a loop do not hold on
    // to a script of the previous scene.
    static zScript* S() { return Find<zScript>(kScript); }

    /// The events that one frame of the script sends.
    std::vector<std::string> Frame(float dt = kFrame, zScriptFrame frame = {}) {
        // Updates the script directly with the given frame state, so no other part of a scene
        // frame adds events to the result.
        return EventsOf([&] { zScriptUpdate(S(), dt, frame); });
    }
    std::vector<std::string> Send(unsigned int event, Zozu::EventAny* params = nullptr) {
        return EventsOf([&] { zEntEvent(S(), event, params); });
    }
    /// Frames run until one sends something; the number of that frame (0 when none in `limit`).
    int FramesUntilSent(int limit) {
        // The frame that sends is used up: its events are dropped and the next Frame call
        // continues after it.
        for (int n = 1; n <= limit; ++n)
            if (!Frame().empty()) return n;
        return 0;
    }

    // An entry or link whose parameter offset is 0 sends the record itself as parameters (its first
    // word is the id's upper half, 0 here).
    static std::string ToTarget(const std::string& event, const std::string& rest = "") {
        return Line(kScript, kTarget, event + " param 0x00000000" + rest);
    }
    static std::string ToItself(const std::string& event) { return Line(kScript, kScript, event + " param 0x00000000"); }
    // Expired is logged with sender 0, unlike the entries, which are logged with the script as
    // sender.
    static std::string Expired() { return Line(0, kScript, "Expired"); }
};

using Lines = std::vector<std::string>;

// Delays add up to due times of 0, 0 and 1. Four frames bring the clock to 1.0 without sending;
// the fifth starts there and sends. The last entry also ends the script, which stops and returns
// its clock to 0.
TEST_F(ScriptTest, DelaysZeroZeroOneSendTwoAtRunAndTheThirdWhenTheClockReachesOneSecond) {
    ASSERT_TRUE(Load({{{0, kTarget, "Increment"}, {0, kTarget, "Decrement"}, {1, kTarget, "Pause"}}}));
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    EXPECT_EQ(Send(kScriptEventRun), (Lines{Line(0, kScript, "Run"), ToTarget("Increment"), ToTarget("Decrement")}));
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Frame(), Lines{}) << "frame " << n + 1;
    EXPECT_FLOAT_EQ(S()->time, 1.0f);
    EXPECT_EQ(Frame(), (Lines{ToTarget("Pause"), Expired()}));
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    EXPECT_EQ(S()->time, 0.0f);
}

// An entry goes out when its time lies before the clock at the frame's start plus the unscaled
// frame length. With scale 2 the clock gains 0.125 a frame: the seventh frame starts at 0.75 and
// reaches just 1.0, which is not enough, while the eighth starts at 0.875 and reaches 1.125.
TEST_F(ScriptTest, TheScaleFactorDividesTheClockButNotTheWindow) {
    struct Row {
        float scale;
        float delay;
        int frame; // of quarter seconds on which the entry is sent
    } rows[] = {{1, 1, 5}, {2, 1, 8}, {0.5f, 1, 3}, {1, 0.5f, 3}, {4, 0.25f, 2}};
    for (const Row& r : rows) {
        ScriptText s{{{r.delay, kTarget, "Increment"}}};
        s.scale = r.scale;
        ASSERT_TRUE(Load(s));
        Send(kScriptEventRun);
        EXPECT_EQ(FramesUntilSent(20), r.frame) << "scale " << r.scale << " delay " << r.delay;
        // Each row needs a fresh scene for its own record. The last SetUp of the loop is matched
        // by the fixture's own TearDown.
        TearDown();
        SetUp();
    }
}

// All six entries fall due at 1 second. The first goes to the script itself and ends the pass at
// index 1, although the rest are due too. The next frame sends just Increment and Pause: the
// others are inactive, a no-op, or aimed at an id that is not in the scene.
TEST_F(ScriptTest, AnEntryToItselfEndsThePassAndInactiveOrNoOpEntriesSendNothing) {
    ASSERT_TRUE(Load({{{1, kScript, "Unpause"},
                       {0, kTarget, "Increment"},
                       {0, kTarget, "Decrement", false},
                       {0, kTarget, "ScriptNoOp"},
                       {0, 0x7777, "Increment"},
                       {0, kTarget, "Pause"}}}));
    Send(kScriptEventRun);
    EXPECT_EQ(FramesUntilSent(8), 5);
    EXPECT_EQ(S()->currentIndex, 1);
    EXPECT_EQ(Frame(), (Lines{ToTarget("Increment"), ToTarget("Pause"), Expired()}));
}

// Due times are 1, 3 and 6. Setting the clock to 5 leaves the index at 0; the following frames
// step over the first two entries silently. Four frames lead from 5 to 6, and the fifth sends
// Pause.
TEST_F(ScriptTest, TimerSetSkipsTheEntriesBeforeTheNewTimeWithoutSendingThem) {
    ScriptText s{{{1, kTarget, "Increment"}, {2, kTarget, "Decrement"}, {3, kTarget, "Pause"}}};
    ASSERT_TRUE(Load(s));
    Send(kScriptEventRun);
    Zozu::EventActionOneFloat five;
    five.param0 = 5.0f;
    Send(kScriptEventTimerSet, &five);
    EXPECT_EQ(S()->currentIndex, 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Frame(), Lines{}) << "frame " << n + 1;
    EXPECT_EQ(S()->currentIndex, 2);
    EXPECT_EQ(Frame(), (Lines{ToTarget("Pause"), Expired()}));
    // Without a parameter record nothing changes.
    Send(kScriptEventTimerSet);
    // The script had just expired and rewound, so the clock must still be at 0 after the event
    // without parameters.
    EXPECT_EQ(S()->time, 0.0f);
}

// The frame that expires leaves the clock at 0 and does not begin the next round. The second round
// therefore takes three frames, just like the first.
TEST_F(ScriptTest, ALoopingScriptExpiresFiresItsLinksAndStartsAgainOnTheNextFrame) {
    ScriptText s{{{0.5f, kTarget, "Increment"}}};
    s.loop = true;
    s.links = {Link("Expired", "Decrement", kTarget)};
    ASSERT_TRUE(Load(s));
    Send(kScriptEventRun);
    EXPECT_EQ(FramesUntilSent(8), 3);
    EXPECT_EQ(S()->state, SCRIPT_RUNNING);
    EXPECT_EQ(S()->time, 0.0f);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), (Lines{ToTarget("Increment"), Expired(), ToTarget("Decrement", " link 0")}));
}

// The order within the frame matters: the entry's event, then Expired, then the link that Expired
// triggers. Without looping, nothing follows.
TEST_F(ScriptTest, TheSendWithTheExpiryIsInOneFrame) {
    ScriptText s{{{0.5f, kTarget, "Increment"}}};
    s.links = {Link("Expired", "Decrement", kTarget)};
    ASSERT_TRUE(Load(s));
    Send(kScriptEventRun);
    Frame();
    Frame();
    EXPECT_EQ(Frame(), (Lines{ToTarget("Increment"), Expired(), ToTarget("Decrement", " link 0")}));
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    EXPECT_EQ(FramesUntilSent(8), 0);
}

TEST_F(ScriptTest, AScriptStoppedByItsOwnEntrySendsNothingMoreUntilRun) {
    ASSERT_TRUE(Load({{{0, kScript, "Stop"}, {0.5f, kTarget, "Increment"}}}));
    EXPECT_EQ(Send(kScriptEventRun), (Lines{Line(0, kScript, "Run"), ToItself("Stop")}));
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    EXPECT_EQ(FramesUntilSent(8), 0);
    // The second Run continues with the entry after Stop. Had it begun at the first entry again,
    // Stop would have ended it once more and Increment would not arrive on the third frame.
    Send(kScriptEventRun);
    EXPECT_EQ(FramesUntilSent(8), 3);
}

// One frame brings the clock to 0.25, and four paused frames leave it there. After Unpause the
// first frame raises it to 0.5 and the second sends, so no time is lost or added by the pause.
TEST_F(ScriptTest, PauseAndUnpauseHoldAndResumeTheClock) {
    ASSERT_TRUE(Load({{{0.5f, kTarget, "Increment"}}}));
    Send(kScriptEventUnpause); // not paused: nothing
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    Send(kScriptEventPause); // not running: nothing
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    Send(kScriptEventRun);
    Frame();
    Send(kScriptEventPause);
    EXPECT_EQ(S()->state, SCRIPT_PAUSED);
    EXPECT_EQ(FramesUntilSent(4), 0);
    EXPECT_FLOAT_EQ(S()->time, 0.25f);
    Send(kScriptEventUnpause);
    EXPECT_EQ(FramesUntilSent(4), 2);
}

// A looping script without entries could restart forever inside one pass. The expected result is a
// single Expired for Run and a single one for each frame, with the script still running.
TEST_F(ScriptTest, EmptyScriptsExpireAtOnceAndLoopingOnesOnEveryFrame) {
    ScriptText looping;
    looping.loop = true;
    ASSERT_TRUE(Load(looping));
    EXPECT_EQ(Send(kScriptEventRun), (Lines{Line(0, kScript, "Run"), Expired()}));
    EXPECT_EQ(S()->state, SCRIPT_RUNNING);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(Frame(), Lines{Expired()});
}

// Each row is tried with three scripts: plain, allowed while paused, and allowed in cinematics.
// The fourth row shows that the permission for pauses is not enough once the second flag is set as
// well; just the cinematic kind then runs.
TEST_F(ScriptTest, TheFrameDecidesWhetherAScriptMayRun) {
    struct Row {
        zScriptFrame frame;
        bool plain, whenPaused, inCinematic;
    } rows[] = {
        {{false, false, false}, true, true, true},   {{false, true, false}, true, true, true},
        {{true, false, false}, false, true, false},  {{true, true, false}, false, false, true},
        {{false, false, true}, false, false, true},  {{true, false, true}, false, false, true},
    };
    for (const Row& r : rows) {
        const bool expect[3] = {r.plain, r.whenPaused, r.inCinematic};
        for (int kind = 0; kind < 3; ++kind) {
            // Ten seconds is far beyond one frame, so the script cannot expire and rewind. A clock
            // that moved therefore means that the script was allowed to run.
            ScriptText s{{{10, kTarget, "Increment"}}};
            s.runWhenPaused = kind == 1;
            s.runInCinematic = kind == 2;
            ASSERT_TRUE(Load(s));
            Send(kScriptEventRun);
            const float before = S()->time;
            zScriptUpdate(S(), kFrame, r.frame);
            EXPECT_EQ(S()->time > before, expect[kind]) << "paused " << r.frame.paused << " cinematic " << r.frame.cinematicRuns << " fly "
                                                         << r.frame.flyThroughRuns << " kind " << kind;
            TearDown();
            SetUp();
        }
    }
}

// The count is cut to the two stored entries and a message is logged. Expired right after the
// second entry shows that the script does not wait for the three that do not exist.
TEST_F(ScriptTest, AnEventCountPastTheStoredEntriesRunsOnlyTheStoredOnes) {
    ScriptText s{{{0, kTarget, "Increment"}, {0.25f, kTarget, "Decrement"}}};
    s.eventCount = 5;
    ASSERT_TRUE(Load(s));
    EXPECT_NE(Captured().find("script 0x0000000000000200: 5 events but 2 entries stored; it runs the stored ones"), std::string::npos);
    EXPECT_EQ(S()->eventCount, 2u);
    EXPECT_EQ(Send(kScriptEventRun), (Lines{Line(0, kScript, "Run"), ToTarget("Increment")}));
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), (Lines{ToTarget("Decrement"), Expired()}));
}

// The stored second entry is never sent: with a count of 1 the script has reached its end after
// Increment and expires within Run.
TEST_F(ScriptTest, AFewerEventCountRunsThatMany) {
    ScriptText s{{{0, kTarget, "Increment"}, {0, kTarget, "Decrement"}}};
    s.eventCount = 1;
    ASSERT_TRUE(Load(s));
    EXPECT_EQ(Send(kScriptEventRun), (Lines{Line(0, kScript, "Run"), ToTarget("Increment"), Expired()}));
}

// The clock is divided by this factor, so zero must not get in, neither from the record nor by
// event. The default 1 survives the load, a later 2 is accepted, and then both a zero and a
// missing parameter leave 2 in place.
TEST_F(ScriptTest, AScaleFactorOfZeroIsRefusedAndThePreviousOneStays) {
    ScriptText s{{{1, kTarget, "Increment"}}};
    s.scale = 0;
    ASSERT_TRUE(Load(s));
    EXPECT_EQ(S()->scaleFactor, 1.0f);
    EXPECT_NE(Captured().find("script 0x0000000000000200: scale factor 0 refused, 1 stays"), std::string::npos);
    Zozu::EventActionOneFloat value;
    value.param0 = 2.0f;
    Send(kScriptEventSetScaleFactor, &value);
    EXPECT_EQ(S()->scaleFactor, 2.0f);
    value.param0 = 0.0f;
    Send(kScriptEventSetScaleFactor, &value);
    EXPECT_EQ(S()->scaleFactor, 2.0f);
    Send(kScriptEventSetScaleFactor);
    EXPECT_EQ(S()->scaleFactor, 2.0f);
}

// Three frames send the first entry, so a running script has a clock and index to rewind. The
// enabled flag is cleared by hand to show that the record is read again and restores it. Running
// survives only for a script that both loops and was running; the third row stays stopped.
TEST_F(ScriptTest, DebugResetReloadsTheRecordAndKeepsALoopingScriptRunning) {
    struct Row {
        bool loop;
        bool running;
        uint8_t state;
    } rows[] = {{true, true, SCRIPT_RUNNING}, {false, true, SCRIPT_STOPPED}, {true, false, SCRIPT_STOPPED}};
    for (const Row& r : rows) {
        ScriptText s{{{0.5f, kTarget, "Increment"}, {0.5f, kTarget, "Decrement"}}};
        s.loop = r.loop;
        ASSERT_TRUE(Load(s));
        if (r.running) Send(kScriptEventRun);
        Frame();
        Frame();
        Frame();
        S()->baseFlags &= ~kBaseEnabled;
        Send(kEventDebugReset);
        EXPECT_EQ(S()->state, r.state) << "loop " << r.loop << " running " << r.running;
        EXPECT_EQ(S()->time, 0.0f);
        EXPECT_EQ(S()->currentIndex, 0);
        EXPECT_TRUE(S()->IsEnabled());
        // Due times are rebuilt as running sums, 0.5 and then 0.5 + 0.5.
        EXPECT_FLOAT_EQ(S()->absoluteEventTimes[1], 1.0f);
        TearDown();
        SetUp();
    }
}

// Both events must have the same effect, and the second round also shows that a script can be run
// again after a reset.
TEST_F(ScriptTest, ResetStopsAndRewinds) {
    ASSERT_TRUE(Load({{{0.5f, kTarget, "Increment"}}}));
    for (unsigned int reset : {kScriptEventReset, kScriptEventScriptReset}) {
        Send(kScriptEventRun);
        Frame();
        Send(reset);
        EXPECT_EQ(S()->state, SCRIPT_STOPPED);
        EXPECT_EQ(S()->time, 0.0f);
    }
}

// Each script's entry at delay 0 runs the other during its own pass, so the passes nest without
// end unless they are limited. At 64 nested passes the next is dropped with a message, and both
// scripts must end up stopped.
TEST_F(ScriptTest, ScriptsThatRunEachOtherAreBoundedAndReported) {
    constexpr uint64_t kOther = 0x201;
    ASSERT_TRUE(LoadRecords({Target(), Script(kScript, {{{0, kOther, "Run"}}}), Script(kOther, {{{0, kScript, "Run"}}})}));
    Send(kScriptEventRun);
    EXPECT_NE(Captured().find("its pass is dropped, 64 script passes run inside one another"), std::string::npos);
    EXPECT_EQ(S()->state, SCRIPT_STOPPED);
    EXPECT_EQ(Find<zScript>(kOther)->state, SCRIPT_STOPPED);
}

} // namespace
