// The slide: the slope links a player standing in it after its cool-down, the slide carries it down
// at the speed that keeps two sliders together, steers, brakes, waits for the partner (or not, when
// none can come), ends when the slider leaves, and opens the story scenes' character choice.
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "zSlopeTestSupport.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// At this step a speed of N units a second appears as a delta of N / 10.
constexpr float kSlideDt = 0.1f;

// Puts one slider on a test slope at z 50, with a partner that stays out of the player list until
// a test adds it. The tests work at three levels: the slope's own step, the slide's Move, or whole
// frames with their transitions.
class zPlayerSlideTest : public VYRNActionTest {
protected:
    void SetUp() override {
        // The lock is static and the time step global, so both are saved here and put back in
        // TearDown; otherwise a changed value would reach later tests.
        savedLock_ = zVYRNPlayer::slidePlayerLock;
        savedDt_ = globals.update_dt;
        // These statics carry a person's braking and steering over to an AI slider, so values left
        // by an earlier test would change the results here.
        zPlayerSlide::lastPlayerSlowDownRatio = zPlayerSlide::lastPlayersStickPos = 0.0f;
        VYRNActionTest::SetUp();
        // The rig's idle leads into the slide as the game's idle does.
        slide_.AddStandardTransitionsFrom(table_, "Idle01");
        frame_.mat.pos = {0.0f, 0.0f, 50.0f};
        partnerFrame_.mat = Identity();
        partner_.frame = &partnerFrame_;
        partner_.eName = PLAYER_OSRIC;
        partner_.playerInput = &partnerPad_;
        // Being alone is the default; tests about distance, waiting or the choice list the partner
        // as well.
        List({&p_});
    }
    void TearDown() override {
        // The partner's frame and pad are members of this class, and its current action may be a
        // local of a test, so the links are cut before the rest is taken down.
        partner_.frame = nullptr;
        partner_.playerInput = nullptr;
        partner_.actionManager.currentAction = nullptr;
        p_.slideSurface = nullptr;
        VYRNActionTest::TearDown();
        zVYRNPlayer::slidePlayerLock = savedLock_;
        globals.update_dt = savedDt_;
    }
    void AddActionsUnderTest() override { M().Add(&p_, &slide_); }

    void List(std::initializer_list<zPlayer*> players) {
        // Starting from an empty container resets the count, so a call replaces the list and does
        // not add to it.
        globals.players = zPlayerContainer{};
        for (zPlayer* p : players) globals.players.playerArray[globals.players.numPlayers++] = p;
    }
    /// The slide becomes current in the state, linked to the slope.
    void Enter(const char* state) {
        // The link is made before the action changes, so the slide already finds its slope when it
        // becomes current. The state is then set directly, which skips the transitions that would
        // normally lead to it.
        p_.slideSurface = &slope_.slope;
        M().SetCurrentAction(&slide_);
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), 0.0f);
    }
    /// The slide's own move step with the stick at (x, y); the frame's delta is left to read.
    void SlideMove(float x, float y, float dt = kSlideDt) {
        human_.analog[0] = {x, y};
        // Mode and delta are cleared first, so what a test reads afterwards comes from this one
        // step alone.
        frame_.mode = 0;
        frame_.dpos = {0, 0, 0};
        slide_.Move(nullptr, dt, &frame_);
    }

    zPlayerSlide slide_;
    TestSlope slope_;
    TestVYRNPlayer partner_;
    xEntFrame partnerFrame_{};
    TestHumanPad partnerPad_;
    zPlayerInputAI ai_;
    zVYRNPlayer::SlidePlayer savedLock_{};
    float savedDt_ = 0.0f;
};

TEST_F(zPlayerSlideTest, TwoSlidersAimAtSpeedsThatBringThemBackTogether) {
    struct Case {
        const char* what;
        float partnerAhead; ///< along the slider's facing; 0 for no partner
        float factor;       ///< of the slope's speed
    };
    const Case cases[] = {
        {"10 apart, behind", 10.0f, 1.140625f}, {"10 apart, in front", -10.0f, 0.859375f}, {"2 apart, in front", -2.0f, 1.3125f},
        {"2 apart, behind", 2.0f, 0.6875f},     {"6 apart", 6.0f, 1.0f},                 {"6 apart, in front", -6.0f, 1.0f},
        {"20 apart, in front: half at least", -20.0f, 0.5f}, {"alone", 0.0f, 1.0f},
    };
    Enter("SlideIdle01");
    for (const Case& c : cases) {
        if (c.partnerAhead != 0.0f) List({&p_, &partner_});
        else List({&p_});
        partnerFrame_.mat.pos = {0.0f, 0.0f, 50.0f + c.partnerAhead};
        slide_.ForwardSpeed = 0.0f;
        // Such an acceleration reaches any of these speeds within a single step, so ForwardSpeed
        // shows the speed aimed at and not a stage on the way to it.
        slide_.ForwardAcceleration = 1e6f;
        slope_.slope.MovePlayerDownSlope(kSlideDt, &p_, 1.0f);
        EXPECT_FLOAT_EQ(slide_.ForwardSpeed, TestSlope::kSlideSpeed * c.factor) << c.what;
    }
}

// Checks a step off the ground and then one on it. The speed carries over from the first to the
// second, so their order matters.
TEST_F(zPlayerSlideTest, TheSlopeCarriesTheSliderAtItsAccelerationSinksItAndTurnsItDownTheCurve) {
    Enter("SlideIdle01");
    EXPECT_EQ(slide_.ForwardAcceleration, 10.0f);
    frame_.mat.right = {0.0f, 0.0f, -1.0f};
    frame_.mat.at = {1.0f, 0.0f, 0.0f}; // facing across the slope
    frame_.dpos = {0, 0, 0};
    frame_.mode = 0;
    // Without ground support the slider follows the slope's curve and sinks; with it, further
    // down, the direction comes from the floor.
    p_.zPlayerFlags &= ~kPlayerFlagGroundSupport;
    // The ratio of 2 is deliberately too large. Unlimited, the forward delta would be 1 * 0.1 * 2
    // = 0.2 instead of the 0.1 expected below.
    slope_.slope.MovePlayerDownSlope(kSlideDt, &p_, 2.0f);
    EXPECT_FLOAT_EQ(slide_.ForwardSpeed, 1.0f) << "10 per second for a tenth of a second";
    EXPECT_FLOAT_EQ(frame_.dpos.z, 0.1f) << "along the curve, the ratio held to 1";
    EXPECT_FLOAT_EQ(frame_.dpos.y, -0.2f);
    EXPECT_TRUE(frame_.mode & kFrameDrot) << "turning toward the curve";
    EXPECT_FLOAT_EQ(std::fabs(frame_.drot.angle), 5.0f * kSlideDt) << "at 5 radians a second";

    // On flat ground the slider follows the floor across its own right.
    frame_.mat = Identity();
    frame_.dpos = {0, 0, 0};
    p_.zPlayerFlags |= kPlayerFlagGroundSupport;
    // The direction of travel is perpendicular to both the floor's normal and the slider's right:
    // with +y and +x that is +z.
    p_.floor_normal = {0.0f, 1.0f, 0.0f};
    slope_.slope.MovePlayerDownSlope(kSlideDt, &p_, 0.5f);
    // The speed has grown by another 10 * 0.1 to 2, and this time the ratio of 0.5 applies in
    // full, which makes 0.1.
    EXPECT_FLOAT_EQ(frame_.dpos.z, 2.0f * kSlideDt * 0.5f);
}

// The drift runs opposite in sign to the stick: -1 gives +x. While the stick is pushed the rate is
// 5 times its deflection; once released it is a fixed 3 toward the side last steered to, and 0 if
// there has been none.
TEST_F(zPlayerSlideTest, AStickNeverPushedSidewaysDriftsNowhereAndAfterAPushTheSliderDriftsToThatSide) {
    Enter("SlideIdle01");
    SlideMove(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(frame_.dpos.x, 0.0f);
    SlideMove(-1.0f, 0.0f);
    EXPECT_FLOAT_EQ(frame_.dpos.x, 5.0f * kSlideDt) << "a full push";
    // The slider remembers the side of the drift, while the static keeps the raw stick value,
    // hence the opposite signs.
    EXPECT_EQ(slide_.lastStickPos, 1);
    EXPECT_FLOAT_EQ(zPlayerSlide::lastPlayersStickPos, -1.0f);
    // Repeating the released step shows that the drift does not fade with time.
    for (int i = 0; i < 3; ++i) {
        SlideMove(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(frame_.dpos.x, 3.0f * kSlideDt) << "released, 3 units a second to that side";
    }
    // A half push gives 2.5 units a second, less than the 3 that follow when the stick is let go.
    SlideMove(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(frame_.dpos.x, -2.5f * kSlideDt);
    SlideMove(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(frame_.dpos.x, -3.0f * kSlideDt);
}

// Braking wears itself out. The meter fills by 0.3 a second and the brake's strength is 0.7 times
// what is left of it, so the first step gives 0.7 * 0.97 = 0.679. The speed factor chases 1 minus
// that strength at 0.5 a second; the falling factor and the rising target meet after about a
// second, near 0.51, and from there the factor climbs again.
TEST_F(zPlayerSlideTest, AFullBrakeAimsAtThreeTenthsAndTiresSoTheSpeedClimbsBack) {
    Enter("SlideIdle01");
    SlideMove(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(slide_.SlowDownMeter, 0.03f);
    EXPECT_FLOAT_EQ(zPlayerSlide::lastPlayerSlowDownRatio, 0.7f * 0.97f);
    EXPECT_FLOAT_EQ(slide_.CurrentSpeedMult, 0.95f) << "falling at 0.5 a second";
    float lowest = slide_.CurrentSpeedMult;
    // Forty more steps make 4.1 s of braking in all, beyond the 3 1/3 s that fill the meter.
    for (int i = 0; i < 40; ++i) {
        SlideMove(0.0f, -1.0f);
        lowest = std::fmin(lowest, slide_.CurrentSpeedMult);
    }
    EXPECT_GT(lowest, 0.3f);
    EXPECT_LT(lowest, 0.6f);
    EXPECT_EQ(slide_.SlowDownMeter, 1.0f) << "worn out within 3 1/3 s";
    EXPECT_EQ(zPlayerSlide::lastPlayerSlowDownRatio, 0.0f);
    EXPECT_GT(slide_.CurrentSpeedMult, lowest + 0.3f) << "climbing back";
    // Released, the meter recovers at 0.4 a second.
    SlideMove(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(slide_.SlowDownMeter, 0.96f);
}

// An AI slider takes its brake from the static that a person's slider leaves behind. A ratio of
// 0.5 means a target of 0.5, so one step lowers the factor from 1 to 0.95. The sideways drift is a
// flat 0.2 toward the person at x 4, multiplied by that factor but not by the time step.
TEST_F(zPlayerSlideTest, AnAIDrivenSliderBrakesAsThePersonLastDidAndDriftsTowardThePerson) {
    Enter("SlideIdle01");
    List({&p_, &partner_});
    partnerFrame_.mat.pos = {4.0f, 0.0f, 50.0f};
    p_.playerInput = &ai_;
    zPlayerSlide::lastPlayerSlowDownRatio = 0.5f;
    zPlayerSlide::lastPlayersStickPos = 0.25f;
    SlideMove(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(slide_.CurrentSpeedMult, 0.95f);
    EXPECT_FLOAT_EQ(frame_.dpos.x, 0.2f * 0.95f) << "a fifth of the side the person is on, not scaled by the frame";
    EXPECT_EQ(zPlayerSlide::lastPlayerSlowDownRatio, 0.5f) << "only a person's slider sets it";
    // The AI input is destroyed before the base's player, so the player gets its own pad back
    // first.
    p_.playerInput = &human_;
}

TEST_F(zPlayerSlideTest, AloneTheSliderSlidesOnInsteadOfWaitingStillForAPartnerWhoCannotCome) {
    // Only the link is set here, not the action, so the idle's own transition has to start the
    // slide.
    p_.slideSurface = &slope_.slope;
    float z = frame_.mat.pos.z;
    for (int i = 0; i < 10; ++i) Frame(kSlideDt);
    EXPECT_EQ(M().currentAction, &slide_) << "the idle leads into the slide while linked";
    for (int i = 0; i < 12; ++i) Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideIdle01");
    z = frame_.mat.pos.z;
    // Two more seconds go well past the one second for which a waiting slider keeps moving, so the
    // distance below shows that it is not being held.
    for (int i = 0; i < 20; ++i) Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideIdle01");
    EXPECT_GT(frame_.mat.pos.z, z + 5.0f) << "still carried down after 2 more seconds";
}

// The partner is listed but not sliding, so the end of the beginning leads to the wait. Twelve
// steps into the wait the first second is over and the position is noted; ten more must leave z
// exactly the same.
TEST_F(zPlayerSlideTest, WithItsPartnerInTheSceneTheSliderWaitsSlidingOneSecondThenJoinsWhenThePartnerSlides) {
    List({&p_, &partner_});
    partnerFrame_.mat.pos = {0.0f, 0.0f, -50.0f};
    IdOnlyAction partnerAction(zCommonActionID::Idle);
    partner_.actionManager.currentAction = &partnerAction;
    Enter("SlideBegin01");
    for (int i = 0; i < 12; ++i) Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideWait01");
    const float waitStart = frame_.mat.pos.z;
    for (int i = 0; i < 12; ++i) Frame(kSlideDt);
    const xVec3 held = frame_.mat.pos;
    EXPECT_GT(held.z, waitStart) << "sliding during the first second of waiting";
    for (int i = 0; i < 10; ++i) Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideWait01");
    EXPECT_EQ(frame_.mat.pos.z, held.z) << "after a second of waiting it is held still";
    // A change of the id that the partner's action reports is enough to end the wait on the next
    // frame.
    partnerAction.id = zVYRNActionID::Slide;
    Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideIdle01");
    // The action is a local of this test, while the partner outlives it.
    partner_.actionManager.currentAction = nullptr;
}

// Leaving the slope changes the animation but not the action: after SlideEnd01 the idle state
// plays with slide_ still current, so the state that is playing does not tell which action is in
// charge.
TEST_F(zPlayerSlideTest, LeavingTheSlopeEndsIntoTheIdleAnimationWhileTheSlideStaysCurrent) {
    Enter("SlideIdle01");
    Frame(kSlideDt);
    frame_.mat.pos.x = 30.0f; // beside the trigger
    Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideEnd01");
    const float z = frame_.mat.pos.z;
    // The limit of 20 frames makes an end that never finishes fail the checks below instead of
    // looping forever.
    for (int i = 0; i < 20 && std::string(Playing()) == "SlideEnd01"; ++i) Frame(kSlideDt);
    EXPECT_EQ(frame_.mat.pos.z, z) << "off the slope nothing carries it";
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(M().currentAction, &slide_);
}

// TakeHit only raises a flag. The next frame's transition plays the hit and clears the flag, so
// one call gives one hit and the slider then returns to SlideIdle01.
TEST_F(zPlayerSlideTest, AHitWhileSlidingPlaysTheHitOnceAndGoesBackToSliding) {
    Enter("SlideIdle01");
    slide_.TakeHit();
    Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideHit01");
    EXPECT_FALSE(slide_.PlayersTakeHit) << "taking it clears it";
    for (int i = 0; i < 20 && std::string(Playing()) == "SlideHit01"; ++i) Frame(kSlideDt);
    EXPECT_STREQ(Playing(), "SlideIdle01");
}

// Three things must hold together for the lock to move on to SetSlidingMsg: one of the two story
// scenes, an AI partner, and a lock still at NotSliding. The last three rows each break one of
// them and leave the lock as it was.
TEST_F(zPlayerSlideTest, TheStoryScenesThatOpenWithASlideHandTheChoiceToTheChooserWithAnAIPartner) {
    struct Case {
        const char* scene;
        bool partnerAI;
        zVYRNPlayer::SlidePlayer before, after;
    };
    const Case cases[] = {
        {"JUA3", true, zVYRNPlayer::NotSliding, zVYRNPlayer::SetSlidingMsg},
        {"CVA3", true, zVYRNPlayer::NotSliding, zVYRNPlayer::SetSlidingMsg},
        {"JUA3", false, zVYRNPlayer::NotSliding, zVYRNPlayer::NotSliding},
        {"JU01", true, zVYRNPlayer::NotSliding, zVYRNPlayer::NotSliding},
        {"CVA3", true, zVYRNPlayer::Sliding, zVYRNPlayer::Sliding},
    };
    List({&p_, &partner_});
    for (const Case& c : cases) {
        char id[5];
        // Five bytes are the four characters of the id and the closing zero, which fill the array
        // exactly.
        std::memcpy(id, c.scene, 5);
        scene_.sceneID = zSceneIdOf(id);
        partner_.playerInput = c.partnerAI ? static_cast<zPlayerInput*>(&ai_) : &partnerPad_;
        // Going back to idle makes the following Enter a real start of the slide; otherwise it
        // would still be current from the row before. The lock is set after this change, because
        // ending a slide can alter it.
        M().SetCurrentAction(&idle_);
        zVYRNPlayer::slidePlayerLock = c.before;
        Enter("SlideBegin01");
        EXPECT_EQ(zVYRNPlayer::slidePlayerLock, c.after) << c.scene << (c.partnerAI ? " with an AI partner" : " both human");
    }
}

// Everything the slide set up on the player is undone when another action becomes current: the
// link, the lean speed (4 back to 6), the falling time and the outside velocity. The lock goes
// from Sliding to ExitingSlide only while switchLock is off.
TEST_F(zPlayerSlideTest, TheEndUnlinksTheSlopeStartsTheCoolDownAndLetsTheChoiceEnd) {
    p_.switchLock = false;
    for (bool locked : {false, true}) {
        p_.switchLock = locked;
        zVYRNPlayer::slidePlayerLock = zVYRNPlayer::Sliding;
        Enter("SlideIdle01");
        EXPECT_EQ(p_.leanBlendSpeed, 4.0f);
        // Values other than zero are planted here so that the zeros read afterwards can only come
        // from the end of the slide.
        p_.accumulatedExternalVelocity = {1, 2, 3};
        p_.fallingTime = 2.0f;
        M().SetCurrentAction(&idle_);
        EXPECT_EQ(p_.slideCooldown, 3.0f);
        EXPECT_EQ(p_.slideSurface, nullptr);
        EXPECT_EQ(p_.leanBlendSpeed, 6.0f);
        EXPECT_EQ(p_.fallingTime, 0.0f);
        EXPECT_EQ(p_.accumulatedExternalVelocity.y, 0.0f);
        EXPECT_EQ(zVYRNPlayer::slidePlayerLock, locked ? zVYRNPlayer::Sliding : zVYRNPlayer::ExitingSlide);
    }
    p_.switchLock = false;
}

// Presence in the trigger drives both the cool-down and the link. A call takes one update_dt off
// while the player stands inside, 3 to 2.5 here, and nothing while it stands outside at x 30. Only
// with the cool-down at 0 does a call link the player.
TEST_F(zPlayerSlideTest, TheSlopeLinksAPlayerStandingInItOnceTheCoolDownHasRunOutAndOffersTheSlide) {
    zSlope& slope = slope_.slope;
    globals.update_dt = 0.5f;
    M().contextManager.CollectionBegin();
    p_.slideCooldown = 3.0f;
    slope.ContextCheckForPresence(&p_);
    EXPECT_EQ(p_.slideSurface, nullptr);
    EXPECT_FLOAT_EQ(p_.slideCooldown, 2.5f) << "the cool-down runs while the player stands in the slope";
    frame_.mat.pos.x = 30.0f;
    slope.ContextCheckForPresence(&p_);
    EXPECT_FLOAT_EQ(p_.slideCooldown, 2.5f) << "and only there";
    frame_.mat.pos.x = 0.0f;
    p_.slideCooldown = 0.0f;
    slope.ContextCheckForPresence(&p_);
    ASSERT_EQ(p_.slideSurface, &slope);
    // All three calls fall into the same collection, so a total of 1 also proves that the first
    // two offered nothing.
    ASSERT_EQ(M().contextManager.actionPoolTotal, 1);
    const zVyrnContextAction& offer = M().contextManager.actionPool[0];
    EXPECT_EQ(offer.actionType, eContextKind_Presence);
    EXPECT_EQ(offer.uniqueActionId, 24);
    EXPECT_EQ(offer.volumeType, 0);
    EXPECT_EQ(offer.vyrnInteraction, &slope);
    EXPECT_EQ(slope.GetType(), 25);
    // The slope is offered by presence, yet it still refuses to be started as an interaction.
    EXPECT_FALSE(slope.CanStart(&p_));
}

// Each row is tried twice: first with an unlinked player, who must get neither a link nor an
// offer, then with one linked by hand. A slope that is merely not alive takes nobody new but keeps
// the slider it has; a disabled record, a missing curve or a missing trigger also ends a slide
// under way.
TEST_F(zPlayerSlideTest, ADisabledDeadOrCurvelessSlopeLinksNobodyAndALinkedSliderLeavesAtOnce) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer and each can
        // spoil either the slope or the player.
        void (*spoil)(TestSlope&, zPlayer&);
        bool ends; ///< a linked slider leaves
    };
    const Case cases[] = {
        {"record disabled", [](TestSlope& s, zPlayer&) { s.record.base.baseFlags = 0; }, true},
        {"not alive", [](TestSlope& s, zPlayer&) { s.slope.Alive = false; }, false},
        {"cheat mode", [](TestSlope&, zPlayer& p) { p.cheatMode = true; }, false},
        {"no slope curve", [](TestSlope& s, zPlayer&) { s.slope.SlopeCurve = nullptr; }, true},
        {"no AI curve", [](TestSlope& s, zPlayer&) { s.slope.AICurve = nullptr; }, true},
        {"no trigger found", [](TestSlope& s, zPlayer&) { s.slope.triggers[0] = nullptr; }, true},
    };
    for (const Case& c : cases) {
        TestSlope spoilt;
        c.spoil(spoilt, p_);
        p_.slideSurface = nullptr;
        p_.slideCooldown = 0.0f;
        M().contextManager.CollectionBegin();
        spoilt.slope.ContextCheckForPresence(&p_);
        EXPECT_EQ(p_.slideSurface, nullptr) << c.what;
        EXPECT_EQ(M().contextManager.actionPoolTotal, 0) << c.what;
        // Cleared before the second half, so the linked part of the cheat-mode row runs with the
        // mode off.
        p_.cheatMode = false;

        M().SetCurrentAction(&idle_);
        p_.slideSurface = &spoilt.slope;
        M().SetCurrentAction(&slide_);
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, "SlideIdle01"), 0.0f);
        const float z = frame_.mat.pos.z;
        Frame(kSlideDt);
        EXPECT_EQ(std::string(Playing()) == "SlideEnd01", c.ends) << c.what;
        if (c.ends) {
            EXPECT_EQ(frame_.mat.pos.z, z) << c.what << ": no carry off the slope";
        }
        // Ending the slide also unlinks the player, which must happen before the row's local slope
        // is destroyed.
        M().SetCurrentAction(&idle_);
    }
}

} // namespace
