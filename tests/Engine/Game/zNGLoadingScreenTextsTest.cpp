/*
 * Checks three calculations behind the loading screen's texts with plain values and no renderer:
 * the mode chosen for a scene, the font height in pixels for a number of screen lines, and the
 * rectangle a text gets from an anchor box. Rectangles are centre-based throughout: x and y are
 * the middle, w and h the full size.
 */
#include "Engine/Game/zNGLoadingScreenTexts.h"

#include "Engine/Game/zScene.h"

#include <gtest/gtest.h>

namespace zNGLoadingScreenTextsTest {

TEST(zNGLoadingScreenTextsTest, TheModeFollowsTheSceneAndWhetherTextsCanBeDrawn) {
    struct Case {
        bool texts;
        unsigned int scene;
        int mode;
    };
    // With texts false the result is 0 whatever the scene, and scene 0 gives 0 even with texts
    // true. SKM9 gets the same 1 as JU01, so sharing a prefix with SKM2 does not bring its mode.
    const Case cases[] = {{true, 0, 0},
                          {false, zSceneIdOf("JU01"), 0},
                          {false, zSceneIdOf("SKM1"), 0},
                          {true, zSceneIdOf("SKM2"), 3},
                          {true, zSceneIdOf("SKA0"), 2},
                          {true, zSceneIdOf("AARO"), 2},
                          {true, zSceneIdOf("JU01"), 1},
                          {true, zSceneIdOf("SKM9"), 1}};
    for (const Case& c : cases) EXPECT_EQ(zNGLoadingScreenModeFor(c.texts, c.scene), c.mode) << std::hex << c.scene << " texts " << c.texts;
}

TEST(zNGLoadingScreenTextsTest, OnFourHundredEightyLinesCaptionHintAndControlsAreTwentySevenTwentyFourAndFifteenPixels) {
    // The product is rounded to the nearest whole pixel: 480 * 0.0555 = 26.64 goes up to 27, while
    // 480 * 0.032 = 15.36 goes down to 15.
    EXPECT_EQ(zNGLoadingScreenFontPixels(480, 0.0555f), 27.0f);
    EXPECT_EQ(zNGLoadingScreenFontPixels(480, 0.05f), 24.0f);
    EXPECT_EQ(zNGLoadingScreenFontPixels(480, 0.032f), 15.0f);
}

TEST(zNGLoadingScreenTextsTest, ARelativeOffsetScalesWithItsAnchor) {
    // The hint text below the tips box's centre, then the same with the box twice as large.
    const xFRect offset{0.0f, 0.1f, 0.9f, 0.5f};
    const xFRect box{0.5f, 0.5f, 0.4f, 0.3f}, twice{0.5f, 0.5f, 0.8f, 0.6f};
    const xFRect a = zNGLoadingScreenTextRect(box, offset, true, HOffsetCenter, VOffsetCenter, HOffsetCenter, VOffsetCenter);
    const xFRect b = zNGLoadingScreenTextRect(twice, offset, true, HOffsetCenter, VOffsetCenter, HOffsetCenter, VOffsetCenter);
    // In relative mode the offset is a fraction of the anchor: 0.1 * 0.3 = 0.03 below the centre,
    // and 0.1 * 0.6 = 0.06 for the doubled box. The size scales likewise, 0.9 * 0.4 = 0.36 wide.
    EXPECT_NEAR(a.y - 0.5f, 0.03f, 1e-6f);
    EXPECT_NEAR(b.y - 0.5f, 0.06f, 1e-6f);
    EXPECT_FLOAT_EQ(a.w, 0.36f);
    EXPECT_FLOAT_EQ(b.w, 0.72f);
    EXPECT_FLOAT_EQ(b.h, 2.0f * a.h);
}

TEST(zNGLoadingScreenTextsTest, TheCaptionEndsJustLeftOfTheSpinnersLeftEdge) {
    // Anchored at the spinner's left edge, the text box's right edge lies 0.01 further left.
    const xFRect spinner{0.8f, 0.9f, 0.1f, 0.1f};
    // With relative off, the offset is added unscaled. The spinner's left edge is 0.8 - 0.05 =
    // 0.75, so the text's right edge lands at 0.74 and its centre at 0.49.
    const xFRect r = zNGLoadingScreenTextRect(spinner, {-0.01f, 0.0f, 0.5f, 0.1f}, false, HOffsetLeft, VOffsetCenter, HOffsetRight, VOffsetCenter);
    EXPECT_FLOAT_EQ(r.x + r.w / 2.0f, 0.74f);
    EXPECT_FLOAT_EQ(r.y, 0.9f);
}

} // namespace zNGLoadingScreenTextsTest
