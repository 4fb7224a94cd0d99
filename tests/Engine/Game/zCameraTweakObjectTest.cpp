/*
 * Sends run, stop, enable, disable and debug-reset events to camera tweak objects loaded from text
 * records, and checks the global tweak stack they push to. An entry carries the object's id as its
 * owner, which ties the entry to the object that pushed it. The stack outlives a test, so the
 * fixture empties it before loading the records.
 */
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zEntEvent.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>

namespace {

constexpr uint64_t kTweak = 0x30;
constexpr uint64_t kDisabledTweak = 0x31;

// Priority 5 over half a second: pitch 10, distance 2, pivot 0.5, field of view 20, yaw 90 with a
// range of 60, pitch 0 without preference, rigidity 0.25.
TestRecord Tweak(uint64_t id, int flags = 1) {
    // The record gives yaw 90 and pitch 0 first and their ranges 60 and 90 after, whereas
    // zCameraTweakGlobal_Add takes each range right behind its angle.
    return {id, "Camera_Tweak", flags, "s32 5\n  f32 0.5 10 2 0.5 20 90 0 60 90 0.25", "pad 4", {}, ""};
}

class zCameraTweakObjectTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        zCameraTweakGlobal_Init();
        ASSERT_TRUE(LoadRecords({Tweak(kTweak), Tweak(kDisabledTweak, 0)}));
        tweak = Find<zCameraTweak>(kTweak);
        ASSERT_NE(tweak, nullptr);
    }
    zCameraTweak* tweak = nullptr;
};

TEST_F(zCameraTweakObjectTest, RunPushesTheRecordsValuesOnceAndStopTakesThemOff) {
    zEntEvent(tweak, kEventRun, nullptr);
    zEntEvent(tweak, kEventRun, nullptr);
    ASSERT_EQ(sCamTweakCount, 1);
    const zCamTweak& t = sCamTweakList[0];
    EXPECT_EQ(t.owner, kTweak);
    EXPECT_EQ(t.priority, 5.0f);
    EXPECT_EQ(t.time, 0.5f);
    EXPECT_EQ(t.distMult, 2.0f);
    EXPECT_EQ(t.pivotHeight, 0.5f);
    // Yaw is stored in radians less half a turn: 90 degrees becomes pi/2 - pi = -pi/2.
    EXPECT_NEAR(t.dirYaw, -1.5707963f, 1e-6f);
    EXPECT_EQ(t.rigidity, 0.25f);
    zEntEvent(tweak, kEventStop, nullptr);
    EXPECT_EQ(sCamTweakCount, 0);
}

TEST_F(zCameraTweakObjectTest, ADisabledTweakIgnoresRunStopAndTheDebugReset) {
    zCameraTweak* off = Find<zCameraTweak>(kDisabledTweak);
    ASSERT_NE(off, nullptr);
    zEntEvent(off, kEventRun, nullptr);
    EXPECT_EQ(sCamTweakCount, 0);
    // Disabling keeps an entry already on the stack, and Stop no longer takes it off.
    zEntEvent(tweak, kEventRun, nullptr);
    zEntEvent(tweak, kEventDisable, nullptr);
    zEntEvent(tweak, kEventStop, nullptr);
    zEntEvent(tweak, kEventDebugReset, nullptr);
    EXPECT_EQ(sCamTweakCount, 1);
    zEntEvent(tweak, kEventEnable, nullptr);
    zEntEvent(tweak, kEventStop, nullptr);
    EXPECT_EQ(sCamTweakCount, 0);
}

TEST_F(zCameraTweakObjectTest, TheDebugResetPushesAgainOnlyWhatItTookOff) {
    zEntEvent(tweak, kEventDebugReset, nullptr);
    EXPECT_EQ(sCamTweakCount, 0);
    zEntEvent(tweak, kEventRun, nullptr);
    // Brings the blend from 1 down to 0.5, so that the 1 found after the reset can only come from
    // a fresh push.
    zCameraTweakGlobal_Update(0.25f);
    zEntEvent(tweak, kEventDebugReset, nullptr);
    ASSERT_EQ(sCamTweakCount, 1);
    EXPECT_EQ(sCamTweakList[0].owner, kTweak);
    EXPECT_EQ(sCamTweakLerp, 1.0f); // the blend in starts again
}

} // namespace
