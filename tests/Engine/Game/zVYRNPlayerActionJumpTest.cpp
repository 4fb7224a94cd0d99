// The game-level jump and AI jump, driven frame by frame: the take-off needs the jump chosen as the
// navigation context action and firm, plain ground; the curve, its apex, a ceiling that mirrors the
// rise onto the fall, the landing after the apex and the speed handed to the physics; the AI jump's
// flight to its point.
#include "zVYRNPlayerActionTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

using zVYRNPlayerActionJumpTest = VYRNActionTest;

// The jump's height above its start t seconds after take-off.
float Curve(float t) { return 10.838709831f * t - 13.985432624f * t * t; }

// This frame time puts the curve's landmarks on whole frames: the apex at 10.8387 / (2 * 13.9854)
// = 0.3875 s is frame 31, and the return to the starting height at 0.775 s is frame 62.
constexpr float kJumpFrame = 0.0125f;

// Each row after the first changes a single condition, so a refusal points to its cause. Friction
// 0.99 is refused like 0.5, which puts the threshold somewhere above 0.99.
TEST_F(zVYRNPlayerActionJumpTest, TheJumpStartsOnlyWhenChosenAsNavigationFromFirmPlainGround) {
    struct Case {
        const char* what;
        bool pressed;
        float friction;
        bool sticky;
        uint32_t controlOff;
        bool jumps;
    };
    const Case cases[] = {
        {"navigation pressed on plain ground", true, 1.0f, false, 0, true},
        {"nothing pressed", false, 1.0f, false, 0, false},
        {"pressed on sticky ground", true, 1.0f, true, 0, false},
        {"pressed on ground of friction 0.5", true, 0.5f, false, 0, false},
        {"pressed on ground of friction 0.99", true, 0.99f, false, 0, false},
        {"pressed with the controls off", true, 1.0f, false, 1, false},
    };
    for (const Case& c : cases) {
        // Manager and pad start afresh, or a jump begun or a button held in the row before would
        // decide this one.
        M().Reset();
        human_.Reset();
        if (c.pressed) human_.SetButtons(zPlayerInputNS::GAMEACTION_NAVIGATION, true);
        Ground(c.friction, c.sticky);
        p_.controlOff = c.controlOff;
        Frame(1.0f / 60.0f);
        EXPECT_STREQ(Playing(), c.jumps ? "JumpCycleIdle01" : "Idle01") << c.what;
        EXPECT_EQ(M().GetCurrentActionID(), c.jumps ? 0x05u : 0x00u) << c.what;
    }
}

TEST_F(zVYRNPlayerActionJumpTest, TheJumpFollowsItsCurveToTheApexAndBackAndLandsWithItsLastSpeed) {
    HoldNavigation(true);
    Frame(kJumpFrame);
    ASSERT_STREQ(Playing(), "JumpCycleIdle01");
    // With no ground bits the character cannot land, which lets the curve run on past its apex
    // down to the starting height.
    ground_ = 0;
    struct Case {
        int frame;
        float t, height; ///< above the start
    };
    const Case cases[] = {
        {8, 0.1f, 0.94401666f}, {16, 0.2f, 1.60832466f}, {31, 0.3875f, 2.1f}, {40, 0.5f, 1.92299676f}, {62, 0.775f, 0.0f},
    };
    int done = 0;
    for (const Case& c : cases) {
        // The count carries over between rows: the second row runs 8 more frames to reach 16. The
        // take-off frame adds nothing to the clock, as 8 further frames give 0.1 s.
        for (; done < c.frame; ++done) Frame(kJumpFrame);
        EXPECT_NEAR(jump_.time, c.t, 1e-5f) << c.frame;
        EXPECT_NEAR(Curve(c.t), c.height, 1e-5f) << c.frame;
        EXPECT_NEAR(frame_.mat.pos.y - 1.0f, c.height, 1e-4f) << c.frame;
        EXPECT_EQ(frame_.vel.y, 0.0f) << "gravity stays off along the curve";
        EXPECT_STREQ(Playing(), "JumpCycleIdle01") << c.frame;
    }
    // The speed of the last frame on the curve is what the physics goes on with once the jump ends.
    const float lastSpeed = (Curve(0.775f) - Curve(0.7625f)) / kJumpFrame;
    // The last frame's mean speed is 10.8387 - 13.9854 * (0.7625 + 0.775) = -10.66, while the
    // curve's slope at 0.775 s is -10.84. The tolerance of 0.01 tells the two apart.
    EXPECT_NEAR(jump_.hackPrevYVel, lastSpeed, 1e-2f);
    // Back on walkable ground after the apex: the landing, coming down, with gravity back on.
    ground_ = kGroundBits;
    Frame(kJumpFrame);
    EXPECT_STREQ(Playing(), "LandIdle01");
    EXPECT_EQ(M().GetCurrentActionID(), 0x07u);
    EXPECT_LT(frame_.vel.y, -5.0f);
    EXPECT_EQ(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity, 0u);
}

// The ground is not taken away after take-off here. Thirty frames reach 0.375 s, short of the apex
// at 0.3875 s, and the jump has to hold; three more reach 0.4125 s, by which time the same ground
// has to land it.
TEST_F(zVYRNPlayerActionJumpTest, WalkableGroundDuringTheRiseDoesNotEndTheJump) {
    HoldNavigation(true);
    Frame(kJumpFrame);
    ASSERT_STREQ(Playing(), "JumpCycleIdle01");
    HoldNavigation(false);
    for (int i = 1; i <= 30; ++i) {
        Frame(kJumpFrame);
        ASSERT_STREQ(Playing(), "JumpCycleIdle01") << "0.0125 s frame " << i;
        EXPECT_EQ(p_.fallingTime, 0.0f);
    }
    Frame(kJumpFrame);
    Frame(kJumpFrame);
    Frame(kJumpFrame);
    EXPECT_STREQ(Playing(), "LandIdle01");
}

TEST_F(zVYRNPlayerActionJumpTest, AfterTheApexWalkableGroundLandsWhileOtherGroundOrTheAnimationsEndFalls) {
    struct Case {
        const char* what;
        uint32_t ground, listenerFlags;
        int frames; ///< 0.0125 s frames from 0.5 s after take-off to the switch
        const char* state;
        uint32_t action;
    };
    const Case cases[] = {
        {"walkable ground", kGroundBits, 0, 1, "LandIdle01", 0x07},
        {"ground too steep to walk", kPlayerFlagGroundSupport | kPlayerFlagFloorReady, 0, 1, "FallIdle01", 0x06},
        {"walkable ground the contact listener vetoes", kGroundBits, 0x2000, 1, "FallIdle01", 0x06},
        {"no ground until the one-second animation ends", 0, 0, 40, "FallIdle01", 0x06},
    };
    for (const Case& c : cases) {
        M().Reset();
        human_.Reset();
        human_.SetButtons(zPlayerInputNS::GAMEACTION_NAVIGATION, true);
        ground_ = kGroundBits;
        Frame(kJumpFrame);
        ASSERT_STREQ(Playing(), "JumpCycleIdle01") << c.what;
        ground_ = 0;
        // Forty frames are 0.5 s, past the apex at 0.3875 s, so from here on the row's ground
        // decides.
        for (int i = 0; i < 40; ++i) Frame(kJumpFrame);
        ground_ = c.ground;
        p_.zPlayerFlags |= c.listenerFlags;
        // Runs all but the last of the row's frames, none when frames is 1. In the last row 39
        // frames bring the clock to 0.9875 s with the jump still current, though the curve passed
        // its starting height at 0.775 s; the fortieth reaches 1 s and the fall.
        for (int i = 1; i < c.frames; ++i) Frame(kJumpFrame);
        EXPECT_EQ(M().GetCurrentActionID(), 0x05u) << c.what;
        Frame(kJumpFrame);
        EXPECT_STREQ(Playing(), c.state) << c.what;
        EXPECT_EQ(M().GetCurrentActionID(), c.action) << c.what;
        p_.zPlayerFlags &= ~c.listenerFlags;
    }
}

TEST_F(zVYRNPlayerActionJumpTest, ARiseStoppedByACeilingGoesOnAlongTheFallingHalf) {
    HoldNavigation(true);
    Frame(kJumpFrame);
    ground_ = 0;
    // A ceiling 1.4 above the start: the rise is stopped there from 0.175 s on, and the frame at
    // 0.2 s finds the curve more than 0.1 above the player.
    ceiling_ = 1.0f + 1.4f;
    // Frame 15 puts the clock at 0.1875 s, where the curve is at 1.541, 0.14 above the ceiling's
    // 1.4. One frame earlier, at 0.175 s, the gap was 0.068, still within 0.1.
    for (int i = 1; i <= 15; ++i) Frame(kJumpFrame);
    EXPECT_NEAR(jump_.time, 0.1875f, 1e-5f);
    Frame(kJumpFrame);
    // Mirrored about the apex, 0.2 s becomes 0.775 - 0.2 = 0.575 s, at the same height of 1.608 on
    // the way down; one frame more makes 0.5875 s.
    EXPECT_NEAR(jump_.time, 0.575f + kJumpFrame, 1e-5f);
    for (int i = 0; i < 9; ++i) Frame(kJumpFrame);
    EXPECT_NEAR(jump_.time, 0.7f, 1e-5f);
    // By 0.7 s the character is on the original curve again, not on one lowered by the height lost
    // at the ceiling.
    EXPECT_NEAR(frame_.mat.pos.y - 1.0f, Curve(0.7f), 1e-4f);
    EXPECT_NEAR(Curve(0.7f), 0.73423489f, 1e-5f);
}

TEST_F(zVYRNPlayerActionJumpTest, ThePlayerOffersTheJumpOrWhenFaintedPoppingTheBalloonsAndTheAIOffersItsOwn) {
    zPlayerInputAI ai;
    struct Case {
        const char* what;
        bool aiDriven, fainted;
        int winner; ///< the navigation context action chosen; -1 none
    };
    const Case cases[] = {
        {"a person's player", false, false, Zozu::eContextActionID_Jump},
        {"a person's fainted player", false, true, Zozu::eContextActionID_PopBalloons},
        {"the AI's player", true, false, Zozu::eContextActionID_Jump},
        {"the AI's fainted player", true, true, Zozu::eContextActionID_PopBalloons},
    };
    for (const Case& c : cases) {
        zPlayerInputAI& pad = c.aiDriven ? ai : static_cast<zPlayerInputAI&>(human_);
        pad.Reset();
        pad.SetButtons(zPlayerInputNS::GAMEACTION_NAVIGATION, true);
        p_.playerInput = &pad;
        M().currentAction = c.fainted ? M().actionList[zVYRNActionID::Fainted] : &idle_;
        zVyrnContextActionManager& ctx = M().contextManager;
        ctx.CollectionBegin();
        jump_.ContextCheckForNavigation();
        // The pool is counted after each offer to show who made it: jump_ stays silent for an AI
        // pad and aiJump_ for a person's, so there is one entry either way.
        EXPECT_EQ(ctx.actionPoolTotal, c.aiDriven ? 0 : 1) << c.what;
        aiJump_.ContextCheckForNavigation();
        EXPECT_EQ(ctx.actionPoolTotal, 1) << c.what;
        ctx.CollectionEnd(&p_);
        EXPECT_TRUE(ctx.IsNavigation(static_cast<uint8_t>(c.winner))) << c.what;
        EXPECT_EQ(ctx.actionPool[0].volumeType, eContextVolume_None) << c.what;
    }
    // The AI pad is local to this test, so the player must not keep its address.
    p_.playerInput = &human_;
}

TEST_F(zVYRNPlayerActionJumpTest, TheAIJumpFacesItsPointUnlessItLiesStraightAboveOrBelow) {
    scene_.gravity = -20.0f;
    struct Case {
        xVec3 dest;
        xVec3 facing;
    };
    const Case cases[] = {
        {{3.0f, 1.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, 6.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, // straight above: the facing it had
        {{0.0f, -3.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        aiJump_.facing = {-1.0f, 0.0f, 0.0f};
        aiJump_.dest = c.dest;
        frame_.vel = {1.0f, 2.0f, 3.0f};
        aiJump_.Begin();
        // From the start at x 0, z 0 the point (3, 1, 4) is 5 away on the level, which gives (0.6,
        // 0, 0.8). With no level distance there is no direction to take, and the facing set before
        // Begin stays.
        EXPECT_NEAR(aiJump_.facing.x, c.facing.x, 1e-6f);
        EXPECT_EQ(aiJump_.facing.y, 0.0f);
        EXPECT_NEAR(aiJump_.facing.z, c.facing.z, 1e-6f);
        EXPECT_EQ(frame_.vel.length2(), 0.0f);
        EXPECT_NE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity, 0u);
        EXPECT_FALSE(aiJump_.startFalling);
        EXPECT_NEAR(aiJump_.path.gravity, 30.0f, 1e-5f) << "1.5 times the scene's";
        aiJump_.End();
        EXPECT_EQ(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity, 0u);
    }
}

TEST_F(zVYRNPlayerActionJumpTest, TheAIJumpFliesOverItsApexOntoItsPointAndLandsThere) {
    scene_.gravity = -20.0f;
    zPlayerInputAI ai;
    p_.playerInput = &ai;
    aiJump_.dest = {3.0f, 1.0f, 4.0f};
    frame_.rot.axis = {0.0f, 1.0f, 0.0f}; // the body turns about the vertical
    ai.SetButtons(zPlayerInputNS::GAMEACTION_NAVIGATION, true);
    Frame(1.0f / 60.0f);
    ASSERT_STREQ(Playing(), "AIJumpStart01");
    ground_ = 0;
    float highest = frame_.mat.pos.y;
    int frames = 0;
    // Under gravity 30 a rise of 2.1 takes sqrt(4.2 / 30) = 0.374 s and the whole flight to a
    // point at the same height 0.748 s, about 45 frames. The limit of 120 ends the loop if the
    // clock should stand still.
    while (aiJump_.time < aiJump_.path.maxTime && frames++ < 120) {
        Frame(1.0f / 60.0f);
        highest = std::max(highest, frame_.mat.pos.y);
        if (aiJump_.time > 0.4f) {
            EXPECT_STREQ(Playing(), "AIJumpFall01");
        }
    }
    EXPECT_NEAR(highest, 1.0f + 2.1f, 0.01f);
    // The level speed is 5 / 0.748 = 6.7 a second, or 0.11 a frame, so the tolerance leaves room
    // for stopping up to a frame off the point.
    EXPECT_NEAR(frame_.mat.pos.x, 3.0f, 0.15f);
    EXPECT_NEAR(frame_.mat.pos.z, 4.0f, 0.15f);
    EXPECT_GE(xVec3Dot(frame_.mat.at, xVec3{0.6f, 0.0f, 0.8f}), 0.95f) << "turned toward the point";
    ground_ = kGroundBits;
    Frame(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "AIJumpLand01");
    const xVec3 landed = frame_.mat.pos;
    Frame(1.0f / 60.0f);
    EXPECT_EQ(frame_.mat.pos.x, landed.x) << "the landing stands still";
    EXPECT_EQ(frame_.mat.pos.z, landed.z);
    p_.playerInput = &human_;
}

} // namespace
