/*
 * Checks the offset and roll that a camera shake adds to a view, first on a shake by itself, then
 * through a camera group and through the rumble manager. Start sets the duration, strength, cycle,
 * rotation and optional epicenter; each Update then adds its time step and writes the shaken view
 * into shake.mat, leaving the base matrix it was given alone. The expected values are exact
 * because the fixture puts the random generator back to its unseeded state before each case.
 */
#include "Engine/Core/x/xCamShake.h"

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"
#include "MathTestSupport.h"
#include "TestSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace {

// Before the generator is seeded it draws 0, so each swing's random share is 0.1 (0 - 0.5): a
// magnitude of 1 swings by 0.95.
class xCamShakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The generator's state is global, so a case that ran earlier may have seeded it; without
        // this the swings would depend on the order of the cases.
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        xRandNS::left = 1;
        xRandNS::initf = 0;
    }
    xCamShake shake;
    // Upright at the origin, so shake.mat.pos is the shake's offset itself.
    xMat4x3 base = UprightAt(0.0f, 0.0f, 0.0f);
};

TEST_F(xCamShakeTest, TheSwingFollowsPSinPiPChangesSideEachCycleAndFadesToNothing) {
    shake.Start(2.0f, 1.0f, 0.5f, 0.0f, 0.0f, nullptr, nullptr, false);
    struct Step {
        float dt, side;
    };
    // side = (1 - elapsed / 2) * 0.95 * p sin(pi p), p = the time into the half-second cycle; the
    // sign turns at every cycle.
    const Step steps[] = {
        {0.125f, 0.9375f * 0.95f * 0.25f * 0.70710678f},
        {0.125f, 0.875f * 0.95f * 0.5f},
        {0.25f, 0.0f}, // p = 1: no swing at the cycle's end
        {0.25f, -0.625f * 0.95f * 0.5f},
        {0.5f, 0.375f * 0.95f * 0.5f},
        {0.75f, 0.0f}, // at its duration, faded out
    };
    for (const Step& s : steps) {
        shake.Update(s.dt, base);
        // Still active at exactly its duration, though faded to nothing; it takes the update
        // below, which goes past the end, to switch it off.
        ASSERT_TRUE(shake.isActive);
        EXPECT_NEAR(shake.mat.pos.x, s.side, 1e-6f) << shake.elapsedTime;
        EXPECT_EQ(shake.mat.pos.y, 0.0f);
        EXPECT_EQ(base.pos.x, 0.0f);
    }
    shake.Update(0.125f, base);
    EXPECT_FALSE(shake.isActive);
}

TEST_F(xCamShakeTest, AnEndlessShakeNeverFadesAndAVerticalOneSwingsUp) {
    shake.Start(FLT_MAX, 1.0f, 0.5f, 0.0f, 0.0f, nullptr, nullptr, false);
    // 100.25 seconds are 200 whole cycles and a half: after an even number of cycles the sign is
    // positive, p is 0.5, and no fade factor applies.
    shake.Update(100.25f, base);
    EXPECT_NEAR(shake.mat.pos.x, 0.95f * 0.5f, 1e-4f);
    // Starting again while a shake runs begins from zero time: the fade expected below, 0.875, is
    // that of 0.25 seconds, not 100.5.
    shake.Start(2.0f, 1.0f, 0.5f, 0.0f, 0.0f, nullptr, nullptr, true);
    shake.Update(0.25f, base);
    EXPECT_EQ(shake.mat.pos.x, 0.0f);
    EXPECT_NEAR(shake.mat.pos.y, 0.875f * 0.95f * 0.5f, 1e-6f);
}

TEST_F(xCamShakeTest, TheRollLeansByTheRotationAcrossTheCycle) {
    // A magnitude of zero leaves the roll alone to be seen. It follows p - 0.5, so it leans one
    // way in the first half of a cycle, passes level in the middle and leans the other way in the
    // second half.
    shake.Start(2.0f, 0.0f, 0.5f, 2.0f, 0.0f, nullptr, nullptr, false);
    shake.Update(0.125f, base);
    // roll = 2 * 0.1 * 0.9375 * (2 / pi) * (0.25 - 0.5)
    EXPECT_NEAR(shake.mat.right.y, std::sin(-0.0298416f), 1e-6f);
    EXPECT_NEAR(shake.mat.up.y, std::cos(-0.0298416f), 1e-6f);
}

TEST_F(xCamShakeTest, AroundAnEpicenterTheShakeFadesWithTheSquareOfTheDistanceAndEndsAtTheRadius) {
    const xVec3 epicenter{0.0f, 0.0f, 0.0f};
    struct Case {
        bool hasPlayer;
        xVec3 player;
        float baseZ, scale;
    };
    const Case cases[] = {
        {true, {5.0f, 0.0f, 0.0f}, 0.0f, 0.25f}, // (1 - 5/10)^2
        {true, {12.0f, 0.0f, 0.0f}, 0.0f, 0.0f}, // beyond the radius
        {false, {}, 5.0f, 0.25f},                // without a player, the view's own distance
    };
    for (const Case& c : cases) {
        // In the cases with a player the view stands right on the epicenter, where its own
        // distance would give full strength; a scale of 0.25 or 0 shows that the player's distance
        // is the one used.
        base = UprightAt(0.0f, 0.0f, c.baseZ);
        shake.Start(2.0f, 1.0f, 0.5f, 0.0f, 10.0f, &epicenter, c.hasPlayer ? &c.player : nullptr, false);
        shake.Update(0.25f, base);
        EXPECT_NEAR(shake.mat.pos.x, c.scale * 0.875f * 0.95f * 0.5f, 1e-6f) << c.player.x << " " << c.baseZ;
    }
}

TEST_F(xCamShakeTest, AShakeWithoutDurationOrCycleDoesNotStart) {
    struct Case {
        float duration, cycleMax;
    };
    // NaN fails every ordered comparison, so a guard of the form "x <= 0" would let it through;
    // the check has to demand a value above zero.
    for (const Case c : {Case{0.0f, 0.5f}, Case{-1.0f, 0.5f}, Case{2.0f, 0.0f}, Case{2.0f, -0.5f}, Case{NAN, 0.5f}, Case{2.0f, NAN}}) {
        xCamShake fresh;
        fresh.Start(c.duration, 1.0f, c.cycleMax, 0.0f, 0.0f, nullptr, nullptr, false);
        EXPECT_FALSE(fresh.isActive) << c.duration << " " << c.cycleMax;
    }
}

TEST_F(xCamShakeTest, TheGroupShakesItsViewAfterItsUpdateAndKeepsItsOwnMatrix) {
    xCamGroup group;
    group.create(nullptr);
    group.reset();
    group.shake.Start(2.0f, 1.0f, 0.5f, 0.0f, 0.0f, nullptr, nullptr, false);
    group.update(nullptr, 0.25f);
    EXPECT_NEAR(group.shake.mat.pos.x, 0.875f * 0.95f * 0.5f, 1e-6f);
    // The group's matrix stays unshaken; if the offset went back into it, the next update would
    // start from a displaced view and the shake would pile up.
    EXPECT_EQ(group.mat.pos.x, 0.0f);
    group.destroy();
}

TEST_F(xCamShakeTest, ARumbleEffectWithAShakeStartsItsViewportsShakeAndOneWithoutTimeEndsIt) {
    xCamShake& shake1 = zViewportGetCamera(1)->camGroup.shake;
    // This shake belongs to a global camera and may hold values from earlier cases.
    shake1 = {};
    xRumble::effectAsset values{};
    values.time = 1.5f;
    values.shakeMagnitude = 0.3f;
    values.shakeCycleMax = 0.2f;
    values.shakeRotationalMagnitude = 0.4f;
    xRumble::effect effect;
    effect.pEffectAsset = &values;
    xRumble::Manager& rumble = *xRumble::Manager::Get();
    rumble.Reset();
    EXPECT_TRUE(rumble.Add(1u, 0, &effect));
    EXPECT_TRUE(shake1.isActive);
    EXPECT_EQ(shake1.maxTime, 1.5f);
    EXPECT_EQ(shake1.magnitude, 0.3f);
    EXPECT_EQ(shake1.cycleMax, 0.2f);
    EXPECT_EQ(shake1.rotate_magnitude, 0.4f);
    EXPECT_EQ(shake1.radius, 0.0f);
    EXPECT_EQ(shake1.epicenterP, nullptr);
    EXPECT_EQ(shake1.player, nullptr);
    EXPECT_EQ(shake1.dir.x, 1.0f); // horizontal
    EXPECT_FALSE(zViewportGetCamera(0)->camGroup.shake.isActive);

    xRumble::effectAsset stillValues = values;
    stillValues.shakeMagnitude = 0.0f;
    stillValues.shakeRotationalMagnitude = 0.0f;
    // The time is zero here too, yet the running shake must go on: only an effect that has a shake
    // of its own may end it.
    stillValues.time = 0.0f;
    xRumble::effect still;
    still.pEffectAsset = &stillValues;
    rumble.Add(1u, 1, &still);
    EXPECT_TRUE(shake1.isActive) << "an effect without a shake leaves it alone";
    // The effect points at values, so this changes what the next Add reads: the same shake, now
    // without duration.
    values.time = 0.0f;
    rumble.Add(1u, 2, &effect);
    EXPECT_FALSE(shake1.isActive);
    rumble.Reset();
}

} // namespace
