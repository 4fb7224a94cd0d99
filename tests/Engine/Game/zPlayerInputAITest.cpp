// The companion AI's virtual pad.
#include "Engine/Game/zPlayerInputAI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zPlayerInputNS;

// Drives a zPlayerInputAI directly, without a controller script, and checks what game code reads
// back from it. A frame is ClearButtons, which carries the current buttons into oldButtons,
// followed by SetButtons with the new ones; edges come from comparing the two, so that order
// matters. Sticks are set by index and read back as offset, angle and magnitude. The last test
// covers the answers for hardware the AI lacks and the state after Reset.
constexpr float kAIPi = 3.14159265f;

TEST(zPlayerInputAITest, AJumpPressIsAnEdgeOfOneFrameThatEveryActionOnTheSameButtonShares) {
    zPlayerInputAI ai;
    ai.ClearButtons();
    ai.SetButtons(GAMEACTION_JUMP, true);
    // Every action whose default row is A alone or holds A.
    for (Action a : {GAMEACTION_JUMP, GAMEACTION_NAVIGATION, MENUACTION_ACTIVATE, GAMEACTION_ACCEPT,
                     GAMEACTION_BIPLANE_SHOOT_PRIMARY, GAMEACTION_KV_BOOST, GAMEACTION_TK_MIZZET_A, DEBUGACTION_RSTICK,
                     MISCACTION_SELECT}) {
        EXPECT_TRUE(ai.Pressed(a, false, true)) << a;
        EXPECT_TRUE(ai.Released(a, false, true)) << a; // the AI reports the press edge for both
        EXPECT_TRUE(ai.On(a, false, true)) << a;
    }
    for (Action a : {GAMEACTION_CONTEXT, GAMEACTION_PAUSE, MENUACTION_CANCEL, GAMEACTION_ACTIVITY})
        EXPECT_FALSE(ai.On(a, false, true)) << a;

    // The next frame, the same press again: held, not pressed.
    ai.ClearButtons();
    // ClearButtons has moved the first press into oldButtons, so A (0x1000) is now set in both
    // words and gives no edge.
    ai.SetButtons(GAMEACTION_JUMP, true);
    EXPECT_FALSE(ai.Pressed(GAMEACTION_JUMP, false, true));
    EXPECT_FALSE(ai.Pressed(GAMEACTION_NAVIGATION, false, true));
    EXPECT_TRUE(ai.On(GAMEACTION_JUMP, false, true));

    // Let go: no release edge.
    ai.ClearButtons();
    // Released follows the press edge, so going from A held to nothing reports nothing. Code that
    // waits for a release gets its answer on the press frame.
    EXPECT_FALSE(ai.Released(GAMEACTION_JUMP, false, true));
    EXPECT_FALSE(ai.On(GAMEACTION_JUMP, false, true));
}

TEST(zPlayerInputAITest, SetButtonsReplacesAndTakesRawMasks) {
    zPlayerInputAI ai;
    ai.SetButtons(GAMEACTION_CONTEXT, true); // default row: B (0x2000)
    EXPECT_EQ(ai.buttons, 0x2000);
    // With false the first argument is taken as button bits, not looked up as an action. The
    // result is 0x5000 rather than 0x7000: the earlier B is replaced, not added to.
    ai.SetButtons(static_cast<Action>(0x1000 | 0x4000), false); // A and C as a mask
    EXPECT_EQ(ai.buttons, 0x5000);
    EXPECT_TRUE(ai.On(GAMEACTION_ACTIVITY, false, true)); // default row: C
    EXPECT_FALSE(ai.On(GAMEACTION_CONTEXT, false, true));
    EXPECT_TRUE(ai.On(static_cast<Action>(0x4000), false, false));
}

TEST(zPlayerInputAITest, TheLastEightActionsHaveNoDefaultRowAndNeverFire) {
    zPlayerInputAI ai;
    ai.ClearButtons();
    ai.SetButtons(static_cast<Action>(0x3FFFF), false); // every button, UNUSED included
    for (int a = MISCACTION_START; a <= MISCACTION_ALL; ++a) {
        EXPECT_FALSE(ai.Pressed(static_cast<Action>(a), false, true)) << a;
        EXPECT_FALSE(ai.On(static_cast<Action>(a), false, true)) << a;
    }
    // A press of one of them presses nothing.
    ai.ClearButtons();
    // With true the action is looked up, and a missing row yields an empty mask.
    ai.SetButtons(MISCACTION_ALL, true);
    EXPECT_EQ(ai.buttons, 0);
}

// The expected angle is atan2(x, y), x first, with negative results moved up by a full turn: (-1,
// 0) gives -pi/2, reported as 3pi/2.
TEST(zPlayerInputAITest, StickAnglesRunFromPlusYTowardsPlusXInZeroToTwoPi) {
    struct StickCase {
        xVec2 stick;
        float angle, mag;
    };
    const StickCase cases[] = {
        {{1.0f, 0.0f}, kAIPi / 2.0f, 1.0f},
        {{0.0f, -1.0f}, kAIPi, 1.0f},
        {{0.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, 0.5f}, 0.0f, 0.5f},
        {{-1.0f, 0.0f}, 3.0f * kAIPi / 2.0f, 1.0f},
        {{0.6f, 0.8f}, std::atan2(0.6f, 0.8f), 1.0f},
    };
    for (const StickCase& c : cases) {
        zPlayerInputAI ai;
        ai.SetAnalog(1, c.stick);
        EXPECT_NEAR(ai.GetStickAng(1, PADTYPE_GAME), c.angle, 1e-6f) << c.stick.x << " " << c.stick.y;
        EXPECT_NEAR(ai.GetStickMag(1, PADTYPE_GAME), c.mag, 1e-6f);
        EXPECT_EQ(ai.GetStickOffset(1, PADTYPE_GAME).x, c.stick.x);
        EXPECT_EQ(ai.GetStickOffset(0, PADTYPE_GAME).x, 0.0f);
        // Even a full deflection gives no direction, so code that steers the AI has to read the
        // offset or the angle.
        EXPECT_EQ(ai.StickOn(1, PADTYPE_GAME), INPUT_DIR_NONE);
    }
}

TEST(zPlayerInputAITest, ReportsNoPortNoMotionAndRestsAfterReset) {
    zPlayerInputAI ai;
    EXPECT_EQ(ai.GetPlayerInputPort(), 0x7FC00000u);
    EXPECT_EQ(ai.GetOwnerType(), 1);
    EXPECT_EQ(ai.GetPadType(), PADTYPE_GAME);
    EXPECT_EQ(ai.GetPadLayout(), 0);
    EXPECT_FALSE(ai.IsPadDisabled());
    EXPECT_EQ(ai.GetWMPCalibration(), -1.0f);
    EXPECT_FALSE(ai.IsWiiMotionPlusConnected());
    EXPECT_FALSE(ai.IsWiiClassicControllerConnected());
    const xMat3x3 m = ai.GetWMPOrientation();
    EXPECT_EQ(m.right.x, 1.0f);
    EXPECT_EQ(m.up.y, 1.0f);
    EXPECT_EQ(m.at.z, 1.0f);
    EXPECT_EQ(m.right.y, 0.0f);
    unsigned int stability = 7;
    ai.GetSwing2D(Zozu::ePad_Primary, stability);
    EXPECT_EQ(stability, 0u);
    // GetIR leaves the status as the caller set it, as TapHold does below, so the caller must
    // initialise it.
    IRStatus status = IR_WARNING;
    const xVec2 p = ai.GetIR(status, PADTYPE_GAME);
    EXPECT_EQ(status, IR_WARNING);
    EXPECT_EQ(p.x, 0.0f);
    TapHoldStatus tap = TapHold_Hold;
    EXPECT_FALSE(ai.TapHold(tap, GAMEACTION_JUMP));
    EXPECT_EQ(tap, TapHold_Hold);
    EXPECT_EQ(ai.Analog(GAMEACTION_JUMP), 0.0f);
    EXPECT_EQ(ai.FlyCheat(), 0u);

    ai.SetAnalog(0, {0.3f, 0.4f});
    ai.SetButtons(GAMEACTION_JUMP, true);
    // Carries the jump into oldButtons, so Reset has a button history to wipe as well as a
    // deflected stick.
    ai.ClearButtons();
    ai.Reset();
    EXPECT_EQ(ai.buttons, 0);
    EXPECT_EQ(ai.oldButtons, 0);
    EXPECT_EQ(ai.GetStickMag(0, PADTYPE_GAME), 0.0f);
}

} // namespace
