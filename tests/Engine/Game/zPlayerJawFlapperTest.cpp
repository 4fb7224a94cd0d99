/*
 * Checks the jaw movement of a talking or yelling character in its two stages. An update turns a
 * clock shared by all jaws into a rotation amount, and a second call blends the jaw bone towards
 * that amount and carries the bones that hang from it. A jaw has to be initialised and then
 * started before it moves, and after a stop it eases shut over several frames before it switches
 * off.
 */
#include "Engine/Game/zPlayerJawFlapper.h"

#include "Engine/Core/x/xQuat.h"
#include "Source/Engine/Math/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 30 degrees in radians, the widest opening.
constexpr float kOpen30 = 0.523599f;

class zPlayerJawFlapperTest : public ::testing::Test {
protected:
    // The clock is static and would otherwise carry its time from one test into the next.
    void SetUp() override { zPlayerJawFlapper::timeCounter = 0.0f; }

    // A bone with unturned axes, so any change in them afterwards comes from the jaw.
    static Math::Matrix43 BoneAt(float x, float y, float z) {
        Math::Matrix43 m{};
        m.SetLeft(1.0f, 0.0f, 0.0f);
        m.SetUp(0.0f, 1.0f, 0.0f);
        m.SetForward(0.0f, 0.0f, 1.0f);
        m.SetPos(x, y, z);
        return m;
    }
    // The position is stored in the fourth component of the three rows.
    static xVec3 Pos(const Math::Matrix43& m) { return {m.v[0].data.w, m.v[1].data.w, m.v[2].data.w}; }

    zPlayerJawFlapper jaw_;
};

TEST_F(zPlayerJawFlapperTest, TalkingSwingsShutOpenShutOverHalfASecondAndAYellStaysOpenAfterAQuarter) {
    struct Case {
        int type;
        float expected[5]; ///< the rotation of five updates, `step` seconds apart
        float step;
    };
    // The angle is taken from the clock before the step is added, so the first value is 0. Talking
    // at steps of 0.25 then reads the clock at 0, 0.25, 0.5, 0.75 and 1. Yelling at steps of 0.125
    // is half open at 0.125, fully open at 0.25, and stays there.
    const Case cases[] = {
        {zPlayerJawFlapper::JAWBONE_TALK, {0.0f, kOpen30, 0.0f, kOpen30, 0.0f}, 0.25f},
        {zPlayerJawFlapper::JAWBONE_YELL, {0.0f, kOpen30 / 2.0f, kOpen30, kOpen30, kOpen30}, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        zPlayerJawFlapper::timeCounter = 0.0f;
        jaw_.Init(nullptr, 3, 3, c.type, 0);
        EXPECT_EQ(jaw_.pitchMin, 0.0f);
        EXPECT_FLOAT_EQ(jaw_.pitchMax, kOpen30);
        EXPECT_EQ(jaw_.jawRotationPeriod, 0.5f);
        jaw_.Start();
        for (float want : c.expected) {
            jaw_.Update(c.step);
            EXPECT_NEAR(jaw_.rotationAmount, want, 1e-5f);
        }
    }
}

TEST_F(zPlayerJawFlapperTest, NothingStartsBeforeInitAndTwoTalkersAdvanceTheSharedClockTwice) {
    jaw_.Start();
    EXPECT_EQ(jaw_.jawAnimState, zPlayerJawFlapper::JAW_ANIM_OFF);

    zPlayerJawFlapper other;
    jaw_.Init(nullptr, 3, 3, zPlayerJawFlapper::JAWBONE_TALK, 0);
    other.Init(nullptr, 5, 5, zPlayerJawFlapper::JAWBONE_TALK, 0);
    jaw_.Start();
    other.Start();
    // Each of the two updates adds 0.125, so the next one reads 0.25, where the jaw is fully open.
    // With its own step alone the first jaw would be only at 0.125.
    jaw_.Update(0.125f);
    other.Update(0.125f);
    jaw_.Update(0.0f);
    EXPECT_NEAR(jaw_.rotationAmount, kOpen30, 1e-5f);
}

TEST_F(zPlayerJawFlapperTest, TheJawBoneTurnsHalfWayEachFrameAndCarriesTheBonesHangingFromIt) {
    // The jaw, a bone one unit above it that hangs from it, and a third bone outside the range
    // given to the jaw.
    Math::Matrix43 bones[3] = {BoneAt(1.0f, 2.0f, 3.0f), BoneAt(1.0f, 3.0f, 3.0f), BoneAt(9.0f, 9.0f, 9.0f)};
    jaw_.Init(nullptr, 0, 1, zPlayerJawFlapper::JAWBONE_TALK, 3);
    jaw_.Start();
    // The amount is set directly, which leaves the clock out of this test.
    jaw_.rotationAmount = kOpen30;
    jaw_.ApplyBoneModificationAfterAnimatrices(bones);

    // Half of 30 degrees about the jaw's at axis: the hanging bone swings on a unit circle round it.
    const xVec3 jawPos = Pos(bones[0]);
    EXPECT_FLOAT_EQ(jawPos.x, 1.0f);
    EXPECT_FLOAT_EQ(jawPos.y, 2.0f);
    EXPECT_FLOAT_EQ(jawPos.z, 3.0f);
    const xVec3 child = Pos(bones[1]);
    const float dx = child.x - 1.0f, dy = child.y - 2.0f;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0f, 1e-5f);
    EXPECT_NEAR(child.z, 3.0f, 1e-5f);
    // The bone started straight above the jaw at distance 1, so dy is the cosine of the angle it
    // has turned.
    EXPECT_NEAR(std::acos(dy), kOpen30 / 2.0f, 1e-4f);
    // The jaw's own second axis turned by the same angle; a bone past the last one is untouched.
    EXPECT_NEAR(bones[0].v[1].data.y, std::cos(kOpen30 / 2.0f), 1e-5f);
    EXPECT_EQ(Pos(bones[2]).x, 9.0f);
    EXPECT_EQ(bones[2].v[0].data.x, 1.0f);
}

TEST_F(zPlayerJawFlapperTest, AfterStopTheJawEasesShutForFiveFramesFromFullyOpenThenSwitchesOff) {
    jaw_.Init(nullptr, 0, 0, zPlayerJawFlapper::JAWBONE_TALK, 3);
    jaw_.Start();
    // The easing starts from the last rotation applied, so this stands for a jaw that was fully
    // open when it stopped.
    xQuatFromAxisAngleC(&jaw_.prevJawQuat, 0.0f, 0.0f, 1.0f, kOpen30);
    // A time other than zero, so that the reset checked below is visible.
    zPlayerJawFlapper::timeCounter = 0.3f;
    jaw_.Stop();
    jaw_.Update(1.0f / 60.0f);
    EXPECT_EQ(jaw_.rotationAmount, 0.0f);
    EXPECT_EQ(zPlayerJawFlapper::timeCounter, 0.0f);
    // Each frame halves the angle left: 15, 7.5, 3.75 and 1.875 degrees are still farther than the
    // closeness (a half-angle cosine of 0.9999 or less); 0.9375 degrees is within it.
    for (int frame = 1; frame <= 5; ++frame) {
        Math::Matrix43 bone = BoneAt(0.0f, 0.0f, 0.0f);
        // The state is read before the bones are changed, so the fifth pass still sees the blend
        // and switches it off by its own call.
        EXPECT_EQ(jaw_.jawAnimState, zPlayerJawFlapper::JAW_ANIM_BLEND_OFF) << frame;
        jaw_.ApplyBoneModificationAfterAnimatrices(&bone);
    }
    EXPECT_EQ(jaw_.jawAnimState, zPlayerJawFlapper::JAW_ANIM_OFF);
    Math::Matrix43 untouched = BoneAt(0.0f, 1.0f, 0.0f);
    // An up axis of length 2 would not survive being rebuilt from a rotation, so finding it
    // unchanged shows that the bone was left alone.
    untouched.SetUp(0.0f, 2.0f, 0.0f);
    jaw_.ApplyBoneModificationAfterAnimatrices(&untouched);
    EXPECT_EQ(untouched.v[1].data.y, 2.0f);
}

} // namespace
