// The HUD radar: ring sizes by distance, the edge arrows' turn, place and size, and the flash.
#include "Engine/Game/zHudVyrnRadar.h"

#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zUIImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zHudVyrnRadarTest {

using namespace zHudVyrnNS;

constexpr float kRadarPi = 3.14159265f;

// The size falls linearly with distance: 20200 is halfway between 400 and 40000, so it gives 120,
// halfway between 160 and 80. Past 40000 the size is clamped, so 90000 still gives 80.
TEST(HudRadar, PlaneRingsShrinkFrom160At400To80From40000) {
    EXPECT_FLOAT_EQ(RadarPlayerRingSize(400.0f), 160.0f);
    EXPECT_FLOAT_EQ(RadarPlayerRingSize(20200.0f), 120.0f);
    EXPECT_FLOAT_EQ(RadarPlayerRingSize(40000.0f), 80.0f);
    EXPECT_FLOAT_EQ(RadarPlayerRingSize(90000.0f), 80.0f);
}

TEST(HudRadar, ObjectRingsShrinkFrom132At400To44From40000) {
    EXPECT_FLOAT_EQ(RadarObjectRingSize(400.0f), 132.0f);
    EXPECT_FLOAT_EQ(RadarObjectRingSize(40000.0f), 44.0f);
}

struct TurnCase {
    float x, y, turn;
};

// Turns are in radians and compared as raw values. Towards +y the result must be a full turn, 2
// pi, and not 0, although both look the same on screen.
TEST(HudRadar, ArrowsTurnToPointAtThePlane) {
    const TurnCase cases[] = {{1.0f, 0.0f, 3.0f * kRadarPi / 2.0f}, {-1.0f, 0.0f, kRadarPi / 2.0f}, {0.0f, 1.0f, 2.0f * kRadarPi}, {0.0f, -1.0f, kRadarPi}};
    for (const TurnCase& c : cases) EXPECT_NEAR(RadarArrowRotation(c.x, c.y), c.turn, 1e-5f) << c.x << "," << c.y;
}

// The first 50000 take 15 off the size. At that rate 190000 would give 18, so the 40 expected
// there is the floor.
TEST(HudRadar, ArrowSizeFallsWithDistanceBetween40And75) {
    EXPECT_EQ(RadarArrowSize(0.0f), 75.0f);
    EXPECT_EQ(RadarArrowSize(50000.0f), 60.0f);
    EXPECT_EQ(RadarArrowSize(190000.0f), 40.0f);
}

// The plane is 50000 away, where an arrow measures 60, and the scale multiplier of 2 makes that
// 120. With y at 0 the arrow moves from the centre along x only.
TEST(HudRadar, AnArrowForAPlaneStraightRightSitsAtTheEdgeTurnedThreeQuarters) {
    zHudVyrn hud;
    hud.scaleMultiplier = 2;
    zUIImage arrow;
    const xVec2 center{0.0f, 0.0f};
    const xVec3 pos{3.0f, 0.0f, -50000.0f};
    hud.CalcArrowScreenPos(&arrow, &center, &pos);
    EXPECT_NEAR(arrow.GetRotation(), 3.0f * kRadarPi / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(arrow.GetX(), 256.0f);
    EXPECT_FLOAT_EQ(arrow.GetY(), 0.0f);
    EXPECT_FLOAT_EQ(arrow.GetWidth(), 120.0f);
    EXPECT_FLOAT_EQ(arrow.GetHeight(), 120.0f);
}

// With x and y both on the centre there is no direction to point in, so position and rotation must
// keep their old values.
TEST(HudRadar, ADirectionOfNoLengthLeavesTheArrowAlone) {
    zHudVyrn hud;
    zUIImage arrow;
    arrow.SetX(5.0f);
    const xVec2 center{0.0f, 0.0f};
    const xVec3 pos{0.0f, 0.0f, -100.0f};
    hud.CalcArrowScreenPos(&arrow, &center, &pos);
    EXPECT_EQ(arrow.GetX(), 5.0f);
    EXPECT_EQ(arrow.GetRotation(), 0.0f);
}

TEST(HudRadar, AFlashPulsesRedForTwoSecondsThenTurnsWhiteAndStops) {
    float timer = 0.0f;
    xColor color{0x10, 0x20, 0x30, 0x80};
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    bool sawRed = false;
    // The step moves the timer on itself and makes it negative when the flash ends. The frame
    // limit turns a flash that never ends into a failed check instead of a hang.
    while (timer >= 0.0f && frames < 1000) {
        color = RadarFlashStep(timer, color, dt);
        sawRed = sawRed || (color.r == 0xFF && color.g < 0x20);
        ++frames;
    }
    EXPECT_TRUE(sawRed);
    EXPECT_NEAR(static_cast<float>(frames - 1) * dt, kRadarFlashSeconds, 2.0f * dt);
    EXPECT_EQ(color.r, 0xFF);
    EXPECT_EQ(color.g, 0xFF);
    EXPECT_EQ(color.b, 0xFF);
    EXPECT_EQ(color.a, 0x80);
    // A step with a negative timer is idle: it returns the colour it was given and leaves the
    // timer at -1.
    const xColor idle = RadarFlashStep(timer, color, dt);
    EXPECT_EQ(timer, -1.0f);
    EXPECT_EQ(idle.g, 0xFF);
}

// A time step of 0 samples the colour at a chosen moment: 0.125 s is the middle of a pulse, where
// green is gone.
TEST(HudRadar, APulseIsWhiteAtItsEndsAndRedInItsMiddle) {
    float timer = 0.125f;
    EXPECT_EQ(RadarFlashStep(timer, {0, 0, 0, 0xFF}, 0.0f).g, 0);
    timer = 0.0f;
    EXPECT_EQ(RadarFlashStep(timer, {0, 0, 0, 0xFF}, 0.0f).g, 255);
}

struct RingCase {
    float z;
    bool visible;
    bool shown;
    float side;
    uint8_t alpha;
};

// Sides are the ring size times the scale of 2: 160 gives 320 at 400, and 80 gives 160 at 40000. A
// plane that is not visible keeps its ring at alpha 0x40. At 399 the ring, set visible beforehand,
// must be switched off.
TEST(HudRadar, APlaneStraightAheadGetsARingSizedByDistanceAndNoneTooClose) {
    const RingCase cases[] = {{400.0f, true, true, 320.0f, 0xFF}, {40000.0f, false, true, 160.0f, 0x40}, {399.0f, true, false, 0.0f, 0}};
    for (const RingCase& c : cases) {
        zUIImage ring;
        ring.visible = true;
        BiplaneTargetTypePosition e{};
        e.pos = {0.0f, 0.0f, c.z};
        e.visible = c.visible;
        RadarShowPlaneRing(&ring, e, 2.0f, 2.0f, false);
        EXPECT_EQ(ring.visible, c.shown) << c.z;
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(ring.GetWidth(), c.side) << c.z;
        EXPECT_FLOAT_EQ(ring.GetHeight(), c.side) << c.z;
        EXPECT_EQ(ring.GetColor().a, c.alpha) << c.z;
    }
}

TEST(HudRadar, CleanUpWithoutInitLeavesNothingBehind) {
    zHudVyrn hud;
    hud.RadarCleanUp();
    EXPECT_FALSE(hud.radarInitialized);
    for (const RadarData& rd : hud.radarData) {
        EXPECT_EQ(rd.flashArrow, nullptr);
        EXPECT_EQ(rd.radarArrows.images, nullptr);
    }
}

} // namespace zHudVyrnRadarTest
