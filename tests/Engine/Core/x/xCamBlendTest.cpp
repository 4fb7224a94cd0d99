/*
 * Checks how a camera group carries its view from one camera to another over time. The fixture
 * makes a group and six still cameras 10 units apart, and each blend case cuts to a first camera,
 * asks for the next with BlendTo and steps group.update by hand. While a blend runs, it stands as
 * group.primary and holds one of the blend_cam slots. Most cases therefore read the moved view
 * from group.mat, who is in charge from group.primary, and what was given back from FreeSlots.
 */
#include "Engine/Core/x/xCamBlend.h"

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float kBlendTestPi = std::numbers::pi_v<float>;

// A camera that keeps still: at a point, looking along a yaw, as a placed camera shows a fixed view.
class StillCam : public xCam {
public:
    void create() override {
        xCam::create();
        coord_type = XCAM_COORD_CART;
        orient_type = XCAM_ORIENT_EULER;
        // With one second of blend time, the seconds passed are also the fraction of the blend
        // done, so the weights below can be read straight off the time steps.
        cfg_common.blend_time = 1.0f;
    }
    // Writes the spatial description anew on each update and lets refresh_mat derive the matrix
    // from it, so the camera holds its place whatever view it was started from.
    void update(zScene*, float) override {
        spatial.coord.cart = at;
        spatial.orient.euler = {yaw, 0.0f, 0.0f};
        refresh_mat();
    }
    xVec3 at{};
    float yaw = 0.0f;
};

// A camera on a circle of radius 10 about the origin, at an angle.
class CircleCam : public xCam {
public:
    void create() override {
        xCam::create();
        coord_type = XCAM_COORD_CYLINDER;
        orient_type = XCAM_ORIENT_EULER;
    }
    void update(zScene*, float) override {
        spatial.coord.cylinder = {{0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, theta};
        // The yaw is the same angle as the place on the circle, so position and orientation must
        // both take the short way through zero.
        spatial.orient.euler = {theta, 0.0f, 0.0f};
        refresh_mat();
    }
    float theta = 0.0f;
};

class xCamBlendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        globals.settings.CameraFOV = 1.5f;
        group.viewport = &viewport;
        group.viewportIndex = 2;
        group.create(nullptr);
        group.reset();
        for (int i = 0; i < kCams; ++i) {
            cams[i].create();
            // Owners must differ, as a request for a camera whose owner is already the one shown
            // is refused.
            cams[i].owner = 0xA0 + static_cast<uint64_t>(i);
            // Ten units between neighbours make a blend from a to b show its weight as x / 10:
            // 1.25 means 0.125.
            cams[i].at = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
        }
    }
    void TearDown() override {
        // Traces are switched on by single cases and belong to the shared harness; clearing them
        // here also covers a case that an ASSERT ends early.
        Host::GetHarness().SetTraces(0);
        group.destroy();
        EngineTest::TearDown();
    }
    // A blended switch: parameters without a transition object take the camera's own blend time.
    bool BlendTo(xCam& cam) {
        const xCamTransitionParams params{};
        return group.transition_to(cam, &params, false, false);
    }
    // A slot counts as free when its blend exists but belongs to no group; a null entry is not
    // counted.
    int FreeSlots() const {
        int free = 0;
        for (const xCamBlend* b : group.blend_cam) free += b && !b->group;
        return free;
    }

    static constexpr int kCams = 6;
    Graphics::Viewport viewport;
    xCamGroup group;
    StillCam cams[kCams];
    StillCam &a = cams[0], &b = cams[1];
    // Cameras a case blends between: the group lets go of them at tear-down, after the case's body.
    CircleCam circles[2];
};

TEST_F(xCamBlendTest, TheTimeWeightEasesInAndOutAndTurnsAroundWhereItStands) {
    struct Case {
        float time, weight;
    };
    for (const Case c : {Case{0.25f, 0.125f}, Case{0.5f, 0.5f}, Case{0.75f, 0.875f}, Case{1.0f, 1.0f}, Case{3.0f, 1.0f}}) {
        xCamTimeBias bias;
        bias.blendTime = 1.0f;
        bias.Start(0);
        bias.Update(c.time);
        EXPECT_FLOAT_EQ(bias.GetBias(), c.weight) << c.time;
        EXPECT_EQ(bias.IsActive(), c.time < 1.0f) << c.time;
        EXPECT_EQ(bias.DidComplete(), c.time >= 1.0f) << c.time;
    }
    xCamTimeBias bias;
    bias.blendTime = 2.0f;
    bias.Start(0);
    bias.Update(0.5f);
    // Turning round mirrors the time within the duration: 2 - 0.5 = 1.5. The weight goes from
    // 0.125 to 0.875, its complement, so with source and destination exchanged the mix is the same
    // and the view does not jump.
    bias.Reverse();
    EXPECT_EQ(bias.time, 1.5f);
    EXPECT_FLOAT_EQ(bias.GetBias(), 0.875f);
}

TEST_F(xCamBlendTest, ABlendMovesTheViewByTheEasedWeightAndEndsOnItsDestination) {
    b.yaw = kBlendTestPi / 2.0f;
    // The first camera is cut to before the trace is switched on, so the captured text holds just
    // the blended switch.
    group.transition_to(a, nullptr, false, false);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(BlendTo(b));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=2 switch placed blend 1\n");
    const xCamBlend* blend = group.find_blend(group.primary);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->owner, 0x5843424Cu);
    EXPECT_EQ(group.blend_cam[1]->cfg_common.priority, 255); // a free one; a running blend takes its cameras' priority
    // The flags of both cameras are ANDed, so this holds only if a and b are both running: the
    // source has to keep running until the blend is over.
    EXPECT_TRUE(a.flags & b.flags & kCamRunning);
    EXPECT_TRUE(a.group_flags & b.group_flags & kCamGroupInBlend);

    // 10 units apart: 0.125, 0.5, 0.875 and all of the way after each quarter second.
    for (float x : {1.25f, 5.0f, 8.75f, 10.0f}) {
        group.update(nullptr, 0.25f);
        EXPECT_FLOAT_EQ(group.mat.pos.x, x);
        // Even at x = 10, with the full second used up, the blend is still primary; the handover
        // belongs to the update after it.
        EXPECT_EQ(group.primary, blend);
        if (x == 5.0f) {
            EXPECT_NEAR(group.mat.at.x, std::sin(kBlendTestPi / 4.0f), 1e-5f); // half way round
        }
    }
    // The fifth step lets the blend give way to b. The source is stopped and leaves the group, and
    // the slot is free again.
    group.update(nullptr, 0.25f);
    EXPECT_EQ(group.primary, &b);
    EXPECT_FALSE(a.flags & kCamRunning);
    EXPECT_EQ(a.group, nullptr);
    EXPECT_TRUE(b.flags & kCamRunning);
    EXPECT_EQ(b.group_flags & kCamGroupInBlend, 0);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots);
}

TEST_F(xCamBlendTest, NoPrimaryOrNoBlendTimeCuts) {
    struct Case {
        bool primary;
        float blendTime;
    };
    for (const Case c : {Case{false, 1.0f}, Case{true, 0.0f}, Case{true, -0.5f}}) {
        // Starts each round without a primary camera; otherwise b from the round before would
        // still be shown.
        group.reset();
        if (c.primary) group.transition_to(a, nullptr, false, false);
        b.cfg_common.blend_time = c.blendTime;
        // Marks the group's view after a has already taken its own. With a primary, b must start
        // from a's matrix (0), without one from the group's (7); b's own place, x = 10, would show
        // up only after an update.
        group.mat.pos.x = 7.0f;
        EXPECT_TRUE(BlendTo(b));
        EXPECT_EQ(group.primary, &b) << c.primary << c.blendTime;
        EXPECT_EQ(FreeSlots(), kCamBlendSlots);
        // The new camera starts from the last view shown.
        EXPECT_EQ(b.mat.pos.x, c.primary ? 0.0f : 7.0f);
    }
}

TEST_F(xCamBlendTest, AskingForTheSourceAgainTurnsTheBlendAroundInPlace) {
    group.transition_to(a, nullptr, false, false);
    BlendTo(b);
    xCam* blend = group.primary;
    group.update(nullptr, 0.25f);
    ASSERT_FLOAT_EQ(group.mat.pos.x, 1.25f);
    // Asking for the camera it heads to changes nothing.
    BlendTo(b);
    EXPECT_EQ(group.primary, blend);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots - 1);
    BlendTo(a);
    EXPECT_EQ(group.primary, blend);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots - 1);
    // A step of zero time works out the view again without moving on, which shows that the turn
    // itself causes no jump.
    group.update(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(group.mat.pos.x, 1.25f); // from where it stood
    group.update(nullptr, 0.125f);
    EXPECT_FLOAT_EQ(group.mat.pos.x, 0.3125f); // retracing the curve: at 7/8 of its time, 1/32 of the way to b
    // This step brings the reversed time from 0.875 to 1, and the zero step after it performs the
    // handover to a.
    group.update(nullptr, 0.125f);
    group.update(nullptr, 0.0f);
    EXPECT_EQ(group.primary, &a);
    EXPECT_TRUE(a.flags & kCamRunning);
    EXPECT_FALSE(b.flags & kCamRunning);
    EXPECT_EQ(b.group, nullptr);
}

TEST_F(xCamBlendTest, ABlendAskedForDuringABlendStartsFromItAndEndsWithEverythingBehindItStopped) {
    group.transition_to(a, nullptr, false, false);
    BlendTo(b);
    xCamBlend* first = group.find_blend(group.primary);
    group.update(nullptr, 0.25f);
    StillCam& d = cams[3];
    BlendTo(d);
    xCamBlend* second = group.find_blend(group.primary);
    ASSERT_NE(second, nullptr);
    // The running blend itself becomes the source, so the new blend sets out from the mixed view
    // instead of jumping to a or b.
    EXPECT_EQ(second->src, first);
    EXPECT_TRUE(first->flags & kCamRunning);
    // Four quarter seconds bring the second blend to its end and the fifth hands over to d. The
    // first blend, a quarter second ahead, has run out by then as well, and b, where it was
    // heading, must be stopped too.
    for (int i = 0; i < 5; ++i) group.update(nullptr, 0.25f);
    EXPECT_EQ(group.primary, &d);
    EXPECT_FALSE((a.flags | b.flags | first->flags | second->flags) & kCamRunning);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots);
}

TEST_F(xCamBlendTest, AFifthBlendAtOnceIsACut) {
    group.transition_to(a, nullptr, false, false);
    // Each new blend has the one before as its source, so none can be given back and every request
    // takes a further slot.
    for (int i = 1; i <= kCamBlendSlots; ++i) BlendTo(cams[i]);
    EXPECT_EQ(FreeSlots(), 0);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    BlendTo(cams[5]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=2 switch placed cut 0\n");
    EXPECT_EQ(group.primary, &cams[5]);
    // Covers the first camera and the destinations of all the chained blends: the cut has to stop
    // the whole chain, not just its last link.
    for (int i = 0; i < kCamBlendSlots + 1; ++i) EXPECT_FALSE(cams[i].flags & kCamRunning) << i;
    EXPECT_EQ(FreeSlots(), kCamBlendSlots);
}

TEST_F(xCamBlendTest, CylinderCamerasBlendTheShortWayRoundThroughZero) {
    CircleCam &from = circles[0], &to = circles[1];
    from.create();
    to.create();
    from.owner = 1;
    to.owner = 2;
    from.theta = 6.2f;
    to.theta = 0.1f;
    // Set on the destination alone, because a blend without a transition object takes its time
    // from the camera it goes to.
    to.cfg_common.blend_time = 1.0f;
    group.transition_to(from, nullptr, false, false);
    BlendTo(to);
    struct Case {
        float dt, theta;
    };
    // 6.2 + w (0.1 + 2 pi - 6.2) by the weights 0.125, 0.5 and 1, into [0, 2 pi).
    for (const Case c : {Case{0.25f, 6.2229f}, Case{0.25f, 0.0084f}, Case{0.5f, 0.1f}}) {
        group.update(nullptr, c.dt);
        // The steps add up to exactly one second, at which the blend is still primary, so the
        // lookup finds it in every round.
        const xCamBlend& blend = *group.find_blend(group.primary);
        EXPECT_NEAR(blend.spatial.coord.cylinder.theta, c.theta, 1e-4f);
        EXPECT_NEAR(blend.spatial.orient.euler.yaw, c.theta, 1e-4f);
        // z is 10 cos(theta): about 9.97 at 6.2 and 9.95 at 0.1, but -10 at pi, which the long way
        // round would pass.
        EXPECT_GT(group.mat.pos.z, 9.9f); // never round the far side of the circle
    }
    float out = 0.0f;
    // The plain scalar blend knows nothing of angles: 2 + 0.25 * (4 - 2) = 2.5.
    xCam::blend(out, 2.0f, 4.0f, 0.25f);
    EXPECT_EQ(out, 2.5f);
}

} // namespace
