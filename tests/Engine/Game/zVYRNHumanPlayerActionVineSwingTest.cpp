// The humans' vine swing: the entry from a jump onto a vine that holds the player, the walk to the
// vine's start point and the grab, the slide down, the swing with the stick, the release along a
// parabola (gravity 24.5, apex 1 above the higher end), the landing, the jump on to another vine, and
// the end that lets go of the vine.
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zSwingVine.h"
#include "Engine/Game/zVYRNHumanPlayerActionVineSwing.h"
#include "SoundTestSupport.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"

#include <cmath>

namespace {

// The step that Frame() takes by default, so an expected value written as rate * kDt is what one
// frame adds.
constexpr float kDt = 1.0f / 60.0f;

/// A vine hanging from (0, 10, 0) with nodes 3 and 6 units down, swinging along +x; it notes the
/// forces it is given and answers with the hands, start and landing points a test sets.
class SwingVineDouble : public zSwingVine {
public:
    // Target node 1 is the one 3 units down, which the default hands match: 10 - 3 = 7, straight
    // below the anchor. The largest angle of 1 radian, about 57 degrees, lets a test pass it with
    // hands 60 degrees out. Recording is switched on here, so events sent to the vine show up in
    // TieSwingEvents().
    SwingVineDouble() {
        rope.Setup({0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 3, true, 0, -1);
        targetNode = 1;
        maxAngle = 1.0f;
        TieSwingRecorder(*this);
    }
    // Forces add up over calls, so a test that measures one frame has to zero the sums just before
    // it.
    void ApplySwingForce(float f) override { swingForce += f; }
    void FallFaster(float f) override { brake += f; }
    void Reverse() override {
        ++reverses;
        // A still vine (SWING_NONE) also turns positive here, since only SWING_POSITIVE becomes
        // negative.
        swingDir = swingDir == SWING_POSITIVE ? SWING_NEGATIVE : SWING_POSITIVE;
    }
    // Reports the bottom from the call numbered climbsToBottom onwards. The default of 1000 keeps
    // the slide from ending in tests that don't set it.
    bool ClimbRope(float) override { return ++climbs >= climbsToBottom; }
    void StopClimb() override { ++climbStops; }
    xVec3 GetPosOfPlayer(zPlayer*) override { return hands; }
    // Without a landing the out parameter is left as the caller passed it, and false is the only
    // answer.
    bool GetLanding(const xVec3&, xVec3& out) override {
        if (hasLanding) out = landing;
        return hasLanding;
    }
    // Only counts the request and writes no position, so the start point stays the playerDest that
    // a test has set.
    void GetStartPosition(zPlayer*, xVec3&) override { ++startPositionAsks; }
    void GetStartDirection(zPlayer*, xVec3& out) override { out = startDirection; }
    void Start(zPlayer*) override { ++starts; }
    void ReleasePlayer() override { ++releases; }

    xVec3 hands{0.0f, 7.0f, 0.0f};
    xVec3 startDirection{0.0f, 0.0f, 1.0f};
    xVec3 landing{0.0f, 0.0f, 0.0f};
    bool hasLanding = true;
    int climbsToBottom = 1000;
    float swingForce = 0.0f, brake = 0.0f;
    int reverses = 0, climbs = 0, climbStops = 0, startPositionAsks = 0, starts = 0, releases = 0;
};

class zVYRNHumanPlayerVineSwingTest : public TieSwingTest {
protected:
    void SetUp() override {
        TieSwingTest::SetUp();
        // With the rig's default offset of 2 units up removed, the hanging player's position
        // equals the vine's hands, which keeps the expected numbers simple.
        p_.attachOffset = {0.0f, 0.0f, 0.0f};
        // One test overwrites this global, so it is saved here and put back in TearDown for the
        // tests that follow.
        savedUpdateTime_ = globals.update_dt;
        Build({&swing_});
    }
    void TearDown() override {
        // Cleared before the base TearDown, which exits the action manager, so the player no
        // longer holds the vine by then.
        p_.vine = nullptr;
        globals.update_dt = savedUpdateTime_;
        TieSwingTest::TearDown();
    }
    /// The player holds the vine, which holds the player, through the interaction manager.
    void Hold(SwingVineDouble& vine) {
        // An entry needs both directions of the link: the player's vine field and the vine's
        // attachedPlayer. The interaction manager must also have the vine as its current, active
        // interaction.
        vine.attachedPlayer = &p_;
        p_.vine = &vine;
        p_.interactionManager.SetCurrent(&vine);
        p_.interactionManager.state = eInteractionStateActive;
    }
    /// Jumping onto the held vine: the first frame takes the entry.
    void JumpOn(SwingVineDouble& vine) {
        Hold(vine);
        // The frame that takes the entry also runs the swing's first move, so checks made right
        // after JumpOn already see one frame of walking.
        Enter(&jump_, "JumpCycleIdle01");
        Frame();
    }
    /// Holding on to the vine, in the state named, the swing begun afresh.
    void Hang(const char* state = "VineSwing_HoldOn") {
        // Going through the idle makes the swing a new current action each time, even when a loop
        // calls Hang again. Hold has to come after it, because ending an earlier swing clears the
        // player's vine and the current interaction.
        Enter(&idle_, "Idle01");
        Hold(vine_);
        Enter(&swing_, state);
    }
    // The sideways axis alone is set, and it keeps its value over later frames until it is written
    // again.
    void Stick(float x) { human_.analog[0] = {x, 0.0f}; }
    void PressJump() { human_.SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true); }

    zVYRNHumanPlayer_VineSwing swing_;
    SwingVineDouble vine_;
    float savedUpdateTime_ = 0.0f;
};

TEST_F(zVYRNHumanPlayerVineSwingTest, AHumanHoldsAVineWhileTheFieldIsSet) {
    EXPECT_FALSE(p_.HoldsVine());
    p_.vine = &vine_;
    EXPECT_TRUE(p_.HoldsVine());
    // This is the id the rig's jump_ leads into, which is how JumpCycleIdle01 gets its transitions
    // to the swing.
    EXPECT_EQ(swing_.GetID(), 0x29u);
}

TEST_F(zVYRNHumanPlayerVineSwingTest, AJumpEntersOnlyAVineThatHoldsThePlayer) {
    // Everything else is set just as Hold does it, so the missing attachedPlayer alone must keep
    // the player in the jump.
    vine_.attachedPlayer = nullptr;
    p_.vine = &vine_;
    p_.interactionManager.SetCurrent(&vine_);
    p_.interactionManager.state = eInteractionStateActive;
    Enter(&jump_, "JumpCycleIdle01");
    Frame();
    EXPECT_STREQ(Playing(), "JumpCycleIdle01");

    JumpOn(vine_);
    EXPECT_STREQ(Playing(), "VineSwing_JumpToAttach");
    EXPECT_EQ(CurrentID(), 0x29u);
}

TEST_F(zVYRNHumanPlayerVineSwingTest, BeginPushesTheVineOffInItsOwnDirection) {
    for (bool flipped : {false, true}) {
        SwingVineDouble vine;
        vine.isFlipped = flipped;
        vine.currentForceMag = 150.0f;
        Hold(vine);
        // Cleared first, so that finding the flag set afterwards proves Begin raised it.
        p_.zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
        swing_.Begin();
        EXPECT_EQ(swing_.vine, &vine);
        EXPECT_FLOAT_EQ(vine.currentForceMag, 200.0f) << "150 + 100, kept within 200";
        EXPECT_EQ(vine.swingDir, flipped ? SWING_NEGATIVE : SWING_POSITIVE);
        EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
        EXPECT_FLOAT_EQ(swing_.timePassed, -1.0f);
        EXPECT_FALSE(swing_.restarting);
        // The vine lives for one pass of the loop, so the action's and the player's pointers to it
        // are dropped before it goes.
        swing_.vine = nullptr;
        p_.vine = nullptr;
    }
}

TEST_F(zVYRNHumanPlayerVineSwingTest, WalksToTheStartPointAtTenUnitsASecondThenGrabs) {
    // At 10 units a second a frame covers 1/6 unit, so 0.5 takes three frames: the one inside
    // JumpOn and two more. The fourth frame finds the player there and grabs, and the fifth
    // changes the state.
    vine_.playerDest = {0.5f, 0.0f, 0.0f};
    JumpOn(vine_);
    EXPECT_NEAR(frame_.mat.pos.x, 10.0f * kDt, 1e-5f);
    EXPECT_NEAR(vine_.swingForce, 10.0f * kDt, 1e-6f) << "the vine is pushed while the player walks";
    EXPECT_FLOAT_EQ(vine_.playerPosOnRope, 3.0f) << "the player hangs as far down as the target node";
    Frame();
    Frame();
    EXPECT_NEAR(frame_.mat.pos.x, 0.5f, 1e-5f);
    EXPECT_TRUE(TieSwingEvents().empty());
    EXPECT_FLOAT_EQ(swing_.forceAttachTimer, 0.0f);
    Frame();
    EXPECT_TRUE(vine_.playerFinishedAttached);
    EXPECT_FLOAT_EQ(swing_.forceAttachTimer, 1.0f);
    EXPECT_EQ(TieSwingEvents(), std::vector<std::string>{"0xE13A9816"}) << "the boy's grab";
    EXPECT_EQ(vine_.climbs, 1);
    Frame();
    EXPECT_STREQ(Playing(), "VineSwing_JumpToGrab");
}

TEST_F(zVYRNHumanPlayerVineSwingTest, TheOldMansGrabHasItsOwnEvent) {
    // The player already stands at the start point, so the grab and its event come within the
    // single frame of JumpOn.
    p_.eName = PLAYER_OSRIC;
    JumpOn(vine_);
    EXPECT_EQ(TieSwingEvents(), std::vector<std::string>{"0x46B2CF78"});
}

TEST_F(zVYRNHumanPlayerVineSwingTest, AVineWithoutATargetNodeCompletesTheAttachAtOnce) {
    vine_.targetNode = -1;
    // Five units would take 30 frames to walk. The grab state after only two shows that the attach
    // did not wait for the walk, while the grab event, which belongs to arriving, is still absent.
    vine_.playerDest = {5.0f, 0.0f, 0.0f};
    JumpOn(vine_);
    Frame();
    EXPECT_STREQ(Playing(), "VineSwing_JumpToGrab");
    EXPECT_TRUE(TieSwingEvents().empty()) << "the player has not reached the start point";
}

TEST_F(zVYRNHumanPlayerVineSwingTest, AHighTargetNodeStillHangsThePlayerAUnitDown) {
    // Node 1 now lies 0.4 down, less than the least hanging distance of 1, so the distance is
    // raised to 1.
    vine_.rope.m_aRopeVertices[1].m_InitialDeltaLength = 0.4f;
    JumpOn(vine_);
    EXPECT_FLOAT_EQ(vine_.playerPosOnRope, 1.0f);
}

TEST_F(zVYRNHumanPlayerVineSwingTest, GrabsThenSlidesDownToTheBottomAndHangs) {
    // The grab makes the first climb call, so the slide reaches the bottom after a few more
    // frames.
    vine_.climbsToBottom = 3;
    JumpOn(vine_);
    // Each state's animation lasts one second, about 60 frames, so the way to the hold takes many
    // frames. The cap of 120 turns a state that never comes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 120 && std::string(Playing()) != "VineSwing_HoldOn"; ++i) Frame();
    ASSERT_STREQ(Playing(), "VineSwing_HoldOn");
    Frame();
    EXPECT_STREQ(Playing(), "VineSwing_ClimbDown");
    // On reaching the bottom the climb is stopped once and the state returns to the hold. With
    // bottomedOut set the hold no longer leads into the slide.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(swing_.bottomedOut);
    EXPECT_EQ(vine_.climbStops, 1);
    EXPECT_STREQ(Playing(), "VineSwing_HoldOn");
}

// The offset is taken off the hands: 7 - 2 = 5 in height. Its z of 0.25 lies along the swing axis,
// +x, and its x of 0.5 along +z, giving (0.25, 5, 0.5).
TEST_F(zVYRNHumanPlayerVineSwingTest, HangsAtTheHandsShiftedByTheAttachOffset) {
    p_.attachOffset = {0.5f, 2.0f, 0.25f};
    struct Case {
        bool flipped;
        xVec3 expected;
    };
    // The offset's x lies along axis x up, here +z; a flipped vine mirrors x and z.
    for (const Case& c : {Case{false, {0.25f, 5.0f, 0.5f}}, Case{true, {-0.25f, 5.0f, -0.5f}}}) {
        vine_.isFlipped = c.flipped;
        // Starting away from the hanging point gives the frame a step to measure: from 1 up to 5
        // the velocity is 4, the plain step, not divided by the frame time.
        frame_.mat.pos = {1.0f, 1.0f, 1.0f};
        Hang();
        Frame();
        EXPECT_FLOAT_EQ(frame_.mat.pos.x, c.expected.x) << c.flipped;
        EXPECT_FLOAT_EQ(frame_.mat.pos.y, c.expected.y) << c.flipped;
        EXPECT_FLOAT_EQ(frame_.mat.pos.z, c.expected.z) << c.flipped;
        EXPECT_FLOAT_EQ(frame_.vel.y, c.expected.y - 1.0f) << "the velocity is this frame's step";
    }
}

TEST_F(zVYRNHumanPlayerVineSwingTest, AStickPastPointEightStartsAStillVineInThePositiveDirection) {
    swing_.bottomedOut = true;
    for (float stick : {0.8f, 0.9f, -0.9f}) {
        Hang();
        // Marks the slide as done, so the hold stays the playing state instead of leading into
        // VineSwing_ClimbDown.
        swing_.bottomedOut = true;
        // Beginning the swing gives the vine a direction and a starting force, so both are cleared
        // to make it a still vine again.
        vine_.swingDir = SWING_NONE;
        vine_.currentForceMag = 0.0f;
        vine_.swingForce = 0.0f;
        Stick(stick);
        Frame();
        // The threshold itself does not count: 0.8 leaves the vine still. Both 0.9 and -0.9 start
        // it in the positive direction, so the stick's sign plays no part.
        const bool swings = stick != 0.8f;
        EXPECT_EQ(vine_.swingDir, swings ? SWING_POSITIVE : SWING_NONE) << stick;
        EXPECT_NEAR(vine_.currentForceMag, swings ? 50.0f * kDt : 0.0f, 1e-5f) << stick;
        EXPECT_NEAR(vine_.swingForce, swings ? kDt : 0.0f, 1e-6f) << "straight below the anchor the stick pushes";
    }
}

TEST_F(zVYRNHumanPlayerVineSwingTest, AwayFromTheBottomTheStickPushesOnlyOnTheSwingsOwnSide) {
    struct Case {
        float side;
        SwingDirection dir;
        bool pushes;
    };
    // Hands 30 degrees out: neither near the bottom nor past the largest angle.
    const float out = 1.5f, down = 10.0f - 3.0f * std::cos(0.5236f);
    // A push needs the hands on the side the swing is heading for: 1.5 with the positive
    // direction, or -1.5 with the negative. The two mixed pairs give none, even with the stick
    // fully over.
    const Case cases[] = {{out, SWING_POSITIVE, true}, {-out, SWING_POSITIVE, false}, {-out, SWING_NEGATIVE, true}, {out, SWING_NEGATIVE, false}};
    for (const Case& c : cases) {
        Hang();
        swing_.bottomedOut = true;
        vine_.hands = {c.side, down, 0.0f};
        Stick(1.0f);
        Frame();
        // Moving to the hands in the first frame leaves a velocity behind. Clearing it keeps the
        // measured frame from seeing a movement against the swing, which would reverse the vine.
        frame_.vel = {0.0f, 0.0f, 0.0f};
        vine_.swingDir = c.dir;
        vine_.swingForce = 0.0f;
        Frame();
        EXPECT_NEAR(vine_.swingForce, c.pushes ? kDt : 0.0f, 1e-6f) << c.side << " " << c.dir;
        EXPECT_EQ(vine_.reverses, 0);
    }
}

TEST_F(zVYRNHumanPlayerVineSwingTest, ASwingAgainstItsDirectionReversesAndThePastMaxAngleIsBraked) {
    struct Case {
        const char* what;
        xVec3 hands;
        float along;
        float stick;
        int reverses;
        float brake, force;
    };
    // A hand position 60 degrees out (past the 1-radian largest angle) or straight down.
    const float out = std::sin(1.0472f) * 3.0f, down = 10.0f - std::cos(1.0472f) * 3.0f;
    // Movement against swingDir reverses the vine once. Below the anchor a held stick then adds
    // force at 50 a second and a free one brakes at 16 a second, 0.267 in a frame. Past the
    // largest angle the brake applies even with the stick held, and no force is added.
    const Case cases[] = {
        {"moving back, stick held", {0.0f, 7.0f, 0.0f}, -1.0f, 1.0f, 1, 0.0f, 50.0f * kDt},
        {"moving back, stick free", {0.0f, 7.0f, 0.0f}, -1.0f, 0.0f, 1, 16.0f * kDt, 0.0f},
        {"moving on, past the largest angle", {out, down, 0.0f}, 1.0f, 0.0f, 0, 16.0f * kDt, 0.0f},
        {"moving back past the largest angle, stick held", {out, down, 0.0f}, -1.0f, 1.0f, 1, 16.0f * kDt, 0.0f},
    };
    for (const Case& c : cases) {
        Hang();
        swing_.bottomedOut = true;
        vine_.swingDir = SWING_POSITIVE;
        vine_.hands = c.hands;
        vine_.reverses = 0;
        vine_.brake = vine_.currentForceMag = 0.0f;
        Stick(c.stick);
        Frame();
        // The first frame only brings the player to the hands. The velocity set here is what the
        // second frame compares with swingDir, and the counters are zeroed again so that they hold
        // that frame alone.
        frame_.vel = {c.along, 0.0f, 0.0f};
        vine_.reverses = 0;
        vine_.brake = vine_.currentForceMag = 0.0f;
        Frame();
        EXPECT_EQ(vine_.reverses, c.reverses) << c.what;
        EXPECT_NEAR(vine_.brake, c.brake, 1e-5f) << c.what;
        EXPECT_NEAR(vine_.currentForceMag, c.force, 1e-5f) << c.what;
    }
}

TEST_F(zVYRNHumanPlayerVineSwingTest, EachStrokeTheStickGivesTheSwingSoundsTheSwingWhereThePlayerHangs) {
    SoundDisc disc;
    disc.WriteProject("project VINEs\ngroup Vine\nevent Vine/swish 3d ms=100\n");
    SoundTestStart({"VINEs.fdp"});
    const int32_t path[] = {1, 0};
    vine_.soundSwing.Init("VINEs.fdp", path, false);
    struct Case {
        const char* what;
        SwingDirection dir;
        xVec3 hands;
        float along, stick;
        bool heard;
    };
    const float out = std::sin(1.0472f) * 3.0f, down = 10.0f - std::cos(1.0472f) * 3.0f;
    // The sound goes with a stroke the stick really gives: starting a still vine or driving a
    // reversal. Past the largest angle the vine is only braked, so a held stick stays silent
    // there.
    const Case cases[] = {
        {"a still vine pushed", SWING_NONE, {0.0f, 7.0f, 0.0f}, 0.0f, 0.9f, true},
        {"a still vine, the stick short of a push", SWING_NONE, {0.0f, 7.0f, 0.0f}, 0.0f, 0.8f, false},
        {"turning with the stick held", SWING_POSITIVE, {0.0f, 7.0f, 0.0f}, -1.0f, 1.0f, true},
        {"turning with the stick free", SWING_POSITIVE, {0.0f, 7.0f, 0.0f}, -1.0f, 0.0f, false},
        {"turning past the largest angle", SWING_POSITIVE, {out, down, 0.0f}, -1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        Hang();
        swing_.bottomedOut = true;
        vine_.hands = c.hands;
        Stick(0.0f);
        Frame();
        // Silences whatever the settling frame may have started, so IsPlaying answers for the next
        // frame alone.
        vine_.soundSwing.Stop(true);
        vine_.swingDir = c.dir;
        frame_.vel = {c.along, 0.0f, 0.0f};
        Stick(c.stick);
        Frame();
        EXPECT_EQ(vine_.soundSwing.IsPlaying(), c.heard) << c.what;
    }
    // The last case left the player at about 8.5 in height, so a vector still at zero could not
    // pass the comparison below.
    FMOD_VECTOR at{};
    vine_.PlaySwingSound(&p_);
    ASSERT_NE(vine_.soundSwing.event, nullptr);
    ASSERT_EQ(vine_.soundSwing.event->get3DAttributes(&at, nullptr), FMOD_OK);
    EXPECT_FLOAT_EQ(at.y, frame_.mat.pos.y) << "heard where the player hangs";
    vine_.soundSwing.Stop(true);
    SoundTestStop();
}

TEST_F(zVYRNHumanPlayerVineSwingTest, JumpReleasesAPersonOnlySwingingAwayFromTheAnchorAndTheCompanionAlways) {
    zPlayerInputAI companion;
    struct Case {
        const char* what;
        float handsX;
        bool ai;
        bool releases;
    };
    // With the swing positive, hands at x = 2 are on the side it is heading for and hands at -2
    // are not. The same -2 is used for the person and the companion, so only the kind of input
    // differs.
    const Case cases[] = {
        {"a person on the far side of the swing", 2.0f, false, true},
        {"a person swinging toward the anchor's side", -2.0f, false, false},
        {"the companion toward the anchor's side", -2.0f, true, true},
    };
    for (const Case& c : cases) {
        p_.playerInput = c.ai ? static_cast<zPlayerInput*>(&companion) : &human_;
        Hang();
        swing_.bottomedOut = true;
        vine_.swingDir = SWING_POSITIVE;
        vine_.hands = {c.handsX, 7.0f, 0.0f};
        Frame();
        // Both inputs are cleared because a press from an earlier case would otherwise still be
        // held in the frame that must not release.
        human_.ClearButtons();
        companion.ClearButtons();
        Frame();
        EXPECT_STREQ(Playing(), "VineSwing_HoldOn") << c.what << ": no release without jump";
        (c.ai ? static_cast<zPlayerInputAI&>(companion) : human_).SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
        Frame();
        EXPECT_STREQ(Playing(), c.releases ? "VineSwing_Off" : "VineSwing_HoldOn") << c.what;
    }
    // The companion input is local to this test, so the player must not keep pointing at it.
    p_.playerInput = &human_;
}

TEST_F(zVYRNHumanPlayerVineSwingTest, ALandingThreeBelowTakesTheRiseAndFallOfTheParabola) {
    Hang();
    swing_.bottomedOut = true;
    vine_.hands = {2.0f, 7.0f, 0.0f};
    vine_.landing = {5.0f, 4.0f, 0.0f};
    // Set so that the release can be seen to clear it.
    vine_.rope.deadWeight = true;
    globals.update_dt = kDt;
    Frame();
    // The jump is reckoned from this point: 3 across, from 2 to 5, and 3 down, from 7 to 4. The
    // model's matrix is therefore placed at the hands by the test.
    xModelMat(&model_)->pos = {2.0f, 7.0f, 0.0f};
    // Ground support would end the jump in a landing, so it is cleared to let the flight run its
    // full time.
    p_.zPlayerFlags &= ~(kPlayerFlagGroundSupport | kPlayerFlagWalkable);
    PressJump();
    Frame();
    ASSERT_STREQ(Playing(), "VineSwing_Off");
    // The apex is 7 + 1 = 8, so the rise covers 1 and the fall 4, each taking sqrt(2h / 24.5).
    // Together they last 0.857 s, which gives launch speeds of 7 upwards and 3 / 0.857 = 3.5
    // across.
    const float rise = std::sqrt(2.0f / 24.5f), fall = std::sqrt(8.0f / 24.5f);
    EXPECT_NEAR(rise, 0.286f, 0.001f);
    EXPECT_NEAR(fall, 0.571f, 0.001f);
    EXPECT_NEAR(swing_.airTime, rise + fall, 1e-5f);
    EXPECT_NEAR(swing_.path.initVel.y, 24.5f * rise, 1e-4f);
    EXPECT_NEAR(swing_.path.initVel.x, 3.0f / (rise + fall), 1e-4f);
    EXPECT_NEAR(swing_.path.minTime, rise - 0.05f, 1e-5f);
    EXPECT_FALSE(vine_.rope.deadWeight);
    EXPECT_FALSE(swing_.noSpecificLanding);

    // One frame along the jump at release, then frame by frame up to the apex 1 above the hands.
    float highest = 0.0f;
    human_.ClearButtons();
    while (swing_.timePassed < swing_.airTime && std::string(Playing()) == "VineSwing_Off") {
        Frame();
        highest = std::max(highest, frame_.mat.pos.y);
    }
    EXPECT_NEAR(highest, 8.0f, 0.01f);
    // The last step is the one that passes the jump's end.
    EXPECT_LT(swing_.timePassed - swing_.airTime, kDt);
    const xVec3 end = swing_.path.PositionAt(swing_.timePassed);
    EXPECT_NEAR(frame_.mat.pos.x, end.x, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.y, end.y, 1e-4f);
    // The flight ends on a whole frame, up to one step past the landing point. The tolerances are
    // that step: 3.5 a second across, and just over the final falling speed of 14 downwards.
    EXPECT_NEAR(frame_.mat.pos.x, 5.0f, 3.5f * kDt);
    EXPECT_NEAR(frame_.mat.pos.y, 4.0f, 24.5f * 0.6f * kDt);
    Frame();
    EXPECT_STREQ(Playing(), "FallIdle01") << "no ground by the end of the jump";
    EXPECT_EQ(CurrentID(), zCommonActionID::Fall);
}

TEST_F(zVYRNHumanPlayerVineSwingTest, GroundUnderTheFeetEndsTheJumpInALanding) {
    Hang();
    swing_.bottomedOut = true;
    vine_.hands = {2.0f, 7.0f, 0.0f};
    vine_.landing = {5.0f, 4.0f, 0.0f};
    Frame();
    p_.zPlayerFlags &= ~(kPlayerFlagGroundSupport | kPlayerFlagWalkable);
    PressJump();
    Frame();
    human_.ClearButtons();
    Frame();
    EXPECT_STREQ(Playing(), "VineSwing_Off");
    // Two frames in, the jump would still be rising, since climbing even 1 unit takes 0.286 s. The
    // downward velocity is set by hand so that the support counts as ground being landed on.
    frame_.vel = {0.0f, -1.0f, 0.0f};
    p_.zPlayerFlags |= kPlayerFlagGroundSupport;
    Frame();
    EXPECT_STREQ(Playing(), "LandIdle01");
    EXPECT_EQ(CurrentID(), zCommonActionID::Land);
}

TEST_F(zVYRNHumanPlayerVineSwingTest, AReleaseWithoutALandingPointGoesStraightToTheLanding) {
    Hang();
    swing_.bottomedOut = true;
    vine_.hands = {2.0f, 7.0f, 0.0f};
    vine_.hasLanding = false;
    // Brings the player to the hands first, so the fallback target is measured from a height of 7:
    // 7 - 1 = 6, and 0 - 1 = -1 in z.
    Frame();
    p_.zPlayerFlags &= ~(kPlayerFlagGroundSupport | kPlayerFlagWalkable);
    PressJump();
    Frame();
    ASSERT_STREQ(Playing(), "VineSwing_Off");
    EXPECT_TRUE(swing_.noSpecificLanding);
    EXPECT_FLOAT_EQ(swing_.target.y, 6.0f) << "a unit down";
    EXPECT_FLOAT_EQ(swing_.target.z, -1.0f) << "and a unit behind";
    // The ground flags are still clear, so it is noSpecificLanding and not ground contact that
    // leads to the landing here.
    Frame();
    EXPECT_STREQ(Playing(), "LandIdle01");
    // Ending lets go of the vine.
    EXPECT_EQ(p_.vine, nullptr);
    EXPECT_EQ(vine_.releases, 1);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(swing_.vine, &vine_) << "kept until the next begin";
}

TEST_F(zVYRNHumanPlayerVineSwingTest, JumpingOntoAnotherVineRestartsAndTurnsBeforeTheGrab) {
    Hang();
    swing_.bottomedOut = true;
    vine_.hands = {2.0f, 7.0f, 0.0f};
    Frame();
    PressJump();
    Frame();
    human_.ClearButtons();
    ASSERT_STREQ(Playing(), "VineSwing_Off");

    SwingVineDouble next;
    next.playerDest = frame_.mat.pos; // already at its start point
    // The player is still up near the first vine's hands, so the start point counts as reached by
    // x and z, whatever the height.
    next.playerDest.y = 0.0f;
    next.startDirection = {1.0f, 0.0f, 0.0f}; // a quarter turn from the facing +z
    Hold(next);
    Frame();
    EXPECT_STREQ(Playing(), "VineSwing_JumpToAttach");
    EXPECT_EQ(swing_.vine, &next);
    EXPECT_TRUE(swing_.restarting);
    EXPECT_EQ(next.starts, 1);
    EXPECT_FLOAT_EQ(next.currentForceMag, 100.0f);
    EXPECT_EQ(next.startPositionAsks, 1);
    // One frame turns 4 / 60 = 0.067 radians of the 1.571 needed, so the attach has to wait about
    // 24 frames although there is no distance to walk. The loop below allows 30.
    EXPECT_FALSE(next.playerFinishedAttached) << "still turning at 4 radians a second";
    // A quarter turn takes 0.39 s.
    for (int i = 0; i < 30 && !next.playerFinishedAttached; ++i) Frame();
    EXPECT_TRUE(next.playerFinishedAttached);
    // Ends the swing while the second vine still exists, because ending it calls back into the
    // vine, which is local to this test.
    Enter(&idle_, "Idle01");
}

TEST_F(zVYRNHumanPlayerVineSwingTest, LosingTheVineFallsFromAnyVineState) {
    Hang();
    // Only the action's own pointer is cleared while the player's vine field stays set, so the
    // fall must depend on the action's pointer. As bottomedOut is not set, the first frame goes to
    // the slide and the second to the fall.
    swing_.vine = nullptr;
    // By way of the slide down, which the vine's states all leave for the fall.
    Frame();
    EXPECT_STREQ(Playing(), "VineSwing_ClimbDown");
    Frame();
    EXPECT_STREQ(Playing(), "FallIdle01");
    EXPECT_EQ(CurrentID(), zCommonActionID::Fall);
}

} // namespace
