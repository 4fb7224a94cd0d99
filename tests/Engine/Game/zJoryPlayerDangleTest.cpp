// The boy hanging from his dangle point: what he tells the point, the old man's swing window, his drop
// half a second after the old man lets go, the drop's path with its apex, and where each character
// lands.
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayerDangle.h"
#include "Platform/Host/Harness.h"
#include "zVYRNPlayerTestSupport.h"

#include <cstring>

namespace {

// The boy (p_) with his dangle in his table, on an active dangle point whose landing places are
// set; his model hangs at (0, 10, 0).
class zJoryPlayerDangleTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        p_.eName = PLAYER_JORY;
        globals.players = {{&p_}, 1};
        savedDt_ = globals.update_dt;
        // The cases hand their own times to TimeStep() and Move(), so the global step is held at
        // zero; TearDown() puts the saved one back.
        globals.update_dt = 0.0f;
        p_.actionManager.Init(0x45);
        p_.actionManager.Add(&p_, &dangle_);
        table_ = xAnimTableNew("Boy", 8, nullptr, nullptr);
        dangle_.AddStates(table_);
        dangle_.AddInternalTransitions(table_);
        point_.baseFlags |= kBaseEnabled;
        point_.eventFunc = zInteractionEventCB;
        // The two landing places differ on every axis, so a case can tell whose place it got from
        // a single coordinate.
        point_.joryLandingPos = {6.0f, 8.0f, 0.0f};
        point_.osricLandingPos = {1.0f, 2.0f, 3.0f};
        p_.interactionManager.currentInteraction = &point_;
        // Model and frame are set to the same spot, because the drop's start and the step Move()
        // takes from the frame's position have to agree. The expected drop numbers all start from
        // this height of 10.
        model_.Mat[3] = Math::Vector4(0.0f, 10.0f, 0.0f, 1.0f);
        frame_.mat.pos = {0.0f, 10.0f, 0.0f};
    }
    void TearDown() override {
        globals.update_dt = savedDt_;
        p_.interactionManager.currentInteraction = nullptr;
        VYRNPlayerTest::TearDown();
    }
    xAnimTransition* Into(const char* from, const char* to) { return TransitionInto(table_, from, to); }
    // Running this condition has effects: when it passes it clears the falling time and releases
    // the point. A missing transition also reads as 0, so a 0 alone does not show that the
    // transition exists.
    uint32_t Released() {
        xAnimTransition* t = Into("DangleSwingCycle01", "DangleFall01");
        return t ? t->ExitConditional(t, nullptr, nullptr) : 0;
    }
    // Runs the callback of the same transition without its condition; this is what lays out the
    // drop's path.
    void Release() {
        xAnimTransition* t = Into("DangleSwingCycle01", "DangleFall01");
        ASSERT_NE(t, nullptr);
        t->Callback(t, nullptr, nullptr);
    }

    zJoryPlayerDangle dangle_;
    zJoryDanglePoint point_;
    xAnimTable* table_ = nullptr;
    float savedDt_ = 0.0f;
};

TEST_F(zJoryPlayerDangleTest, HangingTellsThePointAndTakesHisFloorUntilTheEnd) {
    p_.zPlayerFlags |= kPlayerFlagFloorReady;
    frame_.vel = {1.0f, 2.0f, 3.0f};
    // Left over from an earlier swing; Begin() has to clear it, or he would start out already held
    // by the old man.
    dangle_.grabbed = true;
    dangle_.Begin();
    EXPECT_EQ(dangle_.theInteraction, &point_);
    EXPECT_FALSE(dangle_.grabbed);
    EXPECT_EQ(dangle_.target.x, 6.0f);
    EXPECT_EQ(point_.dangleState, eDangleJory);
    EXPECT_TRUE(p_.zPlayerFlags & 0x10u);
    // The floor flag is exchanged for bit 0x10 while he hangs, and End() swaps them back.
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagFloorReady);
    EXPECT_EQ(frame_.vel.length(), 0.0f);
    dangle_.End();
    EXPECT_EQ(dangle_.theInteraction, nullptr);
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagFloorReady);
}

TEST_F(zJoryPlayerDangleTest, TheOldManMaySwingOnlyWhileTheBoyHangsIdle) {
    for (const char* state :
         {"DangleIn01", "DangleIdle01", "DangleOut01", "DangleSwingIn01", "DangleSwingCycle01", "DangleSwingOut01", "DangleFall01"}) {
        single_.State = xAnimTableGetState(table_, state);
        // The state is set directly, and the expected answer is true for the idle alone among the
        // seven, so the swing's own states refuse as well.
        EXPECT_EQ(dangle_.CanStartCombo(0x30), std::strcmp(state, "DangleIdle01") == 0) << state;
    }
    dangle_.grabbed = true;
    // With the grab set, the condition passes at once; no time or button is involved.
    xAnimTransition* grab = Into("DangleIdle01", "DangleSwingIn01");
    EXPECT_EQ(grab->ExitConditional(grab, nullptr, nullptr), 1u);
}

TEST_F(zJoryPlayerDangleTest, HeDropsHalfASecondAfterTheOldManLetsGo) {
    dangle_.Begin();
    dangle_.grabbed = true;
    EXPECT_EQ(Released(), 0u);
    // The old man lets go: the point's 3-second delay starts.
    dangle_.grabbed = false;
    point_.LetGo();
    // Of the 3-second delay 2.51 remain here, just short of the half second. The next step of 0.02
    // leaves 2.49, and he drops.
    point_.TimeStep(0.49f);
    // Set to a nonzero value so that the zero below shows the passing condition cleared it.
    p_.fallingTime = 2.0f;
    EXPECT_EQ(Released(), 0u);
    EXPECT_EQ(point_.dangleState, eDangleJory);
    point_.TimeStep(0.02f);
    EXPECT_EQ(Released(), 1u);
    EXPECT_EQ(p_.fallingTime, 0.0f);
    // The condition itself empties the point as it passes; the transition's callback has not run
    // here.
    EXPECT_EQ(point_.dangleState, eDangleEmpty);
}

TEST_F(zJoryPlayerDangleTest, ThePointHearsTheHangThenTheReleaseInTheEventsTrace) {
    point_.id = 0xA20u;
    p_.id = 0xA21u;
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    testing::internal::CaptureStdout();
    dangle_.Begin();
    // He is not grabbed and no delay is running, so the condition passes at once and sends the
    // release. In the trace the boy's id comes first, as the sender, then the point's.
    Released();
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    const size_t hang = out.find("event 0x0000000000000A21 0x0000000000000A20 0xC74F5C7B\n");
    const size_t release = out.find("event 0x0000000000000A21 0x0000000000000A20 0xFD9C4F1F\n");
    ASSERT_NE(hang, std::string::npos) << out;
    ASSERT_NE(release, std::string::npos) << out;
    EXPECT_LT(hang, release);
}

TEST_F(zJoryPlayerDangleTest, TheDropRisesOneAboveTheHigherEndUnderFourteenPointSeven) {
    struct Case {
        float targetY;
        float upTime, totalTime, riseSpeed;
    };
    // From 10 to 8: apex 11. To 12: the apex is 1.0 above the landing place, 13.
    const Case cases[] = {{8.0f, 0.3688556f, 1.0077321f, 5.4221767f}, {12.0f, 0.6388766f, 1.0077321f, 9.3914855f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetY);
        point_.joryLandingPos = {6.0f, c.targetY, 0.0f};
        // Needed in each pass: Begin() copies the point's landing place into the target the path
        // is built from.
        dangle_.Begin();
        Release();
        EXPECT_NEAR(dangle_.path.gravity, 14.7f, 1e-6f);
        EXPECT_NEAR(dangle_.path.maxTime, c.totalTime, 1e-5f);
        // The path's minimum time ends 0.05 s before the apex, 0.3689 - 0.05 = 0.3189 s in the
        // first case.
        EXPECT_NEAR(dangle_.path.minTime, c.upTime - 0.05f, 1e-5f);
        EXPECT_NEAR(dangle_.path.initVel.x, 6.0f / c.totalTime, 1e-4f);
        EXPECT_NEAR(dangle_.path.initVel.y, c.riseSpeed, 1e-4f);
        EXPECT_NEAR(dangle_.path.initPos.y, 10.0f, 1e-6f);
        const xVec3 end = dangle_.path.PositionAt(c.totalTime);
        EXPECT_NEAR(end.x, 6.0f, 1e-4f);
        EXPECT_NEAR(end.y, c.targetY, 1e-3f);
        // A respawn after a bad landing puts him at the landing place.
        EXPECT_EQ(p_.lastGoodPos[9].y, c.targetY);
    }
}

TEST_F(zJoryPlayerDangleTest, DroppingFollowsThePathAndHangingStaysPut) {
    dangle_.Begin();
    Release();
    single_.State = xAnimTableGetState(table_, "DangleFall01");
    frame_.mat.pos = dangle_.path.initPos;
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    dangle_.Move(nullptr, 0.25f, &frame_);
    const xVec3 on = dangle_.path.PositionAt(0.25f);
    // Move() writes the difference between the path and where he is, not the path's position.
    // After 0.25 s he is 5.422 * 0.25 - 7.35 * 0.0625 = 0.896 above his start.
    EXPECT_NEAR(frame_.dpos.x, on.x, 1e-5f);
    EXPECT_NEAR(frame_.dpos.y, on.y - 10.0f, 1e-5f);
    EXPECT_TRUE(frame_.mode & 0x2);
    single_.State = xAnimTableGetState(table_, "DangleIdle01");
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    // Cleared so that bit 0x2 could only come from the second Move().
    frame_.mode = 0;
    dangle_.Move(nullptr, 0.25f, &frame_);
    EXPECT_EQ(frame_.dpos.length(), 0.0f);
    EXPECT_FALSE(frame_.mode & 0x2);
}

TEST_F(zJoryPlayerDangleTest, ThePointGivesEachHumanHisLandingPlace) {
    dangle_.Begin();
    xVec3 out{0.0f, 0.0f, 0.0f};
    TestVYRNPlayer osric;
    osric.eName = PLAYER_OSRIC;
    dangle_.GetLandingPos(&osric, out);
    EXPECT_EQ(out.z, 3.0f);
    dangle_.GetLandingPos(&p_, out);
    EXPECT_EQ(out.x, 6.0f);
    osric.eName = PLAYER_BOSK;
    // A marker value: for a character who is neither of the two, the call must leave the caller's
    // vector as it was.
    out = {9.0f, 9.0f, 9.0f};
    dangle_.GetLandingPos(&osric, out);
    EXPECT_EQ(out.x, 9.0f);
}

} // namespace
