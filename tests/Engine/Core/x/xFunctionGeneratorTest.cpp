/*
 * Runs a function generator that sends True and False edges as a square wave, with cycle and pulse
 * widths that can change over time. Each case loads one generator whose outputs are linked to
 * three counters, sends it Start, steps its clock by calling Update and then reads the counters or
 * the generator's fields. Edge times follow from the widths: the low phase lasts cycle minus
 * pulse, then the high phase lasts the pulse.
 */
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xFunctionGenerator.h"
#include "Engine/Game/zEntEvent.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kFuncGen = 0x10;
constexpr uint64_t kFuncGenHigh = 0x20; // counts "True"
constexpr uint64_t kFuncGenLow = 0x21;  // counts "False"
constexpr uint64_t kFuncGenEnd = 0x22;  // counts "Expired"

// Index 0 holds the width at the start, 1 at the middle key and 2 at the end. The middle and end
// entries count only when the flag of that name is set; otherwise the cases leave them at any
// value.
struct FuncGenWidths {
    float cycle[3];
    float pulse[3];
    float middleTime = 0.0f;
    float endTime = 0.0f;
    bool middle = false;
    bool end = false;
};

class xFunctionGeneratorTest : public LogicTest {
protected:
    // Writes the fields in the order the record is read: three cycle widths, three pulse widths,
    // the two times, then the flags as bytes. Extra links come after the three counting links.
    static TestRecord Generator(const FuncGenWidths& w, std::vector<TestLink> extra = {}) {
        std::string values = "f32";
        // std::to_string writes six decimals, so 0.000001 is the smallest width step that reaches
        // the record.
        for (float v : {w.cycle[0], w.cycle[1], w.cycle[2], w.pulse[0], w.pulse[1], w.pulse[2], w.middleTime, w.endTime}) values += " " + std::to_string(v);
        values += "\n  u8 " + std::to_string(w.middle ? 1 : 0) + " " + std::to_string(w.end ? 1 : 0) + " 0 0";
        std::vector<TestLink> links = {Link("True", "Increment", kFuncGenHigh, "s16 1\n  pad 2"), Link("False", "Increment", kFuncGenLow, "s16 1\n  pad 2"),
                                       Link("Expired", "Increment", kFuncGenEnd, "s16 1\n  pad 2")};
        links.insert(links.end(), extra.begin(), extra.end());
        return {kFuncGen, "Function_Generator", 1, values, "pad 4", links, ""};
    }
    bool Load(const FuncGenWidths& w, std::vector<TestLink> extra = {}) {
        return LoadRecords({Generator(w, std::move(extra)), Counter(kFuncGenHigh, 0), Counter(kFuncGenLow, 0), Counter(kFuncGenEnd, 0)});
    }
    xFunctionGenerator* G() { return Find<xFunctionGenerator>(kFuncGen); }
    int Count(uint64_t id) { return Find<xCounter>(id)->count; }
    // Needed before any Update, since a generator that was not started ignores the time passed to
    // it.
    void Start() { zEntEvent(G(), xFunctionGenerator::kEventStart, nullptr); }
};

TEST_F(xFunctionGeneratorTest, ASquareWaveSendsItsEdgesOnTheUpdatesThatPassThem) {
    ASSERT_TRUE(Load({{1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}}));
    Start();
    // At 60 Hz the edges at 0.75, 1.0 and 1.75 s are first passed on updates 46, 61 and 106.
    std::vector<std::pair<int, std::string>> edges;
    for (int update = 1; update <= 130; ++update) {
        // Taken before the step, so that a change in a counter belongs to exactly this update.
        const int high = Count(kFuncGenHigh), low = Count(kFuncGenLow);
        G()->Update(1.0f / 60.0f);
        if (Count(kFuncGenHigh) != high) edges.push_back({update, "True"});
        if (Count(kFuncGenLow) != low) edges.push_back({update, "False"});
    }
    const std::vector<std::pair<int, std::string>> expected = {{46, "True"}, {61, "False"}, {106, "True"}, {121, "False"}};
    EXPECT_EQ(edges, expected);
    EXPECT_FLOAT_EQ(G()->lastUpTime, 1.75f) << "edges land on their ideal times, not on frame times";
    EXPECT_FLOAT_EQ(G()->lastDownTime, 2.0f);
}

TEST_F(xFunctionGeneratorTest, OneLongStepSendsEveryEdgeItCoversInOrder) {
    ASSERT_TRUE(Load({{1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}}));
    Start();
    const std::vector<std::string> lines = EventsOf([&] { G()->Update(2.1f); });
    std::vector<std::string> edges;
    // Keeps the lines the generator sends to itself and cuts off their common prefix, which leaves
    // the edge names without the counters' events.
    for (const std::string& line : lines)
        if (line.find(Line(kFuncGen, kFuncGen, "")) == 0) edges.push_back(line.substr(Line(kFuncGen, kFuncGen, "").size()));
    EXPECT_EQ(edges, (std::vector<std::string>{"True forced", "False forced", "True forced", "False forced"}));
}

TEST_F(xFunctionGeneratorTest, AStopFromAnEdgeHandlerEndsTheUpdateAtOnce) {
    // The generator's own True output also sends it Stop, so the handler changes the generator
    // while its Update is still going through the edges.
    ASSERT_TRUE(Load({{1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}}, {Link("True", "Stop", kFuncGen)}));
    Start();
    // Covers the edges at 0.75, 1.0, 1.75 and 2.0 s, of which only the first may be sent.
    G()->Update(2.1f);
    EXPECT_EQ(Count(kFuncGenHigh), 1);
    EXPECT_EQ(Count(kFuncGenLow), 0) << "False is not sent after the Stop";
    EXPECT_FALSE(G()->started);
}

TEST_F(xFunctionGeneratorTest, WidthsGlideToTheEndWhichExpiresItOnce) {
    // No middle key, end at 3 s: cycle 2 -> 0.5 and pulse 1 -> 0.25 linearly.
    ASSERT_TRUE(Load({{2.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.25f}, 0.0f, 3.0f, false, true}));
    Start();
    G()->Update(1.5f);
    // Half of the 3 s have gone by: 2 + (0.5 - 2) * 0.5 = 1.25, and for the pulse 1 + (0.25 - 1) *
    // 0.5 = 0.625.
    EXPECT_FLOAT_EQ(G()->currentCycleWidth, 1.25f);
    EXPECT_FLOAT_EQ(G()->currentPulseWidth, 0.625f);
    // Two more seconds take the clock past the end at 3 s; the widths then stay at their end
    // values.
    for (int i = 0; i < 120; ++i) G()->Update(1.0f / 60.0f);
    EXPECT_EQ(Count(kFuncGenEnd), 1);
    EXPECT_FALSE(G()->started);
    EXPECT_FLOAT_EQ(G()->currentCycleWidth, 0.5f);
    for (int i = 0; i < 60; ++i) G()->Update(1.0f / 60.0f);
    EXPECT_EQ(Count(kFuncGenEnd), 1);
}

TEST_F(xFunctionGeneratorTest, AMiddleKeyBendsTheGlide) {
    // Cycle 1 -> 3 by 2 s, then 3 -> 1 by 4 s.
    ASSERT_TRUE(Load({{1.0f, 3.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, 2.0f, 4.0f, true, true}));
    Start();
    const float at[] = {1.0f, 2.0f, 3.0f};
    const float cycle[] = {2.0f, 3.0f, 2.0f};
    float t = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Update takes a step, not a time, so the time already reached is subtracted.
        G()->Update(at[i] - t);
        t = at[i];
        EXPECT_FLOAT_EQ(G()->currentCycleWidth, cycle[i]) << "at " << t;
    }
}

TEST_F(xFunctionGeneratorTest, AnOverrideHoldsItsWidthsUntilResetFrequency) {
    ASSERT_TRUE(Load({{2.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.25f}, 0.0f, 10.0f, false, true}));
    Start();
    // The event's parameters are two big-endian floats, the cycle width first and the pulse width
    // second.
    BE<float> widths[2];
    widths[0] = 4.0f;
    widths[1] = 3.0f;
    zEntEvent(G(), xFunctionGenerator::kEventFrequencyOverride, reinterpret_cast<Zozu::EventAny*>(widths));
    G()->Update(1.0f);
    EXPECT_FLOAT_EQ(G()->currentCycleWidth, 4.0f);
    EXPECT_FLOAT_EQ(G()->currentPulseWidth, 3.0f);
    zEntEvent(G(), xFunctionGenerator::kEventResetFrequency, nullptr);
    G()->Update(1.0f);
    // The clock ran on during the override, so the glide is read at 2 of 10 s: 2 - 1.5 * 0.2 =
    // 1.7.
    EXPECT_FLOAT_EQ(G()->currentCycleWidth, 1.7f);
}

TEST_F(xFunctionGeneratorTest, APeriodOfZeroOrLessSendsNoEdgesAndIsReportedOnce) {
    ASSERT_TRUE(Load({{0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.25f}}));
    Start();
    // No edge is sent, but the clock still advances to 5 s.
    for (int i = 0; i < 10; ++i) G()->Update(0.5f);
    EXPECT_EQ(Count(kFuncGenHigh), 0);
    EXPECT_TRUE(G()->reportedBadCycle);
    BE<float> widths[2];
    widths[0] = 1.0f;
    widths[1] = 0.25f;
    zEntEvent(G(), xFunctionGenerator::kEventFrequencyOverride, reinterpret_cast<Zozu::EventAny*>(widths));
    G()->Update(0.1f);
    // The clock is at 5.1 s and the rises fall at 0.75, 1.75, 2.75, 3.75 and 4.75.
    EXPECT_EQ(Count(kFuncGenHigh), 5) << "a positive width catches up the edges of the time gone by";
}

TEST_F(xFunctionGeneratorTest, ATinyPeriodEndsTheUpdateAfterABoundedNumberOfEdges) {
    ASSERT_TRUE(Load({{1e-6f, 1e-6f, 1e-6f}, {5e-7f, 5e-7f, 5e-7f}}));
    Start();
    // Thirty seconds hold about 30 million cycles, far more than one update may send.
    G()->Update(30.0f);
    const int first = Count(kFuncGenHigh) + Count(kFuncGenLow);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, xFunctionGenerator::kMaxEdgesPerUpdate);
    // A step of zero adds no time, so further edges can only come from the backlog.
    G()->Update(0.0f);
    EXPECT_GT(Count(kFuncGenHigh) + Count(kFuncGenLow), first) << "the catch-up goes on in the next update";
}

TEST_F(xFunctionGeneratorTest, AClockTooLargeForItsPeriodEndsTheUpdate) {
    // At a clock of 1e8 s a quarter second no longer moves an edge time.
    ASSERT_TRUE(Load({{1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}}));
    Start();
    // Floats near 1e8 are 8 apart, so adding 0.25 or 0.75 gives back the same number. Edge times
    // behind the clock would then never catch up, and a loop waiting for that would not end.
    G()->lastUpTime = G()->lastDownTime = 1e8f - 10.0f;
    G()->currentTime = 1e8f;
    G()->Update(0.0f);
    EXPECT_LE(Count(kFuncGenHigh) + Count(kFuncGenLow), xFunctionGenerator::kMaxEdgesPerUpdate);
}

TEST_F(xFunctionGeneratorTest, DisabledOrStoppedItStandsStill) {
    ASSERT_TRUE(Load({{1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}}));
    G()->Update(5.0f);
    EXPECT_EQ(Count(kFuncGenHigh), 0) << "not started";
    Start();
    zEntEvent(G(), kEventDisable, nullptr);
    G()->Update(5.0f);
    EXPECT_EQ(Count(kFuncGenHigh), 0);
    EXPECT_FLOAT_EQ(G()->currentTime, 0.0f);
    zEntEvent(G(), kEventEnable, nullptr);
    // Passes the first rise at 0.75 s only because the 5 s spent disabled were not added to the
    // clock.
    G()->Update(0.8f);
    EXPECT_EQ(Count(kFuncGenHigh), 1);
    // Reset also stops the generator: the next 5 s bring no further edge.
    zEntEvent(G(), kEventReset, nullptr);
    G()->Update(5.0f);
    EXPECT_EQ(Count(kFuncGenHigh), 1);
}

TEST_F(xFunctionGeneratorTest, APulseLongerThanTheCycleRisesAgainAtOnceAfterEachFall) {
    ASSERT_TRUE(Load({{0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}}));
    Start();
    // The low phase lasts 0.5 - 1 = -0.5 s, so the first rise is already due at -0.5.
    G()->Update(0.01f);
    EXPECT_EQ(Count(kFuncGenHigh), 1) << "the low phase is negative";
    // Rises at -0.5, 0 and 0.5 in generator time: each 0.5 apart, the cycle width.
    G()->Update(1.0f);
    // Each fall comes 1 s after its rise, at 0.5 and 1.0. The third would be at 1.5, past the
    // clock's 1.01.
    EXPECT_EQ(Count(kFuncGenLow), 2);
    EXPECT_EQ(Count(kFuncGenHigh), 3);
    EXPECT_FLOAT_EQ(G()->lastUpTime, 0.5f) << "edges still advance by the cycle width";
}

} // namespace
