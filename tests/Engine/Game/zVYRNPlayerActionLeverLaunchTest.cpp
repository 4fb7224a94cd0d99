// Launches, ragdolls and the house float: the lever launch flies an arc topping out 2 above the
// higher end under a gravity of 9.8 and turns the short way at most 4 pi a second; a ragdoll request
// makes the character limp for its time, once; the house float turns the carried character along
// the course and drops it when the float lets go.
#include "Engine/Game/zHouseFloat.h"
#include "Engine/Game/zVYRNPlayerActionHouseFloat.h"
#include "Engine/Game/zVYRNPlayerActionLeverLaunch.h"
#include "Engine/Game/zVYRNPlayerActionRagdollFall.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <cmath>

namespace {

constexpr float kLaunchDt = 0.1f;
constexpr float kDegree = 3.1415927f / 180.0f;

class zPlayerLeverLaunchTest : public VYRNActionTest {
protected:
    void SetUp() override {
        // Launch() passes no frame time, yet the launch places the character one frame along its
        // arc as it begins, so the global step is set to the kLaunchDt the checks use.
        savedDt_ = globals.update_dt;
        globals.update_dt = kLaunchDt;
        VYRNActionTest::SetUp();
        launch_.AddStandardTransitionsFrom(table_, "Idle01");
        ragdoll_.AddStandardTransitionsFrom(table_, "Idle01");
        float_.AddStandardTransitionsFrom(table_, "Idle01");
        frame_.rot.axis = {0.0f, 1.0f, 0.0f};
    }
    void TearDown() override {
        // The carrier is a member of this fixture, so the player lets go of it before the fixture
        // goes.
        p_.houseFloat = nullptr;
        VYRNActionTest::TearDown();
        globals.update_dt = savedDt_;
    }
    void AddActionsUnderTest() override {
        M().Add(&p_, &launch_);
        M().Add(&p_, &ragdoll_);
        M().Add(&p_, &float_);
    }
    // Puts the character straight into a state, past the transitions, so that Move or Update can
    // be called by hand in it.
    void Play(const char* state) { xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, state), 0.0f); }
    /// A launch from `from` to `to`, begun.
    void Launch(const xVec3& from, const xVec3& to) {
        // The position has to be in place first: SetCurrentAction begins the launch, which works
        // its arc out from where the character stands.
        frame_.mat.pos = from;
        p_.actionLaunch.start = 1;
        p_.actionLaunch.targetPos = to;
        M().SetCurrentAction(&launch_);
    }

    zPlayerLeverLaunchVYRN launch_;
    zPlayerRagdollFallVYRN ragdoll_;
    zPlayerHouseFloat float_;
    zHouseFloat carrier_;
    float savedDt_ = 0.0f;
};

TEST_F(zPlayerLeverLaunchTest, TheArcTopsOutTwoAboveTheHigherEndUnderAGravityOf9Point8) {
    struct Case {
        const char* what;
        xVec3 from, to;
        float tUp, tDown, vy;
    };
    // In the first row the top is 5 + 2 = 7: up 2 in sqrt(4 / 9.8) = 0.6389 s, down 5 in sqrt(10 /
    // 9.8) = 1.0102 s, leaving at 9.8 * 0.6389 = 6.261. In the second the top is 3 + 2 = 5, so the
    // two times change places.
    const Case cases[] = {
        {"to a target 3 lower", {0.0f, 5.0f, 0.0f}, {6.0f, 2.0f, 0.0f}, 0.6389f, 1.0102f, 6.261f},
        {"to a target 3 higher: 2 above the target", {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 4.0f}, 1.0102f, 0.6389f, 9.8995f},
    };
    for (const Case& c : cases) {
        Launch(c.from, c.to);
        const float T = c.tUp + c.tDown;
        EXPECT_NEAR(launch_.path.initVel.y, c.vy, 1e-3f) << c.what;
        EXPECT_NEAR(launch_.path.initVel.x, (c.to.x - c.from.x) / T, 1e-3f) << c.what;
        EXPECT_NEAR(launch_.path.initVel.z, (c.to.z - c.from.z) / T, 1e-3f) << c.what;
        EXPECT_NEAR(launch_.path.maxTime, T, 1e-3f) << c.what;
        EXPECT_NEAR(launch_.path.minTime, c.tUp - 0.05f, 1e-3f) << c.what;
        EXPECT_EQ(launch_.path.gravity, 9.8f);
        // Placed one frame along the arc.
        EXPECT_NEAR(frame_.mat.pos.y, c.from.y + launch_.path.initVel.y * kLaunchDt - 4.9f * kLaunchDt * kLaunchDt, 1e-5f) << c.what;
        EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
        // Both launches start at z 0, so the second row, with its target at z 4, is the one that
        // tells target from start.
        for (const xVec3& remembered : p_.lastGoodPos) EXPECT_EQ(remembered.z, c.to.z) << "the ring takes the target";
        M().SetCurrentAction(&idle_);
        EXPECT_EQ(p_.actionLaunch.start, 0) << "the request is used up";
        EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    }
}

TEST_F(zPlayerLeverLaunchTest, AFlightStateFollowsTheArcAndTheTurnGoesTheShortWayAtMost4PiASecond) {
    Launch({0.0f, 5.0f, 0.0f}, {6.0f, 2.0f, 0.0f});
    Play("ActionLaunchLift01");
    // With the character at the origin the displacement equals the arc's point itself. The arc is
    // read at the end of the frame, 0.4 + 0.1 = 0.5 s, which gives y = 5 + 3.13 - 1.225 = 6.906.
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    launch_.timePassed = 0.4f;
    launch_.Move(nullptr, kLaunchDt, &frame_);
    EXPECT_NEAR(frame_.dpos.y, 5.0f + launch_.path.initVel.y * 0.5f - 4.9f * 0.25f, 1e-4f);
    EXPECT_NEAR(frame_.dpos.x, launch_.path.initVel.x * 0.5f, 1e-4f);
    EXPECT_TRUE(frame_.mode & kFrameDpos);

    struct Case {
        const char* what;
        float targetYaw, dt, turn;
    };
    // The limit is 4 pi * 0.1 = 1.257 radians, or 72 degrees, in a full frame and 7.2 degrees in
    // one of 0.01 s. So 90 degrees is cut to 72, and the 10 degrees back to 350 are cut in the
    // short frame but not in the full one.
    const Case cases[] = {
        {"350 degrees: 10 the other way", 350.0f * kDegree, kLaunchDt, -10.0f * kDegree},
        {"350 degrees, a short frame: 4 pi a second", 350.0f * kDegree, 0.01f, -4.0f * 3.1415927f * 0.01f},
        {"90 degrees: 4 pi a second", 90.0f * kDegree, kLaunchDt, 4.0f * 3.1415927f * kLaunchDt},
        {"20 degrees: all of it", 20.0f * kDegree, kLaunchDt, 20.0f * kDegree},
    };
    p_.actionLaunch.hasRotation = 1;
    for (const Case& c : cases) {
        frame_.rot.angle = 0.0f;
        frame_.drot.angle = 0.0f;
        frame_.mode = 0;
        p_.actionLaunch.targetDir = {std::sin(c.targetYaw), 0.0f, std::cos(c.targetYaw)};
        launch_.Move(nullptr, c.dt, &frame_);
        EXPECT_TRUE(frame_.mode & kFrameDrot) << c.what;
        EXPECT_NEAR(frame_.drot.angle, c.turn, 1e-4f) << c.what;
    }
}

TEST_F(zPlayerLeverLaunchTest, ARequestLeadsIntoTheLiftAndTheTopIntoTheApexOnceTheVerticalSpeedTurns) {
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "Idle01");
    p_.actionLaunch.start = 1;
    p_.actionLaunch.targetPos = {0.0f, 1.0f, 3.0f};
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "ActionLaunchLift01");
    // Both clock settings are past minTime, 0.6389 - 0.05 = 0.589 s, so it is the vertical speed
    // turning at 0.6389 s that decides. The frames of 0.001 s hardly move the clock.
    launch_.timePassed = 0.63f; // just short of the top of a 2-unit rise
    Frame(0.001f);
    EXPECT_STREQ(Playing(), "ActionLaunchLift01");
    launch_.timePassed = 0.64f;
    Frame(0.001f);
    EXPECT_STREQ(Playing(), "ActionLaunchApex01");
}

TEST_F(zPlayerLeverLaunchTest, ARagdollRequestOfSomeTimeMakesTheCharacterLimpOnceAndStandsItAgain) {
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "Idle01") << "a request of no time";
    p_.currentRagdollRequestData = {0.25f, {1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}};
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "RagdollDummy01");
    EXPECT_EQ(p_.currentRagdollRequestData.duration, 0.0f) << "used up";
    EXPECT_EQ(p_.ragdollHandOver.nonPlayerRagdollListener, &ragdoll_) << "the action hears the ragdoll";
    // The test makes this call by hand in the ragdoll's place. The duration was already gone when
    // the action began; after this call the velocities are cleared too.
    ragdoll_.RagdollTransitioningOn(&p_);
    EXPECT_EQ(p_.currentRagdollRequestData.initialLinearVelocity.y, 0.0f) << "the whole request is cleared";
    Frame(kLaunchDt);
    // The entry frame counts too: 0.1, 0.2, then 0.3 s, past the requested 0.25. The state still
    // plays in that third frame and changes in the fourth.
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "RagdollDummy01") << "its time runs out in this frame";
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "Idle01");
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "Idle01") << "the request cannot start it twice";
}

TEST_F(zPlayerLeverLaunchTest, TheHouseFloatLiftsOnlyOnceItsLiftTimeHasComeAndTurnsAlongTheCourse) {
    p_.houseFloat = &carrier_;
    // Having a carrier is not enough: at -0.5 the character stays on its feet, at 0 it is lifted.
    carrier_.liftTime = -0.5f;
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "Idle01");
    carrier_.liftTime = 0.0f;
    carrier_.startPos = {0.0f, 0.0f, 0.0f};
    carrier_.endPos = {-5.0f, 3.0f, 0.0f};
    frame_.vel = {2.0f, 1.0f, 2.0f};
    Frame(kLaunchDt);
    EXPECT_STREQ(Playing(), "houseFloat01");
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);

    frame_.mat = Identity();
    frame_.mode = 0;
    float_.Move(nullptr, kLaunchDt, &frame_);
    EXPECT_TRUE(frame_.mode & kFrameDrot);
    // The level part of the course points along -x, a quarter turn from the identity's facing, so
    // the frame's limit of 4 * 0.1 = 0.4 radians cuts it.
    EXPECT_NEAR(std::fabs(frame_.drot.angle), 4.0f * kLaunchDt, 1e-5f) << "toward -x at 4 radians a second";

    Play("houseFloatIdle");
    anim_->Single[0].CurrentSpeed = 1.0f;
    float_.Update(kLaunchDt);
    const float speed = anim_->Single[0].CurrentSpeed;
    EXPECT_GE(speed, 0.75f);
    EXPECT_LT(speed, 1.25f);
    EXPECT_FALSE(float_.defaultSpeed);

    p_.houseFloat = nullptr;
    frame_.vel.y = 0.0f;
    p_.fallingTime = 1.0f;
    // The transition is chosen without running a frame, so no gravity or falling time is added to
    // the -2 and 0 expected below.
    xAnimPlayChooseTransition(anim_);
    EXPECT_STREQ(Playing(), "houseFloatEnd01");
    EXPECT_EQ(frame_.vel.y, -2.0f);
    EXPECT_EQ(p_.fallingTime, 0.0f);
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
}

} // namespace
