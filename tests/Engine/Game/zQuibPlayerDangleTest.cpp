// The bird hanging from a dangle point: what it tells the point, the swings it answers, when it lets
// go for real, the drop to its landing place with collisions back after a second, and a point gone
// from under it.
#include "Engine/Game/zQuibPlayerDangle.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cmath>

namespace {

// Takes the bird through hanging, letting go and dropping by calling the dangle action and its
// transition callbacks by hand. SetUp starts physics, initialises the player, builds the animation
// table and links the bird to point_. Begin attaches the bird to the point, the transition tests
// decide between a fake and a real release, the release callback lays out a parabola, and Move
// then follows it. The action, the point and the player share this state, so several tests set
// flags again before each case.
class zQuibPlayerDangleTest : public PlayerRigTest<zQuibPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        savedDt_ = globals.update_dt;
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        p_.InitActions();
        p_.actionManager.Reset();
        p_.actionManager.AddStates(table_);
        p_.actionManager.AddTransitions(table_);
        action_ = static_cast<zQuibPlayerDangle*>(p_.actionManager.GetAction(0x29));
        // Layer() reads this phantom without a null check, so a missing one has to stop the test
        // here.
        ASSERT_NE(p_.pPhantomObject, nullptr);
        point_.baseFlags |= kBaseEnabled;
        point_.eventFunc = zInteractionEventCB;
        // The three landing places differ in x (0, 1 and 2), so a result shows which of them was
        // read.
        point_.QuibLandingPos = {0.0f, 2.0f, 15.0f};
        point_.OsricLandingPos = {1.0f, 0.0f, 0.0f};
        point_.JoryLandingPos = {2.0f, 0.0f, 0.0f};
        p_.dangleLink = &point_;
    }
    void TearDown() override {
        globals.update_dt = savedDt_;
        // The player still holds its phantom, so it exits before the physics under it shuts down.
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    /// The transition from `from` into `to` (taken at the end when `atEnd`).
    xAnimTransition* Into(const char* from, const char* to, bool atEnd = false) { return TransitionInto(table_, from, to, atEnd); }
    /// The exit test of the transition from `from` into `to`, run once.
    uint32_t Test(const char* from, const char* to) {
        xAnimTransition* t = Into(from, to);
        // A missing transition or exit test also gives 0, so an expected 0 does not prove that the
        // transition exists. Running a test can change the flags of the action and the point,
        // which makes the order of calls matter.
        return t && t->ExitConditional ? t->ExitConditional(t, nullptr, nullptr) : 0;
    }
    uint32_t Layer() const { return p_.pPhantomObject->filterInfo(); }
    /// The bird high up at (0, 10, 0) facing +z takes the real release.
    void Release() {
        // The position is set in both the model matrix and the frame, so the two agree when the
        // callback works out the start of the drop.
        model_.Mat[3] = Math::Vector4(0.0f, 10.0f, 0.0f, 1.0f);
        frame_.mat.pos = {0.0f, 10.0f, 0.0f};
        xAnimTransition* out = Into("DangleSwingCycle01", "DangleOut01");
        ASSERT_NE(out, nullptr);
        ASSERT_NE(out->Callback, nullptr);
        out->Callback(out, nullptr, nullptr);
    }

    Zozu::xEntPlayerAsset record_{};
    xAnimTable* table_ = nullptr;
    zQuibPlayerDangle* action_ = nullptr;
    zQuibDanglePoint point_;
    float savedDt_ = 0.0f;
};

TEST_F(zQuibPlayerDangleTest, HangingTheBirdFloatsFreeOfCollisionsOnThePointUntilItsEnd) {
    ASSERT_EQ(Layer(), 13u);
    // The point's holding flag, the velocity, the speed and grabbed start with values that Begin
    // has to clear, so the checks below cannot pass on defaults.
    point_.holding = true;
    frame_.vel = {1.0f, 2.0f, 3.0f};
    p_.speed = 2;
    action_->grabbed = true;
    action_->Begin();
    EXPECT_FALSE(action_->grabbed);
    // Only the point's QuibLandingPos has z = 15, so this shows which landing place Begin took.
    EXPECT_EQ(action_->target.z, 15.0f);
    EXPECT_TRUE(p_.zPlayerFlags & 0x10u);
    EXPECT_EQ(frame_.vel.length(), 0.0f);
    EXPECT_EQ(p_.speed, 0);
    EXPECT_EQ(Layer(), 31u);
    EXPECT_FALSE(point_.holding);
    EXPECT_TRUE(point_.quibAttached);

    action_->End();
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
    EXPECT_EQ(Layer(), 13u);
    EXPECT_FALSE(point_.quibAttached);
    EXPECT_EQ(p_.dangleLink, nullptr);
}

TEST_F(zQuibPlayerDangleTest, ARealReleaseNeedsBothGrabFlagsClearAndTheCoolDownBelowOneAndAHalf) {
    struct Case {
        bool grabbed, fake;
        float cooldown;
        bool released;
    };
    // The limit is strict: a cool-down of 1.49 releases and 1.5 does not. Either grab flag alone
    // blocks the release even with no cool-down left.
    const Case cases[] = {{false, false, 1.49f, true}, {false, false, 1.5f, false}, {true, false, 0.0f, false}, {false, true, 0.0f, false},
                          {false, false, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        action_->grabbed = c.grabbed;
        action_->fakeGrabbed = c.fake;
        point_.cooldownTime = c.cooldown;
        // A successful test detaches the bird and zeroes its falling time, so both are set again
        // for each case.
        point_.quibAttached = true;
        p_.fallingTime = 2.0f;
        EXPECT_EQ(Test("DangleSwingCycle01", "DangleOut01"), c.released ? 1u : 0u);
        EXPECT_EQ(point_.quibAttached, !c.released);
        EXPECT_EQ(p_.fallingTime, c.released ? 0.0f : 2.0f);
    }
    // The old man's carry sets both flags: a fake release, which clears them, so the next swing must grab again.
    action_->grabbed = action_->fakeGrabbed = true;
    EXPECT_EQ(Test("DangleSwingCycle01", "DangleOut01"), 0u);
    EXPECT_EQ(Test("DangleIdle01", "DangleFake01"), 1u);
    EXPECT_FALSE(action_->grabbed || action_->fakeGrabbed);
    EXPECT_EQ(Test("DangleIdle01", "DangleSwingIn01"), 0u);
    action_->grabbed = true;
    // With grabbed set alone, the swing is taken and the fake release is refused.
    EXPECT_EQ(Test("DangleIdle01", "DangleFake01"), 0u);
    EXPECT_EQ(Test("DangleIdle01", "DangleSwingIn01"), 1u);
    point_.holding = true;
    xAnimTransition* back = Into("DangleFake01", "DangleIdle01", true);
    ASSERT_NE(back, nullptr);
    back->Callback(back, nullptr, nullptr);
    EXPECT_FALSE(point_.holding);
}

TEST_F(zQuibPlayerDangleTest, TheDropPeaksThreeAboveItsStartOrAtAHigherLandingAndEndsThere) {
    // The drop starts 5 ahead of and 1.047 below the bird at (0, 10, 0): at (0, 8.953, 5).
    struct Case {
        float targetY, apex, minTime, maxTime;
    };
    // With gravity 24.5 the height changes by 12.25 * t². For the landing at 2, rising 3 takes
    // sqrt(3 / 12.25) = 0.4949 s and falling 9.953 takes 0.9014 s, together 1.3963 s. For the
    // landing at 20, the rise of 11.047 takes 0.9496 s and ends at the landing itself.
    const Case cases[] = {{2.0f, 11.953f, 0.44487166f, 1.39625382f}, {20.0f, 20.0f, 0.89962936f, 0.94962936f}};
    globals.update_dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetY);
        action_->target = {0.0f, c.targetY, 15.0f};
        // Cleared for each case, so the flag check further down proves that this release set it.
        p_.zPlayerFlags &= ~0x8u;
        Release();
        const xParabola& path = action_->path;
        EXPECT_EQ(path.gravity, 24.5f);
        EXPECT_NEAR(path.initPos.y, 8.953f, 1e-5f);
        EXPECT_NEAR(path.initPos.z, 5.0f, 1e-5f);
        EXPECT_NEAR(path.minTime, c.minTime, 1e-5f);
        EXPECT_NEAR(path.maxTime, c.maxTime, 1e-5f);
        // minTime lies 0.05 s before the peak, so adding that back gives the moment of the apex.
        const float rise = path.minTime + 0.05f;
        EXPECT_NEAR(path.initPos.y + path.initVel.y * rise - 12.25f * rise * rise, c.apex, 1e-4f);
        const xVec3 landing = path.PositionAt(path.maxTime);
        EXPECT_NEAR(landing.y, c.targetY, 1e-4f);
        EXPECT_NEAR(landing.z, 15.0f, 1e-4f);
        // A frame along the path already; a bad fall respawns at the landing place.
        const float u = 1.0f / 60.0f;
        // The bird is already placed where the path is after 1/60 s, while timePassed still stands
        // at 0.
        EXPECT_NEAR(frame_.mat.pos.y, 8.953f + path.initVel.y * u - 12.25f * u * u, 1e-5f);
        EXPECT_EQ(action_->timePassed, 0.0f);
        EXPECT_TRUE(p_.zPlayerFlags & 0x8u);
        for (const xVec3& good : p_.lastGoodPos) EXPECT_EQ(good.y, c.targetY);
    }
}

TEST_F(zQuibPlayerDangleTest, DroppingItCollidesAgainAfterOneSecondAndFollowsThePath) {
    action_->Begin();
    action_->target = {0.0f, 2.0f, 15.0f};
    Release();
    state_.UserFlags = 0x10000;
    // Steps of 0.25 s add up exactly in floating point, so the fourth call reaches 1.0 s and is
    // the first to show layer 13.
    const uint32_t layers[] = {31, 31, 31, 13, 13};
    for (uint32_t layer : layers) {
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        frame_.mode = 0;
        const xVec3 before = frame_.mat.pos;
        action_->Move(nullptr, 0.25f, &frame_);
        EXPECT_EQ(Layer(), layer) << action_->timePassed;
        EXPECT_TRUE(frame_.mode & kFrameDpos);
        const xVec3 on = action_->path.PositionAt(action_->timePassed);
        // After the release the bird is a frame ahead of timePassed, so the offset has to be
        // measured from where it stands, not from the previous point on the path.
        EXPECT_NEAR(before.y + frame_.dpos.y, on.y, 1e-4f);
        // Move only reports an offset in dpos; the test carries it out itself before the next
        // step.
        frame_.mat.pos = on;
    }
}

TEST_F(zQuibPlayerDangleTest, TheLandingPlaceIsTheOneThePointGivesThePartnersCharacter) {
    zStandInPlayer partner;
    struct Case {
        ePlayerName name;
        float x;
    };
    const Case cases[] = {{PLAYER_OSRIC, 1.0f}, {PLAYER_JORY, 2.0f}, {PLAYER_QUIB, 0.0f}, {PLAYER_BOSK, -7.0f}};
    for (const Case& c : cases) {
        partner.eName = c.name;
        // The -7 marks an untouched result: for PLAYER_BOSK the point has no place to give, and
        // out keeps what the caller put in.
        xVec3 out{-7.0f, -7.0f, -7.0f};
        action_->GetLandingPos(&partner, out);
        EXPECT_EQ(out.x, c.x) << c.name;
    }
    state_.UserFlags = 0x8000;
    EXPECT_TRUE(action_->CanStartCombo(0x33));
    state_.UserFlags = 0;
    EXPECT_FALSE(action_->CanStartCombo(0x33));
}

TEST_F(zQuibPlayerDangleTest, APointGoneFromUnderTheBirdLetsItDropAtOnce) {
    p_.dangleLink = nullptr;
    frame_.mat.pos = {4.0f, 5.0f, 6.0f};
    action_->Begin();
    // With no point to ask, the target falls back to the bird's own position.
    EXPECT_EQ(action_->target.x, 4.0f);
    xVec3 out{-7.0f, 0.0f, 0.0f};
    action_->GetLandingPos(&p_, out);
    EXPECT_EQ(out.x, -7.0f);
    EXPECT_EQ(Test("DangleSwingCycle01", "DangleOut01"), 1u);
    xAnimTransition* back = Into("DangleFake01", "DangleIdle01", true);
    ASSERT_NE(back, nullptr);
    // This callback, the effect call and End have no point to work on; they need only get through,
    // and End must still bring layer 13 back.
    back->Callback(back, nullptr, nullptr);
    zQuibDangleBE(nullptr, xAnimTableGetState(table_, "DangleIdle01"), static_cast<xEffectAttachIntf*>(&p_));
    action_->End();
    EXPECT_EQ(Layer(), 13u);
}

} // namespace
