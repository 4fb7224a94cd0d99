// The aim target: its bounds by screen aspect, the viewport masks, the crosshair kept inside the
// bounds, the image shown by pointer state, the pause, and the aim ray through the crosshair with
// its clipping to the world's box and its hits.
#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Game/zUIImage.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <cmath>

namespace {

// The tangent of half this angle is 1, so the expected aim tangents below are simply the scale for
// the aspect.
constexpr float kRightAngle = 1.5707964f;

// A pad whose pointer the test places.
class PointerPad : public zPlayerInputAI {
public:
    // The position is the return value and the state goes out through the reference, so a test can
    // pair any pointer position with any state.
    xVec2 GetIRToScreen(zPlayerInputNS::IRStatus& status, zPlayerInputNS::PadType) override {
        status = reported;
        return at;
    }
    bool IsPadDisabled() override { return disabled; }
    xVec2 at{0.0f, 0.0f};
    zPlayerInputNS::IRStatus reported = zPlayerInputNS::IR_VALID;
    bool disabled = false;
};

class PlainCam : public xCam {
public:
    // Does nothing, so the camera keeps exactly the fields that the fixture sets.
    void update(zScene*, float) override {}
};

class zTargetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The viewport and the game mode are globals that outlive this test; they are saved before
        // the first change so that TearDown can put them back.
        saved_ = zViewportNS::viewports[0];
        savedMode_ = gGameMode;
        gGameMode = eGameMode_Game;
        eye_.fov = kRightAngle;
        // Viewport 0 leads to camera_, whose primary is eye_, so this is the field of view that
        // the ray tests reckon with.
        camera_.camGroup.primary = &eye_;
        zViewportNS::viewports[0].zcam = &camera_;
        zViewportNS::viewports[0].isActive = true;
        target_.owner = nullptr;
        target_.Reset();
        target_.cameraMatrix = Identity();
        target_.targetSourceMatrix = Identity();
    }
    void TearDown() override {
        // Set only by AddWall, which also starts the physics, so a test without a wall shuts
        // nothing down. The body has to leave the world while the world still exists.
        if (slab_) {
            xHavok_GetWorld()->removeBody(slab_);
            Physics::HavokShutdown();
        }
        zViewportNS::viewports[0] = saved_;
        gGameMode = savedMode_;
        EngineTest::TearDown();
    }
    static xMat4x3 Identity() {
        xMat4x3 m{};
        m.right = {1.0f, 0.0f, 0.0f};
        m.up = {0.0f, 1.0f, 0.0f};
        m.at = {0.0f, 0.0f, 1.0f};
        return m;
    }
    /// The game's world with a wall across +z at z = 15 (front face 14.5), owned by `owner`.
    void AddWall(xBase* owner) {
        Physics::HavokStartup();
        // The box is given by half extents: centred at z = 15 with 0.5 in depth, its near face is
        // at 15 - 0.5 = 14.5.
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{50, 50, 0.5f}, 0.0f);
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.position = PhysicsKit::Vec3{0, 0, 15};
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.filterInfo = static_cast<uint32_t>(eFixedLayer);
        slab_ = PhysicsKit::PhysicsBody::create(info);
        // The owner travels as the body's user data; the hit test expects this same pointer back
        // in pHitBase.
        slab_->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(slab_);
        // Both creation references are given up here, so from now on the world keeps the body
        // alive and slab_ is a borrowed pointer, used once more in TearDown.
        slab_->removeReference();
        shape->removeReference();
        target_.havokWorld = xHavok_GetWorld();
    }
    std::vector<bool> Shown() const { return {green_.visible, red_.visible, warning_.visible, error_.visible, health_.visible}; }

    UIImageTest::TestImage green_, red_, warning_, error_, health_, scope_;
    PointerPad pad_;
    // Takes the addresses of the pad and the images, which must therefore be declared before it:
    // members are built in order of declaration and destroyed in reverse, so the target goes
    // first.
    zTarget target_{0, &pad_, &green_, &red_, &warning_, &error_, &health_, &scope_};
    PlainCam eye_;
    zCam camera_;
    zViewport saved_;
    eGameMode savedMode_ = eGameMode_Boot;
    PhysicsKit::PhysicsBody* slab_ = nullptr;
};

TEST(zTargetBoundsTest, WideScreensGetSixHundredFortyAndNarrowOnesFourHundredEightyWithAScaledTangent) {
    // The aspect 1.5 still counts as wide and 4/3 as narrow. The narrow bound is 480 / 640 = 0.75
    // of the wide one, the same factor as on the tangent. An aspect of 0 must give the narrow
    // result too.
    struct Case {
        float aspect, bound, tangentScale;
    } cases[] = {{16.0f / 9.0f, 640.0f, 1.0f}, {1.5f, 640.0f, 1.0f}, {4.0f / 3.0f, 480.0f, 0.75f}, {0.0f, 480.0f, 0.75f}};
    for (const Case& c : cases) {
        EXPECT_EQ(zTarget::HorizontalBound(c.aspect), c.bound) << c.aspect;
        EXPECT_NEAR(zTarget::AimTangent(kRightAngle, c.aspect), c.tangentScale, 1e-6f) << c.aspect;
    }
}

TEST_F(zTargetTest, ResetCentresAndHidesTheImagesAndSetsTheBounds) {
    // Puts the images and flags out of their reset state first, so that the checks show what Reset
    // itself undoes.
    green_.visible = red_.visible = true;
    green_.SetX(12.0f);
    target_.hitDetected = target_.secondPlayer = true;
    target_.Reset();
    EXPECT_EQ(green_.GetX(), 0.0f);
    EXPECT_EQ(Shown(), std::vector<bool>(5, false));
    // No display is made: a screen without height counts as narrow rather than dividing by nothing.
    EXPECT_EQ(target_.xMax, 480.0f);
    // The bounds lie evenly about the centre, which is the origin of the image coordinates.
    EXPECT_EQ(target_.xMin, -480.0f);
    EXPECT_EQ(target_.yMax, 360.0f);
    EXPECT_EQ(target_.yMin, -360.0f);
    EXPECT_EQ(target_.elapsed, 0.5f);
    EXPECT_TRUE(target_.markersEnabled);
    EXPECT_FALSE(target_.hitDetected);
    EXPECT_FALSE(target_.secondPlayer);
}

TEST_F(zTargetTest, EachViewportGetsItsOwnMaskAndAnyOtherIndexTheWholeScreen) {
    struct Case {
        int index;
        uint32_t mask;
    } cases[] = {{0, 0x10}, {1, 0x20}, {2, 0x40}, {3, 0x80}, {4, 0x2}, {-1, 0x2}};
    // A value that none of the cases uses, so any write to the scope's mask would show:
    // SetViewport changes the five crosshair images and leaves the scope alone.
    scope_.UIViewportMask = 0x7;
    for (const Case& c : cases) {
        target_.SetViewport(c.index);
        for (const zUIImage* image : {&green_, &red_, &warning_, &error_, &health_}) EXPECT_EQ(image->UIViewportMask, c.mask) << c.index;
        EXPECT_EQ(scope_.UIViewportMask, 0x7u);
    }
}

TEST_F(zTargetTest, ThePointerMovesTheCrosshairWhichStaysFiftyInsideTheBounds) {
    // The limits are the narrow bounds less 50: 480 - 50 = 430 across and 360 - 50 = 310 down, so
    // (900, 500) ends at (430, 310). A disabled pad gives the centre, although its pointer at
    // (300, 300) would have been within the limits.
    struct Case {
        xVec2 pointer;
        bool disabled;
        float x, y;
    } cases[] = {{{100.0f, -20.0f}, false, 100.0f, -20.0f},
                 {{900.0f, 500.0f}, false, 430.0f, 310.0f},
                 {{-900.0f, -500.0f}, false, -430.0f, -310.0f},
                 {{300.0f, 300.0f}, true, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        pad_.at = c.pointer;
        pad_.disabled = c.disabled;
        target_.Update(0.016f);
        for (const zUIImage* image : {&green_, &red_, &warning_, &error_, &health_}) {
            EXPECT_EQ(image->GetX(), c.x);
            EXPECT_EQ(image->GetY(), c.y);
        }
    }
}

TEST_F(zTargetTest, ThePointerStateAndTheHitPickTheImageShown) {
    // The hit chooses between green and red while the pointer is valid; a warning or an error
    // shows its own image whatever the hit says, and an inactive viewport shows none. The cases
    // share one target, so each update must also hide the image of the case before.
    struct Case {
        zPlayerInputNS::IRStatus status;
        bool hit;
        bool viewActive;
        std::vector<bool> shown;
    } cases[] = {{zPlayerInputNS::IR_VALID, true, true, {true, false, false, false, false}},
                 {zPlayerInputNS::IR_VALID, false, true, {false, true, false, false, false}},
                 {zPlayerInputNS::IR_WARNING, true, true, {false, false, true, false, false}},
                 {zPlayerInputNS::IR_ERROR, false, true, {false, false, false, true, false}},
                 {zPlayerInputNS::IR_VALID, true, false, {false, false, false, false, false}}};
    for (const Case& c : cases) {
        pad_.reported = c.status;
        target_.SetHitDetected(c.hit);
        zViewportNS::viewports[0].isActive = c.viewActive;
        target_.Update(0.016f);
        EXPECT_EQ(Shown(), c.shown) << c.status << " " << c.hit;
    }
    target_.ToggleMarkers(false);
    EXPECT_EQ(Shown(), std::vector<bool>(5, false));
}

TEST_F(zTargetTest, InAPauseEveryImageAndTheScopeAreHidden) {
    // An ordinary update first makes a crosshair image visible, so the pause has something to
    // hide.
    target_.Update(0.016f);
    scope_.visible = true;
    gGameMode = eGameMode_Pause;
    target_.Update(0.016f);
    EXPECT_EQ(Shown(), std::vector<bool>(5, false));
    EXPECT_FALSE(scope_.visible);
}

TEST_F(zTargetTest, AimingWithThePlayersFacingCastsNothingAndReturnsTheFacing) {
    xBase wallOwner{};
    AddWall(&wallOwner);
    // The source faces straight up while the camera looks at the wall, so a y of 1 can come only
    // from the source's facing and not from a ray through the crosshair.
    target_.targetSourceMatrix.at = {0.0f, 1.0f, 0.0f};
    target_.aimWithPlayerFacing = true;
    xVec3 dir{};
    float dist = -1.0f;
    EXPECT_EQ(target_.GetDirection(dir, dist, nullptr, nullptr, 0), 0);
    EXPECT_EQ(dir.y, 1.0f);
    // The distance keeps the caller's value on this path, so a caller must not read it when 0 is
    // returned here.
    EXPECT_EQ(dist, -1.0f);
}

TEST_F(zTargetTest, TheRayThroughTheCrosshairHitsTheWallAndGivesDirectionAndDistanceFromTheSource) {
    xBase wallOwner{};
    AddWall(&wallOwner);
    // At the screen centre the ray runs along the camera's at row into the wall's face at 14.5.
    target_.targetSourceMatrix.pos = {0.0f, -2.0f, 0.0f};
    xVec3 dir{};
    float dist = 0.0f;
    ASSERT_EQ(target_.GetDirection(dir, dist, nullptr, nullptr, 0), 1);
    // From the source at (0, -2, 0) to the hit at (0, 0, 14.5) the offset is (0, 2, 14.5), of
    // length sqrt(214.25), about 14.64. The camera at the origin would give 14.5, so this tells
    // the two starting points apart.
    EXPECT_NEAR(dist, std::sqrt(14.5f * 14.5f + 4.0f), 1e-3f);
    EXPECT_NEAR(dir.y, 2.0f / dist, 1e-4f);
    EXPECT_NEAR(dir.z, 14.5f / dist, 1e-4f);
    EXPECT_EQ(target_.pHitBase, &wallOwner);
    EXPECT_EQ(target_.pHitEnt, nullptr) << "the wall's owner is no entity";
    // Crosshair at x 480 on a narrow screen, field of view 90 degrees: t = 0.75, so the ray leans
    // 0.75 to the left per unit ahead; pointing the other way it misses and returns its direction.
    green_.SetX(480.0f);
    // The at and right rows are both negated, which turns the camera half round about its up axis
    // and keeps the basis right-handed or left-handed as it was.
    target_.cameraMatrix.at = {0.0f, 0.0f, -1.0f};
    target_.cameraMatrix.right = {-1.0f, 0.0f, 0.0f};
    EXPECT_EQ(target_.GetDirection(dir, dist, nullptr, nullptr, 0), 0);
    // The ray is at - 0.75 * right = (0.75, 0, -1), of length 1.25, which normalises to (0.6, 0,
    // -0.8).
    EXPECT_NEAR(dir.x, 0.6f, 1e-5f);
    EXPECT_NEAR(dir.z, -0.8f, 1e-5f);
    // A miss also clears the owner that the earlier hit stored.
    EXPECT_EQ(target_.pHitBase, nullptr);
}

TEST_F(zTargetTest, AStartOutsideTheBoxOrAClippedRayOfThreeUnitsOrLessCastsNothing) {
    xBase wallOwner{};
    AddWall(&wallOwner);
    const PhysicsKit::WorldInfo& box = xHavok_GetWorld()->info();
    xVec3 hit{};
    float dist = -1.0f;
    // Half a unit inside the world's own limit already counts as outside, so the box used for
    // clipping is smaller than the world's. The ray would otherwise pass through the wall on its
    // way to the origin. Unlike aiming by facing, this path sets the distance to 0.
    EXPECT_EQ(target_.GetTargetLocation({0.0f, 0.0f, box.boxMax.z - 0.5f}, {0.0f, 0.0f, 0.0f}, hit, dist, nullptr, nullptr, 0), 0);
    EXPECT_EQ(dist, 0.0f);
    // The end lies 100 beyond the box, but clipping leaves at most the 3 units between the start
    // and the limit, which is too short to cast.
    EXPECT_EQ(target_.GetTargetLocation({0.0f, 0.0f, box.boxMax.z - 3.0f}, {0.0f, 0.0f, box.boxMax.z + 100.0f}, hit, dist, nullptr, nullptr, 0), 0);
    // A long clipped ray still reaches the wall.
    EXPECT_EQ(target_.GetTargetLocation({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, box.boxMax.z + 100.0f}, hit, dist, nullptr, nullptr, 0), 1);
    EXPECT_NEAR(hit.z, 14.5f, 1e-3f);
}

} // namespace
