/*
 * Drives counters loaded from text records and checks their 16-bit count, their state, the events
 * they send and what a save carries over. Tests load records, look the counters up by id, send
 * them events and compare the count or the captured event lines. An event sent by the test appears
 * there with source 0, and the counter's answers follow with its own id as source. A step that
 * leaves the count at zero or below expires the counter: state becomes 1 and the count ends at 0.
 * Setting the count to such a value does not expire it.
 */
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zMain.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <iterator>

namespace {

constexpr uint64_t kCounter = 0x10;
constexpr uint64_t kOther = 0x20;
constexpr uint64_t kWatcher = 0x30;

class xCounterTest : public LogicTest {
protected:
    xCounter* C(uint64_t id = kCounter) { return Find<xCounter>(id); }

    // Sends a step with the amount as the record's 16-bit number.
    static void Step(xCounter* c, unsigned int event, int16_t amount) {
        Zozu::EventActionOneInt p;
        p.param0 = amount;
        zEntEvent(c, event, &p);
    }
    // With the default source of 0 the counter takes the value; a source that names another
    // counter takes precedence over it.
    static void SetTo(xCounter* c, int16_t value, uint64_t source = 0) {
        Zozu::EventActionSetCount p{};
        p.value = value;
        p.id = source;
        zEntEvent(c, kEventSetCount, &p);
    }
};

// An amount of 0 counts as a step of one, so the count goes 3, 2, 1, 0. CountIs shows the count in
// the upper half of its printed parameter, 2 as 0x00020000, and the step that reaches 0 sends
// Expired in its place. No second CountChanged follows, because the count is already 0 when it
// expires.
TEST_F(xCounterTest, ThreeDecrementsOfThreeCountDownAndExpireOnce) {
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 3)}));
    xCounter* c = C();
    ASSERT_NE(c, nullptr);
    const std::string decrement = Line(0, kCounter, Ev(kEventDecrement) + " param 0x00000000");
    const std::string changed = Line(0, kCounter, Ev(kEventCountChanged));
    const std::vector<std::string> expected = {
        decrement, changed, Line(kCounter, kCounter, Ev(kEventCountIs) + " param 0x00020000"),
        decrement, changed, Line(kCounter, kCounter, Ev(kEventCountIs) + " param 0x00010000"),
        decrement, changed, Line(kCounter, kCounter, Ev(kEventExpired)),
    };
    EXPECT_EQ(EventsOf([&] {
        for (int i = 0; i < 3; ++i) Step(c, kEventDecrement, 0);
    }),
              expected);
    EXPECT_EQ(c->count, 0);
    EXPECT_EQ(c->state, 1);
}

TEST_F(xCounterTest, StepsAndSetsChangeTheCountAsTheRecordSays) {
    struct Case {
        const char* what;
        int start;
        unsigned int event;
        int16_t amount;
        int count;                       // after the event and the counter's own answers
        std::vector<std::string> names;  // the events the counter sent itself, in order
    };
    // A negative amount also steps by one, so 1 with an increment of -2 becomes 2. Going from
    // 32767 to -32768, or from 0 to -1, leaves a count that is not positive: the counter expires,
    // and putting the count back to 0 is a change of its own, hence the second CountChanged. A
    // count of -3 prints as 0xFFFD, its 16-bit two's complement.
    const Case cases[] = {
        {"increment by 5", 1, kEventIncrement, 5, 6, {Ev(kEventCountChanged), Ev(kEventCountIs) + " param 0x00060000"}},
        {"a negative increment adds 1", 1, kEventIncrement, -2, 2, {Ev(kEventCountChanged), Ev(kEventCountIs) + " param 0x00020000"}},
        {"32767 + 1 wraps and expires", 32767, kEventIncrement, 1, 0, {Ev(kEventCountChanged), Ev(kEventExpired), Ev(kEventCountChanged)}},
        {"decrement from 0 expires and the expiry sets 0", 0, kEventDecrement, 0, 0, {Ev(kEventCountChanged), Ev(kEventExpired), Ev(kEventCountChanged)}},
        {"set to the current value sends nothing", 4, kEventSetCount, 4, 4, {}},
        {"set to 0 tells the count, never expires", 4, kEventSetCount, 0, 0, {Ev(kEventCountChanged), Ev(kEventCountIs) + " param 0x00000000"}},
        {"set to a negative count tells it", 4, kEventSetCount, -3, -3, {Ev(kEventCountChanged), Ev(kEventCountIs) + " param 0xFFFD0000"}},
        {"an unknown event changes nothing", 4, 0x12345678, 1, 4, {}},
    };
    std::vector<TestRecord> counters;
    // Each case gets its own counter, 0x100 plus its index, so no count or state leaks from one
    // case into the next.
    for (size_t i = 0; i < std::size(cases); ++i) counters.push_back(Counter(0x100 + i, cases[i].start));
    ASSERT_TRUE(LoadRecords(counters));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        xCounter* c = C(0x100 + i);
        ASSERT_NE(c, nullptr);
        const std::vector<std::string> lines = EventsOf([&] {
            // SetCount carries a different parameter record from the steps, so it needs its own
            // sender.
            if (k.event == kEventSetCount) SetTo(c, k.amount);
            else Step(c, k.event, k.amount);
        });
        // At least the test's own event must be there; otherwise an empty capture would pass for
        // the cases that expect no answer.
        ASSERT_FALSE(lines.empty());
        // What follows the two ids of each line the counter sent itself.
        std::vector<std::string> names;
        // Starts at 1 to skip the event the test sent. The sample prefix only supplies the length
        // to cut, which holds because ids print at a fixed width.
        for (size_t n = 1; n < lines.size(); ++n) names.push_back(lines[n].substr(std::string("event 0x0000000000000000 0x0000000000000000 ").size()));
        EXPECT_EQ(names, k.names);
        EXPECT_EQ(c->count, k.count);
    }
}

TEST_F(xCounterTest, WrapOfTheSixteenBitCountReportsExpiredWithTheWrappedValue) {
    // The second counter starts at 0 and gains 1 for each Expired, so its count is a tally of the
    // expiries.
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 32767, {Link("Expired", "Increment", kOther, "s16 1\n  pad 2")}), Counter(kOther, 0)}));
    Step(C(), kEventIncrement, 1);
    // The wrapped count -32768 is not positive: the counter expired and its link fired once.
    EXPECT_EQ(C()->count, 0);
    EXPECT_EQ(C()->state, 1);
    EXPECT_EQ(C(kOther)->count, 1);
}

TEST_F(xCounterTest, SetCountCopiesAnotherCounterOrFallsBackToItsOwnValue) {
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 1), Counter(kOther, 9), Timer(kWatcher, "1", "0")}));
    SetTo(C(), 5, kOther);
    EXPECT_EQ(C()->count, 9) << "another counter's count wins over the record's value";
    SetTo(C(), 5, kWatcher);
    EXPECT_EQ(C()->count, 5) << "an object that is no counter: the record's value";
    // The value differs from the 5 already held, so a set that did nothing would show up.
    SetTo(C(), 6, 0x999);
    EXPECT_EQ(C()->count, 6) << "a missing object: the record's value";
}

// CountIs goes out with 1, 2, 3 and 4 in turn, and the link asks for 2, so the other counter is
// incremented once instead of four times.
TEST_F(xCounterTest, CountIsLinkWithAParameterCheckFiresOnlyAtItsValue) {
    ASSERT_TRUE(LoadRecords(
        {Counter(kCounter, 0, {Link("CountIs", "Increment", kOther, "s16 1\n  pad 2", "s16 2\n  pad 2", 0, true)}), Counter(kOther, 0)}));
    for (int i = 0; i < 4; ++i) Step(C(), kEventIncrement, 1);
    EXPECT_EQ(C()->count, 4);
    EXPECT_EQ(C(kOther)->count, 1);
}

TEST_F(xCounterTest, ResetTakesTheRecordAgainAndTellsOnlyAChange) {
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 2)}));
    xCounter* c = C();
    zEntEvent(c, kEventDisable, nullptr);
    // Calling Reset directly instead of sending the event keeps the test's own line out of the
    // capture, so an empty list means the counter sent nothing.
    EXPECT_EQ(EventsOf([&] { c->Reset(); }), std::vector<std::string>{}) << "already at its value: nothing sent";
    EXPECT_TRUE(c->IsEnabled()) << "the record says enabled";
    EXPECT_EQ(c->baseFlags, kBaseEnabled | kBaseInitialised);

    // The count goes from 2 to 5, so this reset has a change to tell. It sends CountChanged alone,
    // without the CountIs that follows a step.
    Step(c, kEventIncrement, 3);
    EXPECT_EQ(EventsOf([&] { c->Reset(); }), std::vector<std::string>{Line(kCounter, kCounter, Ev(kEventCountChanged))});
    EXPECT_EQ(c->count, 2);

    // 2 - 5 is -3, which expires the counter, so the reset event has both a count and a state to
    // restore.
    Step(c, kEventDecrement, 5);
    EXPECT_EQ(c->state, 1);
    zEntEvent(c, kEventReset, nullptr);
    EXPECT_EQ(c->count, 2);
    EXPECT_EQ(c->state, 0);
}

TEST_F(xCounterTest, ADisabledCounterKeepsItsCount) {
    // The closing 0 loads the counter disabled, so the increment is ignored instead of giving 3.
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 2, {}, 0)}));
    Step(C(), kEventIncrement, 1);
    EXPECT_EQ(C()->count, 2);
}

TEST_F(xCounterTest, StepsWithoutTheirParameterRecordChangeNothing) {
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 2)}));
    Host::GetHarness().SetCapture(true);
    for (unsigned int event : {kEventIncrement, kEventDecrement, kEventSetCount}) zEntEvent(C(), event, nullptr);
    EXPECT_EQ(C()->count, 2);
    EXPECT_NE(std::string(Host::GetHarness().Captured()).find("without its parameter record"), std::string::npos);
    Host::GetHarness().SetCapture(false);
}

TEST_F(xCounterTest, SaveAndLoadCarryTheEnabledBitStateAndCount) {
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 3), Counter(kOther, 0)}));
    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    xCounter* c = C();
    // 3 - 7 expires the counter, giving state 1 and count 0; the increment then raises the count
    // to 0x1234 and leaves the state alone. Disabling has to come last, since a disabled counter
    // ignores steps.
    Step(c, kEventDecrement, 7);
    Step(c, kEventIncrement, 0x1234);
    zEntEvent(c, kEventDisable, nullptr);
    xSerial out;
    out.setClient(xSerialMakeId("JU01"));
    xCounterSave(c, &out);
    // One bit for enabled, eight for the state and sixteen for the count.
    EXPECT_EQ(out.bittally, 1 + 8 + 16);

    xSerial in;
    in.setClient(xSerialMakeId("JU01"));
    xCounterLoad(nullptr, &in); // into scratch: the stream stays in step
    EXPECT_EQ(in.bittally, 25);
    // Selecting the client again goes back to the start of its data, so the second load reads the
    // same 25 bits.
    in.setClient(xSerialMakeId("JU01"));
    xCounter* other = C(kOther);
    xCounterLoad(other, &in);
    // This counter was loaded enabled and with count 0, so the values checked here can only have
    // come from the stream.
    EXPECT_FALSE(other->IsEnabled());
    EXPECT_EQ(other->state, 1);
    EXPECT_EQ(other->count, 0x1234);
    xSerialShutdown();
}

} // namespace

namespace {

// The blobs give an id and a type but no contents. The scene must still load, and looking up the
// ids 0x50 to 0x53 must find nothing.
TEST_F(xCounterTest, BlobsWithoutARecordMakeNoLogicObject) {
    const char* types[] = {"Counter", "Timer", "Group", "Direction"};
    std::string description = "domain logic\nparcel P\n";
    for (size_t i = 0; i < std::size(types); ++i) description += "blob " + std::to_string(0x50 + i) + " " + types[i] + "\n";
    Host::GetHarness().SetCapture(true);
    ASSERT_TRUE(LoadScene(description));
    Host::GetHarness().SetCapture(false);
    for (size_t i = 0; i < std::size(types); ++i) EXPECT_EQ(Find(0x50 + i), nullptr) << types[i];
}

} // namespace
