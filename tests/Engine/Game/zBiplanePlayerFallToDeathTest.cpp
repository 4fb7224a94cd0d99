// The biplane's crash: out of hit points it leaves flight for the crash state of its model, spirals
// for three seconds (less when its curve ends or after a "Kill"), explodes, and is reset once four
// seconds have passed; without a curve it explodes at once. Its table is filled by its own actions.
#include "Engine/Game/zBiplanePlayerFallToDeath.h"
#include "Engine/Core/x/xRumbleManager.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BiplaneCurve.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr float kCrashFrame = 1.0f / 60.0f;
constexpr uint64_t kSpiralCurveId = 0x610;

// One long stage: ten whole turns of heading, far more than the three seconds of a spiral.
std::vector<unsigned char> SpiralCurveBytes() {
    RecordBytes r;
    r.U64(kSpiralCurveId).U32(xStrHash("BiplaneCurve")).U16(0).U16(1).U32(1).U32(24);
    r.F(3600).F(0).F(45).F(30).F(0).F(4.5f).F(-17.5f).U32(0);
    return r.b;
}

class zBiplanePlayerFallToDeathTest : public PlayerRigTest<zBiplanePlayer, WorldTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Put(kSpiralCurveId, "BiplaneCurve", SpiralCurveBytes());
        curve_ = zBiplaneCurveFind(kSpiralCurveId);
        ASSERT_NE(curve_, nullptr);
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        scene_.sceneID = zSceneIdOf("SKM2");
        globals.sceneCur = &scene_;
        pools_.Open();
        record_.ent.flags = kEntVisible;
        p_.InitActions();
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        p_.pad = p_.playerInput = &human_;
        p_.flags |= kEntVisible;
        p_.GetFlyingCam()->SetStartingTransform(frame_.mat);
        crash_ = static_cast<zBiplanePlayerFallToDeath*>(p_.actionManager.GetAction(0x15));
        crash_->explosionFXScript = explosion_.get();
    }
    void TearDown() override {
        p_.Exit();
        xRumble::Manager::Get()->Reset();
        Physics::HavokShutdown();
        globals.sceneCur = nullptr;
        pools_.Close();
        PlayerRigTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }
    // The plane's action animation, built and reset into flight with the dog's model type.
    xAnimPlay* FlyingAnimation() {
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&animPool_, 1, 1, 1, 0);
        xAnimTable* table = nullptr;
        xAnimPlay* anim = nullptr;
        BuildActionAnimation(p_.actionManager, 32, animFile_, animPool_, model_, table, anim);
        if (!anim) return nullptr;
        p_.modelType = eBMT_Bosk;
        p_.actionManager.Reset();
        return anim;
    }
    // The crash begins along both curves set to `curve`; it runs until it explodes (at most 10 s):
    // the seconds it took.
    float SecondsToExplode(const Zozu::zBiplaneCurveAsset* curve) {
        crash_->death1 = crash_->death2 = curve;
        p_.actionManager.SetCurrentAction(crash_);
        float t = 0.0f;
        while (!crash_->exploding && t < 10.0f) {
            crash_->Update(kCrashFrame);
            t += kCrashFrame;
        }
        return t;
    }

    Zozu::xEntPlayerAsset record_{};
    const Zozu::zBiplaneCurveAsset* curve_ = nullptr;
    zScene scene_{};
    FXSpawnTestPools pools_;
    FXSpawnTestTemplate explosion_;
    zBiplanePlayerFallToDeath* crash_ = nullptr;
    xAnimFile animFile_{};
    xMemPool animPool_{};
};

TEST_F(zBiplanePlayerFallToDeathTest, TheSpiralExplodesAfterThreeSecondsAndThePlaneIsResetAfterFour) {
    const float exploded = SecondsToExplode(curve_);
    EXPECT_NEAR(exploded, 3.0f, 2.0f * kCrashFrame);
    EXPECT_FALSE(p_.IsVisible());
    ASSERT_NE(crash_->explosionSpawnPt, nullptr);
    EXPECT_EQ(crash_->explosionSpawnPt->mAsset, explosion_.Record());
    float t = exploded;
    while (p_.actionManager.GetCurrentActionID() == 0x15 && t < 10.0f) {
        crash_->Update(kCrashFrame);
        t += kCrashFrame;
    }
    // "Reset" respawns the plane outside the story scenes: it flies again at full health.
    EXPECT_NEAR(t, 4.0f, 2.0f * kCrashFrame);
    EXPECT_EQ(p_.actionManager.GetCurrentActionID(), 0x14u);
    EXPECT_EQ(p_.GetCurrentHitPoints(), p_.GetMaximumHitPoints());
    EXPECT_TRUE(p_.IsVisible());
}

TEST_F(zBiplanePlayerFallToDeathTest, AKillOrAnEndedCurveExplodesAtOnceAndARefusedCurveFliesNoSpiral) {
    p_.instantDeath = true;
    EXPECT_NEAR(SecondsToExplode(curve_), kCrashFrame, 1e-4f);
    p_.Reset();
    p_.GetFlyingCam()->reset();
    EXPECT_NEAR(SecondsToExplode(nullptr), kCrashFrame, 1e-4f);
    EXPECT_FALSE(p_.GetFlyingCam()->perfSpecialMove);
    p_.Reset();
    p_.GetFlyingCam()->reset();
    crash_->death1 = crash_->death2 = curve_;
    p_.actionManager.SetCurrentAction(crash_);
    EXPECT_TRUE(p_.GetFlyingCam()->perfSpecialMove);
    EXPECT_EQ(p_.GetFlyingCam()->currentMove, curve_);
    crash_->Update(kCrashFrame);
    EXPECT_FALSE(crash_->exploding);
    // The flight model finishes the curve and its camera: the next step explodes.
    p_.GetFlyingCam()->perfSpecialMove = false;
    crash_->Update(kCrashFrame);
    crash_->Update(kCrashFrame);
    EXPECT_TRUE(crash_->exploding);
}

TEST_F(zBiplanePlayerFallToDeathTest, APlaneOutOfHitPointsLeavesFlightForTheCrashStateOfItsModel) {
    xAnimPlay* anim = FlyingAnimation();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(p_.actionManager.GetCurrentActionID(), 0x14u);
    ASSERT_STREQ(anim->Single[0].State->Name, "FlyShoot03");
    p_.SetCurrentHitPoints(0.0f);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
    testing::internal::CaptureStdout();
    xAnimPlayChooseTransition(anim);
    const std::string trace = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_NE(trace.find("player 0 action 0x14->0x15 \"Crash03\""), std::string::npos) << trace;
    EXPECT_EQ(p_.actionManager.GetCurrentActionID(), 0x15u);
}

TEST_F(zBiplanePlayerFallToDeathTest, TheFlyCheatTakesTheFlightOverAndGivesItBack) {
    xAnimPlay* anim = FlyingAnimation();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(p_.actionManager.GetCurrentActionID(), 0x14u);
    p_.cheatMode = true;
    xAnimPlayChooseTransition(anim);
    EXPECT_EQ(p_.actionManager.GetCurrentActionID(), 0x13u);
    EXPECT_STREQ(anim->Single[0].State->Name, "Cheat01");
    p_.cheatMode = false;
    p_.exploded = true; // the flight's own entry checks admit a plane that has been reset
    xAnimPlayChooseTransition(anim);
    EXPECT_EQ(p_.actionManager.GetCurrentActionID(), 0x14u) << "back into flight, not onto the ground";
    EXPECT_STREQ(anim->Single[0].State->Name, "FlyShoot03");
}

TEST_F(zBiplanePlayerFallToDeathTest, ThePlanesOwnActionsFillItsTable) {
    const uint32_t own[] = {0x00, 0x02, 0x03, 0x05, 0x06, 0x07, 0x09, 0x0A, 0x13, 0x14, 0x15};
    for (uint32_t id : own) {
        ASSERT_NE(p_.actionManager.GetAction(id), nullptr);
        EXPECT_FALSE(p_.actionManager.GetAction(id)->IsPending()) << id;
    }
}

} // namespace
