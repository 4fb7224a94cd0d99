/*
 * Checks how a rider entity is carried by a driver entity: mounting raises the driver's influence
 * over time, dismounting lets it fall again, and an update moves the rider by that share of the
 * driver's motion. The fixture places both entities at the origin and starts the drive with the
 * rider. The tests then mount, move or turn only the driver's model matrix, call xEntDriveUpdate
 * and read the rider's frame. The mount comes before the move because motion counts from the pose
 * held at that moment.
 */
#include "Engine/Core/x/xEntDrive.h"

#include "tests/Engine/Core/x/EntTestSupport.h"

namespace {

class xEntDriveTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        Make(driver_, driverModel_);
        Make(rider_, model_);
        xEntDriveInit(&drive_, &rider_);
    }
    // A visible entity of collision type 4 at the origin.
    void Make(xEnt& ent, World::xOGModel& model) {
        ent.ogModel = &model;
        xEntInit(&ent, Asset());
        // The collision type has to be set before xEntInitForType, because type 4 is what gives
        // the entity the frame that the tests read.
        ent.collType = 4;
        xEntInitForType(&ent);
        xEntReset(&ent);
    }
    void MoveDriver(const xVec3& pos) { xModelMat(&driverModel_)->pos = pos; }

    World::xOGModel driverModel_;
    xEnt driver_;
    xEnt rider_;
    xEntDrive drive_;
};

TEST_F(xEntDriveTest, MountingBlendsInByTheMountTime) {
    struct Case {
        const char* what;
        float mountTime;
        float influenceAtMount;
        float influenceAfterUpdate; // one update of 0.25 s
        bool released;
    };
    const Case cases[] = {
        {"a negative time mounts at once", -1.0f, 1.0f, 1.0f, false},
        {"a time of 0 never blends in and is released", 0.0f, 0.0f, 0.0f, true},
        {"one second", 1.0f, 0.0f, 0.25f, false},
    };
    for (const Case& c : cases) {
        xEntDriveInit(&drive_, &rider_);
        xEntDriveMount(&drive_, &driver_, c.mountTime);
        EXPECT_EQ(drive_.influenceOfDriver, c.influenceAtMount) << c.what;
        xEntDriveUpdate(&drive_, nullptr, 0.25f);
        EXPECT_FLOAT_EQ(drive_.influenceOfDriver, c.influenceAfterUpdate) << c.what;
        EXPECT_EQ(drive_.driver == nullptr, c.released) << c.what;
    }
}

TEST_F(xEntDriveTest, RemountingTheDriverBeingLeftResumesFromItsInfluence) {
    xEntDriveMount(&drive_, &driver_, -1.0f);
    xEntDriveDismount(&drive_, 1.0f);
    EXPECT_EQ(drive_.outroTimer, 1.0f);
    xEntDriveUpdate(&drive_, nullptr, 0.5f);
    ASSERT_FLOAT_EQ(drive_.influenceOfOldDriver, 0.5f);
    // Half of the 1 s outro has passed, so the old influence is 0.5. The new mount starts from
    // there instead of 0, which leaves 0.5 s of its 1 s intro and empties the old driver's slot.
    xEntDriveMount(&drive_, &driver_, 1.0f);
    EXPECT_FLOAT_EQ(drive_.influenceOfDriver, 0.5f);
    EXPECT_FLOAT_EQ(drive_.introTimer, 0.5f);
    EXPECT_EQ(drive_.oldDriver, nullptr);
    EXPECT_EQ(drive_.influenceOfOldDriver, 0.0f);
}

TEST_F(xEntDriveTest, TheRiderFollowsTheDriverByItsInfluence) {
    xEntDriveMount(&drive_, &driver_, 1.0f);
    MoveDriver({4, 0, 0});
    xEntDriveUpdate(&drive_, nullptr, 0.25f); // influence 0.25
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {1, 0, 0}));
    EXPECT_TRUE(Near(drive_.dLoc, {1, 0, 0}));
    EXPECT_TRUE(Near(xModelMat(&model_)->pos, {1, 0, 0}));
    // Only the movement since the last update counts: 1 + 0.5 * (8 - 4) = 3. Applying the new
    // influence to the whole offset would give 4.
    MoveDriver({8, 0, 0});
    xEntDriveUpdate(&drive_, nullptr, 0.25f); // influence 0.5 of the 4 units moved
    EXPECT_TRUE(Near(rider_.frame->mat.pos, {3, 0, 0}));
}

TEST_F(xEntDriveTest, TheDriversYawIsFollowedOnlyWithItsFlagAndByTheInfluence) {
    struct Case {
        uint32_t flags;
        float mountTime;
        xVec3 at; // the rider's facing after the driver turned a quarter
    };
    // The last case has influence 0.5 / 2 = 0.25, so the rider turns 22.5 of the 90 degrees: sine
    // 0.3827 in x, cosine 0.9239 in z.
    const Case cases[] = {{0, -1.0f, {0, 0, 1}}, {kDriveFollowYaw, -1.0f, {1, 0, 0}}, {kDriveFollowYaw, 2.0f, {0.38268343f, 0, 0.92387953f}}};
    for (const Case& c : cases) {
        Make(rider_, model_);
        Make(driver_, driverModel_);
        xEntDriveInit(&drive_, &rider_);
        drive_.flags = c.flags;
        xEntDriveMount(&drive_, &driver_, c.mountTime);
        xMat3x3RotY(xModelMat(&driverModel_), 1.5707963f);
        xEntDriveUpdate(&drive_, nullptr, 0.5f); // influence 1, or 0.25 over two seconds
        EXPECT_TRUE(Near(rider_.frame->mat.at, c.at)) << c.flags << " " << c.mountTime;
    }
}

TEST_F(xEntDriveTest, ADriverWithAZeroScaleNeverDivides) {
    SetVec(Asset()->Scale, 0.0f, 0.0f, 0.0f);
    // Only the driver is made again, so the rider keeps its unit scale. The driver's axes now have
    // no length, and bringing the rider's position into its space must give 0 rather than a
    // quotient.
    Make(driver_, driverModel_);
    xEntDriveMount(&drive_, &driver_, -1.0f);
    EXPECT_TRUE(Near(drive_.drivenPosInDriver, {0, 0, 0}));
    xEntDriveUpdate(&drive_, nullptr, 0.25f);
    EXPECT_TRUE(std::isfinite(rider_.frame->mat.pos.x));
}

} // namespace
