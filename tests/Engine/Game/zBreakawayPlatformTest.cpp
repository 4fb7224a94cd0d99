// Breakaway platforms made from their records through the loading road: the state timeline of a
// mounted platform, the bob under a rider, the kinds that drop collision and when, the flash, the
// rotation that reduces to nothing, travel, the events, and the solid part's relay and ride test.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerDrive.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test describes a platform as a BreakawayMotion, which BreakawayFields turns into record
// text for the fixture to load and set up. A mount sent to the solid part starts the sequence, and
// the test then steps Update by hand in fixed frames and reads the platform's fields. The states
// run 0 idle, 1 warning, 2 disappearing, 3 gone and 4 appearing, then back to 0. A chkby of 24
// stands for a solid platform and 0 for one whose collision has been dropped.
constexpr uint64_t kBreakawayId = 0x2000E70;
// Frames of 1/64 s add up exactly, so a phase ends on the frame its time runs out.
constexpr float kBreakawayDt = 1.0f / 64.0f;

/// The motion a test platform plays, in the record's terms.
struct BreakawayMotion {
    // Seconds from the mount to the warning; on a floating platform they count from the end of the
    // bob instead.
    float delay = 1.0f;
    // Seconds spent gone before appearing. With the defaults, gone starts at 3 s and appearing at
    // 5 s.
    float reappearDelay = 2.0f;
    // Bit 0x01 keeps the model visible while gone, and bit 0x02 keeps the collision through the
    // break.
    int flags = 0;
    int warning = 1;              ///< Shake
    // Must always fill 20 bytes, here 1 + 3 + 4 + 12, whatever the warning kind; a kind without
    // parameters uses "pad 20".
    std::string warningFields = "u8 4\n  pad 3\n  f32 1\n  pad 12"; ///< world y, 1 s
    int breakType = 1;            ///< Translate
    // Must always fill 12 bytes. For a translation these are the axis, the distance and the
    // duration; other kinds lay out the same 12 bytes differently.
    std::string breakFields = "u8 4\n  pad 3\n  f32 -2 1"; ///< world y, -2 over 1 s
    // A value of 4 means the platform never comes back by itself and waits for a reset.
    int appear = 0;               ///< PopIn
    std::string appearFields = "pad 12";
    bool buoyancy = false;
    int motionType = 0;
    // Id of a MovePoint record, which has to be loaded in the same batch as the platform.
    uint64_t firstMovePoint = 0;
    float speed = 0.0f;
    int moveFlags = 0;
    uint64_t animationSet = 0; ///< not 0: animated by this set's table
};

// Writes the record in field order. The middle part is a union, and both branches must fill the
// same 56 bytes or the delays after it shift: the animated one is 8 + 48, the other 4 + 20 + 4 +
// 12 + 4 + 12. The byte just before the union selects the branch, 0 for animated and 1 for
// scripted motion.
std::string BreakawayFields(const BreakawayMotion& m) {
    std::ostringstream d;
    d << "f32 0 5 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 4\n  pad 64\n  u64 0 0\n  u8 " << m.motionType << "\n  pad 7\n  u64 " << m.firstMovePoint
      << "\n  f32 " << m.speed << "\n  u8 " << m.moveFlags << "\n  pad 3\n  pad 4\n  u8 " << (m.animationSet ? 0 : 1) << "\n  pad 3\n  ";
    // Both branches end with an open "f32 ", which the two delays below complete.
    if (m.animationSet) d << "u64 " << m.animationSet << "\n  pad 48\n  f32 ";
    else
        d << "u8 " << m.flags << " " << m.warning << "\n  pad 2\n  " << m.warningFields << "\n  u8 " << m.breakType << "\n  pad 3\n  " << m.breakFields
          << "\n  u8 " << m.appear << "\n  pad 3\n  " << m.appearFields << "\n  f32 ";
    d << m.delay << " " << m.reappearDelay << "\n  u8 " << (m.buoyancy ? 1 : 0)
      << "\n  pad 15";
    return d.str();
}

class zBreakawayPlatformTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        Physics::HavokStartup();
    }
    // Walks the eight ids from kBreakawayId, so a test may load at most eight platforms before
    // some keep their bodies past the shutdown. The travel tests give move points ids from this
    // same range, hence the type check before a body is touched.
    void TearDown() override {
        // The bodies go while the physics kit still runs.
        for (uint64_t id = kBreakawayId; id < kBreakawayId + 8; ++id)
            if (auto* platform = Find<zBreakawayPlatform>(id); platform && platform->typeID == Util::RTTID_IndexOfName("BreakawayPlatform"))
                platform->body.Destroy();
        Physics::HavokShutdown();
        SceneObjectTest::TearDown();
    }
    // Returns null when the records are refused, so callers assert on the pointer before using it.
    zBreakawayPlatform* Load(const BreakawayMotion& m) { return LoadMany({m}) ? Find<zBreakawayPlatform>(kBreakawayId) : nullptr; }
    /// One platform per motion, ids from kBreakawayId on, each set up.
    bool LoadMany(const std::vector<BreakawayMotion>& motions) {
        std::vector<TestRecord> records;
        for (size_t i = 0; i < motions.size(); ++i) records.push_back({kBreakawayId + i, "BreakawayPlatform", 1, "", BreakawayFields(motions[i]), {}, ""});
        if (!LoadRecords(records)) return false;
        // Setup runs in a second pass, once all the records of the batch are loaded.
        for (size_t i = 0; i < motions.size(); ++i)
            if (auto* platform = Find<zBreakawayPlatform>(kBreakawayId + i)) platform->Setup();
        // True says only that the records loaded; a test still checks each platform it looks up.
        return true;
    }
    /// The rider lands on the platform's solid part, which passes the "Mount" on.
    void Mount(zBreakawayPlatform* platform) {
        rider_.baseFlags |= kBaseIsEntity;
        zEntEvent(&rider_, 0, platform->GetCollEnt(), xStrHash("Mount"), nullptr, FE_YES);
    }

    // Shared by all the platforms of a test, and a member so that it outlives each mount event it
    // sends.
    zOsricPlayer rider_;

    /// Runs frames until `frames` have passed, noting the time of each state change.
    struct Change {
        uint32_t state;
        float at;
    };
    // Times count from this call, not from the mount: frame 64 is 1.0 s. The state is compared
    // once after each Update, so two changes inside one Update would show as a single entry. When
    // chkby is given, it receives one collision sample per frame.
    static std::vector<Change> Run(zBreakawayPlatform* platform, int frames, std::vector<uint8_t>* chkby = nullptr) {
        std::vector<Change> changes;
        uint32_t last = platform->breakawayState;
        for (int f = 1; f <= frames; ++f) {
            platform->Update(kBreakawayDt);
            if (chkby) chkby->push_back(platform->collEnt.chkby);
            if (platform->breakawayState != last) changes.push_back({platform->breakawayState, f * kBreakawayDt});
            last = platform->breakawayState;
        }
        return changes;
    }
};

// The default motion gives 1 s of countdown, 1 s of shaking, 1 s of sliding and 2 s gone, so the
// changes fall at 1, 2, 3 and 5 s. The run of 384 frames lasts 6 s and leaves a second in which an
// unwanted further change would show up.
TEST_F(zBreakawayPlatformTest, AMountedPlatformWarnsBreaksStaysGoneAndPopsBackOnTime) {
    zBreakawayPlatform* platform = Load({});
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->breakawayState, 0u);
    EXPECT_EQ(platform->collEnt.chkby, 24);
    EXPECT_EQ(platform->collEnt.baseType, 41u);
    Mount(platform);
    EXPECT_TRUE(platform->mounted);
    std::vector<uint8_t> chkby;
    const std::vector<Change> changes = Run(platform, 6 * 64, &chkby);
    // Popping in takes no time, so states 4 and 0 share the same nominal 5 s. They still arrive in
    // separate updates, which the tolerance of just over one frame allows for.
    const struct {
        uint32_t state;
        float at;
    } expected[] = {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}, {4, 5.0f}, {0, 5.0f}};
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].state, expected[i].state) << i;
        EXPECT_NEAR(changes[i].at, expected[i].at, kBreakawayDt * 1.01f) << "state " << expected[i].state;
    }
    for (uint8_t c : chkby) EXPECT_EQ(c, 24) << "a translating platform stays solid throughout";
}

TEST_F(zBreakawayPlatformTest, TheShakeSwingsBetweenMinusAndPlusATenthStartingUpward) {
    BreakawayMotion m;
    m.delay = 0.0f;
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    Mount(platform);
    platform->Update(kBreakawayDt); // the countdown of 0 runs out
    ASSERT_EQ(platform->breakawayState, 1u);
    float low = 0.0f, high = 0.0f, first = 0.0f;
    // 50 frames are about 0.78 s, which stays inside the 1 s warning, so only the shake is
    // sampled.
    for (int f = 0; f < 50; ++f) {
        platform->Update(kBreakawayDt);
        // The displacement is a distance along a direction, so the signed height needs the product
        // of both.
        const float y = platform->dispDist * platform->dispDir.y;
        if (f == 0) first = y;
        low = std::fmin(low, y);
        high = std::fmax(high, y);
    }
    // Each turn sets the swing to the far end of the wave, so both ends are reached exactly, whatever
    // the step.
    EXPECT_GT(first, 0.0f);
    EXPECT_NEAR(high, 0.1f, 1e-5f);
    EXPECT_NEAR(low, -0.1f, 1e-5f);
}

// The bob comes first and the countdown follows it, so the test checks the launch values, the
// depth of the dip, the return to rest and only then the timer.
TEST_F(zBreakawayPlatformTest, ARiderSinksTheFloatingPlatformHalfAUnitBeforeTheCountdownStarts) {
    BreakawayMotion m;
    m.buoyancy = true;
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(platform->body.physicsRigidBody, nullptr);
    Mount(platform);
    // The body is the unit sphere: 0.7 x its height 2 is more than the deepest sink.
    ASSERT_TRUE(platform->buoyancy);
    EXPECT_FLOAT_EQ(platform->speed, 4.9f);
    // Stopping from speed v within a depth d takes v * v / (2 * d): 4.9 squared over 1 gives
    // 24.01.
    EXPECT_NEAR(platform->accel, 4.9f * 4.9f / (2.0f * 0.5f), 1e-3f);
    float deepest = 0.0f;
    int frames = 0;
    // The cap of 120 frames, 1.875 s, makes a bob that never ends fail the test instead of hanging
    // it.
    while (platform->buoyancy && frames < 120) {
        platform->Update(kBreakawayDt);
        deepest = std::fmax(deepest, platform->dispDist);
        ++frames;
    }
    EXPECT_FALSE(platform->buoyancy);
    EXPECT_NEAR(deepest, 0.5f, 0.05f);
    EXPECT_EQ(platform->dispDist, 0.0f) << "back at rest";
    EXPECT_FLOAT_EQ(platform->timer, 1.0f) << "the countdown starts only now";
    Mount(platform);
    EXPECT_FLOAT_EQ(platform->timer, 1.0f) << "a mount during the countdown does not restart it";
    // 70 frames are about 1.09 s, just enough to see the full 1 s countdown end. Its first change
    // is timed from here because the timer still stood at 1.0.
    const std::vector<Change> changes = Run(platform, 70);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes[0].at, 1.0f, kBreakawayDt * 1.01f);
}

// Six platforms are loaded together and then played one after another, each with no delay and no
// warning so that the break begins after two updates. Time is counted from the moment the state
// becomes 2.
TEST_F(zBreakawayPlatformTest, EachBreakKindDropsCollisionAtItsOwnTime) {
    struct Case {
        const char* name;
        int breakType;
        std::string fields;
        int flags;
        float solidUntil; ///< seconds into disappearing; -1 never dropped
    };
    // Each break lasts 1 s. The shrinking one has a fifth of its size left after 0.8 s, and the
    // first frame past that is the 52nd, at 0.8125 s, within the tolerance of one and a half
    // frames.
    const Case cases[] = {
        {"Immediate", 0, "pad 12", 0, 0.0f},
        {"Fall", 2, "f32 1\n  pad 8", 0, 0.0f},
        {"Rotate", 5, "u8 4\n  pad 3\n  f32 1 90", 0, 0.0f},
        {"Shrink at a fifth of its size", 3, "f32 1\n  pad 8", 0, 0.8f},
        {"FadeOut at its end", 4, "f32 1\n  pad 8", 0, 1.0f},
        {"Fall keeping its collision", 2, "f32 1\n  pad 8", 2, -1.0f},
    };
    std::vector<BreakawayMotion> motions;
    for (const Case& c : cases) {
        BreakawayMotion m;
        m.delay = 0.0f;
        m.warning = 0;
        m.warningFields = "pad 20";
        m.breakType = c.breakType;
        m.breakFields = c.fields;
        m.flags = c.flags;
        m.appear = 4;
        motions.push_back(m);
    }
    ASSERT_TRUE(LoadMany(motions));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto* platform = Find<zBreakawayPlatform>(kBreakawayId + i);
        ASSERT_NE(platform, nullptr);
        Mount(platform);
        platform->Update(kBreakawayDt); // to warn
        platform->Update(kBreakawayDt); // no warning: to disappear
        ASSERT_EQ(platform->breakawayState, 2u);
        // Stays -1 when the collision is never dropped, the same value the table uses for that
        // case. A drop on entering the state counts as 0, and the 70 frames after it reach past
        // the end of the 1 s break.
        float dropped = -1.0f;
        if (platform->collEnt.chkby == 0) dropped = 0.0f;
        for (int f = 1; f <= 70 && dropped < 0.0f; ++f) {
            platform->Update(kBreakawayDt);
            if (platform->collEnt.chkby == 0) dropped = f * kBreakawayDt;
        }
        if (c.solidUntil < 0.0f) EXPECT_EQ(dropped, -1.0f);
        else EXPECT_NEAR(dropped, c.solidUntil, kBreakawayDt * 1.5f);
    }
}

TEST_F(zBreakawayPlatformTest, NoReappearStaysGoneUntilAReset) {
    BreakawayMotion m;
    m.delay = 0.0f;
    m.appear = 4;
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    Mount(platform);
    // 600 frames are 9.375 s, while a platform that did reappear would start doing so about 4 s
    // after the mount.
    Run(platform, 10 * 60);
    EXPECT_EQ(platform->breakawayState, 3u);
    EXPECT_FALSE(platform->visible);
    // The reset goes to the platform itself, not to its solid part as a mount does.
    zEntEvent(nullptr, 0, platform, kEventReset, nullptr, FE_YES);
    EXPECT_EQ(platform->breakawayState, 0u);
    EXPECT_TRUE(platform->visible);
    EXPECT_EQ(platform->collEnt.chkby, 24);
}

// A turn of 360 degrees in 1 s ends where it began, so the expected angular velocity is 0 rather
// than a full turn per second.
TEST_F(zBreakawayPlatformTest, ARotationOfAWholeTurnReducesToNone) {
    BreakawayMotion m;
    m.delay = 0.0f;
    m.warning = 0;
    m.warningFields = "pad 20";
    m.breakType = 5;
    m.breakFields = "u8 4\n  pad 3\n  f32 1 360";
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    Mount(platform);
    platform->Update(kBreakawayDt);
    platform->Update(kBreakawayDt);
    ASSERT_EQ(platform->breakawayState, 2u);
    EXPECT_NEAR(platform->angularVel, 0.0f, 1e-3f);
}

// A distance of -2 over 0 s would give an infinite speed if divided plainly, so the displacement
// is checked to be finite. Three updates give three changes, to states 1, 2 and 3, since each
// phase still takes an update of its own.
TEST_F(zBreakawayPlatformTest, ADurationOfNothingEndsThePhaseAtTheNextUpdate) {
    BreakawayMotion m;
    m.delay = 0.0f;
    m.warning = 0;
    m.warningFields = "pad 20";
    m.breakFields = "u8 4\n  pad 3\n  f32 -2 0";
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    Mount(platform);
    const std::vector<Change> changes = Run(platform, 3);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[2].state, 3u);
    EXPECT_TRUE(std::isfinite(platform->dispDist));
}

TEST_F(zBreakawayPlatformTest, AnUnbreakablePlatformOnlyRecordsItsRider) {
    zBreakawayPlatform* platform = Load({});
    ASSERT_NE(platform, nullptr);
    // This event clears breakable, and a mount that follows must then leave both mounted and the
    // timer untouched.
    zEntEvent(nullptr, 0, platform, 0xDDA2DA3F, nullptr, FE_YES);
    EXPECT_FALSE(platform->breakable);
    Mount(platform);
    EXPECT_FALSE(platform->mounted);
    EXPECT_EQ(platform->timer, 0.0f);
    // 120 frames are 1.875 s, well past the 1 s delay after which a breakable platform would start
    // to warn.
    Run(platform, 120);
    EXPECT_EQ(platform->breakawayState, 0u);
}

TEST_F(zBreakawayPlatformTest, TheSolidPartIsKnownAsABreakawayPiece) {
    zBreakawayPlatform* platform = Load({});
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(gPlayerRideServices.partOfBreakaway, nullptr);
    EXPECT_TRUE(gPlayerRideServices.partOfBreakaway(platform->GetCollEnt()));
    platform->collEnt.owner = nullptr;
    EXPECT_FALSE(gPlayerRideServices.partOfBreakaway(platform->GetCollEnt())) << "a collidable of nobody";
    // The owner is put back so that teardown meets the platform as it was loaded.
    platform->collEnt.owner = platform;
}

TEST_F(zBreakawayPlatformTest, ItTravelsBetweenMovePointsWhileIdleAndStopsOnStop) {
    BreakawayMotion m;
    m.motionType = 1;
    m.firstMovePoint = 0x2000E71;
    m.speed = 2.0f;
    // Two move points 4 apart along x, each leading to the other.
    auto point = [](uint64_t id, float x, uint64_t next) {
        std::ostringstream before;
        before << "f32 " << x << " 5 0\n  u16 1 1\n  f32 0 0\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  u32 1\n  ptr kids" << id;
        return TestRecord{id, "MovePoint", 1, before.str(), "", {}, "label kids" + std::to_string(id) + "\n  u64 " + std::to_string(next)};
    };
    std::vector<TestRecord> points = {point(0x2000E71, 0.0f, 0x2000E72), point(0x2000E72, 4.0f, 0x2000E71)};
    points.insert(points.begin(), TestRecord{kBreakawayId, "BreakawayPlatform", 1, "", BreakawayFields(m), {}, ""});
    ASSERT_TRUE(LoadRecords(points));
    // The move points are linked before the platform's Setup, which is where it takes its place on
    // the first of them.
    xSceneMovePointSetup(globals.sceneCur);
    auto* platform = Find<zBreakawayPlatform>(kBreakawayId);
    ASSERT_NE(platform, nullptr);
    platform->Setup();
    ASSERT_NE(platform->firstMP, nullptr);
    EXPECT_FLOAT_EQ(platform->mat.pos.x, 0.0f);
    // At 2 units a second, 64 frames carry it from 0 to 2, the 32 frames after the stop add
    // nothing, and the 32 after the restart bring it to 3. It never reaches the point at 4, so no
    // change of leg disturbs the numbers.
    Run(platform, 64);
    EXPECT_NEAR(platform->mat.pos.x, 2.0f, 0.05f);
    zEntEvent(nullptr, 0, platform, kEventStop, nullptr, FE_YES);
    Run(platform, 32);
    EXPECT_NEAR(platform->mat.pos.x, 2.0f, 0.05f);
    zEntEvent(nullptr, 0, platform, kEventRun, nullptr, FE_YES);
    Run(platform, 32);
    EXPECT_NEAR(platform->mat.pos.x, 3.0f, 0.05f);
}

} // namespace

namespace {

// The angle between the rotations of two matrices with unit rows.
float BreakawayTurnBetween(const xMat3x3& a, const xMat3x3& b) {
    // Half the angle is the arc cosine of the quaternions' dot product. The absolute value is
    // needed because q and -q are the same rotation, and the cap at 1 keeps rounding from pushing
    // acos out of its domain. A dot of 0.7071 gives 2 * 45, or 90 degrees.
    xQuat qa, qb;
    xQuatFromMat(&qa, &a);
    xQuatFromMat(&qb, &b);
    const float dot = std::fabs(xQuatDot(qa, qb));
    return 2.0f * std::acos(std::fmin(1.0f, dot));
}

TEST_F(zBreakawayPlatformTest, AlongACurveItTurnsTowardThePathAtMostHalfATurnASecond) {
    BreakawayMotion m;
    m.motionType = 1;
    m.firstMovePoint = 0x2000E71;
    m.speed = 2.0f;
    m.moveFlags = 0x01;
    // A U-shaped Bezier leg: from (0, 5, 0) through two control points to (0, 5, 4).
    auto point = [](uint64_t id, float x, float z, int flags, uint64_t next) {
        std::ostringstream before;
        before << "f32 " << x << " 5 " << z << "\n  u16 1 " << flags << "\n  f32 0 0\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  u32 1\n  ptr kids" << id;
        return TestRecord{id, "MovePoint", 1, before.str(), "", {}, "label kids" + std::to_string(id) + "\n  u64 " + std::to_string(next)};
    };
    std::vector<TestRecord> records = {{kBreakawayId, "BreakawayPlatform", 1, "", BreakawayFields(m), {}, ""},
                                       point(0x2000E71, 0.0f, 0.0f, 1, 0x2000E72), point(0x2000E72, 4.0f, 0.0f, 3, 0x2000E73),
                                       point(0x2000E73, 4.0f, 4.0f, 3, 0x2000E74), point(0x2000E74, 0.0f, 4.0f, 1, 0x2000E71)};
    ASSERT_TRUE(LoadRecords(records));
    xSceneMovePointSetup(globals.sceneCur);
    auto* platform = Find<zBreakawayPlatform>(kBreakawayId);
    ASSERT_NE(platform, nullptr);
    platform->Setup();
    ASSERT_NE(platform->spl, nullptr) << "the first leg is the curve";
    EXPECT_EQ(platform->mpData.dest->id, 0x2000E74u) << "the leg runs through its control points";
    float largest = 0.0f;
    bool limited = false;
    // 150 frames at 2 units a second cover about 4.7 units of path.
    for (int f = 0; f < 150; ++f) {
        // Copied before the step because Update changes the platform's matrix in place.
        const xMat3x3 before = platform->mat;
        platform->Update(kBreakawayDt);
        const float turn = BreakawayTurnBetween(before, platform->mat);
        largest = std::fmax(largest, turn);
        // The limit is pi / 64, about 0.049 radians a frame. Requiring one frame to come within 1%
        // of it shows that the cap was really in force, since a platform that hardly turned would
        // also pass the upper bound.
        if (turn > std::numbers::pi_v<float> * kBreakawayDt * 0.99f) limited = true;
    }
    EXPECT_LE(largest, std::numbers::pi_v<float> * kBreakawayDt + 1e-3f);
    EXPECT_TRUE(limited) << "the curve asks for more than the limit at least once";
    EXPECT_GT(platform->mat.pos.x, 1.0f) << "it has travelled along the curve";
}

} // namespace

namespace {

// A second request for the same set must return the very same table, and the table carries the
// set's id as its user context. The table is removed by that id at the end.
TEST_F(zBreakawayPlatformTest, OneTableOfFiveStatesAndThreeTransitionsServesEveryPlatformOfASet) {
    constexpr uint64_t kSet = 0x2000E7F;
    xAnimTable* table = zBreakawayPlatform::CreateAnimTable(kSet);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->Name, "Breakaway");
    EXPECT_EQ(*static_cast<const uint64_t*>(table->UserContext), kSet);
    EXPECT_EQ(zBreakawayPlatform::CreateAnimTable(kSet), table);
    const struct {
        const char* name;
        uint32_t flags;
    } states[] = {{"BreakawayIdle", 0x10}, {"BreakawayWarn", 0x20}, {"BreakawayDisappear", 0x20}, {"BreakawayGone", 0x10}, {"BreakawayAppear", 0x20}};
    for (const auto& row : states) {
        const xAnimState* s = xAnimTableGetState(table, row.name);
        ASSERT_NE(s, nullptr) << row.name;
        // Only the low byte of the flags is compared, so higher bits may differ.
        EXPECT_EQ(s->Flags & 0xFFu, row.flags) << row.name;
        EXPECT_EQ(s->Speed, 1.0f) << row.name;
    }
    const struct {
        const char* from;
        const char* to;
        xAnimTransitionCB callback;
    } transitions[] = {{"BreakawayWarn", "BreakawayDisappear", zBreakawayPlatform::anWarnDoneCB},
                       {"BreakawayDisappear", "BreakawayGone", zBreakawayPlatform::anDisappearDoneCB},
                       {"BreakawayAppear", "BreakawayIdle", zBreakawayPlatform::anAppearDoneCB}};
    for (const auto& row : transitions) {
        SCOPED_TRACE(row.from);
        const xAnimState* from = xAnimTableGetState(table, row.from);
        ASSERT_NE(from, nullptr);
        const xAnimTransition* found = nullptr;
        // Transitions hang on the state they leave, so the search walks that state's own list and
        // matches the destination by name.
        for (const xAnimTransitionList* l = from->Default; l; l = l->Next)
            if (l->T->Dest && std::strcmp(l->T->Dest->Name, row.to) == 0) found = l->T;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Callback, row.callback);
        EXPECT_EQ(found->Priority, 1);
        // The blend is stored as a reciprocal: 0.3 s becomes about 3.33.
        EXPECT_FLOAT_EQ(found->BlendRecip, 1.0f / 0.3f);
    }
    zBreakawayPlatform::RemoveAnimTable(kSet);
}

// The countdown still runs from the record's delay, so the warning starts at 1 s. Leaving it is
// the job of the table's transition callback, so without a table the state is still 1 after 3 s,
// where the default timed shake would have ended at 2 s.
TEST_F(zBreakawayPlatformTest, AnAnimatedPlatformWithoutItsTableStaysWarnedOnceItWarns) {
    BreakawayMotion m;
    m.animationSet = 0x2000E7E;
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    Mount(platform);
    Run(platform, 3 * 64);
    EXPECT_EQ(platform->breakawayState, 1u);
    EXPECT_EQ(platform->collEnt.chkby, 24);
}

} // namespace

namespace {

// The slide ends about 2 s after the mount, and the run goes on to 4 s. With appear set to 4
// nothing resets the pose, so the displacement read at the end is the one the break left behind.
TEST_F(zBreakawayPlatformTest, WithItsVisibleFlagTheModelStaysWhileGoneInTheBreaksEndPose) {
    BreakawayMotion m;
    m.delay = 0.0f;
    m.flags = 0x01;
    m.appear = 4;
    zBreakawayPlatform* platform = Load(m);
    ASSERT_NE(platform, nullptr);
    Mount(platform);
    Run(platform, 4 * 64);
    ASSERT_EQ(platform->breakawayState, 3u);
    EXPECT_TRUE(platform->visible);
    EXPECT_NEAR(platform->dispDist * platform->dispDir.y, -2.0f, 0.05f) << "slid down 2 and left there";
}

} // namespace
