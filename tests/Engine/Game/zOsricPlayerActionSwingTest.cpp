// The old man's swings: on the hanging boy (reach, hook-on, release window, the flight to his landing
// place) and on the hanging bird (hold point, claim, the 0.41 s carry through everything, the drop
// with its one sideways step), and what becomes of them when the partner is gone.
#include "Engine/Game/zOsricPlayerActionSwing.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/zHumanSwingTestSupport.h"

#include <cmath>

namespace {

// The two swings are borrowed from the player's own action manager by id, 0x30 for the boy and
// 0x33 for the bird. The casts are unchecked, so those ids must keep belonging to these types.
// Landing places differ per partner: 6 along x for the boy's point, 12 along z for the bird's.
class zOsricPlayerSwingTest : public HumanSwingTest<zOsricPlayer> {
protected:
    void SetUp() override {
        HumanSwingTest::SetUp();
        onBoy_ = static_cast<zOsricPlayerJorySwing*>(p_.actionManager.GetAction(0x30));
        onBird_ = static_cast<zOsricPlayerQuibSwing*>(p_.actionManager.GetAction(0x33));
        boyPoint_.osricLandingPos = {6.0f, 0.0f, 0.0f};
        birdPoint_.OsricLandingPos = {0.0f, 1.0f, 12.0f};
    }
    /// The boy's backpack strap (his back bone, without a skeleton his model's place) `offset` from
    /// the old man's reach.
    void BoyAtReachPlus(const xVec3& offset) {
        const xVec3 reach{0.0f, 3.2f, 0.32f};
        // The strap lies at (0, 0.098, -0.255) from the boy's place, so that offset is taken off
        // again to put the strap itself at the reach. With a zero offset the boy stands at (0,
        // 3.102, 0.575) and his strap is at (0, 3.2, 0.32).
        boy_.Place({reach.x + offset.x, reach.y - 0.098f + offset.y, reach.z + 0.255f + offset.z});
    }
    // Asks the swing's own start check, as the transition into its first clip would; 1 means he
    // may start.
    uint32_t StartOnBoy() { return zOsricPlayerJorySwing::anStartSwingCheck(Into("JorySwingIn01"), &single_, nullptr); }
    uint32_t StartOnBird() { return zOsricPlayerQuibSwing::anStartSwingCheck(Into("QuibSwingIn01"), &single_, nullptr); }

    zOsricPlayerJorySwing* onBoy_ = nullptr;
    zOsricPlayerQuibSwing* onBird_ = nullptr;
};

TEST_F(zOsricPlayerSwingTest, TheSwingsPairWithTheBoysDangleAndTheBirdsDangle) {
    EXPECT_EQ(onBoy_->GetComboPlayerName(), PLAYER_JORY);
    EXPECT_EQ(onBoy_->GetComboActionID(), 0x2Fu);
    EXPECT_EQ(onBird_->GetComboPlayerName(), PLAYER_QUIB);
    EXPECT_EQ(onBird_->GetComboActionID(), 0x29u);
}

TEST_F(zOsricPlayerSwingTest, HisCaneReachesTheBackpackWithin3Point5OfAPoint3Point2UpAnd0Point32Ahead) {
    struct Case {
        const char* what;
        xVec3 offset;
        bool open, waitForLand, starts;
    };
    // The limit of 3.5 is approached from the side and from below, so it is a distance in space
    // and not just along the ground. The last two cases lie right at the reach, where distance
    // cannot be what refuses them.
    const Case cases[] = {
        {"3.49 aside", {3.49f, 0.0f, 0.0f}, true, false, true},
        {"3.49 below", {0.0f, -3.49f, 0.0f}, true, false, true},
        {"3.51 aside", {3.51f, 0.0f, 0.0f}, true, false, false},
        {"the boy not hanging idle", {0.0f, 0.0f, 0.0f}, false, false, false},
        {"no floor since the last swing", {0.0f, 0.0f, 0.0f}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoyAtReachPlus(c.offset);
        boyDangle_.open = c.open;
        onBoy_->waitForLand = c.waitForLand;
        EXPECT_EQ(StartOnBoy(), c.starts ? 1u : 0u);
    }
    // A boy in another action is no partner.
    BoyAtReachPlus({0.0f, 0.0f, 0.0f});
    boyDangle_.open = true;
    onBoy_->waitForLand = false;
    // Distance, dangle and landing are all in his favour again, which leaves the boy's current
    // action as the reason for the refusal.
    boy_.player.actionManager.currentAction = boy_.player.actionManager.GetAction(0x05);
    EXPECT_EQ(StartOnBoy(), 0u);
}

TEST_F(zOsricPlayerSwingTest, BeginningOnTheBoyTakesHisLandingPlaceAndFacesAwayFromHisPoint) {
    // Starts from another layer, so that the 13 found later shows Begin set it.
    p_.SetProxyLayer(31);
    boyPoint_.direction = {1.0f, 0.0f, 0.0f};
    // The number is the phase bit in the playing state's UserFlags, and Move acts on it. In these
    // tests 0x10000 is the hooking on, 0x4000 the swing itself and 0x8000 the flight or drop.
    Playing(onBoy_, 0x10000);
    onBoy_->Begin();
    EXPECT_EQ(onBoy_->target.x, 6.0f);
    EXPECT_TRUE(onBoy_->waitForLand);
    EXPECT_FALSE(onBoy_->attached);
    EXPECT_EQ(onBoy_->entryDir.x, -1.0f);
    EXPECT_EQ(Layer(), 13u);
    EXPECT_TRUE(p_.zPlayerFlags & 0x10u);
    // Only a floor contact clears the wait for the next swing.
    p_.zPlayerFlags &= ~kGroundBits;
    onBoy_->Timestep(0.1f);
    EXPECT_TRUE(onBoy_->waitForLand);
    p_.zPlayerFlags |= kGroundBits;
    onBoy_->Timestep(0.1f);
    EXPECT_FALSE(onBoy_->waitForLand);
    onBoy_->End();
    // The player flag 0x10 is set from Begin to End, so ending the action has to clear it.
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
}

TEST_F(zOsricPlayerSwingTest, HookingOnDrawsTheCaneToTheBackpackAt10PerSecondAndTellsThePointOnce) {
    // Without skeletons the cane's hook is (0.162, 0.782, 0) from his model's place and the strap
    // (0, 0.098, -0.255) from the boy's: the strap is 2 ahead of the hook.
    boy_.Place({0.162f, 0.782f - 0.098f, 2.0f + 0.255f});
    boyPoint_.direction = {0.0f, 0.0f, -1.0f}; // he faces +z already
    Playing(onBoy_, 0x10000);
    onBoy_->Begin();
    const float dt = 0.1f;
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    // At 10 per second a step of 0.1 s covers 1.0 of the 2.0 between hook and strap, so he moves
    // but does not arrive.
    onBoy_->Move(nullptr, dt, &frame_);
    EXPECT_NEAR(frame_.dpos.length(), 1.0f, 1e-5f);
    EXPECT_TRUE(frame_.mode & kFrameDpos);
    EXPECT_FALSE(onBoy_->attached);
    // From a step away he arrives, and the point hears of it once.
    model_.Mat[3] = Math::Vector4(0.0f, 0.0f, 1.5f, 1.0f);
    frame_.mat.pos = {0.0f, 0.0f, 1.5f};
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    onBoy_->Move(nullptr, dt, &frame_);
    EXPECT_TRUE(onBoy_->attached);
    // A further Move while attached must send nothing, which the list of exactly one event
    // confirms.
    onBoy_->Move(nullptr, dt, &frame_);
    EXPECT_EQ(SwingHeard(), std::vector<std::string>{"0xAB588F90"});
    EXPECT_EQ(zOsricPlayerJorySwing::anAttachedCheck(Into("JorySwingGrab01"), &single_, nullptr), 1u);
    // The grab tells the boy's dangle that he is held.
    zOsricPlayerJorySwing::anGrabbedCB(Into("JorySwingGrab01"), &single_, nullptr);
    EXPECT_TRUE(boyDangle_.grabbed);
}

TEST_F(zOsricPlayerSwingTest, JumpLetsGoOnlyStrictlyInsideTheWindowOfTheCycle) {
    Playing(onBoy_, 0x4000);
    onBoy_->Begin();
    struct Case {
        float time;
        bool jump, releases;
    };
    // Both ends are excluded: 0.7 and 1.3 refuse, 0.71 and 1.29 release. At 1.0 the time is right,
    // but without the jump he holds on.
    const Case cases[] = {{0.7f, true, false}, {0.71f, true, true}, {1.0f, false, false}, {1.29f, true, true}, {1.3f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // A check that succeeds also sets the cooldown to 3 and tells the point, so both have to
        // be cleared before each case.
        SwingHeard().clear();
        boyPoint_.cooldownTime = 0.0f;
        Jump(c.jump);
        single_.Time = c.time;
        EXPECT_EQ(zOsricPlayerJorySwing::anReleasedCheck(Into("JorySwingFall01"), &single_, nullptr), c.releases ? 1u : 0u);
        EXPECT_EQ(boyPoint_.cooldownTime, c.releases ? 3.0f : 0.0f);
        EXPECT_EQ(SwingHeard().size(), c.releases ? 1u : 0u);
    }
}

TEST_F(zOsricPlayerSwingTest, TheFlightToALandingSixAheadTakes0Point57143sAndRespawnsThere) {
    boyPoint_.osricLandingPos = {6.0f, 0.0f, 0.0f};
    Playing(onBoy_, 0x4000);
    onBoy_->Begin();
    boyDangle_.grabbed = true;
    xAnimTransition* fall = Into("JorySwingFall01");
    // The path peaks 1 above a level landing. With gravity 24.5 that needs 7 upward, as 49 / 49 =
    // 1, and takes 7 / 24.5 = 0.28571 s to the top and twice that in all. Six across in 0.57143 s
    // is 10.5 along x.
    zOsricPlayerJorySwing::anReleaseCB(fall, &single_, nullptr);
    const xParabola& path = onBoy_->path;
    EXPECT_NEAR(path.maxTime, 0.57143f, 1e-5f);
    EXPECT_NEAR(path.initVel.x, 10.5f, 1e-4f);
    EXPECT_NEAR(path.initVel.y, 7.0f, 1e-4f);
    EXPECT_EQ(path.initVel.z, 0.0f);
    EXPECT_EQ(path.gravity, 24.5f);
    // The minimum time is the time to the apex less 0.05 s.
    EXPECT_NEAR(path.minTime, 0.28571f - 0.05f, 1e-5f);
    EXPECT_FALSE(boyDangle_.grabbed);
    // Each remembered good position becomes the landing place, so a respawn during the flight puts
    // him there and not back at the swing.
    for (const xVec3& good : p_.lastGoodPos) EXPECT_EQ(good.x, 6.0f);
    // In flight he follows the path.
    Playing(onBoy_, 0x8000);
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    onBoy_->Move(nullptr, 0.1f, &frame_);
    // After 0.1 s he has gone 10.5 * 0.1 = 1.05 across and 7 * 0.1 less half of 24.5 * 0.01 up,
    // which is 0.5775.
    EXPECT_NEAR(frame_.dpos.x, 1.05f, 1e-5f);
    EXPECT_NEAR(frame_.dpos.y, 0.7f - 0.1225f, 1e-5f);
    // A landing more than 1 above the release: the apex is 1 above the landing.
    onBoy_->target = {0.0f, 3.0f, 0.0f};
    zOsricPlayerJorySwing::anReleaseCB(fall, &single_, nullptr);
    // The time to the apex is recovered from the minimum time. The height reached then is 4: the
    // landing at 3 plus the 1 above it.
    const float rise = onBoy_->path.minTime + 0.05f;
    EXPECT_NEAR(onBoy_->path.initVel.y * rise - 12.25f * rise * rise, 4.0f, 1e-4f);
}

TEST_F(zOsricPlayerSwingTest, ABoyGoneMidSwingPullsNothingAndLeavesTheClipPlaying) {
    Playing(onBoy_, 0x10000);
    onBoy_->Begin();
    // The boy is taken out of the player list in the middle of the swing, so looking up the
    // partner finds nobody.
    globals.players = {{&p_, &bird_.player}, 2};
    for (uint32_t phase : {0x10000u, 0x4000u}) {
        state_.UserFlags = phase;
        // The mode is cleared first, so a movement or rotation bit found afterwards must have been
        // set by Move.
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        onBoy_->Move(nullptr, 0.1f, &frame_);
        EXPECT_EQ(frame_.mode & (kFrameDpos | kFrameDrot), 0u) << phase;
        EXPECT_EQ(single_.State, &state_);
    }
    EXPECT_FALSE(onBoy_->attached);
    zOsricPlayerJorySwing::anGrabbedCB(Into("JorySwingGrab01"), &single_, nullptr);
    Jump(true);
    single_.Time = 1.0f;
    // Jump still lets him go, so losing the boy does not leave him stuck in the swing. The
    // callbacks must cope without a partner, and the point hears nothing.
    EXPECT_EQ(zOsricPlayerJorySwing::anReleasedCheck(Into("JorySwingFall01"), &single_, nullptr), 1u);
    zOsricPlayerJorySwing::anReleaseCB(Into("JorySwingFall01"), &single_, nullptr);
    EXPECT_TRUE(SwingHeard().empty());
}

TEST_F(zOsricPlayerSwingTest, TheBoysPointHearsTheHookOnAndTheLetGoInThatOrderInTheEventsTrace) {
    // Puts the strap exactly on the hook, 0.684 + 0.098 = 0.782 up and 0.255 - 0.255 = 0 ahead, so
    // the first Move attaches him.
    boy_.Place({0.162f, 0.782f - 0.098f, 0.255f});
    boyPoint_.direction = {0.0f, 0.0f, -1.0f};
    boyPoint_.id = 0xB30;
    p_.id = 0xB00;
    Playing(onBoy_, 0x10000);
    onBoy_->Begin();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    testing::internal::CaptureStdout();
    onBoy_->Move(nullptr, 0.1f, &frame_);
    Jump(true);
    single_.Time = 1.0f;
    zOsricPlayerJorySwing::anReleasedCheck(Into("JorySwingFall01"), &single_, nullptr);
    // Reading the output ends the capture, and the traces are switched off before an ASSERT can
    // leave the test.
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    const size_t hook = out.find("event 0x0000000000000B00 0x0000000000000B30 0xAB588F90");
    const size_t letGo = out.find("event 0x0000000000000B00 0x0000000000000B30 0xAE5172DE");
    ASSERT_NE(hook, std::string::npos) << out;
    ASSERT_NE(letGo, std::string::npos) << out;
    // The trace is written as the events are sent, so the earlier position in the text is the
    // earlier event.
    EXPECT_LT(hook, letGo);
}

// On the bird: the point gives (0, 10, 0) facing +z, so his hold is at (0, 4.5, -0.3).

TEST_F(zOsricPlayerSwingTest, HeCatchesTheBirdFromWithin2Point5OfHisHoldWhileNobodyHoldsIt) {
    struct Case {
        float y;
        bool holding, starts;
    };
    // His hold is 4.5 up and the limit of 2.5 is included: 2.0 and 7.0 are exactly that far away
    // and start, while 1.99 is 2.51 away and does not. At 4.5 he is right at the hold, and only
    // the claim refuses him.
    const Case cases[] = {{2.0f, false, true}, {1.99f, false, false}, {4.5f, true, false}, {7.0f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        frame_.mat.pos = {0.0f, c.y, -0.3f};
        birdPoint_.holding = c.holding;
        EXPECT_EQ(StartOnBird(), c.starts ? 1u : 0u);
    }
    // The bird's dangle takes a swing only while it hangs idle.
    birdPoint_.holding = false;
    frame_.mat.pos = {0.0f, 4.5f, -0.3f};
    // He is at the hold and nobody holds the point, so the bird's missing idle flag is what
    // refuses.
    bird_.state.UserFlags = 0;
    EXPECT_EQ(StartOnBird(), 0u);
}

TEST_F(zOsricPlayerSwingTest, ATestWhoseTransitionIsNotTakenClaimsNothingWhileTheSwingThatBeginsHoldsThePoint) {
    frame_.mat.pos = {0.0f, 4.5f, -0.3f};
    EXPECT_EQ(StartOnBird(), 1u);
    EXPECT_FALSE(birdPoint_.holding) << "the caller's own test may still refuse the transition";
    // Asking twice gives the same answer because the check leaves the point unclaimed; the claim
    // is made in Begin.
    EXPECT_EQ(StartOnBird(), 1u);
    Playing(onBird_, 0x10000);
    onBird_->Begin();
    EXPECT_TRUE(birdPoint_.holding);
    // Begin also makes him wait for the floor, which would refuse by itself. Clearing that leaves
    // the claimed point as the cause.
    onBird_->waitForLand = false;
    EXPECT_EQ(StartOnBird(), 0u) << "a second swing is refused";
}

TEST_F(zOsricPlayerSwingTest, TheBirdCarriesHimThroughEverythingFor0Point41s) {
    Playing(onBird_, 0x10000);
    onBird_->Begin();
    // He is on layer 31 while the bird carries him and back on 13 once the swing ends.
    EXPECT_EQ(Layer(), 31u);
    EXPECT_TRUE(birdDangle_.grabbed && birdDangle_.fakeGrabbed);
    EXPECT_EQ(onBird_->target.z, 12.0f);
    EXPECT_EQ(onBird_->loffset, 1u);
    xAnimTransition* drop = Into("QuibSwingFallCycle01");
    // The countdown runs from Begin, whether or not he has reached his hold.
    const float steps[] = {0.2f, 0.2f, 0.02f};
    const uint32_t released[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        onBird_->Move(nullptr, steps[i], &frame_);
        EXPECT_EQ(zOsricPlayerQuibSwing::anReleasedCheck(drop, &single_, nullptr), released[i]) << i;
    }
    // He never reached his hold, yet the release came in time: the countdown does not depend on
    // being attached.
    EXPECT_FALSE(onBird_->attached);
    onBird_->End();
    EXPECT_EQ(Layer(), 13u);
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
}

TEST_F(zOsricPlayerSwingTest, CatchingHoldMovesHimToHisHoldAndTellsThePoint) {
    // Half a unit behind his hold, which one step of 0.1 s covers, so he attaches at once and the
    // point is told.
    frame_.mat.pos = {0.0f, 4.5f, -0.3f - 0.5f};
    Playing(onBird_, 0x10000);
    onBird_->Begin();
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    onBird_->Move(nullptr, 0.1f, &frame_);
    EXPECT_NEAR(frame_.dpos.z, 0.5f, 1e-5f);
    EXPECT_TRUE(onBird_->attached);
    EXPECT_EQ(SwingHeard(), std::vector<std::string>{"0x99AE53FF"});
}

TEST_F(zOsricPlayerSwingTest, TheDropStartsAFrameAlongAndStepsSidewaysOnce) {
    // The release callback moves him one frame along his path, using this global time step, so it
    // has to be set before the call.
    globals.update_dt = 0.1f;
    Playing(onBird_, 0x10000);
    onBird_->Begin();
    // The 0.103 added here matches the sideways shift of the start, leaving six to cross. The
    // flight numbers are therefore the same as for the boy's swing.
    onBird_->target = {0.103f + 6.0f, 0.0f, 0.0f};
    zOsricPlayerQuibSwing::anReleaseCB(Into("QuibSwingFallCycle01"), &single_, nullptr);
    const xParabola& path = onBird_->path;
    EXPECT_NEAR(path.initPos.x, 0.103f, 1e-6f);
    EXPECT_NEAR(path.maxTime, 0.57143f, 1e-5f);
    EXPECT_NEAR(path.initVel.x, 10.5f, 1e-4f);
    // The frame already stands 0.1 s into the drop: 0.103 + 10.5 * 0.1 across and 0.7 - 0.1225 up.
    EXPECT_NEAR(frame_.mat.pos.x, 0.103f + 1.05f, 1e-5f);
    EXPECT_NEAR(frame_.mat.pos.y, 0.7f - 0.1225f, 1e-5f);
    EXPECT_EQ(Layer(), 13u);
    for (const xVec3& good : p_.lastGoodPos) EXPECT_EQ(good.x, onBird_->target.x);
    // Dropping: the first frame steps 0.103 to his right, the next ones do not.
    Playing(onBird_, 0x8000);
    const float xs[] = {0.103f, 0.0f};
    for (float x : xs) {
        // The sideways step is applied to the model's place itself, so it is measured there and
        // not in the frame's displacement.
        const xVec3 before = ModelPos();
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        onBird_->Move(nullptr, 0.01f, &frame_);
        EXPECT_NEAR(ModelPos().x - before.x, x, 1e-6f);
    }
    // Begin set this to 1 for a step still to come; taking the step uses it up, which is why it
    // happens once.
    EXPECT_EQ(onBird_->loffset, 0u);
}

TEST_F(zOsricPlayerSwingTest, ABirdGoneMidCarryHoldsHimNowhere) {
    Playing(onBird_, 0x10000);
    onBird_->Begin();
    // The bird stays in the player list but is busy with another action, and that alone ends the
    // partnership.
    bird_.player.actionManager.currentAction = bird_.player.actionManager.GetAction(0x06);
    frame_.mode = 0;
    onBird_->Move(nullptr, 0.1f, &frame_);
    EXPECT_EQ(frame_.mode & (kFrameDpos | kFrameDrot), 0u);
    EXPECT_FALSE(onBird_->attached);
    // The countdown goes on without the bird, 0.41 - 0.1 = 0.31, so he will still be let go in
    // time.
    EXPECT_NEAR(onBird_->launchTime, 0.31f, 1e-6f);
}

} // namespace
