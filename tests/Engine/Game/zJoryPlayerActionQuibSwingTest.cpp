// The boy's swing on the bird: his catch point under the bird's point, the claim on the point, the
// reach at 10 per second, the release window of 1.1 to 1.5 s and the flight from his hands to the
// landing place, and what becomes of the swing when the bird is gone.
#include "Engine/Game/zJoryPlayerActionQuibSwing.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/zHumanSwingTestSupport.h"

#include <cstring>

namespace {

// Drives the boy's real swing action by hand: a test sets the animation state and time with
// Playing, calls Begin, Move or End, and reads back his frame, the bird's point and the bird's
// dangle. The full course is the start check, Begin taking the point, Move drawing him in until he
// is attached, the grab callback, the release check, the release callback that lays the flight
// path, and Move again along that path. Checks are called directly or through Chosen, which picks
// a transition from the table. The steps share state through the swing and the point, so their
// order matters.
class zJoryPlayerQuibSwingTest : public HumanSwingTest<zJoryPlayer> {
protected:
    void SetUp() override {
        HumanSwingTest::SetUp();
        globals.players = {{&p_, &bird_.player}, 2};
        // The cast is unchecked and relies on the manager holding the swing under 0x31.
        swing_ = static_cast<zJoryPlayerQuibSwing*>(p_.actionManager.GetAction(0x31));
        birdPoint_.JoryLandingPos = {0.0f, 0.0f, 20.0f};
    }
    uint32_t Start() { return zJoryPlayerQuibSwing::anStartSwingCheck(Into("QuibSwingIn01"), &single_, nullptr); }
    /// The state the animation player would choose out of `from` this frame: the first of its
    /// transitions, in the table's order, whose tests pass; "" for none.
    std::string Chosen(const char* from) {
        const xAnimState* state = xAnimTableGetState(table_, from);
        for (const xAnimTransitionList* l = state ? state->List : nullptr; l; l = l->Next) {
            xAnimTransition* t = l->T;
            // A transition with neither test has nothing to refuse it and would be chosen on every
            // call, so it is passed over.
            if (!t->EntryConditional && !t->ExitConditional) continue;
            // A check can act as well as answer: the release check sets a flag, starts the
            // cooldown and sends an event. Calling Chosen therefore changes the swing, and the
            // walk must stop at the first transition that passes.
            if (t->EntryConditional && !t->EntryConditional(t, &single_, nullptr)) continue;
            if (t->ExitConditional && !t->ExitConditional(t, &single_, nullptr)) continue;
            return t->Dest->Name;
        }
        return "";
    }
    /// The swing has begun and he hangs in its cycle, `time` into it.
    void Swinging(float time) {
        Playing(swing_, 0x10000);
        swing_->Begin();
        // The time is set after Begin, so that the swing is already under way when a test looks at
        // the release window.
        Playing(swing_, 0x4000, time);
    }

    zJoryPlayerQuibSwing* swing_ = nullptr;
};

TEST_F(zJoryPlayerQuibSwingTest, PairsWithTheBirdsDangle) {
    EXPECT_EQ(swing_->GetComboPlayerName(), PLAYER_QUIB);
    EXPECT_EQ(swing_->GetComboActionID(), 0x29u);
}

// The point gives (0, 10, 0) facing +z: his catch point is (0, 4.5, -0.3).
TEST_F(zJoryPlayerQuibSwingTest, HeCatchesTheBirdFromWithin2Point5OfHisCatchPoint) {
    struct Case {
        float y;
        bool holding, starts;
    };
    // He differs from the catch point in height alone. From 4.5 down to 2.1 is 2.4, within reach;
    // 2.0 is exactly 2.5 and still counts; 1.9 is 2.6 and is refused. In the last row he stands on
    // the catch point, but the point is already held.
    const Case cases[] = {{2.1f, false, true}, {1.9f, false, false}, {2.0f, false, true}, {4.5f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        frame_.mat.pos = {0.0f, c.y, -0.3f};
        birdPoint_.holding = c.holding;
        EXPECT_EQ(Start(), c.starts ? 1u : 0u);
    }
}

TEST_F(zJoryPlayerQuibSwingTest, ATestWhoseTransitionIsNotTakenClaimsNothingWhileTheSwingThatBeginsHoldsThePoint) {
    frame_.mat.pos = {0.0f, 4.5f, -0.3f};
    // Velocity and speed start away from zero so that Begin can be seen to stop him.
    frame_.vel = {1.0f, 2.0f, 3.0f};
    p_.speed = 2;
    EXPECT_EQ(Start(), 1u);
    EXPECT_FALSE(birdPoint_.holding) << "the caller's own test may still refuse the transition";
    Playing(swing_, 0x10000);
    swing_->Begin();
    EXPECT_TRUE(birdPoint_.holding);
    EXPECT_EQ(swing_->target.z, 20.0f);
    EXPECT_TRUE(swing_->waitForLand);
    EXPECT_EQ(frame_.vel.length(), 0.0f);
    EXPECT_EQ(p_.speed, 0);
    EXPECT_EQ(Layer(), 17u) << "he meets no player while he swings";
    // Cleared first, so that the refusal cannot be put down to a landing still awaited.
    swing_->waitForLand = false;
    EXPECT_EQ(Start(), 0u) << "a second swing is refused";
    // A hit is put in by hand so that End has something to clear.
    p_.currentHitType = static_cast<HitType>(1);
    swing_->End();
    EXPECT_EQ(Layer(), 13u);
    EXPECT_EQ(p_.currentHitType, eHitType_None);
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
    EXPECT_EQ(swing_->currentPackage, nullptr);
}

TEST_F(zJoryPlayerQuibSwingTest, HeReachesTheBirdAt10PerSecondAndTellsItsPointOnArriving) {
    frame_.mat.pos = {0.0f, 4.5f, -2.0f};
    frame_.mat.at = {0.0f, 0.0f, -1.0f}; // facing away from the point's direction already
    Playing(swing_, 0x10000);
    swing_->Begin();
    // A step of 0.1 s at 10 per second covers 1 unit: from -2 to -1 here, then to 0 in the second
    // step, where he arrives.
    swing_->Move(nullptr, 0.1f, &frame_);
    EXPECT_NEAR(frame_.mat.pos.z, -1.0f, 1e-5f) << "his frame itself moves, to below the point";
    EXPECT_FALSE(swing_->attached);
    swing_->Move(nullptr, 0.1f, &frame_);
    EXPECT_NEAR(frame_.mat.pos.z, 0.0f, 1e-6f);
    EXPECT_TRUE(swing_->attached);
    EXPECT_EQ(SwingHeard(), std::vector<std::string>{"0xB5A520EA"});
    // Arriving and grabbing are separate steps: Move attaches him and tells the point, while this
    // callback marks the bird's dangle as grabbed.
    zJoryPlayerQuibSwing::anGrabbedCB(Into("QuibSwingGrab01"), &single_, nullptr);
    EXPECT_TRUE(birdDangle_.grabbed);
}

TEST_F(zJoryPlayerQuibSwingTest, AJumpStrictlyInsideTheWindowLetsGoInTheFrameOfThePress) {
    struct Case {
        float time;
        const char* chosen;
    };
    // Both ends of the window are shut: a press at exactly 1.1 or 1.5 does nothing, just like one
    // at 1.05 or 1.55.
    const Case cases[] = {{1.2f, "QuibSwingFallIn01"}, {1.05f, ""}, {1.55f, ""}, {1.1f, ""}, {1.5f, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // A release leaves an event and a cooldown of 3 behind, so both are cleared before each
        // row.
        SwingHeard().clear();
        birdPoint_.cooldownTime = 0.0f;
        Swinging(c.time);
        Jump(true);
        const bool releases = std::strlen(c.chosen) > 0;
        EXPECT_EQ(Chosen("QuibSwingCycle01"), c.chosen);
        EXPECT_EQ(swing_->releaseJory, releases);
        EXPECT_EQ(birdPoint_.cooldownTime, releases ? 3.0f : 0.0f);
        EXPECT_EQ(SwingHeard().size(), releases ? 1u : 0u);
    }
    // Without a press nothing happens inside the window either.
    Swinging(1.2f);
    Jump(false);
    EXPECT_EQ(Chosen("QuibSwingCycle01"), "");
}

TEST_F(zJoryPlayerQuibSwingTest, TheFlightLeavesFromHisHandsOverAnApexHalfAboveThemOrAtAHigherLanding) {
    Swinging(1.2f);
    struct Case {
        float targetY, apex, down;
    };
    // His hands: (0.103, 0.365, 5.831) from his model at the origin facing +z.
    const Case cases[] = {{0.0f, 0.865f, 0.26573f}, {3.0f, 3.0f, 0.0f}};
    // For a landing at 0 the apex is 0.365 + 0.5 = 0.865, the rise takes sqrt(2 * 0.5 / 24.5) =
    // 0.202 s and the fall sqrt(2 * 0.865 / 24.5) = 0.266 s. A landing at 3 lies above 0.865, so
    // it becomes the apex itself and no fall follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetY);
        // Set again on each turn, because the callback clears both.
        birdPoint_.holding = true;
        birdDangle_.grabbed = true;
        swing_->target = {0.0f, c.targetY, 20.0f};
        zJoryPlayerQuibSwing::anReleaseCB(Into("QuibSwingFallCycle01"), &single_, nullptr);
        const xParabola& path = swing_->path;
        EXPECT_NEAR(path.initPos.x, 0.103f, 1e-6f);
        EXPECT_NEAR(path.initPos.y, 0.365f, 1e-6f);
        EXPECT_NEAR(path.initPos.z, 5.831f, 1e-6f);
        const float up = std::sqrt(2.0f * (c.apex - 0.365f) / 24.5f);
        // The path's range opens 0.05 s before the apex, at about 0.152 s in the first row.
        EXPECT_NEAR(path.minTime, up - 0.05f, 1e-5f);
        EXPECT_NEAR(path.maxTime, up + c.down, 1e-5f);
        EXPECT_NEAR(path.initVel.y, 24.5f * up, 1e-4f);
        const xVec3 landing = path.PositionAt(path.maxTime);
        EXPECT_NEAR(landing.y, c.targetY, 1e-4f);
        EXPECT_NEAR(landing.z, 20.0f, 1e-4f);
        EXPECT_FALSE(birdPoint_.holding);
        EXPECT_FALSE(birdDangle_.grabbed);
        // All the remembered good positions take the height of the landing place.
        for (const xVec3& good : p_.lastGoodPos) EXPECT_EQ(good.y, c.targetY);
    }
    Playing(swing_, 0x8000);
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    frame_.mat.pos = swing_->path.initPos;
    // The path is the one left by the last row. In flight Move hands over a displacement for the
    // step, z speed times 0.1, where the reach wrote the position itself.
    swing_->Move(nullptr, 0.1f, &frame_);
    EXPECT_TRUE(frame_.mode & kFrameDpos);
    EXPECT_NEAR(frame_.dpos.z, swing_->path.initVel.z * 0.1f, 1e-5f);
}

TEST_F(zJoryPlayerQuibSwingTest, ABirdGoneMidSwingDrawsHimNowhereAndLetsNothingGo) {
    frame_.mat.pos = {0.0f, 4.5f, -2.0f};
    Playing(swing_, 0x10000);
    swing_->Begin();
    // Giving the bird another action ends the pairing while the boy's swing goes on.
    bird_.player.actionManager.currentAction = bird_.player.actionManager.GetAction(0x06);
    // Cleared so that a turn bit found afterwards could only come from this Move.
    frame_.mode = 0;
    swing_->Move(nullptr, 0.1f, &frame_);
    EXPECT_EQ(frame_.mat.pos.z, -2.0f);
    EXPECT_EQ(frame_.mode & kFrameDrot, 0u);
    EXPECT_FALSE(swing_->attached);
    // Set by hand, as no press went through the release check. He may still leave the swing, but
    // the point's cooldown is not started.
    swing_->releaseJory = true;
    EXPECT_EQ(zJoryPlayerQuibSwing::anRealReleasedCheck(Into("QuibSwingFallIn01"), &single_, nullptr), 1u);
    EXPECT_EQ(birdPoint_.cooldownTime, 0.0f);
}

TEST_F(zJoryPlayerQuibSwingTest, TheBirdsPointHearsTheCatchAndTheReleaseInThatOrderInTheEventsTrace) {
    // He already stands where the reach would end, so a single Move attaches him and sends the
    // catch.
    frame_.mat.pos = {0.0f, 4.5f, 0.0f};
    frame_.mat.at = {0.0f, 0.0f, -1.0f};
    // The two ids appear in the trace as sender and receiver, so they are fixed here for the
    // strings searched below.
    birdPoint_.id = 0xB29;
    p_.id = 0xB01;
    Playing(swing_, 0x10000);
    swing_->Begin();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    testing::internal::CaptureStdout();
    swing_->Move(nullptr, 0.1f, &frame_);
    Playing(swing_, 0x4000, 1.2f);
    Jump(true);
    // Called for its effect, the release event; the name it returns is not needed.
    Chosen("QuibSwingCycle01");
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    const size_t caught = out.find("event 0x0000000000000B01 0x0000000000000B29 0xB5A520EA");
    const size_t released = out.find("event 0x0000000000000B01 0x0000000000000B29 0xF37FD3EC");
    // A missing event gives npos, the largest size_t, which as the second operand would pass the
    // order check below, so both are tested first.
    ASSERT_NE(caught, std::string::npos) << out;
    ASSERT_NE(released, std::string::npos) << out;
    EXPECT_LT(caught, released);
}

} // namespace
