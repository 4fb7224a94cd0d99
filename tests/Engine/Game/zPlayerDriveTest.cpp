// Riding: what the player stands on becomes its driver or its device by its type; what it left lets
// it go, a device only after holding the player 0.4 s, a driver with the blend of how it was left.
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zPlayerDrive.h"
#include "Engine/Game/zPushPull.h"
#include "MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <string>
#include <vector>

namespace {

// A level object the player may stand on, hearing what it is told; of the kind of the handle it is
// made of.
struct RideGround : xEnt {
    // Enabled and with a nonzero chkby, the ground counts as able to carry. The old driver case
    // below clears chkby to 0 to make the drive forget it.
    RideGround() {
        baseFlags |= kBaseEnabled;
        chkby = 0x10;
        eventFunc = Record;
    }
    // The receiver is cast without a check, so this handler may only be installed on a RideGround.
    // It records the event and does nothing else, so a test can compare the full list of what was
    // heard.
    static void Record(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<RideGround*>(to)->heard.push_back(event); }
    std::vector<unsigned int> heard;
};

// The moving level objects as a test sets them: which platforms drive and shake, what moved last.
struct RideDouble {
    // The service lambdas below capture nothing, so their answers live in statics. These outlast a
    // case, which is why Install resets them.
    static inline bool drives = false, shakes = false, breakaway = false;
    static inline xVec3 lastVelocity{0.0f, 0.0f, 0.0f};
    static inline std::vector<std::string> shakesSeen;
    static void Install() {
        drives = shakes = breakaway = false;
        lastVelocity = {0.0f, 0.0f, 0.0f};
        shakesSeen.clear();
        gPlayerRideServices.platformDrives = [](const xEnt*) { return drives; };
        gPlayerRideServices.platformShakes = [](const xEnt*) { return shakes; };
        // std::to_string writes six decimals, so a step of 0.1 s is kept as "0.100000". Expected
        // texts must be written the same way.
        gPlayerRideServices.platformShake = [](xEnt*, float dt, float magnitude, float frequency) {
            shakesSeen.push_back(std::to_string(dt) + " " + std::to_string(magnitude) + " " + std::to_string(frequency));
        };
        gPlayerRideServices.platformLastVelocity = [](const xEnt*) { return lastVelocity; };
        gPlayerRideServices.partOfBreakaway = [](const xEnt*) { return breakaway; };
    }
};

// Stands the rig's player p_ on made up ground and steps UpdatePlayerDrive by hand. The fixture
// owns all ground and the push/pull device, and gives them back in TearDown.
class zPlayerDriveTest : public PlayerRigTest<TestCommonPlayer, WorldTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        // The services are global, so they must be copied before Install overwrites them. TearDown
        // puts the copy back for the tests that follow.
        saved_ = gPlayerRideServices;
        RideDouble::Install();
        // These two values are read back later: the fall speed of -3 as impactOnMount, the height
        // of 2.5 as lastLandHeight.
        frame_.vel = {0.0f, -3.0f, 0.0f};
        frame_.mat.pos = {0.0f, 2.5f, 0.0f};
    }
    void TearDown() override {
        gPlayerRideServices = saved_;
        for (RideGround* g : grounds_) GiveBackMadeOfHandle(g);
        GiveBackMadeOfHandle(pushPull_);
        PlayerRigTest::TearDown();
    }
    // Passing null keeps the floor kind but leaves no entity, which is how the cases step off.
    void StandOn(xEnt* e) { p_.floor_object = {FLOOR_XENT, e}; }
    /// Ground of the kind `type` names, made of a handle of that type as a level's object is.
    RideGround& Ground(const char* type) {
        // Each ground gets its own handle: 0x6D00 for the first, 0x6D01 for the second. The
        // device's 0x6CFF lies just below, so the two ranges never meet.
        grounds_.push_back(MadeOfHandle<RideGround>(0x6D00 + grounds_.size(), type));
        return *grounds_.back();
    }
    /// The push/pull device, made of its handle.
    zPushPull* PushPull() {
        // Made on first use and then shared, so pushPull_ is still null at TearDown in cases that
        // never ask for it.
        if (pushPull_ == nullptr) pushPull_ = MadeOfHandle<zPushPull>(0x6CFF, "PushPull");
        return pushPull_;
    }
    zPlayerRideServices saved_;
    std::vector<RideGround*> grounds_;
    zPushPull* pushPull_ = nullptr;
};

TEST_F(zPlayerDriveTest, DevicesTakeThePlayerAttachedAndHoldItForPointFourSecondsAfterItSteppedOff) {
    struct Case {
        const char* type;
        bool pushPull;
        bool device;
    };
    // SimpleObjectOG appears twice because its type alone does not decide: it is a device only
    // with a push/pull in user_data.
    const Case cases[] = {{"Crank", false, true},         {"VyrnFloatingObject", false, true}, {"Lever", false, true},
                          {"SimpleObjectOG", true, true}, {"SimpleObjectOG", false, false},    {"Collidable", false, false}};
    for (const Case& c : cases) {
        RideGround& g = Ground(c.type);
        // A simple object is a push/pull's when the device moves it.
        g.user_data = c.pushPull ? PushPull() : nullptr;
        // One player serves all rows, so the last row's mount is wiped. The 5.0 is there to show
        // that mounting sets the time back to 0.
        p_.mountDrive = false;
        p_.floorMount = nullptr;
        p_.mountTime = 5.0f;
        StandOn(&g);
        // The mounting step leaves mountTime at 0, so its own 0.2 s does not count. The two steps
        // after it add up to the 0.4 s hold.
        p_.UpdatePlayerDrive(0.2f);
        EXPECT_EQ(p_.mountDrive, c.device) << c.type;
        if (!c.device) continue;
        EXPECT_EQ(p_.floorMount, &g) << c.type;
        EXPECT_EQ(p_.mountTime, 0.0f) << c.type;
        EXPECT_EQ(p_.impactOnMount, -3.0f) << c.type;
        StandOn(nullptr);
        p_.UpdatePlayerDrive(0.2f);
        EXPECT_TRUE(p_.mountDrive) << c.type << ": still held after 0.2 s";
        p_.UpdatePlayerDrive(0.2f);
        EXPECT_FALSE(p_.mountDrive) << c.type << ": let go at 0.4 s";
        EXPECT_EQ(p_.floorMount, nullptr) << c.type;
    }
}

TEST_F(zPlayerDriveTest, TheDevicesHoldCountsFromTheMountSoALongRideEndsAtTheFirstFrameOffIt) {
    RideGround &crank = Ground("Crank"), &other = Ground("Crank"), &floor = Ground("Collidable");
    StandOn(&crank);
    p_.UpdatePlayerDrive(0.1f);
    ASSERT_EQ(p_.floorMount, &crank);
    // Nine steps after the mount make 0.9 s. The first step off the crank brings it to 1.0 s, well
    // past 0.4, so there is no hold left.
    for (int i = 0; i < 9; ++i) p_.UpdatePlayerDrive(0.1f);
    EXPECT_TRUE(p_.mountDrive) << "standing on it, it keeps the player";
    StandOn(nullptr);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_FALSE(p_.mountDrive) << "held for a second already: let go at once";

    // Stepping from a device just mounted onto other ground: it holds on for the rest of its 0.4 s.
    StandOn(&crank);
    // This step mounts at time 0. The next three bring the hold to 0.3 s and a fourth to 0.4 s,
    // when the crank lets go.
    p_.UpdatePlayerDrive(0.1f);
    StandOn(&floor);
    p_.UpdatePlayerDrive(0.1f);
    p_.UpdatePlayerDrive(0.1f);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.floorMount, &crank) << "0.3 s after the mount";
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.floorMount, nullptr) << "0.4 s after the mount";
    // Another device takes the player at once; the first one's time is over.
    StandOn(&other);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.floorMount, &other);
    EXPECT_EQ(p_.mountTime, 0.0f);
}

TEST_F(zPlayerDriveTest, APlatformThatDrivesCarriesThePlayerAtOnceIsToldAndShakes) {
    RideGround& platform = Ground("Platform");
    StandOn(&platform);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.drv.driver, nullptr) << "a platform that does not drive carries nobody";
    EXPECT_EQ(p_.lastLandHeight, 2.5f);
    EXPECT_TRUE(platform.heard.empty());

    // The player has not moved. Only the platform's answers change, so the next step must ask
    // again and mount ground it refused before.
    RideDouble::drives = RideDouble::shakes = true;
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.drv.driver, &platform);
    EXPECT_EQ(p_.drv.influenceOfDriver, 1.0f) << "mounted at once";
    EXPECT_EQ(platform.heard, std::vector<unsigned int>{xStrHash("Mount")});
    EXPECT_EQ(RideDouble::shakesSeen, std::vector<std::string>{"0.100000 0.200000 37.699112"});
    // A second "Mount" here would mean the drive mounts its current driver again on every step.
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(platform.heard.size(), 1u) << "the driver already carries the player";
}

TEST_F(zPlayerDriveTest, ADriverLeftIsToldWithTheBlendOfHowItWasLeft) {
    struct Case {
        const char* what;
        const char* type;
        bool jumping;
        float blend;
        float velocityX; // the platform's last velocity is added when stepping off it
    };
    // Every row offers a last velocity of 2 along x, but only stepping off a platform adds it. A
    // jump blends out over 0.3 s instead, and ground that is not a platform over a full second.
    const Case cases[] = {
        {"stepping off a platform", "Platform", false, 0.0f, 2.0f},
        {"jumping off a platform", "Platform", true, 0.3f, 0.0f},
        {"stepping off a breakaway piece", "Collidable", false, 1.0f, 0.0f},
    };
    struct Jumper : TestCommonPlayer {
        bool IsJumping() override { return jumping; }
        bool jumping = false;
    };
    for (const Case& c : cases) {
        RideGround& driver = Ground(c.type);
        RideDouble::lastVelocity = {2.0f, 0.0f, 0.0f};
        // The frame is shared by the rows, and the first one leaves x at 2. Without this reset the
        // second row would find 2 where it expects 0.
        frame_.vel = {0.0f, 0.0f, 0.0f};
        Jumper rider;
        rider.frame = &frame_;
        rider.jumping = c.jumping;
        // Mounting through the drive directly sends no event, so "Dismount" is the only thing the
        // driver hears.
        xEntDriveMount(&rider.drv, &driver, -1.0f);
        rider.floor_object = {FLOOR_XENT, nullptr};
        rider.UpdatePlayerDrive(0.1f);
        EXPECT_EQ(driver.heard, std::vector<unsigned int>{xStrHash("Dismount")}) << c.what;
        EXPECT_EQ(rider.drv.driver, nullptr) << c.what;
        EXPECT_EQ(rider.drv.outroTime, c.blend) << c.what;
        EXPECT_EQ(frame_.vel.x, c.velocityX) << c.what;
        // The frame belongs to the fixture, so the rider lets go of it before going out of scope.
        rider.frame = nullptr;
    }
}

TEST_F(zPlayerDriveTest, ANewGroundTakesOverFromTheDriverSpringboardsAreIgnoredAndBreakawayPiecesMountAtOnce) {
    RideGround &old = Ground("Platform"), &springboard = Ground("Springboard"), &piece = Ground("Collidable");
    // The player starts already carried, so stepping onto the springboard has a driver to dismiss.
    // The platform is left with a 0.3 s blend and the springboard takes nobody.
    xEntDriveMount(&p_.drv, &old, -1.0f);
    StandOn(&springboard);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(old.heard, std::vector<unsigned int>{xStrHash("Dismount")});
    EXPECT_EQ(p_.drv.outroTime, 0.3f);
    EXPECT_EQ(p_.drv.driver, nullptr);
    EXPECT_TRUE(springboard.heard.empty());

    // The piece is a plain Collidable. The breakaway answer is what lets it become a driver.
    RideDouble::breakaway = true;
    StandOn(&piece);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(piece.heard, std::vector<unsigned int>{xStrHash("Mount")});
    EXPECT_EQ(p_.drv.driver, &piece);
    EXPECT_EQ(p_.drv.influenceOfDriver, 1.0f);
}

TEST_F(zPlayerDriveTest, AnOldDriverThatStoppedCarryingIsForgottenAndAShakingPlatformShakes) {
    RideGround& old = Ground("Platform");
    RideDouble::shakes = true;
    xEntDriveMount(&p_.drv, &old, -1.0f);
    // Dismounting with a blend of one second moves the platform from driver to oldDriver, the
    // state this case needs.
    xEntDriveDismount(&p_.drv, 1.0f);
    StandOn(nullptr);
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.drv.oldDriver, &old) << "still carrying: its influence fades by the drive";
    EXPECT_TRUE(RideDouble::shakesSeen.empty());
    // With chkby at 0 the platform no longer carries, so the next step drops it at once, though
    // most of its one second blend is left. The shake held back until now comes in that same step.
    old.chkby = 0;
    p_.UpdatePlayerDrive(0.1f);
    EXPECT_EQ(p_.drv.oldDriver, nullptr);
    EXPECT_EQ(p_.drv.influenceOfOldDriver, 0.0f);
    EXPECT_EQ(p_.drv.outroTime, 0.0f);
    EXPECT_EQ(RideDouble::shakesSeen.size(), 1u);
}

TEST_F(zPlayerDriveTest, TheBeginOfAFrameReportsHowFarTheDriveCarriedThePlayer) {
    // A driver left over one second carries the player half way on the second quarter second.
    RideGround& old = Ground("Collidable");
    World::xOGModel oldModel;
    old.ogModel = &oldModel;
    *xModelMat(&oldModel) = Identity();
    xEntDriveMount(&p_.drv, &old, -1.0f);
    StandOn(nullptr);
    // With no floor entity, this first step also dismounts the driver, which starts the one second
    // blend.
    p_.DefaultBeginUpdate(0.25f);
    EXPECT_EQ(p_.drv.oldDriver, &old);
    EXPECT_EQ(p_.drivenBydpos.x, 0.0f) << "the driver has not moved";
    // The driver's movement is read from its model matrix. After two steps of 0.25 s half the
    // blend is left, so a move of 1.0 carries the player 1.0 x 0.5 = 0.5.
    xModelMat(&oldModel)->pos.x = 1.0f;
    const float before = frame_.mat.pos.x;
    p_.DefaultBeginUpdate(0.25f);
    EXPECT_FLOAT_EQ(p_.drivenBydpos.x, 0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x - before, 0.5f);
    // The model is local to this case, while the ground lives until TearDown, so the pointer must
    // not outlast it.
    old.ogModel = nullptr;
}

} // namespace
