// A character's movement after the control law: gravity and the root-motion-only files, the push-off
// from a character stood on, the safe-ground history, the engine-level ledge grab, placement by a
// transform and the ground-height spring.
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zScene.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>

namespace {

class zCommonPlayerMovementTest : public CommonPlayerTest {
protected:
    // The scene is installed after the base set-up and taken out before the base tear-down, so the
    // base never sees it. Pointing the state at file_ lets a test change the file flags of the
    // playing animation directly.
    void SetUp() override {
        CommonPlayerTest::SetUp();
        scene_.gravity = -20.0f;
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        state_.Data = &file_;
        p_.flags |= kEntVisible;
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        CommonPlayerTest::TearDown();
    }
    // Displacement and mode are cleared so each call shows one step's movement alone. Velocity is
    // left as it is and carries over between calls.
    void Move(float dt) {
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        p_.HandleMovement(nullptr, dt, &frame_);
    }

    zScene scene_;
    zScene* savedScene_ = nullptr;
    xAnimFile file_{};
};

TEST_F(zCommonPlayerMovementTest, GravityPullsOnlyWithoutGroundWithoutTheSlopeFlagAndOutsideRootMotionFiles) {
    struct Case {
        uint32_t playerFlags;
        uint32_t fileFlags;
        bool cheat;
        float velY; ///< vertical velocity after one step of 0.1 s from 1
    };
    const Case cases[] = {
        {0, 0, false, -1.0f},                       // 1 + (-20 × 0.1)
        {kPlayerFlagGroundSupport, 0, false, 1.0f}, // ground under the proxy
        {kPlayerFlagNoSlopeGravity, 0, false, 1.0f},
        {0, AnimFile_NoVerticalMotion, false, 0.0f}, // moved only by its root motion
        {0, 0, true, 1.0f},                          // flying
    };
    for (const Case& c : cases) {
        p_.zPlayerFlags = c.playerFlags;
        file_.FileFlags = c.fileFlags;
        p_.cheatMode = c.cheat;
        frame_.vel = {0.0f, 1.0f, 0.0f};
        Move(0.1f);
        EXPECT_FLOAT_EQ(frame_.vel.y, c.velY) << std::hex << c.playerFlags << " file " << c.fileFlags << " cheat " << c.cheat;
        // Gravity acts before the movement: in the first row the step uses the new velocity of -1,
        // not the old 1, and moves by -0.1.
        EXPECT_NEAR(frame_.dpos.y, c.velY * 0.1f, 1e-6f) << "the physics step moves by the velocity";
    }
    // A file without vertical motion also frees the character from the ground, as does a heavy hit
    // further down.
    file_.FileFlags = AnimFile_NoVerticalMotion;
    p_.cheatMode = false;
    EXPECT_FALSE(p_.StayOnGround());
    file_.FileFlags = 0;
    EXPECT_TRUE(p_.StayOnGround());
    p_.currentHitType = eHitType_FrontPlayerHit;
    EXPECT_FALSE(p_.StayOnGround()) << "a heavy hit lifts the player off";
}

TEST_F(zCommonPlayerMovementTest, StandingOnAnotherCharacterPushesOffAtFiveUnitsASecondForOneFrameMore) {
    TestCommonPlayer below;
    World::xOGModel belowModel;
    // From there to the player is (1, 1, 0). Without its height that is the direction +x, so 5
    // units a second over 0.1 s give 0.5.
    xModelMat(&belowModel)->pos = {-1.0f, -1.0f, 0.0f}; // to the player's -x
    below.ogModel = &belowModel;
    p_.zPlayerFlags = kPlayerFlagGroundSupport;
    p_.floor_object = {FLOOR_XENT, &below};
    const float dt = 0.1f;
    Move(dt);
    EXPECT_NEAR(frame_.dpos.x, 0.5f, 1e-6f) << "5 units a second away from it, horizontally";
    EXPECT_NEAR(frame_.dpos.z, 0.0f, 1e-6f);
    EXPECT_TRUE(p_.pushedPlayerLastFrame);

    // The contact is gone, but the flag from the last step grants one more push and is then
    // cleared, so the third step stands still.
    p_.floor_object = {FLOOR_XENT, nullptr};
    Move(dt);
    EXPECT_NEAR(frame_.dpos.x, 0.5f, 1e-6f) << "one frame after the contact";
    EXPECT_FALSE(p_.pushedPlayerLastFrame);
    Move(dt);
    EXPECT_NEAR(frame_.dpos.x, 0.0f, 1e-6f);
    // The model is declared after the character and destroyed before it, so the pointer is dropped
    // first.
    below.ogModel = nullptr;
}

// Each call compares the two newest stored entries before writing the new place into entry 0. A
// long jump is therefore noticed one call late: 10 is first stored as usual, and the call at 11
// restarts the history.
TEST_F(zCommonPlayerMovementTest, TheSafeGroundHistoryShiftsOnAndRestartsAfterAJumpOverRootThree) {
    xMat4x3* at = xModelMat(&model_);
    const auto standAt = [&](float x) {
        at->pos = {x, 0.0f, 0.0f};
        p_.SetAsSafePos();
    };
    standAt(0.0f);
    standAt(0.5f); // 0.5 from the last: d² 0.25 keeps the history, only entry 0 moves
    standAt(1.0f); // d² between entries 0 and 1 is still 0.25: no shift
    EXPECT_FLOAT_EQ(p_.floor_safe_vec[0].x, 1.0f);
    EXPECT_FLOAT_EQ(p_.floor_safe_vec[1].x, 0.0f);
    standAt(2.0f); // entries 0 (1.0) and 1 (0.0) are 1 apart: shift
    EXPECT_FLOAT_EQ(p_.floor_safe_vec[0].x, 2.0f);
    EXPECT_FLOAT_EQ(p_.floor_safe_vec[1].x, 1.0f);
    EXPECT_FLOAT_EQ(p_.floor_safe_vec[2].x, 0.0f);
    standAt(10.0f); // entries 0 and 1 are 1 apart: shift again
    EXPECT_FLOAT_EQ(p_.floor_safe_vec[1].x, 2.0f);
    standAt(11.0f); // 10 and 2 are 8 apart (d² 64 > 3): the history restarts at 10
    for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(p_.floor_safe_vec[i].x, 10.0f) << i;
    EXPECT_FLOAT_EQ(p_.GetSafePos().x, 11.0f);
}

TEST_F(zCommonPlayerMovementTest, TheLedgeGrabApproachesItsHangAtTenUnitsASecond) {
    p_.ledge.state = LedgeState_Grab;
    p_.ledge.playerToLedge = {0.0f, 0.0f, 1.0f};
    // The hang lies 3.2 below the grab point and 0.32 back from it along playerToLedge: 3.2 - 3.2
    // = 0 and 5.32 - 0.32 = 5.
    p_.ledge.grab_position = {0.0f, 3.2f, 5.32f}; // hang target (0, 0, 5)
    frame_.vel = {1.0f, 2.0f, 3.0f};
    frame_.mode = 0;
    EXPECT_TRUE(p_.LedgeMove(0.1f));
    EXPECT_NEAR(frame_.dpos.z, 1.0f, 1e-5f);
    EXPECT_EQ(frame_.vel.x, 0.0f);
    EXPECT_EQ(frame_.vel.y, 0.0f);
    EXPECT_TRUE(frame_.mode & 0x1);

    // Only 0.5 is left, less than the 1 unit of a step, so the position is set outright instead of
    // overshooting.
    frame_.mat.pos = {0.0f, 0.0f, 4.5f};
    EXPECT_TRUE(p_.LedgeMove(0.1f));
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 5.0f) << "within a step it takes the hang's place";
    EXPECT_FALSE(p_.LedgeMove(0.1f)) << "arrived";

    // Jumping at the ledge outside an airborne state lets go.
    p_.ledge.state = LedgeState_JumpInterp;
    state_.UserFlags = eMoveCategoryWalkRun;
    // The call still returns true on the step that lets go; the change shows in the state.
    EXPECT_TRUE(p_.LedgeMove(0.1f));
    EXPECT_EQ(p_.ledge.state, LedgeState_None);
    // Airborne, falling at the hang's height + 0.5: grabbed.
    p_.ledge.state = LedgeState_JumpInterp;
    state_.UserFlags = eMoveCategoryAirborne;
    frame_.mat.pos = {0.0f, 0.5f, 4.0f};
    frame_.vel = {0.0f, -1.0f, 0.0f};
    p_.LedgeMove(0.1f);
    EXPECT_EQ(p_.ledge.state, LedgeState_Grab);
}

TEST_F(zCommonPlayerMovementTest, APlacementTakesThePositionAndTheYawAboutTheVerticalAxis) {
    xMat4x3 m{};
    xMat3x3Euler(&m, 1.0f, 0.0f, 0.0f);
    m.pos = {3.0f, 4.0f, 5.0f};
    // Without an axis and angle the yaw is taken from the matrix. The old matrix gets the new
    // position too, so the placement does not look like movement.
    p_.SetPlayerTransform(m, nullptr, nullptr);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 3.0f);
    EXPECT_FLOAT_EQ(frame_.oldmat.pos.z, 5.0f);
    EXPECT_NEAR(frame_.rot.angle, 1.0f, 1e-5f);
    EXPECT_EQ(frame_.rot.axis.y, 1.0f);
    EXPECT_FLOAT_EQ(xModelMat(&model_)->at.x, m.at.x);

    const xVec3 down{0.0f, -1.0f, 0.0f};
    const float angle = 0.5f;
    // The given axis and angle take the place of the matrix's yaw of 1. The stored axis stays
    // upward, so 0.5 about the downward axis becomes -0.5.
    p_.SetPlayerTransform(m, &down, &angle);
    EXPECT_FLOAT_EQ(frame_.rot.angle, -0.5f) << "a downward axis turns the other way";
    EXPECT_EQ(frame_.rot.axis.y, 1.0f);
}

TEST_F(zCommonPlayerMovementTest, TheGroundHeightSpringSettlesCriticallyDamped) {
    p_.lastGoodY = {};
    p_.lastGoodY.mResponse = 2.0f;
    p_.lastGoodY.mGoal = 1.0f;
    // The spring only gets to about 0.26 in this step, so a height of 1 shows which of the two
    // GetLastGoodY returns.
    frame_.mat.pos.y = 1.0f;
    p_.lastGoodY.Update(0.5f);
    // e = 1, k = 2: x = e^-1, a = 2, b = 2; current = 1 - 2/e, velocity = 2/e - 4/e.
    EXPECT_NEAR(p_.lastGoodY.mCurrent, 1.0f - 2.0f / std::exp(1.0f), 1e-5f);
    EXPECT_NEAR(p_.lastGoodY.mVelocity, -2.0f / std::exp(1.0f), 1e-5f);
    EXPECT_FLOAT_EQ(p_.GetLastGoodY(), 1.0f) << "on the ground the frame's own height";

    // A capped speed is recorded before it is capped.
    p_.lastGoodY = {};
    p_.lastGoodY.mResponse = 2.0f;
    p_.lastGoodY.mVelocity = 5.0f;
    p_.lastGoodY.mVelocityMax = 1.0f;
    // A step of zero length leaves the spring itself at rest, so only the cap acts: 5 is saved and
    // 1 remains.
    p_.lastGoodY.Update(0.0f);
    EXPECT_FLOAT_EQ(p_.lastGoodY.mVelocitySaveMax, 5.0f);
    EXPECT_FLOAT_EQ(p_.lastGoodY.mVelocity, 1.0f);
}

// A clip of 10 frames a second and two frame steps whose root rows hold a translation and a yaw:
// (0, 0, 0) at yaw 0, (0, 0, 1) at 0.1, (0, 0, 3) at 0.3.
std::vector<unsigned char> WalkingRootClip(uint16_t tracks) {
    RecordBytes r;
    // 0.2 s at 10 frames a second is two steps, which need three rows, one at each end and one
    // between.
    r.F(0.2f).F(10.0f).U32(2).F(0).F(0).Zero(4).U64(0).U64(0);
    r.U16(0).U16(0).U16(0).U16(0).U16(0).U16(tracks).U16(0).U16(0).U16(0).U16(0);
    const float rows[3][4] = {{0, 0, 0, 0}, {0, 0, 1, 0.1f}, {0, 0, 3, 0.3f}};
    for (const auto& row : rows) {
        // A row holds only the tracks asked for: three floats for 0x10, one for 0x20, and nothing
        // at all for 0.
        if (tracks & 0x10) r.F(row[0]).F(row[1]).F(row[2]);
        if (tracks & 0x20) r.F(row[3]);
    }
    return r.b;
}

TEST_F(zCommonPlayerMovementTest, RootMotionAddsTheRowsMovedSinceTheLastFrameAndNothingOnAStatesFirst) {
    const std::vector<unsigned char> clip = WalkingRootClip(0x30);
    void* blobs[1] = {const_cast<unsigned char*>(clip.data())};
    file_.RawData = blobs;
    // Values left over from the state's last play.
    state_.LastFrameAnimPhysTrans = {5.0f, 5.0f, 5.0f};
    state_.LastFrameAnimPhysYaw = 2.0f;
    struct Step {
        const char* name;
        float lastTime, time;
        float dz, dyaw;
    };
    // Rows are interpolated and the previous step's value subtracted, so the order of the steps
    // matters. At 0.15 s z is 2, less the 0.5 from before, which gives 1.5. At 0.5 s the last
    // row's 3 is held, less 2, which gives 1.
    const Step steps[] = {
        {"the state begins", 0.0f, 0.0f, 0.0f, 0.0f},
        {"half way to the first row", 0.01f, 0.05f, 0.5f, 0.05f},
        {"on between the rows", 0.05f, 0.15f, 1.5f, 0.15f},
        {"past the end holds the last row", 0.15f, 0.5f, 1.0f, 0.1f},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        single_.LastTime = st.lastTime;
        single_.Time = st.time;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        frame_.rot.angle = 0.0f;
        p_.ApplyAnimPhysics(0.1f);
        EXPECT_NEAR(frame_.dpos.z, st.dz, 1e-5f);
        EXPECT_NEAR(frame_.dpos.x, 0.0f, 1e-6f);
        EXPECT_NEAR(frame_.rot.angle, st.dyaw, 1e-5f);
    }
    // The file outlives this local table of blobs, so it must not keep the pointer.
    file_.RawData = nullptr;
}

TEST_F(zCommonPlayerMovementTest, RootMotionMovesAlongTheFramesOwnAxes) {
    const std::vector<unsigned char> clip = WalkingRootClip(0x10);
    void* blobs[1] = {const_cast<unsigned char*>(clip.data())};
    file_.RawData = blobs;
    // The frame is turned so that its forward axis is world +x. The clip's 1 unit along its own z
    // therefore has to appear in x.
    frame_.mat.right = {0.0f, 0.0f, -1.0f};
    frame_.mat.at = {1.0f, 0.0f, 0.0f};
    single_.LastTime = 0.0f;
    single_.Time = 0.1f;
    p_.ApplyAnimPhysics(0.1f);
    EXPECT_NEAR(frame_.dpos.x, 1.0f, 1e-6f);
    EXPECT_NEAR(frame_.dpos.z, 0.0f, 1e-6f);
    EXPECT_TRUE(frame_.mode & kFrameDpos);

    // Without a track nothing moves.
    const std::vector<unsigned char> still = WalkingRootClip(0);
    blobs[0] = const_cast<unsigned char*>(still.data());
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    // Cleared so the check can tell that a clip without tracks does not even mark the frame as
    // displaced.
    frame_.mode = 0;
    single_.Time = 0.2f;
    p_.ApplyAnimPhysics(0.1f);
    EXPECT_EQ(frame_.dpos.x, 0.0f);
    EXPECT_EQ(frame_.mode, 0u);
    file_.RawData = nullptr;
}

} // namespace
