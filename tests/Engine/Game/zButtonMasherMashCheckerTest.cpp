// The button masher in a level: presses become a rate that decays once they stop, and each move
// into another band sends one event; the controller's list, the button mapping and the records
// that name no player.
#include "Engine/Game/zButtonMasherMashChecker.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zButtonMasherTests {

// Loads button mashers from text records, gives them a scripted pad and steps them through their
// controller, checking the rate they measure and the band events they send. A checker takes part
// in updates once it has received its scene-enter event; after that a press followed by its
// release makes one cycle, and the next update turns the time between cycles into a rate. Without
// cycles the rate waits out the decay time and then falls. The controller's list is static and
// shared by all the tests, so the fixture empties it before and after each one.
constexpr uint64_t kMasher = 0xB182, kOtherMasher = 0xB183;
constexpr float kFrame = 0.05f;

/// A pad whose button goes down and comes up in the frames the test says.
class MasherPad : public zPlayerInputAI {
public:
    // Gives the same answer for whichever action is asked about and remembers that action, so the
    // button mapping is not needed to make a press arrive.
    int Pressed(Action which, bool, bool) override {
        asked = which;
        return press;
    }
    int Released(Action, bool, bool) override { return release; }
    int press = 0, release = 0;
    int asked = -1;
};

struct MasherValues {
    uint64_t id = kMasher;
    uint32_t button = 16;
    float low = 1.0f, medium = 3.0f, high = 5.0f;
    float decayTime = 10.0f, decayRate = 2.0f;
};

/// A masher of `id` with the thresholds 1, 3 and 5.
MasherValues Masher(uint64_t id, uint32_t button = 16, float decayTime = 10.0f, float decayRate = 2.0f) {
    MasherValues s;
    s.id = id;
    s.button = button;
    s.decayTime = decayTime;
    s.decayRate = decayRate;
    return s;
}

// The fields must stay in the record's order: the player's id (0, so no player is found), the
// button, the three thresholds, then decay time and decay rate.
TestRecord MasherRecord(const MasherValues& s) {
    return {s.id, "Button_Masher_Widget", 1,
            "u64 0\n  u32 " + std::to_string(s.button) + "\n  f32 " + std::to_string(s.low) + " " + std::to_string(s.medium) + " " +
                std::to_string(s.high) + "\n  f32 " + std::to_string(s.decayTime) + " " + std::to_string(s.decayRate),
            "", {}, ""};
}

class zButtonMasherTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        zButtonMasherController::Init();
    }
    void TearDown() override {
        // Emptied before the base class tears down, so that the list carries no checker of this
        // test into the next.
        zButtonMasherController::Init();
        LogicTest::TearDown();
    }
    zButtonMasherMashChecker* Load(const MasherValues& values) {
        if (!LoadRecords({MasherRecord(values)})) return nullptr;
        zButtonMasherMashChecker* checker = Find<zButtonMasherMashChecker>(values.id);
        // The record names no player, so the input would stay null and no press would be read; the
        // pad is put in by hand.
        if (checker) checker->playerInput = &pad_;
        return checker;
    }
    /// The band events among the lines, of one checker when `to` is given.
    static std::vector<std::string> Bands(const std::vector<std::string>& lines, uint64_t to = 0) {
        // An id is searched for as 0x and sixteen upper-case hex digits, as the events trace
        // prints it; with the ending zero that is 19 characters.
        char receiver[24];
        std::snprintf(receiver, sizeof receiver, "0x%016llX", static_cast<unsigned long long>(to));
        std::vector<std::string> bands;
        for (const std::string& line : lines)
            if (to == 0 || line.find(receiver) != std::string::npos)
                for (uint32_t e : {kEventMasherNoRate, kEventMasherLowRate, kEventMasherMediumRate, kEventMasherHighRate})
                    if (line.find(" " + Ev(e)) != std::string::npos) bands.push_back(Ev(e));
        return bands;
    }
    /// One frame of the controller, with a press and release in it when `press`.
    void Frame(bool press, float dt = kFrame) {
        // Press and release come in the same frame, which makes a whole cycle at once. A test of a
        // held button has to set the pad itself.
        pad_.press = pad_.release = press ? 1 : 0;
        zButtonMasherController::UpdateAll(dt);
    }

    MasherPad pad_;
};

TEST_F(zButtonMasherTest, PressesAQuarterSecondApartGiveRateFourAndOneMediumEvent) {
    zButtonMasherMashChecker* checker = Load(Masher(kMasher));
    ASSERT_NE(checker, nullptr);
    const auto entered = EventsOf([&] { zEntEvent(checker, kEventMasherSceneEnter, nullptr); });
    EXPECT_EQ(Bands(entered), (std::vector<std::string>{Ev(kEventMasherNoRate)})) << "starting sends No Rate Threshold";
    const auto pressing = EventsOf([&] {
        // The two presses lie five frames of 0.05 apart, 0.25 seconds, hence 4 per second. The
        // frame after the second press is needed because a finished cycle is counted only at the
        // next update. 4 lies between the thresholds 3 and 5, so Medium is sent, and Low is passed
        // over without an event.
        Frame(true);
        for (int i = 0; i < 4; ++i) Frame(false);
        EXPECT_EQ(checker->curRate, 0.0f) << "the first press only starts the measurement";
        Frame(true);
        Frame(false);
    });
    EXPECT_NEAR(checker->curRate, 4.0f, 1e-3f);
    EXPECT_EQ(Bands(pressing), (std::vector<std::string>{Ev(kEventMasherMediumRate)}));
    EXPECT_EQ(kEventMasherMediumRate, 0x0A6BE91Fu);
    EXPECT_NE(kEventMasherMediumRate, xStrHash("MediumRateThreshold")) << "not the hash of the listed name";
    EXPECT_EQ(Bands(EventsOf([&] { Frame(false); })), std::vector<std::string>{}) << "a steady rate sends nothing";
}

TEST_F(zButtonMasherTest, ADecayingRateCrossesEachBandOnceAndDecayRateZeroDropsItAtOnce) {
    ASSERT_TRUE(LoadRecords({MasherRecord(Masher(kMasher, 16, 0.5f, 2.0f)), MasherRecord(Masher(kOtherMasher, 16, 0.5f, 0.0f))}));
    auto* slow = Find<zButtonMasherMashChecker>(kMasher);
    auto* sudden = Find<zButtonMasherMashChecker>(kOtherMasher);
    ASSERT_TRUE(slow && sudden);
    std::vector<float> slowRates, suddenRates;
    const auto lines = EventsOf([&] {
        for (auto* checker : {slow, sudden}) {
            checker->playerInput = &pad_;
            zEntEvent(checker, kEventMasherSceneEnter, nullptr);
            // Setting the rate by hand sends nothing, and neither do the updates that leave it at
            // 5: no High appears in the expected events. Only a move made by an update is
            // reported.
            checker->curRate = 5.0f;
        }
        // Half a second of waiting and 2.5 seconds of falling from 5 at two per second bring the
        // slow checker to zero in the twelfth frame; the last two frames show that it stays there.
        for (int i = 0; i < 14; ++i) {
            Frame(false, 0.25f);
            slowRates.push_back(slow->curRate);
            suddenRates.push_back(sudden->curRate);
        }
    });
    EXPECT_EQ(slowRates[1], 5.0f) << "no decay until the time before it has passed";
    EXPECT_EQ(slowRates[2], 4.5f) << "two per second";
    EXPECT_EQ(slowRates.back(), 0.0f) << "and not below zero";
    EXPECT_EQ(Bands(lines, kMasher), (std::vector<std::string>{Ev(kEventMasherNoRate), Ev(kEventMasherMediumRate), Ev(kEventMasherLowRate),
                                                               Ev(kEventMasherNoRate)}));
    EXPECT_EQ(suddenRates[1], 5.0f);
    EXPECT_EQ(suddenRates[2], 0.0f) << "Decay_Rate 0 drops the rate in one update";
    // The first event comes from entering the scene, the second from the drop. Falling from 5 to 0
    // in one update passes Medium and Low without reporting them.
    EXPECT_EQ(Bands(lines, kOtherMasher), (std::vector<std::string>{Ev(kEventMasherNoRate), Ev(kEventMasherNoRate)}));
}

TEST_F(zButtonMasherTest, JumpingPastTheHighThresholdSendsOnlyHigh) {
    zButtonMasherMashChecker* checker = Load(Masher(kMasher));
    ASSERT_NE(checker, nullptr);
    zEntEvent(checker, kEventMasherSceneEnter, nullptr);
    // Cycles in neighbouring frames are 0.05 seconds apart, which gives 1 / 0.05 = 20 per second.
    // The second cycle is counted in the third frame, so that is the one whose events are
    // captured.
    Frame(true);
    Frame(true);
    const auto lines = EventsOf([&] { Frame(false); });
    EXPECT_NEAR(checker->curRate, 20.0f, 1e-3f);
    EXPECT_EQ(Bands(lines), (std::vector<std::string>{Ev(kEventMasherHighRate)}));
}

TEST_F(zButtonMasherTest, AHeldPressCountsOnlyOnceReleased) {
    zButtonMasherMashChecker* checker = Load(Masher(kMasher));
    ASSERT_NE(checker, nullptr);
    zEntEvent(checker, kEventMasherSceneEnter, nullptr);
    // The pad is set directly, since Frame would release the button in the same frame. The press
    // must be remembered through ten updates in which the pad reports nothing.
    pad_.press = 1;
    zButtonMasherController::UpdateAll(kFrame);
    pad_.press = 0;
    for (int i = 0; i < 10; ++i) zButtonMasherController::UpdateAll(kFrame);
    EXPECT_TRUE(checker->pressed);
    EXPECT_FALSE(checker->CycleDone());
    pad_.release = 1;
    zButtonMasherController::UpdateAll(kFrame);
    EXPECT_TRUE(checker->CycleDone()) << "its release completes it, counted at the next update";
}

TEST_F(zButtonMasherTest, StartOnARunningCheckerSendsNothingAndStopFreezesIt) {
    // The decay time is cut to 0.1 seconds, so the ten frames below, half a second in all, would
    // be long enough for decay to begin if stopping did not prevent it.
    zButtonMasherMashChecker* checker = Load(Masher(kMasher, 16, 0.1f));
    ASSERT_NE(checker, nullptr);
    zEntEvent(checker, kEventMasherSceneEnter, nullptr);
    EXPECT_EQ(Bands(EventsOf([&] { zEntEvent(checker, kEventMasherStart, nullptr); })), std::vector<std::string>{});
    checker->curRate = 4.0f;
    zEntEvent(checker, kEventMasherStop, nullptr);
    for (int i = 0; i < 10; ++i) Frame(true);
    EXPECT_EQ(checker->curRate, 4.0f) << "no decay while stopped";
    EXPECT_FALSE(checker->CycleDone()) << "no presses read while stopped";
    // No Rate Threshold tells of the start and not of the rate, which is still 4 here.
    EXPECT_EQ(Bands(EventsOf([&] { zEntEvent(checker, kEventMasherStart, nullptr); })), (std::vector<std::string>{Ev(kEventMasherNoRate)}))
        << "a stopped checker starts again with No Rate Threshold";
    EXPECT_EQ(checker->curRate, 4.0f) << "and keeps its rate";
}

TEST_F(zButtonMasherTest, CheckersRegisterOnSceneEnterAndOnlyEnteredOnesAreUpdated) {
    ASSERT_TRUE(LoadRecords({MasherRecord(Masher(kMasher)), MasherRecord(Masher(kOtherMasher))}));
    auto* first = Find<zButtonMasherMashChecker>(kMasher);
    auto* second = Find<zButtonMasherMashChecker>(kOtherMasher);
    ASSERT_TRUE(first && second);
    // Both checkers are counted as soon as their records are loaded, before this test sends either
    // of them the scene-enter event. Being on the list is therefore not enough to be updated.
    EXPECT_EQ(zButtonMasherController::objectCount, 2);
    first->playerInput = second->playerInput = &pad_;
    zEntEvent(second, kEventMasherSceneEnter, nullptr);
    Frame(true);
    EXPECT_TRUE(second->CycleDone());
    EXPECT_FALSE(first->CycleDone()) << "a checker not yet entered is skipped";
    zEntEvent(first, kEventMasherSceneEnter, nullptr);
    Frame(true);
    EXPECT_TRUE(first->CycleDone());
}

TEST(zButtonMasherActionTest, EachButtonNamesTheActionThePadAnswersOnIt) {
    using namespace zPlayerInputNS;
    // Buttons without an action give -1, and so does a number far outside the range; callers must
    // test for it before asking the pad.
    const std::pair<uint32_t, int> cases[] = {{0, GAMEACTION_PAUSE}, {1, -1}, {5, GAMEACTION_RIGHT}, {7, GAMEACTION_LEFT},
                                              {8, GAMEACTION_CONTEXT}, {13, GAMEACTION_HINT}, {16, GAMEACTION_JUMP}, {17, GAMEACTION_ACTIVITY},
                                              {21, -1}, {22, -1}, {0xFFFFFFFFu, -1}};
    for (auto [button, action] : cases) EXPECT_EQ(zButtonMasherAction(button), action) << button;
}

TEST_F(zButtonMasherTest, AButtonWithoutAnActionIsNeverAskedAndACheckerWithoutAPlayerCountsNothing) {
    ASSERT_TRUE(LoadRecords({MasherRecord(Masher(kMasher, 2)), MasherRecord(Masher(kOtherMasher))}));
    auto* unmapped = Find<zButtonMasherMashChecker>(kMasher);
    auto* alone = Find<zButtonMasherMashChecker>(kOtherMasher);
    ASSERT_TRUE(unmapped && alone);
    EXPECT_EQ(alone->playerInput, nullptr) << "the record's id 0 is no player";
    unmapped->playerInput = &pad_;
    zEntEvent(unmapped, kEventMasherSceneEnter, nullptr);
    zEntEvent(alone, kEventMasherSceneEnter, nullptr);
    // The pad reports a press and a release to whoever asks, so an unfinished cycle shows that the
    // unmapped checker did not take them. The other checker is entered with a null input, which
    // the update has to get past.
    Frame(true);
    EXPECT_EQ(pad_.asked, -1);
    EXPECT_FALSE(unmapped->CycleDone());
    EXPECT_FALSE(alone->CycleDone());
}

} // namespace zButtonMasherTests
