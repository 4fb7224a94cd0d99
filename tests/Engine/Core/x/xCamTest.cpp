/*
 * Checks the camera base class, the group that shows one camera at a time, and the binding that
 * hands the result to the renderer. A switch goes through transition_to, which starts the new
 * camera from the last view shown and releases the old one; group.update then runs the primary
 * camera and copies its matrix, field of view and depth of field out. The cases step a simple
 * counting camera through this path and read the result from the group, the viewport or the global
 * settings.
 */
#include "Engine/Core/x/xCam.h"

#include "Engine/Core/x/xCamTransition.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainOGModule.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Graphics/DoFEffectSettings.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "MathTestSupport.h"
#include "TestSupport.h"

namespace {

// A camera that moves one unit along x per update and counts its calls.
class StepCam : public xCam {
public:
    void update(zScene*, float) override {
        ++updates;
        // Moves on from whatever matrix the camera was given, so after one update x is the
        // starting view's x plus 1, which tells the cases where it started.
        mat.pos.x += 1.0f;
        // Replaces the field of view set at the switch, so a case sees the default one only before
        // the first update.
        fov = shownFov;
    }
    int updates = 0;
    float shownFov = 1.0f;
};

class xCamTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before group.create, which takes its default field of view from here.
        globals.settings.CameraFOV = 1.5f;
        group.viewport = &viewport;
        group.viewportIndex = 2;
        group.create(nullptr);
        group.reset();
        a.create();
        b.create();
        a.owner = 0xA;
        b.owner = 0xB;
    }
    void TearDown() override {
        // The group may still hold cameras of the fixture, so it is destroyed while these and the
        // viewport are alive.
        group.destroy();
        EngineTest::TearDown();
    }
    Graphics::Viewport viewport;
    xCamGroup group;
    StepCam a, b;
    StepCam again; // may be the group's camera when the group is destroyed at tear-down
};

TEST_F(xCamTest, AFreshCameraHasNoFlagsNoGroupAndDepthOfFieldOff) {
    StepCam c;
    // Filled with leftovers first, so the zeros below prove that create clears them and does not
    // just rely on a new object's defaults.
    c.flags = kCamRunning | kCamFollow;
    c.transitionID = 7;
    c.create();
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.coord_type, XCAM_COORD_INVALID);
    EXPECT_EQ(c.orient_type, XCAM_ORIENT_INVALID);
    EXPECT_EQ(c.group, nullptr);
    EXPECT_EQ(c.transitionID, 0u);
    EXPECT_FALSE(c.dofEnabled);
    EXPECT_EQ(c.dofBlur, 1.0f);
    EXPECT_EQ(c.dofFarFocusPoint, 10000.0f);
    EXPECT_EQ(c.dofNearFocusPoint, 0.0f);
}

TEST_F(xCamTest, ANewBindingShowsTheIdentityAndTheGlobalFieldOfView) {
    EXPECT_TRUE(group.isCreated);
    ASSERT_NE(group.iCam, nullptr);
    EXPECT_EQ(group.fov_default, 1.5f);
    EXPECT_EQ(group.iCam->fov, 1.5f);
    EXPECT_EQ(group.iCam->camViewport, &viewport);
    // The renderer's rows are the frame's columns: the identity stays the identity.
    EXPECT_EQ(viewport.cameraMat.v[0].data.x, 1.0f);
    EXPECT_EQ(viewport.cameraMat.v[1].data.y, 1.0f);
    EXPECT_EQ(viewport.cameraMat.v[2].data.z, 1.0f);
    EXPECT_EQ(group.coll_atXZ.z, 1.0f);
    EXPECT_EQ(group.child_flags_mask, ~0);
}

TEST_F(xCamTest, AnEightyFiveDegreeCameraShowsAboutFiftyTwoAndAHalfDegreesVertically) {
    // tan(85 / 2 degrees) * 0.75 * 4/3 taken as the vertical angle: height 2 tan(0.458166).
    const float fov = 85.0f * 3.14159265f / 180.0f;
    group.iCam->SetFOV(fov);
    EXPECT_NEAR(iCameraProjectionAngle(fov), 0.916331f, 1e-5f);
    EXPECT_EQ(viewport.projMode, Graphics::Viewport::PROJ_PERSP);
    EXPECT_NEAR(viewport.height, 0.98633f, 1e-4f);
    EXPECT_NEAR(viewport.width, 0.75f * 0.98633f, 1e-4f);
    // Turns the height back into an angle: 2 atan(0.98633 / 2) is 0.9163 radians, or 52.5 degrees.
    EXPECT_NEAR(2.0f * std::atan(viewport.height / 2.0f) * 180.0f / 3.14159265f, 52.5f, 0.1f);
}

TEST_F(xCamTest, TheMatrixHandedOverHasTheFramesAxesAndPositionAsColumns) {
    xMat4x3 m{};
    // A quarter turn, since the identity looks the same when transposed: right = (0, 0, -1) must
    // appear as the first column, read downwards, and the position as the fourth.
    m.right = {0.0f, 0.0f, -1.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {1.0f, 0.0f, 0.0f};
    m.pos = {5.0f, 6.0f, 7.0f};
    group.iCam->SetMatrix(m);
    const Math::Matrix43& c = viewport.cameraMat;
    const float rows[3][4] = {{0.0f, 0.0f, 1.0f, 5.0f}, {0.0f, 1.0f, 0.0f, 6.0f}, {-1.0f, 0.0f, 0.0f, 7.0f}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(c.v[r].data.x, rows[r][0]) << r;
        EXPECT_EQ(c.v[r].data.y, rows[r][1]) << r;
        EXPECT_EQ(c.v[r].data.z, rows[r][2]) << r;
        EXPECT_EQ(c.v[r].data.w, rows[r][3]) << r;
    }
}

TEST_F(xCamTest, AnUnboundBindingDrivesEvery3DViewportOfTheMainScreenView) {
    Graphics::ScreenView& view = *Graphics::HackGetScreenView();
    view.Create();
    Graphics::Viewport world, interface;
    interface.viewportIndex = Graphics::Viewport::VIEWPORT_UI;
    view.AddViewport(&world);
    view.AddViewport(&interface);
    // No viewport is set on this binding, so it has to find its targets through the main screen
    // view; the one marked as interface must keep its zero height and matrix.
    iCamera unbound;
    unbound.SetFOV(85.0f * 3.14159265f / 180.0f);
    unbound.SetMatrix(UprightAt(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(world.height, 0.98633f, 1e-4f);
    EXPECT_EQ(world.cameraMat.v[1].data.w, 2.0f);
    EXPECT_EQ(interface.height, 0.0f);
    EXPECT_EQ(interface.cameraMat.v[1].data.w, 0.0f);
    // The main screen view outlives the two local viewports it was handed, so it is made anew
    // before they go.
    view.Create();
}

TEST_F(xCamTest, ACameraMadePrimaryStartsFromTheLastViewShown) {
    group.mat = UprightAt(1.0f, 2.0f, 3.0f);
    // A value that must not survive: the switch puts the group's default of 1.5 in its place.
    a.fov = 0.2f;
    ASSERT_TRUE(group.transition_to(a, nullptr, false, false));
    EXPECT_EQ(group.primary, &a);
    EXPECT_EQ(a.group, &group);
    EXPECT_EQ(a.viewportIndex, 2);
    EXPECT_TRUE(a.flags & kCamRunning);
    EXPECT_EQ(a.mat.pos.y, 2.0f);
    EXPECT_EQ(a.fov, 1.5f); // the default field of view
    group.update(nullptr, 0.1f);
    // The view taken over had x = 1 and the update adds 1; b, brought in next, therefore starts at
    // 2.
    EXPECT_EQ(group.mat.pos.x, 2.0f);

    // The next camera takes over the first one's view; the first stops and leaves the group.
    ASSERT_TRUE(group.transition_to(b, nullptr, false, false));
    EXPECT_FALSE(a.flags & kCamRunning);
    EXPECT_EQ(a.group, nullptr);
    EXPECT_EQ(b.mat.pos.x, 2.0f);
}

TEST_F(xCamTest, ARepeatedRequestForTheShownOwnerIsRefusedAndStopsTheRequestedCamera) {
    again.create();
    // The owner decides whether two requests mean the same camera, not the object: again is a
    // different object from a and is still refused.
    again.owner = a.owner;
    ASSERT_TRUE(group.transition_to(a, nullptr, false, false));
    again.start();
    again.transitionID = 5;
    // Refusal also cleans up the requested camera: it is stopped and its transition id cleared,
    // while the camera shown runs on undisturbed.
    EXPECT_FALSE(group.transition_to(again, nullptr, false, false));
    EXPECT_EQ(group.primary, &a);
    EXPECT_TRUE(a.flags & kCamRunning);
    EXPECT_FALSE(again.flags & kCamRunning);
    EXPECT_EQ(again.transitionID, 0u);
    // Forced, the same camera is cut to again.
    EXPECT_TRUE(group.transition_to(again, nullptr, true, true));
    EXPECT_EQ(group.primary, &again);
}

TEST_F(xCamTest, ATransitionObjectNamesItselfOnTheCameraItBringsIn) {
    Zozu::transition_time record{};
    record.TransitionType_data.Time.mTime = 1.0f;
    xCamTransition transition;
    transition.id = 0x1234;
    transition.mAsset = &record;
    xCamTransitionParams params{};
    params.mTransitionObject = &transition;
    EXPECT_TRUE(group.transition_to(a, &params, false, false));
    // The id is written on the camera even though the switch turns out to be a cut.
    EXPECT_EQ(a.transitionID, 0x1234u);
    EXPECT_EQ(group.primary, &a); // no camera to blend from: a cut
}

TEST_F(xCamTest, AGroupNotMadeTakesNoCamera) {
    xCamGroup idle;
    // Even a forced request is refused before create, and the camera must not be left pointing at
    // the group.
    EXPECT_FALSE(idle.transition_to(a, nullptr, true, true));
    EXPECT_EQ(idle.primary, nullptr);
    EXPECT_EQ(a.group, nullptr);
}

TEST_F(xCamTest, RemovingThePrimaryRestartsItFromTheGroupsView) {
    group.transition_to(a, nullptr, false, false);
    group.update(nullptr, 0.1f);
    // Moves the camera away after its last update. The group still holds the view it showed, x =
    // 1, and the restart has to bring back that view and the default field of view, not 40 and
    // 0.3.
    a.mat.pos.x = 40.0f;
    a.fov = 0.3f;
    group.remove(a, true);
    EXPECT_EQ(group.primary, &a);
    EXPECT_EQ(a.group, &group);
    EXPECT_TRUE(a.flags & kCamRunning);
    EXPECT_EQ(a.mat.pos.x, 1.0f);
    EXPECT_EQ(a.fov, 1.5f);
    // A camera of no group is left alone.
    b.start();
    group.remove(b, true);
    EXPECT_TRUE(b.flags & kCamRunning);
}

TEST_F(xCamTest, RemovingFromAGroupWithoutPrimaryOnlyStopsTheCamera) {
    group.transition_to(a, nullptr, false, false);
    // Leaves a pointing at the group while the group has no primary, so although a restart is
    // asked for, there is nothing to bring back.
    group.primary = nullptr;
    group.remove(a, true);
    EXPECT_FALSE(a.flags & kCamRunning);
    EXPECT_EQ(a.group, nullptr);
    EXPECT_EQ(group.primary, nullptr);
}

TEST_F(xCamTest, AFrameReadsTheViewFieldOfViewAndDepthOfFieldBack) {
    group.transition_to(a, nullptr, false, false);
    a.shownFov = 0.8f;
    a.dofEnabled = true;
    a.dofBlur = 0.25f;
    a.dofNearFocusPoint = 4.0f;
    a.dofNearFocusFalloff = 1.5f;
    a.dofFarFocusPoint = 20.0f;
    a.dofFarFocusFalloff = 6.0f;
    group.analog = {0.5f, -0.5f};
    group.update(nullptr, 0.1f);
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(a.analog.x, 0.5f);
    EXPECT_EQ(group.fov, 0.8f);
    const Graphics::DoFEffectSettings& dof = Graphics::GlobalDoFSettings;
    EXPECT_TRUE(dof.enabled);
    EXPECT_EQ(dof.blurAmt, 0.25f);
    // The near falloff lies in front of the near focus point, 4 - 1.5 = 2.5 up to 4, and the far
    // one behind the far point, 20 up to 20 + 6 = 26.
    EXPECT_EQ(dof.nearPlaneStart, 2.5f);
    EXPECT_EQ(dof.nearPlaneEnd, 4.0f);
    EXPECT_EQ(dof.farPlaneStart, 20.0f);
    EXPECT_EQ(dof.farPlaneEnd, 26.0f);
}

TEST_F(xCamTest, AGroupWithoutPrimaryKeepsItsView) {
    group.mat = UprightAt(9.0f, 0.0f, 0.0f);
    group.update(nullptr, 0.1f);
    // With no camera to run, the update must leave the last matrix standing instead of resetting
    // it.
    EXPECT_EQ(group.mat.pos.x, 9.0f);
}

TEST_F(xCamTest, TheHorizontalCollisionDirectionIsTheAtRowFlattenedAndScaled) {
    struct Case {
        xVec3 at, expected;
    };
    const Case cases[] = {
        {{0.6f, 0.0f, 0.8f}, {0.6f, 0.0f, 0.8f}},   // already unit length
        {{0.3f, 0.9f, 0.4f}, {0.6f, 0.0f, 0.8f}},   // scaled up to unit length
        {{0.0f, 1.0f, 0.001f}, {0.0f, 0.0f, 0.0f}}, // straight up: no direction
    };
    // The height is dropped first and the rest scaled to length 1: (0.3, 0.4) has length 0.5 and
    // becomes (0.6, 0.8). Looking almost straight up leaves a length of 0.001, too short to give a
    // usable direction, so the result is zero.
    for (const Case& c : cases) {
        xMat4x3 m = UprightAt(0.0f, 0.0f, 0.0f);
        m.at = c.at;
        const xVec3 h = xCamHorizontalAt(m);
        EXPECT_NEAR(h.x, c.expected.x, 1e-6f);
        EXPECT_EQ(h.y, 0.0f);
        EXPECT_NEAR(h.z, c.expected.z, 1e-6f);
    }
}

TEST_F(xCamTest, ThePositionComesFromTheCoordinateDescription) {
    struct Case {
        xCamCoordType type;
        xCamCoord coord;
        xVec3 expected;
    };
    xCamCoord cart{}, cylinder{}, sphere{};
    cart.cart = {1.0f, 2.0f, 3.0f};
    cylinder.cylinder = {{1.0f, 2.0f, 3.0f}, 2.0f, 1.0f, 3.14159265f / 2.0f};
    sphere.sphere = {{1.0f, 2.0f, 3.0f}, 2.0f, {{0.0f, 0.0f, 0.0f}, 1.0f}};
    const Case cases[] = {
        {XCAM_COORD_CART, cart, {1.0f, 2.0f, 3.0f}},
        {XCAM_COORD_CYLINDER, cylinder, {3.0f, 3.0f, 3.0f}}, // origin + (2 sin 90, 1, 2 cos 90)
        {XCAM_COORD_SPHERE, sphere, {1.0f, 2.0f, 5.0f}},     // origin + 2 along the identity's Z
        {XCAM_COORD_INVALID, cart, {7.0f, 7.0f, 7.0f}},      // left as it was
    };
    for (const Case& c : cases) {
        StepCam cam;
        // A value that none of the descriptions gives, so the invalid type can be seen to leave
        // the position untouched.
        cam.mat.pos = {7.0f, 7.0f, 7.0f};
        cam.coord_type = c.type;
        cam.spatial.coord = c.coord;
        cam.refresh_mat();
        EXPECT_NEAR(cam.mat.pos.x, c.expected.x, 1e-6f) << c.type;
        EXPECT_NEAR(cam.mat.pos.y, c.expected.y, 1e-6f) << c.type;
        EXPECT_NEAR(cam.mat.pos.z, c.expected.z, 1e-6f) << c.type;
        // Without a description of its own, the collision matrix follows the visible one.
        EXPECT_EQ(cam.coll_mat.pos.x, cam.mat.pos.x); // no separate collision description
    }
}

TEST_F(xCamTest, TransientCamerasGiveWayToTheCameraTheyName) {
    StepCam blend;
    blend.flags = kCamTransient | kCamRunning;
    blend.group = &group;
    blend.next = &a;
    struct Forward : StepCam {
        // The replacement goes by what get_next answers, not by the next field: blend has the same
        // field set but does not override the call, and so stays in place.
        xCam* get_next() override { return next; }
    } ending;
    ending.flags = kCamTransient | kCamRunning;
    ending.next = &a;
    EXPECT_EQ(blend.do_transient_replacement(), &blend); // a running blend names itself
    EXPECT_EQ(ending.do_transient_replacement(), &a);
    EXPECT_FALSE(ending.flags & kCamRunning);
    EXPECT_EQ(ending.group, nullptr);
}

TEST_F(xCamTest, EverySwitchOfThePrimaryIsTracedAsACut) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    // The flags choose the word in the trace, follow or glide here, and must be set before the
    // switch that prints it.
    a.flags = kCamFollow;
    b.flags = kCamBiplane;
    testing::internal::CaptureStdout();
    group.transition_to(a, nullptr, false, false);
    // Has the owner already shown, so it adds no line: three requests give two lines.
    group.transition_to(a, nullptr, false, false); // refused: no switch
    group.transition_to(b, nullptr, false, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=2 switch follow cut 0\ncamera vp=2 switch glide cut 0\n");
}

TEST_F(xCamTest, ThePhantomIsATenthOfAUnitBoxAroundTheCameraMarkedAsTheCamera) {
    // The phantom is put into the physics world, so the world has to be up before CreatePhantom.
    Physics::HavokStartup();
    group.mat = UprightAt(1.0f, 2.0f, 3.0f);
    group.CreatePhantom();
    ASSERT_NE(group.phantomCamera, nullptr);
    EXPECT_EQ(xHavok_GetWorld()->phantomCount(), 1);
    EXPECT_EQ(group.phantomCamera->getProperty(8888), 1u);
    PhysicsKit::Vec3 lo, hi;
    group.phantomCamera->getAabb(lo, hi);
    // The box has sides of 0.1 centred on the camera: 1 - 0.05 = 0.95 at the low end of x and 3 +
    // 0.05 = 3.05 at the high end of z.
    EXPECT_NEAR(lo.x, 0.95f, 1e-6f);
    EXPECT_NEAR(hi.z, 3.05f, 1e-6f);
    group.mat.pos = {10.0f, 0.0f, 0.0f};
    group.UpdatePhantom();
    group.phantomCamera->getAabb(lo, hi);
    EXPECT_NEAR(lo.x, 9.95f, 1e-6f);
    EXPECT_NEAR(hi.x, 10.05f, 1e-6f);
    // Lets go of the phantom while its world still exists. The fixture's tear-down calls destroy
    // once more, so a second call must do no harm.
    group.destroy();
    EXPECT_EQ(group.phantomCamera, nullptr);
    Physics::HavokShutdown();
}

} // namespace
