/*
 * Checks how a head is turned toward a look-at point: which targets are accepted, how the blend
 * weights the turn, and where the limits stop it. LookAtLocation offers a target, Update advances
 * the tracking state, and Apply then bends the bone matrices, so a simulated frame runs in that
 * order. Apply works on the matrices in place, which is why tests that apply repeatedly restore
 * the rest pose in between. Several tests write the tracker's state fields directly to start from
 * an exact point of a blend.
 */
#include "Engine/Game/zBoneTracker.h"

#include "Source/Engine/World/xOGModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kTrackerPi = 3.14159265358979f;
constexpr float kFrame = 1.0f / 60.0f;

/// Three bones: a neck at (0, 1.5, 0), the head above it, and a hand outside the head range.
struct TrackerFixture : ::testing::Test {
    World::xOGModel model;
    zBoneTracker tracker{};
    Math::Matrix43 bones[3];

    void SetUp() override {
        tracker.InitBoneTracker(&model, 0, 1, 1);
        ResetBones();
    }
    // At rest every bone faces +z, so HeadYaw reads 0. Without this between two calls of Apply,
    // the second turn would be added to the first.
    void ResetBones() {
        for (Math::Matrix43& b : bones) b.MakeIdentity();
        bones[0].SetPos(0, 1.5f, 0);
        bones[1].SetPos(0, 1.8f, 0);
        bones[2].SetPos(0.5f, 1.0f, 0.2f);
    }
    void Apply() { tracker.ApplyBoneModificationAfterAnimatrices(nullptr, bones, nullptr, nullptr, nullptr, 3); }
    // Yaw 0 is +z and positive yaw leans toward +x: yaw 0.5 at distance 5 gives about (2.40, 0,
    // 4.39). HeadYaw measures the same way, so the two can be compared directly.
    static xVec3 AtYaw(float yaw, float distance) { return {distance * std::sin(yaw), 0.0f, distance * std::cos(yaw)}; }
    /// The angle the head's at axis has turned away from +z, about +y.
    float HeadYaw() const { return std::atan2(bones[1].GetForward().GetScalarX(), bones[1].GetForward().GetScalarZ()); }
};

TEST_F(TrackerFixture, BeforeLimitsNothingIsAcceptedAndNoBoneMoves) {
    // Straight ahead and half a unit away, a target that even the shortest reach in the next test
    // would admit. What refuses it here is that SetLimits was never called.
    const xVec3 near{0.0f, 0.0f, 0.5f};
    for (int frame = 0; frame < 3; ++frame) {
        tracker.LookAtLocation(&near, true);
        EXPECT_FALSE(tracker.lookAtSet);
        tracker.Update(kFrame);
        Apply();
    }
    EXPECT_EQ(tracker.trackingState, zBoneTracker::TRACKING_OFF);
    EXPECT_FLOAT_EQ(bones[1].GetPos().GetScalarY(), 1.8f);
    EXPECT_FLOAT_EQ(bones[1].GetForward().GetScalarZ(), 1.0f);
}

TEST_F(TrackerFixture, AcceptsOnlyWithinDistanceAndAngleLimits) {
    struct Case {
        const char* what;
        float threshold;
        xVec3 target;
        bool accepted;
    } const cases[] = {
        {"straight ahead", 10.0f, {0.0f, 0.0f, 5.0f}, true},
        {"yaw 0.9", 10.0f, AtYaw(0.9f, 5.0f), true},
        {"yaw 1.5", 10.0f, AtYaw(1.5f, 5.0f), false},
        {"yaw -1.5", 10.0f, AtYaw(-1.5f, 5.0f), false},
        {"pitch 1.5 up", 10.0f, {0.0f, 5.0f * std::sin(1.5f), 5.0f * std::cos(1.5f)}, false},
        {"beyond the distance", 10.0f, {0.0f, 0.0f, 11.0f}, false},
        {"threshold -1, within one unit", -1.0f, {0.0f, 0.0f, 0.9f}, true},
        {"threshold -1, two units", -1.0f, {0.0f, 0.0f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        // Started afresh for each case, so that a target accepted by one case cannot pass for the
        // result of the next.
        tracker.InitBoneTracker(&model, 0, 1, 1);
        // Yaw and pitch may each go to 1 radian either way, so 0.9 passes and 1.5 does not. The
        // threshold of -1 still leaves a reach of one unit: 0.9 is accepted, 2 refused.
        tracker.SetLimits(-1.0f, 1.0f, -1.0f, 1.0f, c.threshold, false);
        tracker.LookAtLocation(&c.target, true);
        EXPECT_EQ(tracker.lookAtSet, c.accepted) << c.what;
    }
}

TEST(BoneTrackerAngles, StraightAheadIsYawAndPitchZero) {
    // Both start at 1 so that a result left unwritten would fail.
    float yaw = 1.0f, pitch = 1.0f;
    zBoneTrackerAngles({0.0f, 0.0f, 1.0f}, &yaw, &pitch);
    EXPECT_FLOAT_EQ(yaw, 0.0f);
    EXPECT_FLOAT_EQ(pitch, 0.0f);
}

TEST_F(TrackerFixture, BlendFollowsTheEaseInOutCurve) {
    tracker.SetLimits(-1.0f, 1.0f, -1.0f, 1.0f, 10.0f, false);
    tracker.lookAtLocation = AtYaw(0.8f, 5.0f);
    tracker.trackingState = zBoneTracker::TRACKING_LOOK_AT;
    // With no increment the blend stays at the value the loop sets while Apply runs.
    tracker.blendIncrement = 0.0f;
    struct Case {
        float blend;
        float share; // (1 - cos(pi b)) / 2
    } const cases[] = {{0.0f, 0.0f}, {0.25f, 0.1464466f}, {0.5f, 0.5f}, {0.75f, 0.8535534f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        ResetBones();
        tracker.blendAmt = c.blend;
        Apply();
        // At blend 0.25 the share is (1 - cos 45 degrees) / 2, about 0.146, so the head turns
        // about 0.117 of the 0.8 radians.
        EXPECT_NEAR(HeadYaw(), 0.8f * c.share, 1e-4f) << "blend " << c.blend;
        // The turn pivots about the root bone, which therefore stays where it was.
        EXPECT_NEAR(bones[0].GetPos().GetScalarY(), 1.5f, 1e-5f);
        EXPECT_NEAR(bones[0].GetPos().GetScalarX(), 0.0f, 1e-5f);
        // Bones past the head range are left alone.
        EXPECT_FLOAT_EQ(bones[2].GetForward().GetScalarZ(), 1.0f);
    }
}

TEST_F(TrackerFixture, OneFrameLookBlendsInThenOut) {
    tracker.SetLimits(-1.0f, 1.0f, -1.0f, 1.0f, 10.0f, false);
    const xVec3 target = AtYaw(0.5f, 5.0f);
    // The target is offered once for a single frame. The second Update gets no new offer and so
    // begins the way back.
    tracker.LookAtLocation(&target, true);
    tracker.Update(kFrame);
    EXPECT_EQ(tracker.trackingState, zBoneTracker::TRACKING_BEGIN_LOOK_AT);
    Apply();
    const float blendedIn = tracker.blendAmt;
    EXPECT_GT(blendedIn, 0.0f);
    EXPECT_GT(HeadYaw(), 0.0f);

    ResetBones();
    tracker.Update(kFrame);
    EXPECT_EQ(tracker.trackingState, zBoneTracker::TRACKING_END_LOOK_AT);
    Apply();
    EXPECT_LT(tracker.blendAmt, blendedIn);

    // The limit of 60 frames, one second, turns a blend that never ends into a failure instead of
    // a hang.
    for (int frame = 0; frame < 60 && tracker.trackingState != zBoneTracker::TRACKING_OFF; ++frame) {
        ResetBones();
        tracker.Update(kFrame);
        Apply();
    }
    EXPECT_EQ(tracker.trackingState, zBoneTracker::TRACKING_OFF);
    EXPECT_EQ(tracker.blendAmt, 0.0f);
}

TEST_F(TrackerFixture, BlendWithNoTimeLeftCompletesAtOnce) {
    tracker.SetLimits(-1.0f, 1.0f, -1.0f, 1.0f, 10.0f, false);
    tracker.lookAtLocation = AtYaw(0.5f, 5.0f);
    tracker.trackingState = zBoneTracker::TRACKING_BEGIN_LOOK_AT;
    tracker.lookAtSet = true;
    // The step of 0.1 uses up the little time that remains while a tenth of the blend is still to
    // go. Dividing that rest by no time would give an infinite increment, hence the check that it
    // is finite.
    tracker.blendTimer = 0.49f;
    tracker.blendAmt = 0.9f;
    tracker.Update(0.1f);
    EXPECT_TRUE(std::isfinite(tracker.blendIncrement));
    Apply();
    EXPECT_EQ(tracker.blendAmt, 1.0f);
    EXPECT_NEAR(HeadYaw(), 0.5f, 1e-4f);
}

TEST_F(TrackerFixture, TargetMovedPastTheLimitIsFollowedToTheClamp) {
    tracker.SetLimits(-1.0f, 1.0f, -1.0f, 1.0f, 10.0f, false);
    const xVec3 first = AtYaw(0.5f, 5.0f);
    tracker.LookAtLocation(&first, false);
    tracker.Update(kFrame);
    // Written straight into the field, because LookAtLocation would refuse a yaw of 1.5. This
    // stands for a target that was accepted and then moved away.
    tracker.lookAtLocation = AtYaw(1.5f, 5.0f);
    // At full blend the head shows the whole clamped turn: 1.5 is cut to the limit of 1.
    tracker.blendAmt = 1.0f;
    Apply();
    EXPECT_NEAR(HeadYaw(), 1.0f, 1e-4f);
    // The remembered direction is the clamped one, not the direction of the target itself.
    EXPECT_NEAR(std::atan2(tracker.lastAtVector.x, tracker.lastAtVector.z), 1.0f, 1e-5f);
}
} // namespace
