// A special move flown along a flight curve from the player's event: it flies each stage in turn,
// the camera swings around and back behind the plane, and the move is refused without its curve or
// during an autopilot turn.
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

namespace {

constexpr uint64_t kMoveCurveId = 0x600;

// Two stages: a quarter turn banked 45 degrees, then another quarter turn rolling level again; the
// first watches from 5 above and 20 behind, the second from the chase camera's own place.
std::vector<unsigned char> MoveCurveBytes() {
    RecordBytes r;
    r.U64(kMoveCurveId).U32(xStrHash("BiplaneCurve")).U16(0).U16(1).U32(2).U32(24);
    r.F(90).F(0).F(45).F(30).F(0).F(5).F(-20).U32(0);
    r.F(90).F(0).F(-45).F(35).F(0).F(4.5f).F(-17.5f).U32(0);
    return r.b;
}

class zCamBiplaneGlideMoveTest : public PlayerRigTest<zBiplanePlayer, RenderResourceTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedCreates.Restore();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        cam_ = p_.GetFlyingCam();
        cam_->create();
        cam_->player = &p_;
        cam_->reset();
        cam_->SetStartingTransform(Identity());
        Put(kMoveCurveId, "BiplaneCurve", MoveCurveBytes());
    }
    void TearDown() override {
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    void Ask(uint64_t curve) {
        static const uint32_t kEventSpecialMove = xWMLTypesEventID("Biplane Special Move");
        Zozu::EventActionEnt params{};
        params.id = curve;
        p_.HandleEvent(nullptr, kEventSpecialMove, &params);
    }

    Zozu::xEntPlayerAsset record_{};
    zCamBiplaneGlide* cam_ = nullptr;
};

TEST_F(zCamBiplaneGlideMoveTest, TheMoveFliesEveryStageAndTheCameraComesBackBehind) {
    Ask(kMoveCurveId);
    ASSERT_TRUE(cam_->perfSpecialMove);
    EXPECT_EQ(cam_->currentMoveStage, 0);
    EXPECT_EQ(cam_->smSpeed, 35.0f);
    // Straight behind the plane: the angle 0.
    EXPECT_EQ(cam_->goalCamTheta, 0.0f);
    int frames = 0;
    bool sawSecondStage = false;
    while (cam_->perfSpecialMove && frames < 1200) {
        cam_->UpdateFlightTransfrom(1.0f / 60.0f);
        cam_->UpdatePlayerMat(1.0f / 60.0f);
        cam_->UpdateCamTransform(1.0f / 60.0f);
        sawSecondStage = sawSecondStage || cam_->currentMoveStage == 1;
        ++frames;
    }
    EXPECT_TRUE(sawSecondStage);
    ASSERT_FALSE(cam_->perfSpecialMove) << frames;
    EXPECT_EQ(cam_->currentMove, nullptr);
    // Half a turn of heading, rolled level again.
    xMat3x3 heading;
    xQuatToMat(&cam_->flightCamOrientation, &heading);
    EXPECT_NEAR(heading.at.z, -1.0f, 0.01f);
    EXPECT_NEAR(cam_->roll, 0.0f, 0.01f);
    for (int i = 0; i < 50; ++i) cam_->UpdateCamTransform(1.0f / 60.0f);
    EXPECT_FALSE(cam_->camFinishingSM);
}

TEST_F(zCamBiplaneGlideMoveTest, NoMoveStartsWithoutItsCurveOrDuringAnAutopilotTurn) {
    Ask(kMoveCurveId + 1);
    EXPECT_FALSE(cam_->perfSpecialMove);
    p_.turningTowards = true;
    Ask(kMoveCurveId);
    EXPECT_FALSE(cam_->perfSpecialMove);
    p_.turningTowards = false;
    p_.HandleEvent(nullptr, xWMLTypesEventID("Biplane Special Move"), nullptr);
    EXPECT_FALSE(cam_->perfSpecialMove);
}

} // namespace
