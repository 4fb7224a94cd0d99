#include "Engine/Game/zCameraTweak.h"

#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kTweakTestPi = 3.14159265f;

class zCameraTweakTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zCameraTweakGlobal_Init();
    }
    // A tweak of the owner and priority over the time: pitch 10 degrees, distance 2, pivot 0.5,
    // field of view 20 degrees, no preferred direction.
    static void Add(uint64_t owner, float priority, float time, float pitch = 10.0f) {
        zCameraTweakGlobal_Add(owner, priority, time, pitch, 2.0f, 0.5f, 20.0f, 0.0f, 180.0f, 0.0f, 90.0f, 0.0f);
    }
};

TEST_F(zCameraTweakTest, TheStartIsEmptyWithNeutralValuesInEffect) {
    EXPECT_EQ(sCamTweakCount, 0);
    EXPECT_EQ(sCamTweakLerp, 0.0f);
    EXPECT_EQ(sCamTweakTime, 0.1f);
    EXPECT_EQ(sCamTweakPitchCur, 0.0f);
    EXPECT_EQ(sCamTweakDistMultCur, 0.0f);
    EXPECT_NEAR(sCamTweakDirYawRangeCur, kTweakTestPi, 1e-6f);
    EXPECT_NEAR(sCamTweakDirPitchRangeCur, kTweakTestPi / 2.0f, 1e-6f);
}

TEST_F(zCameraTweakTest, AnEntryStoresRadiansAndTheYawTurnedHalfRound) {
    zCameraTweakGlobal_Add(0x1, 3.0f, 0.5f, 30.0f, 1.5f, 0.25f, 45.0f, 90.0f, 60.0f, -20.0f, 40.0f, 0.7f);
    ASSERT_EQ(sCamTweakCount, 1);
    const zCamTweak& t = sCamTweakList[0];
    EXPECT_EQ(t.owner, 0x1u);
    EXPECT_EQ(t.priority, 3.0f);
    EXPECT_EQ(t.time, 0.5f);
    EXPECT_NEAR(t.pitch, kTweakTestPi / 6.0f, 1e-6f);
    EXPECT_EQ(t.distMult, 1.5f);
    EXPECT_EQ(t.pivotHeight, 0.25f);
    EXPECT_NEAR(t.FOV, kTweakTestPi / 4.0f, 1e-6f);
    EXPECT_NEAR(t.dirYaw, -kTweakTestPi / 2.0f, 1e-6f); // 90 degrees stored as pi/2 - pi
    EXPECT_NEAR(t.dirYawRange, kTweakTestPi / 3.0f, 1e-6f);
    EXPECT_NEAR(t.dirPitch, -kTweakTestPi / 9.0f, 1e-6f);
    EXPECT_NEAR(t.dirPitchRange, 2.0f * kTweakTestPi / 9.0f, 1e-6f);
    EXPECT_EQ(t.rigidity, 0.7f);
}

TEST_F(zCameraTweakTest, ABlendTimeIsAtLeastAThousandthOfASecond) {
    const float times[][2] = {{0.0f, 0.001f}, {-2.0f, 0.001f}, {std::numeric_limits<float>::quiet_NaN(), 0.001f}, {0.0005f, 0.001f}, {0.25f, 0.25f}};
    uint64_t owner = 1;
    for (const auto& t : times) {
        zCameraTweakGlobal_Init();
        Add(owner, 1.0f, t[0]);
        EXPECT_EQ(sCamTweakList[0].time, t[1]) << t[0];
        EXPECT_EQ(sCamTweakTime, t[1]) << t[0];
        ++owner;
    }
}

TEST_F(zCameraTweakTest, ANewTopBlendsInByDtOverTimePerFrame) {
    Add(0x1, 1.0f, 0.5f, 10.0f);
    EXPECT_EQ(sCamTweakLerp, 1.0f);
    EXPECT_EQ(sCamTweakTime, 0.5f);
    zCameraTweakGlobal_Update(0.125f);
    EXPECT_FLOAT_EQ(sCamTweakLerp, 0.75f);
    // A quarter of the way from neutral to 10 degrees; the distance at once.
    EXPECT_NEAR(sCamTweakPitchCur, 0.25f * 10.0f * kTweakTestPi / 180.0f, 1e-6f);
    EXPECT_EQ(sCamTweakDistMultCur, 2.0f);
    EXPECT_NEAR(sCamTweakPivotHeightCur, 0.125f, 1e-6f);
    for (int i = 0; i < 4; ++i) zCameraTweakGlobal_Update(0.125f);
    EXPECT_EQ(sCamTweakLerp, 0.0f); // not below 0
    EXPECT_NEAR(sCamTweakPitchCur, 10.0f * kTweakTestPi / 180.0f, 1e-6f);
}

TEST_F(zCameraTweakTest, ANewcomerGoesAboveEntriesOfEqualPriority) {
    Add(0x1, 5.0f, 0.5f, 10.0f);
    zCameraTweakGlobal_Update(1.0f);
    Add(0x2, 5.0f, 0.25f, 20.0f);
    ASSERT_EQ(sCamTweakCount, 2);
    EXPECT_EQ(sCamTweakList[0].owner, 0x2u);
    EXPECT_EQ(sCamTweakLerp, 1.0f);
    EXPECT_EQ(sCamTweakTime, 0.25f);
    zCameraTweakGlobal_Update(1.0f);
    // Removing the top blends back to the first over the removed one's time.
    EXPECT_TRUE(zCameraTweakGlobal_Remove(0x2));
    EXPECT_EQ(sCamTweakTime, 0.25f);
    EXPECT_EQ(sCamTweakLerp, 1.0f);
    EXPECT_NEAR(sCamTweakPitch[0], 10.0f * kTweakTestPi / 180.0f, 1e-6f);
    EXPECT_NEAR(sCamTweakPitch[1], 20.0f * kTweakTestPi / 180.0f, 1e-6f);
}

TEST_F(zCameraTweakTest, ATweakUnderTheTopStartsNoBlendUntilTheTopGoes) {
    Add(0x9, 9.0f, 0.5f, 30.0f);
    zCameraTweakGlobal_Update(1.0f);
    Add(0x1, 1.0f, 2.0f, 10.0f);
    EXPECT_EQ(sCamTweakList[1].owner, 0x1u);
    EXPECT_EQ(sCamTweakLerp, 0.0f);
    EXPECT_NEAR(sCamTweakPitch[0], 30.0f * kTweakTestPi / 180.0f, 1e-6f);
    EXPECT_TRUE(zCameraTweakGlobal_Remove(0x9));
    EXPECT_NEAR(sCamTweakPitch[0], 10.0f * kTweakTestPi / 180.0f, 1e-6f);
    EXPECT_EQ(sCamTweakTime, 0.5f);
}

TEST_F(zCameraTweakTest, RemovingTheOnlyTweakBlendsBackToNeutral) {
    Add(0x1, 1.0f, 0.5f, 10.0f);
    zCameraTweakGlobal_Update(0.25f); // halfway in
    EXPECT_TRUE(zCameraTweakGlobal_Remove(0x1));
    EXPECT_EQ(sCamTweakCount, 0);
    EXPECT_EQ(sCamTweakPitch[0], 0.0f);
    // The blend back starts from the value in effect: half of 10 degrees.
    EXPECT_NEAR(sCamTweakPitch[1], 5.0f * kTweakTestPi / 180.0f, 1e-6f);
    EXPECT_NEAR(sCamTweakDirYawRange[0], kTweakTestPi, 1e-6f);
    zCameraTweakGlobal_Update(0.5f);
    EXPECT_EQ(sCamTweakPitchCur, 0.0f);
    EXPECT_EQ(sCamTweakDistMultCur, 0.0f);
}

TEST_F(zCameraTweakTest, TheSameOwnerTwiceAndAnOwnerWithoutEntryChangeNothing) {
    Add(0x1, 1.0f, 0.5f);
    Add(0x1, 7.0f, 0.5f);
    EXPECT_EQ(sCamTweakCount, 1);
    EXPECT_EQ(sCamTweakList[0].priority, 1.0f);
    EXPECT_FALSE(zCameraTweakGlobal_Remove(0x2));
    EXPECT_EQ(sCamTweakCount, 1);
}

TEST_F(zCameraTweakTest, ANinthTweakIsRefusedWithAMessage) {
    for (uint64_t owner = 1; owner <= 8; ++owner) Add(owner, static_cast<float>(owner), 0.5f);
    Add(0x99, 100.0f, 0.5f);
    EXPECT_EQ(sCamTweakCount, 8);
    EXPECT_EQ(sCamTweakList[0].owner, 8u);
    EXPECT_EQ(Captured(), "Camera tweak 0x0000000000000099: the stack already holds 8 tweaks; refused\n");
}

TEST_F(zCameraTweakTest, APreferredYawBlendsTheShortWayRound) {
    // Yaws 350 and 10 degrees (stored less half a turn), both with a preference.
    zCameraTweakGlobal_Add(0x1, 1.0f, 0.001f, 0.0f, 0.0f, 0.0f, 0.0f, 350.0f, 30.0f, 0.0f, 90.0f, 0.0f);
    zCameraTweakGlobal_Update(1.0f);
    zCameraTweakGlobal_Add(0x2, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 30.0f, 0.0f, 90.0f, 0.0f);
    zCameraTweakGlobal_Update(0.5f);
    // Halfway between 170 and -170 degrees the short way is 180 degrees.
    EXPECT_NEAR(sCamTweakDirYawCur, kTweakTestPi, 1e-4f);
}

TEST_F(zCameraTweakTest, ABlendFromNoPreferenceHandsOverThePreferredYawNotAMix) {
    // Halfway from neutral (no preference) to a yaw of 270 degrees (stored 90), a new top arrives:
    // its blend starts from the preferred 90 degrees, not from a mix with neutral's 0.
    zCameraTweakGlobal_Add(0x1, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 270.0f, 30.0f, 0.0f, 90.0f, 0.0f);
    zCameraTweakGlobal_Update(0.5f);
    zCameraTweakGlobal_Add(0x2, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(sCamTweakDirYaw[1], kTweakTestPi / 2.0f, 1e-6f);
    // A preference handed to no preference keeps its yaw in the origin.
    zCameraTweakGlobal_Update(1.0f);
    zCameraTweakGlobal_Add(0x3, 3.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 45.0f, 180.0f, 0.0f, 90.0f, 0.0f);
    zCameraTweakGlobal_Update(0.5f);
    EXPECT_TRUE(zCameraTweakGlobal_Remove(0x3));
    EXPECT_NEAR(sCamTweakDirYaw[1], kTweakTestPi, 1e-6f); // the second tweak's 0 degrees, stored as pi
}

} // namespace
