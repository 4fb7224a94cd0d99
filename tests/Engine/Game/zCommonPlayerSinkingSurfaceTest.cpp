// Wading through a sinking surface: the control slows the character with its depth, sinks it above
// the level and lifts it in a jump; the action enters while the player is linked, takes the level
// where a surface without one is entered, jumps only where the surface allows, falls back, drowns,
// and lets the idle take over once the character is out of the surface's triggers. A surface whose
// stated drowning depth is not above 0 is refused.
#include "Engine/Game/zCommonPlayerSinkingSurface.h"
#include "Engine/Game/zSinkingSurface.h"
#include "zSlopeTestSupport.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <cmath>
#include <string>

namespace {

// Puts a player in a sinking surface and checks both halves of wading: SinkingSurfaceControl,
// which sets velocity and turning, and the action, which picks the animation states as frames
// pass. The two share the player's link to the surface and the action's isMoving, isFalling and
// jumpTimer. Some tests link the player and let Frame find the way in, while others use Enter and
// Play to start in a chosen state. The last test checks the surface's own set-up without any
// wading.
constexpr float kSinkDt = 0.1f;

class zCommonPlayerSinkingSurfaceTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        sinking_.AddStandardTransitionsFrom(table_, "Idle01");
        record_.base.baseFlags = 1;
        surface_.asset = &record_;
        surface_.Alive = true;
        surface_.canJump = true;
        surface_.hasSurfaceLevelSet = true;
        surface_.triggers = triggers_;
        surface_.triggerCount = 1;
        surface_.surfaceSpeed = 3.0f;
        surface_.submergedSpeed = 1.0f;
        surface_.sinkingSpeed = 0.5f;
        surface_.jumpSpeed = 4.0f;
        surface_.jumpTimerMax = 0.3f;
        surface_.SetDeathDepth(1, 2.0f);
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    }
    void TearDown() override {
        // The surface belongs to this class and is destroyed before the player in the base, so the
        // link must not outlive the test.
        p_.sinkingSurface = nullptr;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &sinking_); }
    // Sets the state directly from its start, bypassing the transitions, so a test can begin in
    // the middle of a wade.
    void Play(const char* state) { xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), 0.0f); }
    /// The player linked and wading in the state (a wade already current goes on: ending it would
    /// unlink the surface).
    void Enter(const char* state) {
        p_.sinkingSurface = &surface_;
        if (M().currentAction != &sinking_) M().SetCurrentAction(&sinking_);
        Play(state);
    }

    zCommonPlayerSinkingSurface sinking_;
    Zozu::zSinkingSurfaceAsset record_{};
    SlopeBoxTrigger box_{{0, 0, 0}, {20, 20, 20}};
    xEnt* triggers_[1] = {&box_};
    zSinkingSurface surface_;
};

TEST_F(zCommonPlayerSinkingSurfaceTest, TheWadingSpeedFallsFromTheSurfaceSpeedToTheSubmergedOneADeathDepthDown) {
    struct Case {
        const char* what;
        bool byCharacter;
        // Height is the character's y, so with the level at 0 a negative height is a depth.
        float height, speed;
        bool noSlopeGravity;
        float vy; ///< with no floor under the feet
    };
    // Level 0, speeds 3 at the level and 1 submerged; a stated depth of 2, or the capsule's 1.8.
    const Case cases[] = {
        {"above the level: surface speed, sinking", false, 0.5f, 3.0f, true, -0.5f},
        {"at the level", false, 0.0f, 3.0f, true, -0.5f},
        {"half the stated depth down", false, -1.0f, 2.0f, false, 7.0f},
        {"a full stated depth down", false, -2.0f, 1.0f, false, 7.0f},
        {"half the character's height down", true, -0.9f, 2.0f, false, 7.0f},
    };
    Enter("Sinking_Idle01");
    // Without floor support the surface may pull the character down. With the flag set, the
    // vertical speed would stay as it was.
    p_.zPlayerFlags &= ~kPlayerFlagGroundSupport;
    for (const Case& c : cases) {
        surface_.deathUseCharHeight = c.byCharacter;
        frame_.mat.pos = {0.0f, c.height, 0.0f};
        // The 7 is a marker value: cases above or at the level must replace it with the sinking
        // speed, -0.5, and deeper ones must leave it.
        frame_.vel = {0.0f, 7.0f, 0.0f};
        p_.SinkingSurfaceControl(1.0f, {0.0f, 0.0f, 1.0f}, kSinkDt);
        // The speed runs linearly from 3 at the level to 1 at the full depth: 1 down out of 2
        // gives 3 - 2 * 0.5 = 2, and 0.9 down out of the capsule's 1.8 gives 2 as well. Above the
        // level it stays at 3.
        EXPECT_FLOAT_EQ(frame_.vel.z, c.speed) << c.what;
        EXPECT_EQ(frame_.vel.x, 0.0f) << c.what;
        EXPECT_EQ((p_.zPlayerFlags & kPlayerFlagNoSlopeGravity) != 0, c.noSlopeGravity) << c.what;
        EXPECT_FLOAT_EQ(frame_.vel.y, c.vy) << c.what;
    }
    // On the floor nothing sinks.
    p_.zPlayerFlags |= kPlayerFlagGroundSupport;
    // Same height as the first case, which sank at -0.5, so only the floor flag accounts for the
    // difference.
    frame_.mat.pos = {0.0f, 0.5f, 0.0f};
    frame_.vel.y = 7.0f;
    p_.SinkingSurfaceControl(1.0f, {0.0f, 0.0f, 1.0f}, kSinkDt);
    EXPECT_EQ(frame_.vel.y, 7.0f);
}

TEST_F(zCommonPlayerSinkingSurfaceTest, TheStickTurnsTheCharacterInsteadOfSidesteppingAndAJumpStateLiftsIt) {
    Enter("Sinking_Idle01");
    frame_.mat.pos = {0.0f, -1.0f, 0.0f};
    frame_.drot.angle = 0.0f;
    p_.SinkingSurfaceControl(0.5f, {1.0f, 0.0f, 0.0f}, kSinkDt); // straight to the right, half pushed
    EXPECT_TRUE(frame_.mode & kFrameDrot);
    // The turn is the time step times the turn rate, scaled by the half push. The absolute value
    // leaves the direction of the turn open.
    EXPECT_FLOAT_EQ(std::fabs(frame_.drot.angle), kSinkDt * p_.turnRate * 0.5f);
    // At 1 below the level out of a depth of 2 the wading speed is 2. The half push reduces the
    // turn but not this speed.
    EXPECT_FLOAT_EQ(frame_.vel.x, 2.0f) << "the wading speed along the stick's direction";
    EXPECT_TRUE(sinking_.isMoving);
    p_.SinkingSurfaceControl(0.0f, {0.0f, 0.0f, 0.0f}, kSinkDt);
    EXPECT_FALSE(sinking_.isMoving);

    Play("Sinking_JumpCycle01");
    // Starting from 0, one control step must both apply the surface's jump speed of 4 and advance
    // the timer by that step, to 0.1.
    sinking_.jumpTimer = 0.0f;
    p_.SinkingSurfaceControl(0.0f, {0.0f, 0.0f, 0.0f}, kSinkDt);
    EXPECT_EQ(frame_.vel.y, 4.0f);
    EXPECT_FLOAT_EQ(sinking_.jumpTimer, kSinkDt);
}

TEST_F(zCommonPlayerSinkingSurfaceTest, TheLinkLeadsInAndASurfaceWithoutALevelTakesItWhereTheCharacterEnters) {
    surface_.hasSurfaceLevelSet = false;
    // The -5 is a stale level that entering must overwrite with the character's own height, 0.25.
    // Since level and height then agree, the character does not count as falling.
    surface_.surfaceYValue = -5.0f;
    frame_.mat.pos = {0.0f, 0.25f, 0.0f};
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Idle01") << "not linked";
    p_.sinkingSurface = &surface_;
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_Idle01");
    EXPECT_EQ(surface_.surfaceYValue, 0.25f);
    EXPECT_FALSE(sinking_.isFalling);
}

TEST_F(zCommonPlayerSinkingSurfaceTest, EnteringFromAboveALevelSetFallsAtOnceAndLandsAtTheLevel) {
    surface_.surfaceYValue = 0.0f;
    frame_.mat.pos = {0.0f, 0.5f, 0.0f};
    p_.sinkingSurface = &surface_;
    // Entering and falling take two frames: the first enters the idle wade and only raises
    // isFalling, and the second acts on it and plays the fall.
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_Idle01");
    EXPECT_TRUE(sinking_.isFalling);
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_Fall01");
    // Reaching the level exactly is enough to land, which also clears the falling flag and the
    // jump timer for the next jump.
    frame_.mat.pos.y = 0.0f;
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_JumpLand01");
    EXPECT_FALSE(sinking_.isFalling);
    EXPECT_EQ(sinking_.jumpTimer, 0.0f);
}

TEST_F(zCommonPlayerSinkingSurfaceTest, AJumpNeedsASurfaceThatAllowsItThenFallsOnceItsTimeIsUpAboveTheLevel) {
    // The refusing surface comes first, so the wade is still current on the second pass and Enter
    // only restarts the idle state.
    for (bool canJump : {false, true}) {
        surface_.canJump = canJump;
        Enter("Sinking_Idle01");
        sinking_.isFalling = false;
        HoldNavigation(true);
        Frame(kSinkDt);
        // The input is held for one frame only, so it does not run on into the next pass or the
        // checks after the loop.
        HoldNavigation(false);
        EXPECT_STREQ(Playing(), canJump ? "Sinking_JumpIn01" : "Sinking_Idle01") << canJump;
    }
    Play("Sinking_JumpCycle01");
    frame_.mat.pos.y = 1.0f;
    // The surface allows 0.3 of jump time. At 0.2 the cycle goes on, and at 0.35 the time is up
    // with the character at 1, above the level, so it falls.
    sinking_.jumpTimer = 0.2f;
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_JumpCycle01") << "still rising";
    sinking_.jumpTimer = 0.35f;
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_Fall01");
    EXPECT_TRUE(sinking_.isFalling);
}

TEST_F(zCommonPlayerSinkingSurfaceTest, ADeadWaderDrownsAndLeavingTheTriggersEndsTheWadeUnlinked) {
    Enter("Sinking_Walk01");
    sinking_.isMoving = true;
    zVYRNPlayer::playerHP = 0.0f;
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Sinking_Drown01");

    // Health is static and shared, so it is restored here, both to continue with a living wader
    // and to leave no zero behind.
    zVYRNPlayer::playerHP = zVYRNPlayer::MAXplayerHP;
    Enter("Sinking_Idle01");
    // Clears what the drowning part left set, so that the wade rests in its idle state when the
    // trigger check comes.
    sinking_.isMoving = sinking_.isFalling = false;
    Frame(kSinkDt);
    EXPECT_EQ(M().currentAction, &sinking_) << "inside its trigger";
    // The trigger box is centred on the origin with a size of 20, so z = 30 lies outside it.
    frame_.mat.pos = {0.0f, 0.0f, 30.0f};
    // Set by hand so that the last check proves that leaving clears it.
    p_.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    Frame(kSinkDt);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(p_.sinkingSurface, nullptr);
    EXPECT_EQ(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity, 0u);
}

TEST_F(zCommonPlayerSinkingSurfaceTest, AStatedDrowningDepthOfZeroOrLessIsRefusedAtSetUp) {
    struct Case {
        uint8_t deathType;
        float depth;
        bool accepted;
    };
    // Type 0 takes the depth from the character and accepts even -3. Type 1 uses the stated depth,
    // which must be above 0.
    const Case cases[] = {{0, 0.0f, true}, {0, -3.0f, true}, {1, 2.0f, true}, {1, 0.0f, false}, {1, -1.0f, false}};
    for (const Case& c : cases) {
        // A refusal switches the surface off, so it is turned on again before each case.
        surface_.Alive = true;
        Host::GetHarness().ClearCaptured();
        EXPECT_EQ(surface_.SetDeathDepth(c.deathType, c.depth), c.accepted) << int(c.deathType) << " " << c.depth;
        EXPECT_EQ(surface_.Alive, c.accepted) << "a refused surface stays off";
        EXPECT_EQ(Captured().find("death depth") != std::string::npos, !c.accepted);
        if (c.accepted) {
            // The scale is the depth over which the speed falls: the character's 1.8 for type 0,
            // whatever depth was stated, and the stated 2 for type 1.
            EXPECT_FLOAT_EQ(surface_.DepthScale(&p_), c.deathType == 0 ? 1.8f : c.depth);
        }
    }
}

} // namespace
