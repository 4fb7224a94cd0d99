// The swim action: its turn rate, the boost of the swim context action and what its end restores.
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"
#include "zSwimTestSupport.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <string>

namespace {

// Fixture that puts the rig's player in a hand-made water volume. The water and its one trigger
// box are ready before the base SetUp builds the actions and animations; the player is tied to the
// water only afterwards, with 0.2 s already spent in it, because a swimmer whose timeInWater is 0
// goes to "SwimEnd01".
class SwimActionTest : public VYRNActionTest {
protected:
    void SetUp() override {
        waterRecord_.base.baseFlags = kBaseEnabled;
        waterRecord_.Alive = 1;
        water_.Init(&waterRecord_);
        water_.Setup();
        // Water wide and deep enough for every swim here.
        box_.Span({-50, -50, -50}, {50, 50, 50});
        water_.triggers.slots = slots_;
        water_.triggers.count = 1;
        VYRNActionTest::SetUp();
        p_.bodyOfWater = &water_;
        p_.timeInWater = 0.2f;
    }
    void AddActionsUnderTest() override { M().Add(&p_, &swim_); }

    /// Swimming in the state from now on.
    void SwimIn(const char* state) {
        // Switches only when the swim is not current, so a second SwimIn in one test changes just
        // the animation. Leaving the swim would run its end, which clears bodyOfWater.
        if (M().currentAction != &swim_) M().SetCurrentAction(&swim_);
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), 0.0f);
    }
    /// A frame with the stick at (x, y), choosing the swim context action when `choose`.
    void SwimFrame(float dt, float x, float y, bool choose) {
        // The button and stick are set first because the context checks read them. The water
        // offers its action before CollectionEnd chooses one, and the animation then runs on that
        // choice; collection reopens before the update.
        HoldNavigation(choose);
        human_.analog[0] = {x, y};
        M().contextManager.contextActionTriggered = false;
        for (uint32_t id = 0; id < M().listSize; ++id) M().actionList[id]->ContextCheckForNavigation();
        water_.ContextCheckForNavigation(&p_);
        M().contextManager.CollectionEnd(&p_);
        BeginAnimateAndMove(anim_, ground_, dt);
        M().contextManager.CollectionBegin();
        M().Update(dt);
    }

    Zozu::zWaterAsset waterRecord_{};
    zSwim water_;
    SwimBoxTrigger box_;
    xEnt* slots_[1] = {&box_};
    zPlayerSwim swim_;
};

// 20 frames a second: a boost of 0.3 s spans about six frames, and the tolerance of 1.5 frames
// used below is 0.075 s.
constexpr float kSwimDt = 0.05f;

TEST_F(SwimActionTest, TheSwimTurnsAtFourFifthsOfPiAndTheEndRestoresTheTurnRate) {
    SwimIn("SwimIdle01");
    EXPECT_FLOAT_EQ(p_.GetTurnRate(), 0.8f * 3.14159265f);
    M().SetCurrentAction(&idle_);
    EXPECT_FLOAT_EQ(p_.GetTurnRate(), zVYRNPlayer::kTurnRate);
    EXPECT_EQ(p_.bodyOfWater, nullptr);
}

TEST_F(SwimActionTest, OneChoiceBoostsForThreeTenthsOfASecond) {
    SwimIn("SwimMove01");
    SwimFrame(kSwimDt, 0.0f, 1.0f, true);
    EXPECT_STREQ(Playing(), "SwimMoveFast01");
    float boosted = 0.0f;
    // The 2 s cap makes a boost that never ends fail the checks below instead of looping forever.
    while (std::string(Playing()) == "SwimMoveFast01" && boosted < 2.0f) {
        SwimFrame(kSwimDt, 0.0f, 1.0f, false);
        boosted += kSwimDt;
    }
    EXPECT_STREQ(Playing(), "SwimMove01");
    EXPECT_NEAR(boosted, zSwim::kSwimBoostTime, kSwimDt * 1.5f);
}

TEST_F(SwimActionTest, APersonsBoostPromptTakesTurnsEveryTenthOfASecond) {
    SwimIn("SwimIdle01");
    ASSERT_TRUE(swim_.iconRendered) << "a person's swimmer gets the prompt";
    EXPECT_EQ(swim_.masher.StrHashButtonUp, 0xF28BC265u);
    // Three frames make 0.15 s: one flip at a tenth of a second, with 0.05 s counted towards the
    // next.
    for (int i = 0; i < 3; ++i) SwimFrame(kSwimDt, 0.0f, 0.0f, false);
    EXPECT_FALSE(swim_.masher.iconMashUp) << "flipped once the tenth of a second was passed";
    EXPECT_NEAR(swim_.masher.currentTime, 0.05f, 1e-5f);
}

TEST_F(SwimActionTest, ChoosingAgainDuringTheBoostRenewsIt) {
    SwimIn("SwimMove01");
    SwimFrame(kSwimDt, 0.0f, 1.0f, true);
    // Forty frames last 2 s, far beyond one boost. Renewals come at i = 3, 7, 11 and so on, each
    // while the 0.3 s of the previous choice is still running.
    for (int i = 0; i < 40; ++i) {
        // A fresh choice every 0.2 s.
        SwimFrame(kSwimDt, 0.0f, 1.0f, i % 4 == 3);
        ASSERT_STREQ(Playing(), "SwimMoveFast01") << i;
    }
}

TEST_F(SwimActionTest, ReleasingTheStickDuringTheBoostStopsAtOnce) {
    SwimIn("SwimMove01");
    SwimFrame(kSwimDt, 0.0f, 1.0f, true);
    SwimFrame(kSwimDt, 0.0f, 0.0f, false);
    EXPECT_STREQ(Playing(), "SwimStop01");
}

TEST_F(SwimActionTest, ATinyStickStartsFromIdleButCountsAsStillWhileMoving) {
    SwimIn("SwimIdle01");
    // The same stick value is used in both halves, so the different outcomes come from the state
    // being left, not from the input.
    SwimFrame(kSwimDt, 0.000005f, 0.000005f, false);
    EXPECT_STREQ(Playing(), "SwimStart01");
    SwimIn("SwimMove01");
    SwimFrame(kSwimDt, 0.000005f, 0.000005f, false);
    EXPECT_STREQ(Playing(), "SwimStop01");
}

TEST_F(SwimActionTest, OutOfTheWaterTheSwimEnds) {
    SwimIn("SwimIdle01");
    // bodyOfWater stays set here, so the time in the water alone brings the end.
    p_.timeInWater = 0.0f;
    SwimFrame(kSwimDt, 0.0f, 0.0f, false);
    EXPECT_STREQ(Playing(), "SwimEnd01");
}

TEST_F(SwimActionTest, TheEndLeavesTheWater) {
    SwimIn("SwimIdle01");
    // Set after the swim has begun, so that the cleared values checked below can only come from
    // its end.
    p_.inWater = true;
    p_.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    p_.fallingTime = 1.0f;
    M().SetCurrentAction(&idle_);
    EXPECT_FALSE(p_.inWater);
    EXPECT_EQ(p_.bodyOfWater, nullptr);
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    EXPECT_FLOAT_EQ(p_.fallingTime, 0.0f);
}

} // namespace
