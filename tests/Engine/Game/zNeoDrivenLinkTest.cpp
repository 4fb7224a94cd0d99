/*
 * Exercises the links that carry one entity along with another: a driver's frame is changed, the
 * change is reported, and one step of the service then places whatever rides on it. The fixture
 * stands a driver and a rider at the origin, unlinked, and each test attaches them, moves the
 * driver and reads the passenger's frame. The service is static and shared by all tests, so it is
 * started and cleared around each one. A second fixture reaches the same links through events sent
 * to a simple object.
 */
#include "Engine/Game/zNeoDrivenLink.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Schema/AnimEventParams.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <cmath>

namespace {

class zNeoDrivenLinkTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        zNeoDrivenLink::Init();
        Make(driver_, driverModel_, 0x1, 4);
        Make(rider_, model_, 0x2, 4);
        kit_.Track(rider_.physicsObject);
    }
    void TearDown() override {
        // Cleared while driver_ and rider_ still exist, since members are destroyed only after
        // TearDown. The tests compare exact link counts, so a link left here would spoil the next
        // one.
        zNeoDrivenLink::Clear();
        EntTest::TearDown();
    }
    // A visible entity of the collision type at `pos`; types 4 and 16 have a frame.
    void Make(xEnt& ent, World::xOGModel& model, uint64_t id, uint8_t collType, xVec3 pos = {}) {
        // Every call writes the position, so a call without `pos` puts its entity at the origin
        // and not at the point the previous call asked for.
        SetVec(Asset()->Pos, pos.x, pos.y, pos.z);
        ent.ogModel = &model;
        xEntInit(&ent, Asset());
        ent.id = id;
        ent.collType = collType;
        xEntInitForType(&ent);
        xEntReset(&ent);
    }
    // Moves the driver's frame and reports the move, then runs the service's step.
    static void MoveAndStep(xEnt& driver, const xMat4x3& to) {
        // The matrix has to be in place before the report, and passengers are read only after
        // ProcessMoves.
        driver.frame->mat = to;
        driver.DriveMoved();
        zNeoDrivenLink::ProcessMoves(1.0f / 60.0f);
    }
    static xMat4x3 At(const xVec3& pos) {
        xMat4x3 m = Identity();
        m.pos = pos;
        return m;
    }

    World::xOGModel driverModel_;
    xEnt driver_;
    xEnt rider_;
};

TEST_F(zNeoDrivenLinkTest, APassengerFollowsItsDriversMoves) {
    // SetUp left the rider at the origin. Making it again 3 along x before attaching gives the
    // link an offset to keep.
    Make(rider_, model_, 0x2, 4, {3, 0, 0});
    driver_.DriveAttach(&rider_, 0);
    ASSERT_EQ(zNeoDrivenLink::Count(), 1);
    EXPECT_TRUE(driver_.isDriving);
    EXPECT_NE(rider_.DriveGetDriver(), nullptr);
    MoveAndStep(driver_, At({10, 2, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {13, 2, 0}));
    // The model's matrix must follow as well as the frame.
    EXPECT_TRUE(Near(xModelMat(&model_)->pos, {13, 2, 0}));
    // The second move starts from the first: the driver goes by (-10, -2, 5), which takes the
    // rider from (13, 2, 0) to (3, 0, 5), the same 3 along x from its driver.
    MoveAndStep(driver_, At({0, 0, 5}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {3, 0, 5}));
}

TEST_F(zNeoDrivenLinkTest, ARotatingLinkTurnsThePassengerAboutItsDriver) {
    Make(rider_, model_, 0x2, 4, {3, 0, 0});
    driver_.DriveAttach(&rider_, kDriveLinkRotate);
    xMat4x3 turned = Identity();
    xMat3x3RotY(&turned, 1.5707964f);
    MoveAndStep(driver_, turned);
    // A quarter turn about the driver keeps the distance, leaves the horizontal plane alone and
    // gives the passenger the driver's orientation.
    const xVec3& p = rider_.frame->mat.pos;
    // With x and y at 0 this leaves z at 3 or -3. The sign is not pinned, so the test does not
    // depend on which way the rotation turns.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 3.0f, 1e-5f);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_TRUE(Near(rider_.frame->mat.right, turned.right));
    EXPECT_TRUE(Near(rider_.frame->mat.at, turned.at));
}

TEST_F(zNeoDrivenLinkTest, LinksThatCannotBePlacedAreRefused) {
    World::xOGModel framelessModel; // outlives its entity, which hands it back on destruction
    xEnt frameless;
    Make(frameless, framelessModel, 0x3, 1);
    ASSERT_EQ(frameless.frame, nullptr);
    struct Case {
        const char* what;
        xEnt* driver;
        xEnt* passenger;
    };
    const Case cases[] = {
        {"a driver without a frame", &frameless, &rider_},
        {"a passenger without a matrix to place", &driver_, &frameless},
        {"a passenger that is its own driver", &driver_, &driver_},
    };
    // No row may leave a link behind: the count is compared with 0 each time, so a link wrongly
    // accepted in one row fails the later rows too.
    for (const Case& c : cases) {
        c.driver->DriveAttach(c.passenger, 0);
        EXPECT_EQ(zNeoDrivenLink::Count(), 0) << c.what;
        EXPECT_FALSE(c.driver->isDriving) << c.what;
    }
}

TEST_F(zNeoDrivenLinkTest, MovesPassOnToPassengersOfPassengers) {
    World::xOGModel thirdModel;
    xEnt third;
    Make(third, thirdModel, 0x3, 4, {0, 1, 0});
    driver_.DriveAttach(&rider_, 0);
    rider_.DriveAttach(&third, 0);
    // One step has to carry both levels of the chain. The third entity starts 1 above the rider,
    // so it ends at (2, 1, 0).
    MoveAndStep(driver_, At({2, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {2, 0, 0}));
    EXPECT_TRUE(Near(third.frame->mat.pos, {2, 1, 0}));
    // A move not passed on marks the driver's stored link; its subtree still follows.
    driver_.frame->mat = At({4, 0, 0});
    driver_.DriveMovedNoPass();
    // A step of zero length still places the passengers.
    zNeoDrivenLink::ProcessMoves(0.0f);
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {4, 0, 0}));
    EXPECT_TRUE(Near(third.frame->mat.pos, {4, 1, 0}));
}

TEST_F(zNeoDrivenLinkTest, SwitchedOffOrDetachedLinksCarryNothing) {
    driver_.DriveAttach(&rider_, 0);
    // Switching is asked of the passenger, not of the driver.
    rider_.DriveOff();
    MoveAndStep(driver_, At({5, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {0, 0, 0}));
    rider_.DriveOn();
    // The driver went to 5 while the link was off. Switched on again, the rider lands at 6, its
    // place relative to the driver; adding just the last move would give 1.
    MoveAndStep(driver_, At({6, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {6, 0, 0}));
    driver_.DriveDetach(&rider_);
    EXPECT_EQ(zNeoDrivenLink::Count(), 0);
    EXPECT_EQ(rider_.DriveGetDriver(), nullptr);
    // The detached rider stays at 6, where the last carried move left it.
    MoveAndStep(driver_, At({9, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {6, 0, 0}));
}

TEST_F(zNeoDrivenLinkTest, ADynamicPassengerTurnsKeyframedAndRecordsItsMotionOnce) {
    PhysicsKit::PhysicsBody& body = OneBody(rider_, xHavokPhysicsObject::SYSTEM, PhysicsKit::MotionType::Dynamic, true);
    driver_.DriveAttach(&rider_, 0);
    // Three steps, because from the second on the body is already keyframed. Recording its motion
    // again then would replace Dynamic with Keyframed as the motion to go back to.
    for (int i = 1; i <= 3; ++i) MoveAndStep(driver_, At({static_cast<float>(i), 0, 0}));
    EXPECT_EQ(body.motionType(), PhysicsKit::MotionType::Keyframed);
    EXPECT_EQ(body.getProperty(kBodyPropertyKeyframeRelease, 0), static_cast<uint64_t>(PhysicsKit::MotionType::Dynamic));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {3, 0, 0}));
}

TEST_F(zNeoDrivenLinkTest, ADestroyedDriverOrPassengerLeavesNoLink) {
    {
        // The inner scope destroys the passenger while it is still linked. Its model is declared
        // first so that it outlives it.
        World::xOGModel passengerModel;
        xEnt passenger;
        Make(passenger, passengerModel, 0x3, 4);
        driver_.DriveAttach(&passenger, 0);
        rider_.DriveAttach(&driver_, 0);
        ASSERT_EQ(zNeoDrivenLink::Count(), 2);
    }
    EXPECT_EQ(zNeoDrivenLink::Count(), 1);
    // This step would reach the destroyed passenger if its link had stayed. The remaining link is
    // the one in which driver_ itself rides on rider_.
    MoveAndStep(driver_, At({1, 0, 0}));
    EXPECT_TRUE(Near(driver_.frame->mat.pos, {1, 0, 0}));
}

class SimpleObjDrivenByTest : public zNeoDrivenLinkTest {
protected:
    void SetUp() override {
        zNeoDrivenLinkTest::SetUp();
        std::memset(record_, 0, sizeof record_);
        Asset()->base.id = 0x77;
        Asset()->flags = kEntVisible;
        // The record's id, visibility and scale of 1 are filled in before the object is
        // initialised from it.
        for (auto& s : Asset()->Scale) s = 1.0f;
        obj_.ogModel = &objModel_;
        zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
    }
    void Send(xBase* from, unsigned int event, Zozu::EventAny* params) { zEntSimpleObjEventCB(from, &obj_, event, params); }

    World::xOGModel objModel_;
    zEntSimpleObj obj_;
};

TEST_F(SimpleObjDrivenByTest, TheSenderOrANamedEntityRidesAndOthersAreSkipped) {
    ASSERT_NE(obj_.frame, nullptr);
    Zozu::EventActionDrivenBy unknown{};
    unknown.specificPassenger = 0xDEAD;
    // The sender is a valid entity, yet it does not stand in for a named passenger that cannot be
    // found.
    Send(&rider_, kEventDrivenBy, &unknown);
    EXPECT_EQ(zNeoDrivenLink::Count(), 0) << "an id that names no scene object";
    xBase notAnEntity;
    notAnEntity.id = 0x55;
    Send(&notAnEntity, kEventDrivenBy, nullptr);
    EXPECT_EQ(zNeoDrivenLink::Count(), 0) << "a sender that is no entity";
    // Without parameters the sender itself becomes the passenger.
    Send(&rider_, kEventDrivenBy, nullptr);
    EXPECT_EQ(zNeoDrivenLink::Count(), 1);
    EXPECT_TRUE(obj_.isDriving);
    EXPECT_EQ(objModel_.updater, &World::g_modelUpdateDefault);
    // The switches act on the links the object rides by; it rides nothing, so its passenger follows.
    Send(nullptr, kEventDrivenByOff, nullptr);
    MoveAndStep(obj_, At({1, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {1, 0, 0}));
    Send(nullptr, kEventDrivenByDestroy, nullptr);
    EXPECT_EQ(zNeoDrivenLink::Count(), 1);
    rider_.DriveOff();
    MoveAndStep(obj_, At({2, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {1, 0, 0}));
    rider_.DriveOn();
    MoveAndStep(obj_, At({3, 0, 0}));
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {3, 0, 0}));
}

TEST_F(SimpleObjDrivenByTest, TheThreeFlagsBecomeTheLinksFlags) {
    Zozu::EventActionDrivenBy rotate{};
    // The rider is not offset from the object, so its position would not show a turn. Its
    // orientation does.
    rotate.param0 = 1;
    Send(&rider_, kEventDrivenBy, &rotate);
    xMat4x3 turned = Identity();
    xMat3x3RotY(&turned, 1.5707964f);
    MoveAndStep(obj_, turned);
    EXPECT_TRUE(Near(rider_.frame->mat.at, turned.at));
}

} // namespace
