/*
 * Checks the height rule of the bar between a camera and its subject. As the origin rises or
 * falls, begin_update moves the rail offset the opposite way, so the pivot (origin plus offset)
 * keeps its height until the offset meets an end of the configured band.
 */
#include "Engine/Core/x/xCamSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr xCamSupportLOSBar::config kPlayerCameraBand = {-1.6f, 1.6f, 0.5f, 0.7f, 0.495f, 1.0f};

class xCamSupportLOSBarTest : public testing::Test {
protected:
    // The band is static and shared by all bars, so a case that changes it must put it back.
    void TearDown() override { xCamSupportLOSBar::cfg = kCamLOSBarFramingConfig; }
};

TEST_F(xCamSupportLOSBarTest, ThePivotKeepsItsHeightWhileTheOriginMovesInsideTheRailBand) {
    const struct {
        const char* name;
        xCamSupportLOSBar::config band;
        bool fromReset; ///< else the offset starts at `offset`
        float offset;
        float rise;
        float expected;
    } cases[] = {
        {"reset, origin 2.0 higher: -3.6 held at the bottom", kCamLOSBarFramingConfig, true, 0.0f, 2.0f, -1.6f},
        {"origin 1.0 lower from -1.0: the top of the band", kCamLOSBarFramingConfig, false, -1.0f, -1.0f, 0.0f},
        {"origin 1.0 lower from -1.0 rises no higher", kCamLOSBarFramingConfig, false, -1.0f, -3.0f, 0.0f},
        {"a band to 1.6: 1.0 with a rise of 0.5", kPlayerCameraBand, false, 1.0f, 0.5f, 0.5f},
    };
    // The new offset is the old one less the rise, held inside the band. From -1.0 with a fall of
    // 3.0 it would be 2.0 and is held at 0.0; with the wider band, 1.0 less 0.5 is 0.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xCamSupportLOSBar::cfg = c.band;
        xCamSupportLOSBar bar;
        bar.reset({1.0f, 10.0f, 2.0f}, {1.0f, 12.0f, 11.0f});
        if (c.fromReset) EXPECT_FLOAT_EQ(bar.rail_yoffset, -1.6f);
        else bar.rail_yoffset = c.offset;
        const float before = bar.rail_yoffset;
        bar.begin_update({3.0f, 10.0f + c.rise, 2.0f});
        EXPECT_FLOAT_EQ(bar.rail_yoffset, c.expected);
        EXPECT_FLOAT_EQ(bar.last_rail_yoffset, before);
        EXPECT_FLOAT_EQ(bar.last_origin.y, 10.0f);
        EXPECT_FLOAT_EQ(bar.pivot().y, 10.0f + c.rise + c.expected);
    }
}

TEST_F(xCamSupportLOSBarTest, KeepingTheBarClearNeverMovesIt) {
    xCamSupportLOSBar bar;
    bar.reset({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 9.0f});
    bar.begin_update({0.0f, 0.5f, 0.0f});
    bar.precollide();
    // Placed after precollide, at a spot unrelated to the reset, so any correction by
    // collide_pivot would show.
    bar.stern_loc = {4.0f, 3.0f, -8.0f};
    EXPECT_FALSE(bar.collide_pivot());
    EXPECT_FLOAT_EQ(bar.stern_loc.x, 4.0f);
    EXPECT_FLOAT_EQ(bar.stern_loc.y, 3.0f);
    EXPECT_FLOAT_EQ(bar.stern_loc.z, -8.0f);
    EXPECT_FLOAT_EQ(bar.rail_yoffset, -1.6f);
}

} // namespace
