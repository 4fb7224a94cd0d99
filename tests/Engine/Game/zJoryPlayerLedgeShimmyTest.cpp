// The boy's ledge shimmy: stepping onto the ledge and turning to the wall, shuffling along it, when
// the balance test runs and when it cannot fail, regaining balance or falling, and leaving the ledge.
#include "Engine/Game/zJoryPlayerLedgeShimmy.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLedgeShimmy.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kShimmyDt = 1.0f / 60.0f;

// The boy at the origin facing +z; the ledge runs along +z through (1, 0, 0), its wall side +x.
class zJoryPlayerLedgeShimmyTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        // The physics world has to be up before the cases run, because the balance test probes it
        // for ground near the boy.
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        table_ = BuildActions(record_, human_);
        action_ = static_cast<zJoryPlayerLedgeShimmy*>(p_.actionManager.GetAction(0x34));
        ledgeRecord_ = Zozu::Ledge{};
        ledge_.asset = &ledgeRecord_;
        // The line starts at z = -5 and runs 10 units along +z, so the boy at the origin stands
        // opposite its middle, one unit away.
        ledge_.lineLedge = {{1.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 10.0f};
        shimmy_.ledge = &ledge_;
        // Chosen for easy sums: a full stick moves him 2 units a second, the balance test begins
        // beyond 1 unit or 2 seconds, and off balance he has 1.25 seconds for 3 presses.
        shimmy_.shimmySpeed = 2.0f;
        shimmy_.fullBalanceDistance = 1.0f;
        shimmy_.fullBalanceTime = 2.0f;
        shimmy_.maxThresholdSpeed = 2.0f;
        shimmy_.offBalanceDuration = 1.25f;
        shimmy_.balanceNumButtonPress = 3;
        p_.ledgeShimmy = &shimmy_;
    }
    void TearDown() override {
        p_.Exit();
        // The fixture still owns the reference each body was created with, and drops it while the
        // physics world exists.
        for (PhysicsKit::PhysicsReferenced* held : held_) held->removeReference();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    xAnimTransition* Into(const char* from, const char* to) { return TransitionInto(table_, from, to); }
    // These conditions change state when they run: they use up the ready flag, reset the balance
    // counters or count a press, so a second call may answer differently. A missing transition or
    // condition reads as 0.
    uint32_t Test(const char* from, const char* to) {
        xAnimTransition* t = Into(from, to);
        return t && t->ExitConditional ? t->ExitConditional(t, nullptr, nullptr) : 0;
    }
    /// A frame of the shimmy's stick control in a state of the given flags, the stick at (x, y).
    void Control(uint32_t flags, float x = 0.0f, float y = 0.0f, float dt = kShimmyDt) {
        state_.UserFlags = flags;
        human_.SetAnalog(0, {x, y});
        // The frame's step and turn are cleared first, so a case reads the motion of this call
        // alone. The step is not applied to his position, which stays where the case put it.
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        frame_.drot.angle = 0.0f;
        p_.AbsControl(x, y, dt);
    }
    void FaceTheWall() {
        // Facing +x with up along +y puts his right at -z, so the ledge's direction, +z, lies to
        // his left. The position is the ledge's nearest point to the origin.
        frame_.mat.right = {0.0f, 0.0f, -1.0f};
        frame_.mat.at = {1.0f, 0.0f, 0.0f};
        frame_.mat.pos = {1.0f, 0.0f, 0.0f};
    }
    /// A fixed box of half extents `half` centred at `at`.
    void Ground(const PhysicsKit::Vec3& half, const PhysicsKit::Vec3& at) {
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(half);
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = PhysicsKit::MotionType::Fixed;
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        // The body keeps its own hold on the shape, so the creator's reference is given up here.
        // The body's reference is kept in held_ until TearDown().
        shape->removeReference();
        xHavok_GetWorld()->addBody(body);
        held_.push_back(body);
    }
    // Makes the shimmy current without Begin(), so AbsControl() reaches it while the counters keep
    // whatever the case has set.
    void MakeCurrent() { p_.actionManager.currentAction = action_; }

    Zozu::xEntPlayerAsset record_{};
    Zozu::Ledge ledgeRecord_{};
    zLedge ledge_;
    zLedgeShimmy shimmy_;
    xAnimTable* table_ = nullptr;
    zJoryPlayerLedgeShimmy* action_ = nullptr;
    std::vector<PhysicsKit::PhysicsReferenced*> held_;
};

TEST_F(zJoryPlayerLedgeShimmyTest, HeStepsOnAtFiveUnitsASecondAndSnapsOnWithinPointTwo) {
    MakeCurrent();
    struct Case {
        float x, dt, step;
        bool ready;
    };
    // The ledge is 1 away along +x at first.
    const Case cases[] = {{0.0f, 0.1f, 0.5f, false}, {0.0f, kShimmyDt, 5.0f / 60.0f, false}, {0.79f, kShimmyDt, 5.0f / 60.0f, false},
                          {0.8f, kShimmyDt, 0.2f, true}, {0.95f, kShimmyDt, 0.05f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        frame_.mat.pos = {c.x, 0.0f, 0.0f};
        // The flag stays set once he has arrived, so it is cleared for each row.
        action_->joryReady = false;
        Control(0x4000, 0.0f, 0.0f, c.dt);
        EXPECT_NEAR(frame_.dpos.x, c.step, 1e-5f);
        EXPECT_EQ(frame_.dpos.z, 0.0f);
        EXPECT_EQ(action_->joryReady, c.ready);
        // He turns toward the wall at 5 per second.
        EXPECT_NEAR(std::fabs(frame_.drot.angle), 5.0f * c.dt, 1e-5f);
    }
    // On the ledge he is consumed by the wall turn, which then waits for him to face the wall.
    EXPECT_EQ(Test("Jory_LedgeShimmy_WalkToLedge01", "Jory_LedgeShimmy_HugWall01"), 1u);
    // One flag reports both the arrival and the finished turn. The passing condition has to use it
    // up, or the turn to the wall would count as done before it began.
    EXPECT_FALSE(action_->joryReady);
    EXPECT_EQ(Test("Jory_LedgeShimmy_WalkToLedge01", "Jory_LedgeShimmy_HugWall01"), 0u);
    // He still faces +z, a quarter turn from the wall, and one frame turns him by only 0.083.
    Control(0x8000);
    EXPECT_FALSE(action_->joryReady);
    EXPECT_NEAR(std::fabs(frame_.drot.angle), 5.0f * kShimmyDt, 1e-5f);
    FaceTheWall();
    Control(0x8000);
    EXPECT_TRUE(action_->joryReady);
    EXPECT_EQ(frame_.dpos.length(), 0.0f);
    EXPECT_EQ(Test("Jory_LedgeShimmy_HugWall01", "Jory_LedgeShimmy_Idle01"), 1u);
}

TEST_F(zJoryPlayerLedgeShimmyTest, TheStickAlongTheLedgeShufflesHimAndAcrossItDoesNot) {
    MakeCurrent();
    FaceTheWall();
    // Full stick for one frame: 2 units a second over 1/60 s. The half stick below gives half the
    // speed in the other direction.
    Control(0x10000, 0.0f, 1.0f);
    EXPECT_NEAR(frame_.dpos.z, 2.0f * kShimmyDt, 1e-6f);
    const auto one = action_->moveDir;
    EXPECT_NE(one, zJoryPlayerLedgeShimmy::Stopped);
    // A still frame between two directions, so that the camera-relative input does not hold on to
    // the last one.
    Control(0x10000, 0.0f, 0.0f);
    Control(0x10000, 0.0f, -0.5f);
    EXPECT_NEAR(frame_.dpos.z, -1.0f * kShimmyDt, 1e-6f);
    EXPECT_NE(action_->moveDir, one);
    EXPECT_NE(action_->moveDir, zJoryPlayerLedgeShimmy::Stopped);
    // The distance adds up whichever way he goes: 2/60 one way and 1/60 back make 3/60, not 1/60.
    // The time also reaches 3/60, but as three frames of 1/60, the still one included.
    EXPECT_NEAR(action_->balanceDistance, 3.0f * kShimmyDt, 1e-6f);
    EXPECT_NEAR(action_->shimmyBalancedTime, 3.0f * kShimmyDt, 1e-6f);
    Control(0x10000, 0.0f, 0.0f);
    Control(0x10000, 1.0f, 0.0f);
    EXPECT_EQ(action_->moveDir, zJoryPlayerLedgeShimmy::Stopped);
    EXPECT_NEAR(frame_.dpos.length(), 0.0f, 1e-6f);
    // The sum is zero only if both walks refuse, so one check covers left and right.
    EXPECT_EQ(Test("Jory_LedgeShimmy_Idle01", "Jory_LedgeShimmy_WalkLeft01") + Test("Jory_LedgeShimmy_Idle01", "Jory_LedgeShimmy_WalkRight01"), 0u);
    EXPECT_EQ(Test("Jory_LedgeShimmy_WalkLeft01", "Jory_LedgeShimmy_Idle01"), 1u);
}

TEST_F(zJoryPlayerLedgeShimmyTest, TheBalanceTestWaitsForTheFullDistanceOrTimeAndThenRunsEveryFrame) {
    MakeCurrent();
    FaceTheWall();
    // A chance so high that every balance test fails.
    shimmy_.minProbability = shimmy_.maxProbability = 1.0e9f;
    for (int frame = 0; frame < 4; ++frame) Control(0x10000, 0.0f, 0.0f, 0.5f);
    EXPECT_FALSE(action_->shouldLoseBalance) << "2 s on the ledge do not exceed 2";
    // Four steps of 0.5 make exactly 2, which is not beyond the limit; this fifth one makes 2.5.
    Control(0x10000, 0.0f, 0.0f, 0.5f);
    EXPECT_TRUE(action_->shouldLoseBalance);
    // By distance: shuffling 2 units a second for half a second is 1, not beyond it; then beyond.
    action_->shouldLoseBalance = false;
    // Both counters restart, so only the distance can trigger now: the time reaches 0.51 of its 2
    // seconds while the distance goes from 1 to 1.02.
    action_->balanceDistance = action_->shimmyBalancedTime = 0.0f;
    Control(0x10000, 0.0f, 1.0f, 0.5f);
    EXPECT_FALSE(action_->shouldLoseBalance);
    Control(0x10000, 0.0f, 1.0f, 0.01f);
    EXPECT_TRUE(action_->shouldLoseBalance);
}

TEST_F(zJoryPlayerLedgeShimmyTest, GroundBehindAndBelowHimKeepsHimBalancedHoweverLongHeShuffles) {
    MakeCurrent();
    FaceTheWall();
    shimmy_.minProbability = shimmy_.maxProbability = 1.0e9f;
    // Well past the 2 seconds, so without the ground the first frame would already cost him his
    // balance.
    action_->shimmyBalancedTime = 5.0f;
    // The probe is a capsule of radius 0.53 from 1.765 below him up to his feet, 0.944 behind him:
    // its axis runs at x = 0.056. A box whose face lies 0.5 from that axis touches it.
    Ground({0.5f, 0.5f, 0.5f}, {0.056f - 1.0f, -1.0f, 0.0f});
    for (int frame = 0; frame < 10; ++frame) Control(0x10000, 0.0f, 1.0f);
    EXPECT_FALSE(action_->shouldLoseBalance);
}

TEST_F(zJoryPlayerLedgeShimmyTest, TheChanceRisesWithSpeedToItsThresholdAndANoThresholdDeviceUsesTheChanceAtRest) {
    MakeCurrent();
    FaceTheWall();
    // Past the waiting time from the start, so the balance test runs on each call and only the
    // chance decides.
    action_->shimmyBalancedTime = 5.0f;
    // 100 r < chance dt holds for every draw r in [0, 1) once chance dt reaches 100.
    shimmy_.minProbability = 0.0f;
    // Over one frame this gives 6000 / 60 = 100, so the maximum fails him for every draw, while
    // the minimum of 0 fails him for none. The flag therefore tells which end of the range was
    // used.
    shimmy_.maxProbability = 6000.0f;
    shimmy_.maxThresholdSpeed = 2.0f;
    Control(0x10000, 0.0f, 0.0f);
    EXPECT_FALSE(action_->shouldLoseBalance) << "at rest the chance is the minimum";
    Control(0x10000, 0.0f, 1.0f);
    EXPECT_TRUE(action_->shouldLoseBalance) << "at the threshold speed the chance is the maximum";
    action_->shouldLoseBalance = false;
    shimmy_.maxThresholdSpeed = 1.0f;
    Control(0x10000, 0.0f, 0.0f);
    Control(0x10000, 0.0f, 1.0f);
    EXPECT_TRUE(action_->shouldLoseBalance) << "beyond it the maximum too";
    // Speed over threshold has no usable value for zero and would be negative below it, so such a
    // device stays at the minimum even at full stick.
    for (float threshold : {0.0f, -1.0f}) {
        action_->shouldLoseBalance = false;
        shimmy_.maxThresholdSpeed = threshold;
        Control(0x10000, 0.0f, 0.0f);
        Control(0x10000, 0.0f, 1.0f);
        EXPECT_FALSE(action_->shouldLoseBalance) << threshold;
    }
    // A frame of no time divides by nothing.
    shimmy_.maxThresholdSpeed = 2.0f;
    Control(0x10000, 0.0f, 0.0f);
    Control(0x10000, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(action_->shouldLoseBalance);
    // Comparisons with a NaN are false, so the flag alone would not reveal one. The distance is
    // also a running sum, and a NaN in it would stay for the frames that follow.
    EXPECT_TRUE(std::isfinite(action_->balanceDistance) && std::isfinite(frame_.dpos.z));
}

TEST_F(zJoryPlayerLedgeShimmyTest, OffBalanceHeRegainsItWithEnoughPressesInTimeOrFalls) {
    MakeCurrent();
    action_->shouldLoseBalance = true;
    // Leftovers of an earlier loss of balance. The passing condition has to clear them, or he
    // would begin with enough presses to recover and enough time gone to fall.
    action_->numButtonPresses = 7;
    action_->balanceDistance = action_->shimmyBalancedTime = action_->loseBalanceTime = 4.0f;
    EXPECT_EQ(Test("Jory_LedgeShimmy_WalkRight01", "Jory_LedgeShimmy_OffBalance01"), 1u);
    EXPECT_EQ(action_->numButtonPresses, 0u);
    // None of the three can be negative here, so a zero sum means that each one was reset.
    EXPECT_EQ(action_->balanceDistance + action_->shimmyBalancedTime + action_->loseBalanceTime, 0.0f);
    // The regain prompt is prepared, hidden at first: the navigation button's pair, a tenth of a second each.
    EXPECT_EQ(action_->masher.player, &p_);
    EXPECT_EQ(action_->masher.StrHashButtonUp, 0xF28BC265u);
    EXPECT_EQ(action_->masher.StrHashButtonDown, 0xD5C86324u);
    EXPECT_FLOAT_EQ(action_->masher.iconSwitchTime, 0.1f);
    // Off balance he stands still and the time runs.
    frame_.drot.angle = 1.0f;
    Control(0x20000, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(frame_.dpos.length(), 0.0f);
    EXPECT_EQ(frame_.drot.angle, 0.0f);
    // The off-balance time takes over from the balanced time, which stands still in this state.
    EXPECT_EQ(action_->loseBalanceTime, 0.5f);
    EXPECT_EQ(action_->shimmyBalancedTime, 0.0f);
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Fall01"), 0u);

    // Each frame with the regain navigation action counts one press; the third regains.
    zVyrnContextAction regain{};
    regain.actionType = eContextKind_Navigation;
    regain.uniqueActionId = 0x22;
    zVyrnContextActionManager& context = p_.actionManager.contextManager;
    // A hand-made pool of one action: index 0 as the highest navigation action makes the press
    // count, and -1 means that none is offered this frame.
    context.actionPool = &regain;
    context.actionPoolTotal = 1;
    context.highestIdxPerType[eContextKind_Navigation] = 0;
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Idle01"), 0u);
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Idle01"), 0u);
    context.highestIdxPerType[eContextKind_Navigation] = -1;
    // A frame without the action adds nothing but keeps the two presses already made, so the next
    // one is the third and he recovers.
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Idle01"), 0u);
    context.highestIdxPerType[eContextKind_Navigation] = 0;
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Idle01"), 1u);
    EXPECT_FALSE(action_->shouldLoseBalance);
    context.highestIdxPerType[eContextKind_Navigation] = -1;
    // The action is a local of this test, so the manager must not keep pointing at it.
    context.actionPool = nullptr;

    action_->loseBalanceTime = 1.24f;
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Fall01"), 0u);
    // The limit is inclusive: he falls on reaching 1.25 s, while 1.24 s still leaves him a chance.
    action_->loseBalanceTime = 1.25f;
    EXPECT_EQ(Test("Jory_LedgeShimmy_OffBalance01", "Jory_LedgeShimmy_Fall01"), 1u);
}

TEST_F(zJoryPlayerLedgeShimmyTest, LeavingTheLedgeReleasesTheDeviceOnceAndStartsHimDownwardAtFiveAndAHalf) {
    p_.interactionManager.currentInteraction = &shimmy_;
    p_.interactionManager.state = eInteractionStateActive;
    frame_.vel = {1.0f, 2.0f, 3.0f};
    // Stale values from an earlier visit, which Begin() must clear so that he does not step on
    // already losing his balance.
    action_->shouldLoseBalance = true;
    action_->loseBalanceTime = 3.0f;
    action_->Begin();
    EXPECT_EQ(action_->theInteraction, &shimmy_);
    EXPECT_TRUE(p_.zPlayerFlags & 0x10u);
    EXPECT_EQ(frame_.vel.length(), 0.0f);
    EXPECT_FALSE(action_->shouldLoseBalance);
    EXPECT_EQ(action_->loseBalanceTime, 0.0f);
    EXPECT_EQ(shimmy_.joryPlayer, &p_);

    // Letting go clears the link on both sides, the device's pointer to the boy and his pointers
    // to the device, and leaves the interaction manager inactive.
    action_->End();
    EXPECT_EQ(action_->theInteraction, nullptr);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(p_.interactionManager.state, eInteractionStateInactive);
    EXPECT_FALSE(p_.zPlayerFlags & 0x10u);
    EXPECT_EQ(shimmy_.joryPlayer, nullptr);
    EXPECT_EQ(p_.ledgeShimmy, nullptr);
    EXPECT_EQ(frame_.vel.y, -5.5f);
    // Ended again, nothing more happens.
    action_->End();
    EXPECT_EQ(frame_.vel.y, -5.5f);
}

TEST_F(zJoryPlayerLedgeShimmyTest, HeStartsOnlyAtAnActiveShimmyDeviceAndFallsTimeOnlyWhileFallingOff) {
    xAnimTransition* in = Into("Idle01", "Jory_LedgeShimmy_WalkToLedge01");
    ASSERT_NE(in, nullptr);
    // The boy already has his ledge device from SetUp(), but without a current interaction that is
    // not enough. The checks below add the rest: the interaction must be active, not merely moving
    // him into place, and the device pointer must still be set.
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    p_.interactionManager.currentInteraction = &shimmy_;
    p_.interactionManager.state = eInteractionStateMoveTo;
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    p_.interactionManager.state = eInteractionStateActive;
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 1u);
    p_.ledgeShimmy = nullptr;
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    p_.interactionManager.currentInteraction = nullptr;

    p_.fallingTime = 1.0f;
    state_.UserFlags = 0x10000;
    // In the shuffling state the falling time is put back to zero, so time spent on the ledge does
    // not add to a later fall.
    action_->UpdateFall(kShimmyDt);
    EXPECT_EQ(p_.fallingTime, 0.0f);
}

} // namespace
