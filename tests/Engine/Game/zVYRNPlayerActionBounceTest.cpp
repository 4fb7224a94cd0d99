// The bounces up a parabola of gravity 27.970865: off the bent bird (the boy to the springboard's
// height above the bird, every other character 2 units up, turned half round and pushed off at 5
// units a second) and off a house balloon (its bounce height, 2 more with navigation held; a ceiling
// ends the rise early and keeps no upward speed).
#include "Engine/Game/zHouseBalloonBounce.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"
#include "Engine/Game/zVYRNPlayerActionBounce.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <numbers>

namespace {

// An exact binary fraction, so adding it up frame by frame brings no rounding error into the time
// comparisons.
constexpr float kBounceDt = 1.0f / 32.0f;

/// A fall whose begin step keeps the floor the test gives the player (the rig has no proxy to report one).
class FallOntoTheBird : public IdOnlyAction {
public:
    FallOntoTheBird() : IdOnlyAction(zCommonActionID::Fall) {}
    void BeginUpdate(float) override {}
};

class zPlayerBounceTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        // The transitions go into the table the base set-up built, so they can be added only after
        // it has run. Both bounces become reachable from Idle01.
        springboard_.AddStandardTransitionsFrom(table_, "Idle01");
        balloon_.AddStandardTransitionsFrom(table_, "Idle01");
        // The character starts 1 unit above the bird, whose frame is the identity. The rises
        // expected below depend on that difference.
        frame_.mat.pos = {0.0f, 1.0f, 0.0f};
        birdFrame_.mat = Identity();
        bird_.frame = &birdFrame_;
        bird_.eName = PLAYER_QUIB;
        bird_.sbLink = &board_;
        globals.players = zPlayerContainer{};
        globals.players.playerArray[globals.players.numPlayers++] = &p_;
        globals.players.playerArray[globals.players.numPlayers++] = &bird_;
        balloonRecord_.BounceHeight = 4.0f;
        hbb_.asset = &balloonRecord_;
    }
    void TearDown() override {
        // The frame, the board and the balloon are plain members of this fixture, so the links to
        // them are cut before the base teardown works on the player.
        bird_.frame = nullptr;
        bird_.sbLink = nullptr;
        p_.hbb = nullptr;
        p_.interactionManager.currentInteraction = nullptr;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override {
        M().Add(&p_, &springboard_);
        M().Add(&p_, &balloon_);
    }
    // Starts the bounce directly, without a landing: the bird is set by hand and the begin of the
    // action then works out speed and time. The frame's mode is cleared first, so flags found in
    // it afterwards come from this bounce.
    void BounceOffTheBird(ePlayerName name) {
        p_.eName = name;
        springboard_.quib = &bird_;
        frame_.mode = 0;
        M().SetCurrentAction(&springboard_);
    }

    zPlayerQuibSpringboard springboard_;
    zPlayerHouseBalloonBounce balloon_;
    zQuibPlayer bird_;
    xEntFrame birdFrame_{};
    zQuibSpringboard board_;
    zHouseBalloonBounce hbb_;
    Zozu::zHouseBalloonBounceAsset balloonRecord_{};
};

TEST_F(zPlayerBounceTest, TheBirdThrowsEveryCharacterButTheBoyTwoUnitsUpTurnedHalfRoundAtFiveUnitsASecond) {
    for (ePlayerName name : {PLAYER_OSRIC, PLAYER_BOSK}) {
        // Given anew for each character, because the push-off replaces it. The upward 3 matters:
        // the new velocity must point down.
        frame_.vel = {0.0f, 3.0f, 0.0f};
        BounceOffTheBird(name);
        // The speed for a rise h is the root of 2 * 27.970865 * h, and the time to the top is that
        // speed divided by the gravity. For h = 2 this gives 10.5775 and 0.37816 s.
        EXPECT_NEAR(springboard_.JUMPQSB_VELOCITY, 10.5775f, 1e-4f) << name;
        EXPECT_NEAR(springboard_.JUMPQSB_TIME_TOTAL, 0.37816f, 1e-5f) << name;
        EXPECT_FLOAT_EQ(frame_.vel.length(), 5.0f) << name << ": the vertical speed is part of it";
        EXPECT_LT(frame_.vel.y, 0.0f) << name << ": against the vertical speed it had";
        EXPECT_TRUE(frame_.mode & kFrameDvel) << name;
        EXPECT_TRUE(frame_.mode & kFrameDrot) << name;
        // The half turn is handed over as a rotation step in the frame, together with the
        // kFrameDrot flag.
        EXPECT_FLOAT_EQ(frame_.drot.angle, std::numbers::pi_v<float>) << name;
        // Ending the bounce here makes the next SetCurrentAction a fresh start for the next
        // character.
        M().SetCurrentAction(&idle_);
    }
}

TEST_F(zPlayerBounceTest, TheBoyRisesToTheBounceHeightAboveTheBirdAndBelowItNotAtAll) {
    struct Case {
        const char* what;
        int ready;
        float birdY, boyY;
        float velocity, time;
        bool told;
    };
    // The rise is the bounce height plus the bird's height less the boy's: 5 + 0 - 1 = 4, and 7 +
    // 0 - 1 = 6 when the board is ready for the big bounce. In the last case 5 + 0 - 6 is below
    // zero, so speed and time stay 0 and a message is printed.
    const Case cases[] = {
        {"1 above the bird, bounce 5: 4 up", 1, 0.0f, 1.0f, 14.9588f, 0.53480f, false},
        {"a big bounce of 7: 6 up", 2, 0.0f, 1.0f, 18.32077f, 0.65500f, false},
        {"6 above the bird, bounce 5", 1, 0.0f, 6.0f, 0.0f, 0.0f, true},
    };
    board_.bounceHeight = 5.0f;
    board_.bigBounceHeight = 7.0f;
    for (const Case& c : cases) {
        // Output is gathered across calls, so it is emptied for each case. Otherwise a message
        // from one would be counted in the next.
        Host::GetHarness().ClearCaptured();
        board_.quibReady = c.ready;
        birdFrame_.mat.pos.y = c.birdY;
        frame_.mat.pos.y = c.boyY;
        BounceOffTheBird(PLAYER_JORY);
        EXPECT_NEAR(springboard_.JUMPQSB_VELOCITY, c.velocity, 1e-4f) << c.what;
        EXPECT_NEAR(springboard_.JUMPQSB_TIME_TOTAL, c.time, 1e-5f) << c.what;
        const std::string out = Host::GetHarness().Captured();
        EXPECT_EQ(out.find("springboard:") != std::string::npos, c.told) << c.what;
        // The first and the last occurrence coincide when the text appears once, and also when it
        // does not appear, since both searches then return npos.
        EXPECT_EQ(out.find("springboard:"), out.rfind("springboard:")) << c.what << ": one message";
        M().SetCurrentAction(&idle_);
    }
}

TEST_F(zPlayerBounceTest, ALandingOnTheBentBirdArmsOneBounceWhichFallsOncePastItsTop) {
    p_.eName = PLAYER_BOSK;
    // Falling onto the bent bird's back: the springboard arms a normal bounce.
    FallOntoTheBird falling;
    // Put in place without SetCurrentAction, so the character is already falling when the frame
    // runs and finds the bird as its floor.
    M().currentAction = &falling;
    p_.floor_object = {FLOOR_XENT, &bird_};
    Frame(kBounceDt);
    EXPECT_EQ(M().currentAction, &springboard_);
    EXPECT_EQ(board_.quibReady, zQuibSpringboard::kBounceDue) << "armed for a normal bounce";
    EXPECT_EQ(springboard_.quib, &bird_);
    // With no ground below, the bounce can end only by passing its top and going over into the
    // fall.
    ground_ = 0;
    while (M().currentAction == &springboard_ && springboard_.time < 1.0f) Frame(kBounceDt);
    EXPECT_EQ(M().currentAction, &fall_) << "past the top without ground";
    EXPECT_GE(springboard_.time, springboard_.JUMPQSB_TIME_TOTAL);
    // The total is 0.37816 s, so the first multiple of the 0.03125 s step past it is 0.40625. The
    // limit of about 0.44066 leaves room for that and no long delay.
    EXPECT_LT(springboard_.time, springboard_.JUMPQSB_TIME_TOTAL + 2.0f * kBounceDt);
    EXPECT_EQ(board_.quibReady, zQuibSpringboard::kBounceDue) << "no second arming until the bird is done";
}

TEST_F(zPlayerBounceTest, TheBoyLettingGoOfJumpDuringABounceEarnsTheNextBigBounceAndHoldingItThroughDoesNot) {
    struct Case {
        const char* what;
        bool jumpHeld;
        int nextLanding;
    };
    const Case cases[] = {{"jump held through the bounce", true, zQuibSpringboard::kBounceDue},
                          {"jump let go during the bounce", false, zQuibSpringboard::kBigBounceDue}};
    board_.bounceHeight = 5.0f;
    board_.bigBounceHeight = 7.0f;
    for (const Case& c : cases) {
        board_.canBigBounce = false; // the big bounce of this set-up is spent
        // The bounce under way is itself a big one, so the next one has to be earned again during
        // it.
        board_.quibReady = zQuibSpringboard::kBigBounceDue;
        BounceOffTheBird(PLAYER_JORY);
        human_.ClearButtons();
        if (c.jumpHeld) human_.SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
        // One step of the bounce is enough to read the jump button, and canBigBounce records
        // whether it was let go.
        springboard_.Move(nullptr, kBounceDt, &frame_);
        EXPECT_EQ(board_.canBigBounce, !c.jumpHeld) << c.what;
        // The bird's action ends and frees the board; the boy falls back on with jump held.
        board_.quibReady = 0;
        FallOntoTheBird falling;
        M().currentAction = &falling;
        p_.floor_object = {FLOOR_XENT, &bird_};
        human_.ClearButtons();
        // Jump is held at the landing in both cases, so the difference in the next bounce comes
        // from canBigBounce alone.
        human_.SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
        EXPECT_TRUE(board_.checkPlayer(&p_, true)) << c.what;
        EXPECT_EQ(board_.quibReady, c.nextLanding) << c.what;
        p_.floor_object = {};
        // The falling action is local to this pass of the loop, so the manager must let go of it
        // before the pass ends.
        M().currentAction = &idle_;
    }
}

TEST_F(zPlayerBounceTest, ABalloonOfBounceHeightFourThrowsToItsTopInAboutHalfASecondAndSixWithNavigationHeld) {
    struct Case {
        bool navigation;
        float velocity, time;
    };
    // A bounce height of 4 gives the root of 2 * 27.970865 * 4, which is 14.9588. Navigation adds
    // 2, and a rise of 6 gives 18.32077.
    const Case cases[] = {{false, 14.9588f, 0.53480f}, {true, 18.32077f, 0.65500f}};
    for (const Case& c : cases) {
        HoldNavigation(c.navigation);
        // Has to be set for each case, because the end of the previous bounce cleared it.
        p_.hbb = &hbb_;
        M().SetCurrentAction(&balloon_);
        EXPECT_NEAR(balloon_.JUMPHBB_VELOCITY, c.velocity, 1e-4f);
        EXPECT_NEAR(balloon_.JUMPHBB_TIME_TOTAL, c.time, 1e-5f);
        EXPECT_EQ(balloon_.impactPos.y, 1.0f);
        M().SetCurrentAction(&idle_);
        EXPECT_EQ(p_.hbb, nullptr) << "the end lets go of the balloon";
    }
    HoldNavigation(false);
}

TEST_F(zPlayerBounceTest, TheBalloonEntryIsRefusedToTheBirdAndWhileAlreadyBouncing) {
    p_.hbb = &hbb_;
    xAnimTransition into{};
    into.Dest = xAnimTableGetState(table_, "houseBounceStartIdle01");
    EXPECT_TRUE(zPlayerHouseBalloonBounce::anHBBCheck(&into, nullptr, nullptr));
    M().SetCurrentAction(&balloon_);
    // Set again so that a balloon is certainly there, and the refusal is due to the bounce already
    // running. The bird's case below does the same after the bounce has ended.
    p_.hbb = &hbb_;
    EXPECT_FALSE(zPlayerHouseBalloonBounce::anHBBCheck(&into, nullptr, nullptr)) << "no bounce restarts itself";
    M().SetCurrentAction(&idle_);
    p_.hbb = &hbb_;
    p_.eName = PLAYER_QUIB;
    EXPECT_FALSE(zPlayerHouseBalloonBounce::anHBBCheck(&into, nullptr, nullptr));
}

TEST_F(zPlayerBounceTest, ACeilingEndsTheBalloonsRiseEarlyAndTheCharacterKeepsNoUpwardSpeed) {
    p_.hbb = &hbb_;
    // Half a unit above the character's start at 1.0, far below the rise of 4 the balloon would
    // give.
    ceiling_ = 1.5f;
    Frame(kBounceDt);
    ASSERT_EQ(M().currentAction, &balloon_);
    ground_ = 0;
    // Twenty steps are 0.625 s, longer than the full rise of 0.5348 s, so the loop ends even if
    // the ceiling is never noticed.
    for (int i = 0; i < 20 && !balloon_.earlyApex; ++i) Frame(kBounceDt);
    EXPECT_TRUE(balloon_.earlyApex);
    EXPECT_LT(balloon_.time, balloon_.JUMPHBB_TIME_TOTAL);
    // The early top is noted during the movement, and the animation follows it in the next frame.
    Frame(kBounceDt);
    EXPECT_STREQ(Playing(), "houseBounceApexIdle");
    for (int i = 0; i < 60 && M().currentAction == &balloon_; ++i) Frame(kBounceDt);
    EXPECT_EQ(M().currentAction, &fall_);
    EXPECT_EQ(balloon_.hackPrevYVel, 0.0f);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
}

TEST_F(zPlayerBounceTest, TheBalloonsApexStartsHalfItsAnimationBeforeTheTop) {
    p_.hbb = &hbb_;
    M().SetCurrentAction(&balloon_);
    xAnimTransition toApex{};
    toApex.Dest = xAnimTableGetState(table_, "houseBounceApexIdle"); // a one-second animation
    xAnimSingle single{};
    single.State = xAnimTableGetState(table_, "houseBounceCycleIdle01");
    struct Case {
        float beforeTop;
        uint32_t ground;
        bool apex;
    };
    // The apex animation lasts one second, so it is due from 0.5 s before the top. At 1/64 s
    // earlier it is still refused, and with ground under the character it is refused even inside
    // that half second.
    const Case cases[] = {{0.5f + 1.0f / 64.0f, 0, false}, {0.5f, 0, true}, {0.25f, 0, true}, {0.25f, kGroundBits, false}};
    for (const Case& c : cases) {
        balloon_.time = balloon_.JUMPHBB_TIME_TOTAL - c.beforeTop;
        // Replaces the ground bits alone and leaves the player's other flags as they were.
        p_.zPlayerFlags = (p_.zPlayerFlags & ~kGroundBits) | c.ground;
        EXPECT_EQ(zPlayerHouseBalloonBounce::anApexCheck(&toApex, &single, nullptr), c.apex ? 1u : 0u) << c.beforeTop;
    }
}

} // namespace
