/*
 * Sends requests for one of four triggered animations through a common player and its animation
 * table. A request goes in as an event from sender_, the triggered action keeps its index, and the
 * next Animate lets the state transitions act on it. The player's handler is replaced by a
 * recorder that still forwards to zPlayerEventCB, so the tests can check both the state now
 * playing and the finish event that follows.
 */
#include "Engine/Game/zCommonPlayerActionTriggered.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Shared/ByteOrder.h"
#include "zCommonPlayerActionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kTriggeredAnimEvent = 0x6C062701;
constexpr uint32_t kTriggeredAnimDoneEvent = 0x7543E2E6;

struct TriggeredRequestWord : Zozu::EventAny {
    BE<uint32_t> word;
};

struct HeardTriggeredEvent {
    xBase* from;
    uint32_t event;
    uint32_t word;
};
std::vector<HeardTriggeredEvent> sTriggeredHeard;

// The player's own handler, after noting what it was told.
void RecordTriggeredEvents(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    const uint32_t word = params ? Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params)) : 0;
    sTriggeredHeard.push_back({from, event, word});
    zPlayerEventCB(from, to, event, params);
}

class zPlayerTriggeredTest : public CommonActionTest {
protected:
    void SetUp() override {
        CommonActionTest::SetUp();
        sTriggeredHeard.clear();
        p_.eventFunc = RecordTriggeredEvents;
        p_.baseFlags |= kBaseEnabled;
        M().Reset();
    }
    // Runs inside CommonActionTest::SetUp, before the animation table is built, so the triggered
    // states and their transitions are in that table.
    void AddActionsUnderTest() override { M().Add(&p_, &triggered_); }
    /// The level object asks the player for an animation.
    void Ask(int32_t index) {
        TriggeredRequestWord params;
        // The -1 case goes out as 0xFFFFFFFF, so it must be turned away just as 4 and 7 are.
        params.word = static_cast<uint32_t>(index);
        p_.HandleEvent(&sender_, kTriggeredAnimEvent, &params);
    }

    zPlayerTriggered triggered_;
    xBase sender_{};
};

TEST_F(zPlayerTriggeredTest, AnAskedAnimationOfTheFourPlaysAndAnyOtherNumberStartsNothing) {
    struct Case {
        int32_t index;
        const char* playing;
    };
    const Case cases[] = {{0, "Triggered01"}, {1, "Triggered02"}, {2, "Triggered03"}, {3, "Triggered04"},
                          {4, "Idle01"},      {-1, "Idle01"},     {7, "Idle01"}};
    for (const Case& c : cases) {
        M().Reset();
        Ask(c.index);
        // A zero step takes the transition but no playing time, so the one-second file cannot end
        // within the case.
        Animate(0.0f);
        EXPECT_STREQ(Playing(), c.playing) << c.index;
        EXPECT_EQ(M().GetCurrentActionID(), c.index >= 0 && c.index <= 3 ? zCommonActionID::Triggered : zCommonActionID::Idle) << c.index;
    }
}

TEST_F(zPlayerTriggeredTest, ARequestWaitsWhileAStandardWayOutOfTheSameStateHolds) {
    p_.speed = 1;
    Ask(2);
    Animate(0.0f);
    EXPECT_STREQ(Playing(), "Walk01");
    // Exactly one way leads from idle into Triggered03, so the walk won over a transition that was
    // there to take.
    const std::vector<xAnimTransition*> into = Between("Idle01", "Triggered03", false);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(into[0]->Priority, 200);
}

TEST_F(zPlayerTriggeredTest, WhenItsAnimationEndsThePlayerIdlesAndTheAskingObjectHearsWhichOneFinished) {
    Ask(1);
    Animate(0.0f);
    ASSERT_STREQ(Playing(), "Triggered02");
    sTriggeredHeard.clear();
    Animate(0.5f);
    EXPECT_STREQ(Playing(), "Triggered02");
    EXPECT_TRUE(sTriggeredHeard.empty());
    // 0.5 + 0.6 = 1.1 seconds, past the end of the one-second file.
    Animate(0.6f);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Idle);
    ASSERT_EQ(sTriggeredHeard.size(), 1u);
    EXPECT_EQ(sTriggeredHeard[0].from, &sender_);
    EXPECT_EQ(sTriggeredHeard[0].event, kTriggeredAnimDoneEvent);
    EXPECT_EQ(sTriggeredHeard[0].word, 1u);
    // The request is used up: the idle does not play it again.
    EXPECT_EQ(triggered_.triggeredAnimIndex, zPlayerTriggered::kNoTriggeredAnim);
    Animate(0.0f);
    EXPECT_STREQ(Playing(), "Idle01");
}

} // namespace
