// A character riding a moving object: carried with it, turned with its yaw only when the link asks,
// its scale kept, the ride's displacement handed to the next frame, and left behind while jumping or
// falling.
#include "Engine/Core/x/xModel.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>

namespace {

// Moves a driver from one matrix to another and checks what DriveCauseMove does to the character
// riding it. DriverAt builds the two driver matrices, Ride derives the inverse of the first and
// makes the call, and InDriver turns world positions back into driver space so that the rider's
// place can be compared before and after. The last test covers the mounting side, where
// MountPlayer links a device and MountCheck answers whether it still carries the player.
constexpr float kRideNear = 1e-5f;

// The position is set after the rotation is built, so the result is a pure yaw about the driver's
// origin plus a translation.
xMat4x3 DriverAt(float yaw, const xVec3& pos) {
    xMat4x3 m{};
    xMat3x3Euler(&m, yaw, 0.0f, 0.0f);
    m.pos = pos;
    return m;
}

// Applies the driver's inverse to a world point. For a driver at (4, 0, 0) with no yaw, the world
// point (1, 0.5, 2) becomes (-3, 0.5, 2).
xVec3 InDriver(const xMat4x3& driver, const xVec3& world) {
    xMat4x3 inverse{};
    xMat4x3Invert(&inverse, &driver);
    xVec3 local{};
    xMat4x3ToWorld(&local, &inverse, &world);
    return local;
}

class zCommonPlayerRidingTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        frame_.mat.pos = {1.0f, 0.5f, 2.0f};
        *xModelMat(&model_) = frame_.mat;
    }
    void TearDown() override {
        // Some tests point currentAction at an action on their own stack, which is gone by now.
        // The pointer must be cleared before the base tear-down can follow it.
        p_.actionManager.currentAction = nullptr;
        CommonPlayerTest::TearDown();
    }
    /// The driver moves from `from` to `to`.
    void Ride(const xMat4x3& from, xMat4x3 to, bool translateOnly, bool rotate) {
        xMat4x3 lastInverse{};
        xMat4x3Invert(&lastInverse, &from);
        // The relative matrix starts as the inverse of the old driver matrix, and the rider's
        // matrix is copied, so the call gets the state from before the move while it changes the
        // frame.
        xMat4x3 rel = lastInverse, old = frame_.mat;
        p_.DriveCauseMove(&to, &rel, &lastInverse, &old, translateOnly, rotate, 0.0f, 1.0f / 60.0f);
    }
};

TEST_F(zCommonPlayerRidingTest, TheRiderKeepsItsPlaceOnTheDriverAndTurnsOnlyWhenAsked) {
    struct Case {
        const char* name;
        xMat4x3 from, to;
        bool rotate;
    };
    const Case cases[] = {
        {"sliding", DriverAt(0.0f, {0, 0, 0}), DriverAt(0.0f, {0, 1, 3}), false},
        {"turning, position only", DriverAt(0.2f, {4, 0, 0}), DriverAt(1.0f, {4, 0, 0}), false},
        {"turning with the yaw", DriverAt(0.2f, {4, 0, 0}), DriverAt(1.0f, {4, 0, 0}), true},
        {"turning and sliding", DriverAt(-0.5f, {0, 0, 0}), DriverAt(0.5f, {2, 0, -1}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases must not build on each other, so orientation and position are both reset.
        frame_.mat = Identity();
        frame_.mat.pos = {1.0f, 0.5f, 2.0f};
        const xVec3 before = frame_.mat.pos;
        const float yawBefore = xMat3x3GetYaw(frame_.mat);
        p_.neoMountMoved = false;
        Ride(c.from, c.to, false, c.rotate);

        // A carried rider has the same driver-space position before and after. In the sliding case
        // the driver moves by (0, 1, 3), so the rider goes from (1, 0.5, 2) to (1, 1.5, 5).
        const xVec3 was = InDriver(c.from, before), is = InDriver(c.to, frame_.mat.pos);
        EXPECT_NEAR(is.x, was.x, kRideNear);
        EXPECT_NEAR(is.y, was.y, kRideNear);
        EXPECT_NEAR(is.z, was.z, kRideNear);
        const float turn = c.rotate ? xMat3x3GetYaw(c.to) - xMat3x3GetYaw(c.from) : 0.0f;
        // The remainder folds whole turns away, so yaws that differ by 2 pi count as equal. The
        // rider should turn by 0.8 in the third case, by 1.0 in the fourth and by 0 in the others.
        EXPECT_NEAR(std::remainder(xMat3x3GetYaw(frame_.mat) - yawBefore - turn, 6.2831853f), 0.0f, kRideNear);
        EXPECT_TRUE(p_.neoMountMoved);
        EXPECT_NEAR(p_.neoDriveDpos.x, frame_.mat.pos.x - before.x, kRideNear);
        EXPECT_NEAR(p_.neoDriveDpos.z, frame_.mat.pos.z - before.z, kRideNear);
        const xMat4x3& model = *xModelMat(&model_);
        EXPECT_NEAR(model.pos.x, frame_.mat.pos.x, kRideNear);
        EXPECT_NEAR(model.at.x, frame_.mat.at.x, kRideNear);
    }
}

TEST_F(zCommonPlayerRidingTest, AScaledRiderKeepsItsScale) {
    // Axes of length 2 stand for a uniform scale of 2. Turning by 0.7 must change their direction
    // but not their length, and keep them perpendicular.
    frame_.mat.right = {2.0f, 0.0f, 0.0f};
    frame_.mat.up = {0.0f, 2.0f, 0.0f};
    frame_.mat.at = {0.0f, 0.0f, 2.0f};
    Ride(DriverAt(0.0f, {0, 0, 0}), DriverAt(0.7f, {0, 0, 0}), false, true);
    EXPECT_NEAR(frame_.mat.right.length(), 2.0f, kRideNear);
    EXPECT_NEAR(frame_.mat.up.length(), 2.0f, kRideNear);
    EXPECT_NEAR(frame_.mat.at.length(), 2.0f, kRideNear);
    EXPECT_NEAR(xVec3Dot(frame_.mat.right, frame_.mat.at), 0.0f, kRideNear);
}

TEST_F(zCommonPlayerRidingTest, ATranslateOnlyLinkHandsTheMoveToTheTranslationCallback) {
    // A lambda without captures can reach only static locals, so the results are kept in statics
    // and the count is reset by hand.
    static xMat4x3 handed;
    static int calls;
    calls = 0;
    p_.transl = [](xEnt*, xVec3*, xMat4x3* dmat) {
        handed = *dmat;
        ++calls;
    };
    Ride(DriverAt(0.0f, {0, 0, 0}), DriverAt(0.0f, {3, 0, 0}), true, false);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(handed.pos.x, 3.0f, kRideNear);
    EXPECT_NEAR(p_.neoDriveDpos.x, 3.0f, kRideNear);
    // Takes the callback off again, so that tear-down runs without it.
    p_.transl = nullptr;
}

TEST_F(zCommonPlayerRidingTest, JumpingAndFallingRidersAreLeftBehind) {
    IdOnlyAction action;
    p_.actionManager.currentAction = &action;
    // Ids 5 and 6 are the jump and the fall, in which the driver's 3 units along z must not reach
    // the rider.
    for (uint32_t id : {5u, 6u}) {
        action.id = id;
        p_.neoMountMoved = false;
        Ride(DriverAt(0.0f, {0, 0, 0}), DriverAt(0.0f, {0, 0, 3}), false, false);
        EXPECT_FLOAT_EQ(frame_.mat.pos.z, 2.0f) << id;
        EXPECT_FALSE(p_.neoMountMoved) << id;
    }
    // The control case. The rider is still at z = 2 because it was left behind twice, so being
    // carried once gives 2 + 3 = 5.
    action.id = 3;
    Ride(DriverAt(0.0f, {0, 0, 0}), DriverAt(0.0f, {0, 0, 3}), false, false);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 5.0f);
}

TEST_F(zCommonPlayerRidingTest, ADeviceCarriesTheCharacterItMountedExceptInAJumpOrFall) {
    xEnt device, other;
    xEntFrame deviceFrame{};
    deviceFrame.mat = Identity();
    device.frame = &deviceFrame;
    // A nonzero time makes the reset by MountPlayer visible.
    p_.mountTime = 0.3f;
    p_.MountPlayer(&device);
    EXPECT_EQ(p_.mountTime, 0.0f);
    EXPECT_TRUE(p_.mountDrive);
    EXPECT_EQ(p_.floorMount, &device);
    EXPECT_TRUE(p_.MountCheck(&device));
    EXPECT_FALSE(p_.MountCheck(&other));
    IdOnlyAction action;
    p_.actionManager.currentAction = &action;
    for (uint32_t id : {5u, 6u}) {
        // The device is still mounted here; the action id alone turns the answer to false.
        action.id = id;
        EXPECT_FALSE(p_.MountCheck(&device)) << id;
    }
    // The link has to go while the device still exists. Its frame is then cleared because
    // deviceFrame, declared later, is destroyed before the device.
    device.DriveDetach(&p_);
    device.frame = nullptr;
}

} // namespace
