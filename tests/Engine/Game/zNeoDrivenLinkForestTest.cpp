// The link forest: slots, sibling chains, parents and children, and the moves carried through them,
// with passengers that keep their own matrix and record what their driver hands them.
#include "Engine/Game/zNeoDrivenLink.h"

#include "Engine/Core/x/xOGEntity.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// An object with a matrix of its own; as a passenger it keeps its pose relative to its driver.
class Rider : public World::xOGEntity {
public:
    explicit Rider(uint64_t uid, xVec3 pos = {}) {
        id = uid;
        mat = Identity();
        mat.pos = pos;
    }
    // Hands out the live matrix, so a link reads the pose of the moment and not a copy from the
    // attach.
    xMat4x3* DriveGetCurMat() override { return &mat; }
    // The answer given at attach decides whether the link gets kDriveLinkTracksLast; with prep
    // false the passenger receives no last matrix.
    bool DrivePrep(World::xOGEntity*) override { return prep; }
    // Called on the driver. The inverse of its present matrix goes into the link as relativeMat
    // and fixes the pose from which later motion is measured.
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override {
        xMat4x3 inverse{};
        xMat4x3Invert(&inverse, &mat);
        zNeoDrivenLink::AddChild(this, passenger, &inverse, flags, 0.0f);
    }
    // rel times parent is the driver's motion since the attach, and applying it to the original
    // pose gives the new one. A driver attached at x = 10 and now at 12 shifts the passenger by 2.
    // Starting from the original pose each time keeps rounding errors from building up over
    // frames.
    void DriveCauseMove(xMat4x3* parent, xMat4x3* rel, xMat4x3* last, xMat4x3* original, bool, bool, float, float) override {
        ++moves;
        sawLast = last != nullptr;
        xMat4x3 motion{};
        xMat4x3Mul(&motion, rel, parent);
        xMat4x3Mul(&mat, original, &motion);
    }
    bool DriveHasDirectDriverLink() override { return true; }
    zNeoDrivenLink* DriveGetDriver() override { return stored; }
    // One pointer serves both roles: a passenger stores the link it rides on, and an object that
    // only drives stores the oldest link it drives.
    void DriveSetDriver(zNeoDrivenLink* link) override { stored = link; }

    /// Moves to `pos` and reports the move.
    void MoveTo(xVec3 pos) {
        mat.pos = pos;
        // Writing mat alone carries nobody. The move has to be reported here, and the passengers
        // follow at the next ProcessMoves.
        DriveMoved();
    }

    xMat4x3 mat{};
    zNeoDrivenLink* stored = nullptr;
    bool prep = true;
    bool sawLast = false;
    int moves = 0;
};

// The link list is static and outlives a test, so it is cleared on both sides. Slot numbers in the
// tests count on starting from an empty list.
class DriveForestTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        zNeoDrivenLink::Init();
        zNeoDrivenLink::Clear();
    }
    void TearDown() override {
        zNeoDrivenLink::Clear();
        EntTest::TearDown();
    }
    static zNeoDrivenLink& L(int i) { return zNeoDrivenLink::At(i); }
    static void Step() { zNeoDrivenLink::ProcessMoves(1.0f / 60.0f); }
    // The `drive` trace lines `body` prints.
    template <typename Body>
    static std::vector<std::string> DriveTraceOf(Body body) {
        // Capturing starts before the traces are switched on and ends after they are off, so the
        // result holds just what body prints. Afterwards all traces are off, whatever was set
        // before.
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Drive));
        body();
        Host::GetHarness().SetTraces(0);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        return lines;
    }
};

// Both objects are moved between the attaches without reporting it. A link rebuilt by the second
// call would show -4 in relativeMat and 9 in the passenger's original pose instead of 0 and 1, and
// Option1 would appear in its flags.
TEST_F(DriveForestTest, AnEnabledPairAttachedAgainChangesNothing) {
    Rider a(0xA), q(0x51, {1, 0, 0});
    a.DriveAttach(&q, 0);
    a.mat.pos = {4, 0, 0};
    q.mat.pos = {9, 0, 0};
    a.DriveAttach(&q, kDriveLinkOption1);
    ASSERT_EQ(zNeoDrivenLink::Size(), 1);
    EXPECT_EQ(L(0).relativeMat.pos.x, 0.0f);
    EXPECT_EQ(L(0).passengerOriginalMat.pos.x, 1.0f);
    EXPECT_EQ(L(0).flags, kDriveLinkEnabled | kDriveLinkTracksLast);
}

// The refused attach leaves the old link as it was and prints the driver that asked, then the
// passenger. DriveOff disables the link, after which the keep bit no longer protects it.
TEST_F(DriveForestTest, TheKeepBitRefusesATakeoverUntilTheLinkIsSwitchedOff) {
    Rider a(0xA), b(0xB), q(0x51);
    a.DriveAttach(&q, kDriveLinkKeep);
    const auto lines = DriveTraceOf([&] { b.DriveAttach(&q, 0); });
    ASSERT_EQ(zNeoDrivenLink::Size(), 1);
    EXPECT_EQ(L(0).driver, &a);
    EXPECT_EQ(lines, std::vector<std::string>{"drive refuse 0x000000000000000B 0x0000000000000051"});
    q.DriveOff();
    b.DriveAttach(&q, 0);
    EXPECT_EQ(zNeoDrivenLink::Size(), 1) << "the slot is reused";
    EXPECT_EQ(L(0).driver, &b);
    EXPECT_EQ(q.stored, &L(0));
}

// The attaches fill slot 0 with A to Q, slot 1 with A to X and slot 2 with Q to R. When B takes Q,
// slot 0 changes driver in place, so the link that R hangs on keeps its address and R stays below
// Q.
TEST_F(DriveForestTest, APassengerMovingToAnotherDriverReusesItsSlotAndKeepsItsRiders) {
    Rider a(0xA), b(0xB, {10, 0, 0}), q(0x51, {0, 1, 0}), x(0x52), r(0x53, {0, 2, 0});
    a.DriveAttach(&q, 0);
    a.DriveAttach(&x, 0);
    q.DriveAttach(&r, 0);
    ASSERT_EQ(a.stored, &L(0)) << "a driver stores the oldest link it drives";
    ASSERT_EQ(L(0).siblingLink, &L(1));
    ASSERT_EQ(L(0).childLink, &L(2));

    b.DriveAttach(&q, 0);
    ASSERT_EQ(zNeoDrivenLink::Size(), 3);
    EXPECT_EQ(L(0).driver, &b);
    EXPECT_EQ(q.stored, &L(0));
    EXPECT_EQ(a.stored, &L(1)) << "A's stored link passes to the next sibling";
    EXPECT_EQ(L(1).olderSiblingLink, nullptr);
    EXPECT_EQ(L(0).childLink, &L(2));
    EXPECT_EQ(L(2).parentLink, &L(0));
    b.MoveTo({12, 0, 0});
    Step();
    // B went from 10 to 12, so Q moves by 2 and not to B's x. R gets the same shift through Q, in
    // the same step.
    EXPECT_TRUE(Near(q.mat.pos, {2, 1, 0}));
    EXPECT_TRUE(Near(r.mat.pos, {2, 2, 0}));
    EXPECT_EQ(x.moves, 0);
}

// Links are worked from the top down. Q is moved before R, as the trace order shows, so R sees Q's
// new matrix within the same frame.
TEST_F(DriveForestTest, ThreeStackedObjectsMoveInOneFrameAndDetachingTheMiddleKeepsItsRider) {
    Rider p(0x1), q(0x2, {0, 1, 0}), r(0x3, {0, 2, 0});
    p.DriveAttach(&q, 0);
    q.DriveAttach(&r, 0);
    const auto lines = DriveTraceOf([&] {
        p.MoveTo({5, 0, 0});
        Step();
    });
    EXPECT_TRUE(Near(q.mat.pos, {5, 1, 0}));
    EXPECT_TRUE(Near(r.mat.pos, {5, 2, 0}));
    EXPECT_EQ(lines, (std::vector<std::string>{"drive move 0x0000000000000002 5 1 0", "drive move 0x0000000000000003 5 2 0"}));
    Step();
    EXPECT_EQ(q.moves, 1) << "a frame without moves carries nothing";

    const auto detach = DriveTraceOf([&] { q.DriveDetach(); });
    EXPECT_EQ(detach, std::vector<std::string>{"drive detach 0x0000000000000001 0x0000000000000002"});
    // Count leaves out the detached link, while the remaining link keeps its place in slot 1 and
    // merely loses its parent.
    EXPECT_EQ(zNeoDrivenLink::Count(), 1);
    EXPECT_EQ(L(1).parentLink, nullptr);
    p.MoveTo({7, 0, 0});
    Step();
    EXPECT_TRUE(Near(q.mat.pos, {5, 1, 0}));
    EXPECT_TRUE(Near(r.mat.pos, {5, 2, 0}));
    // R's link still measures from Q's pose at the attach, (0, 1, 0). Q at (6, 1, 0) is a motion
    // of 6 in x, which takes R from (0, 2, 0) to (6, 2, 0).
    q.MoveTo({6, 1, 0});
    Step();
    EXPECT_TRUE(Near(r.mat.pos, {6, 2, 0}));
}

TEST_F(DriveForestTest, AResetEmptiesTheListAndEntitiesForgetTheirLinks) {
    Rider a(0xA), q(0x51);
    const auto lines = DriveTraceOf([&] { a.DriveAttach(&q, kDriveLinkOption2); });
    EXPECT_EQ(lines, std::vector<std::string>{"drive attach 0x000000000000000A 0x0000000000000051 flags=0x32"});
    // Reset has to clear the pointers stored in driver and passenger as well, since the links they
    // point to are no longer in use.
    zNeoDrivenLink::Reset();
    EXPECT_EQ(zNeoDrivenLink::Size(), 0);
    EXPECT_EQ(a.stored, nullptr);
    EXPECT_EQ(q.stored, nullptr);
    a.MoveTo({3, 0, 0});
    Step();
    EXPECT_EQ(q.moves, 0);
    a.DriveAttach(&q, 0);
    EXPECT_EQ(zNeoDrivenLink::Size(), 1);
}

// For the scaled rows the inverse scale is 1/2, 1/4 and 1/0.5, and the inverse position is the
// negated position times that scale: -2 * 0.5, -4 * 0.25 and -1 * 2. In the second case the
// division by the determinant is left out.
TEST_F(DriveForestTest, LastMatIsTheDriversInverseByCofactorsAndASingularOneKeepsScaleOne) {
    struct Case {
        const char* what;
        xVec3 scale;
        xVec3 pos;
        xVec3 inverseScale;
        xVec3 inversePos;
    };
    const Case cases[] = {
        {"scaled rows", {2, 4, 0.5f}, {2, 4, 1}, {0.5f, 0.25f, 2}, {-1, -1, -2}},
        // det 1e-18 lies within 1e-15: the cofactors (1e-12 each) are taken undivided.
        {"a near-singular matrix", {1e-6f, 1e-6f, 1e-6f}, {1, 0, 0}, {1e-12f, 1e-12f, 1e-12f}, {-1e-12f, 0, 0}},
    };
    for (const Case& c : cases) {
        Rider d(0xD), q(0x51);
        d.DriveAttach(&q, 0);
        // The rows are written after the attach, so the driver's new matrix is what lastMat has to
        // invert. MoveTo then sets the position and reports the whole change.
        d.mat.right = {c.scale.x, 0, 0};
        d.mat.up = {0, c.scale.y, 0};
        d.mat.at = {0, 0, c.scale.z};
        d.MoveTo(c.pos);
        Step();
        const xMat4x3& last = L(0).lastMat;
        EXPECT_FLOAT_EQ(last.right.x, c.inverseScale.x) << c.what;
        EXPECT_FLOAT_EQ(last.up.y, c.inverseScale.y) << c.what;
        EXPECT_FLOAT_EQ(last.at.z, c.inverseScale.z) << c.what;
        EXPECT_FLOAT_EQ(last.pos.x, c.inversePos.x) << c.what;
        EXPECT_FLOAT_EQ(last.pos.y, c.inversePos.y) << c.what;
        EXPECT_FLOAT_EQ(last.pos.z, c.inversePos.z) << c.what;
        // The list is emptied before the next case so that its link is slot 0 again.
        zNeoDrivenLink::Clear();
    }
    Rider d(0xD), q(0x51);
    // prep has to be set before the attach, because that is when the tracking flag is decided.
    q.prep = false;
    d.DriveAttach(&q, 0);
    EXPECT_EQ(L(0).flags & kDriveLinkTracksLast, 0u);
    d.MoveTo({1, 0, 0});
    Step();
    EXPECT_EQ(q.moves, 1);
    EXPECT_FALSE(q.sawLast) << "a link that does not track hands no last matrix";
}

// Slot 1 is still linked between slots 0 and 2 when Z takes it over. It has to be unhooked from
// A's chain first, or A's moves would reach Z or lose Y.
TEST_F(DriveForestTest, AReusedSlotOfAnotherPassengerLeavesItsOldChain) {
    Rider a(0xA), b(0xB), q(0x51), x(0x52), y(0x53), z(0x54);
    a.DriveAttach(&q, 0);
    a.DriveAttach(&x, 0);
    a.DriveAttach(&y, 0);
    x.DriveOff();
    ASSERT_EQ(L(0).siblingLink, &L(1)) << "a switched-off link stays in its chain";
    b.DriveAttach(&z, 0);
    ASSERT_EQ(zNeoDrivenLink::Size(), 3);
    EXPECT_EQ(L(1).driver, &b);
    EXPECT_EQ(L(1).passenger, &z);
    EXPECT_EQ(L(0).siblingLink, &L(2));
    EXPECT_EQ(L(2).olderSiblingLink, &L(0));
    EXPECT_EQ(L(1).olderSiblingLink, nullptr);
    EXPECT_EQ(L(1).siblingLink, nullptr);
    a.MoveTo({1, 0, 0});
    Step();
    EXPECT_EQ(q.moves, 1);
    EXPECT_EQ(y.moves, 1);
    EXPECT_EQ(z.moves, 0);
}

// A link that comes back joins at the end of the chain. After Q returns the order is slot 2, slot
// 0, and Z's attach in slot 1 makes it 2, 0, 1, so the chain's order is not that of the slots.
TEST_F(DriveForestTest, ADetachedLinkSwitchedOnAgainRejoinsItsDriversChain) {
    Rider a(0xA), q(0x51), x(0x52), y(0x53), z(0x54);
    a.DriveAttach(&q, 0);
    a.DriveAttach(&x, 0);
    a.DriveAttach(&y, 0);
    q.DriveDetach();
    x.DriveDetach();
    ASSERT_EQ(a.stored, &L(2));
    q.DriveOn();
    EXPECT_EQ(L(2).siblingLink, &L(0));
    EXPECT_EQ(L(0).olderSiblingLink, &L(2));
    EXPECT_EQ(q.stored, &L(0));
    a.DriveAttach(&z, 0);
    EXPECT_EQ(L(1).passenger, &z) << "the first disabled slot is reused";
    EXPECT_EQ(L(0).siblingLink, &L(1));
    a.MoveTo({1, 0, 0});
    Step();
    EXPECT_EQ(q.moves + y.moves + z.moves, 3);
    // X's old slot now carries Z, so nothing moves X.
    EXPECT_EQ(x.moves, 0);
}

// A and B drive each other, so following the links would not end by itself. With two links in the
// list a frame makes at most two moves, hence the limit of 3 * 2 over three frames.
TEST_F(DriveForestTest, ACircleOfLinksStopsAfterTheListsSizeAndIsReportedOnce) {
    Rider a(0xA), b(0xB);
    a.DriveAttach(&b, 0);
    b.DriveAttach(&a, 0);
    ASSERT_EQ(zNeoDrivenLink::Size(), 2);
    // Output from the attaches is dropped so that the search sees the three frames only.
    ClearCaptured();
    for (int frame = 0; frame < 3; ++frame) {
        a.MoveTo({static_cast<float>(frame), 0, 0});
        Step();
    }
    const std::string out = Captured();
    const auto first = out.find("cycle");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("cycle", first + 1), std::string::npos);
    EXPECT_LE(a.moves + b.moves, 3 * 2);
}

TEST_F(DriveForestTest, ADestroyedDriverLeavesItsRidersWithoutALinkToIt) {
    Rider q(0x51);
    {
        // The inner scope destroys the driver while the rider lives on. Its link must then point
        // to no driver and be disabled, or the next Step would read a dead object.
        Rider a(0xA);
        a.DriveAttach(&q, 0);
        ASSERT_EQ(q.stored, &L(0));
    }
    EXPECT_EQ(q.stored, nullptr);
    EXPECT_EQ(L(0).driver, nullptr);
    EXPECT_EQ(zNeoDrivenLink::Count(), 0);
    Step();
    EXPECT_EQ(q.moves, 0);
}

TEST_F(DriveForestTest, LinksGrowPastOneBlockAndKeepTheirPlaces) {
    Rider d(0xD);
    std::vector<Rider> riders;
    // The links hold the riders' addresses, so the vector must not reallocate. Room for all of
    // them is reserved, and attaching starts only after the last one is in place.
    riders.reserve(kDriveLinkBlockSize + 5);
    for (int i = 0; i < kDriveLinkBlockSize + 5; ++i) riders.emplace_back(0x100 + i, xVec3{0, static_cast<float>(i), 0});
    for (Rider& r : riders) d.DriveAttach(&r, 0);
    ASSERT_EQ(zNeoDrivenLink::Size(), kDriveLinkBlockSize + 5);
    zNeoDrivenLink* first = &L(0);
    d.MoveTo({1, 0, 0});
    Step();
    EXPECT_EQ(&L(0), first);
    EXPECT_TRUE(Near(riders.back().mat.pos, {1, static_cast<float>(kDriveLinkBlockSize + 4), 0}));
    zNeoDrivenLink::Reset();
    EXPECT_EQ(zNeoDrivenLink::neoDriveList.blockCount, 1) << "a reset keeps the first block only";
}

} // namespace
