// Positions on wall nets: walking from triangle to triangle, line of sight, moving a point inside,
// destinations kept clear of the walls, the 3-D position that switches nets, swept circles and
// random points.
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zSweptCircle.h"
#include "Engine/Game/zWallNetDestinationXZ.h"
#include "Engine/Game/zWallNetPosition.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "Engine/Core/x/xrand.h"
#include "WallNetTestSupport.h"

namespace {

// Loads small nets from text and moves positions, destinations and circles over them. A position
// remembers its net, its triangle and its point, and an update walks from that triangle across
// neighbours, so what it did before affects the next answer. Triangle 255 means the point is on no
// triangle. Sweeps start from such a position and report contacts in a zWallNetCollis. Whether a
// net is on is shared state that zWallNetPosition and the player services both respect.
constexpr uint64_t kNet = 0x100;

// An L: the square (0, 0)-(4, 4) without the quarter (2, 2)-(4, 4).
const char* const kLNet = R"(wallnet 0x100
vertex 0 0 0
vertex 4 0 0
vertex 4 0 2
vertex 2 0 2
vertex 2 0 4
vertex 0 0 4
bound 0 6
triangle 0 1 2
triangle 0 2 3
triangle 0 3 4
triangle 0 4 5
)";

// The square (0, 0)-(4, 4) whose right wall is cut at z 1.6, 1.8, 2.0, 2.2 and 2.4.
const char* const kCutWallNet = R"(wallnet 0x100
vertex 0 0 0
vertex 4 0 0
vertex 4 0 1.6
vertex 4 0 1.8
vertex 4 0 2
vertex 4 0 2.2
vertex 4 0 2.4
vertex 4 0 4
vertex 0 0 4
bound 0 9
triangle 0 1 2
triangle 0 2 3
triangle 0 3 4
triangle 0 4 5
triangle 0 5 6
triangle 0 6 7
triangle 0 7 8
)";

// The helpers look nets up by id at each call, so a test has to load its nets before using them.
class zWallNetPositionTest : public WallNetTest {
protected:
    const zWallNet* NetOf(uint64_t id = kNet) { return Find<zWallNet>(id); }
    // A sweep from the point; normals and exact points asked for.
    bool Sweep(const xVec3& from, const xVec3& dir, float radius, float dist, zWallNetCollis& collis) {
        zWallNetPositionXZ pos;
        pos.SetupPosition(from, NetOf());
        // Both flags are requests to the sweep, which the tests need for their normal and contact
        // point checks.
        collis.calculateNormal = collis.calculateExactPoint = true;
        // Tests reuse one result for several sweeps, so the count of the previous one must not
        // carry over.
        collis.numberOfCollisions = 0;
        return zIWallNet::IntersectsSweptCircle(NetOf(), &pos, &dir, radius, dist, collis);
    }
};

// The start lies in triangle 0, between the lower wall and the line z = x / 2. The goal lies in
// triangle 3 at the far end of the fan, so the walk has to pass through the triangles between.
TEST_F(zWallNetPositionTest, AMoveWalksToTheTriangleItEndsIn) {
    ASSERT_TRUE(LoadNets(Net(kLNet)));
    zWallNetPositionXZ pos;
    EXPECT_TRUE(pos.SetupPosition({3.5f, 0, 0.5f}, NetOf()));
    EXPECT_EQ(pos.curTriangleId, 0);
    EXPECT_TRUE(pos.UpdatePosition({0.5f, 0, 3.5f}));
    EXPECT_EQ(pos.curTriangleId, 3);
    EXPECT_FLOAT_EQ(pos.curPos.z, 3.5f);
    // Off the net, then back on.
    EXPECT_FALSE(pos.UpdatePosition({3.5f, 0, 3.5f}));
    EXPECT_EQ(pos.curTriangleId, 255);
    // Leaving the net drops the triangle but keeps the net, which is what lets a later update find
    // its way back.
    EXPECT_EQ(pos.curWallNet, NetOf());
    // A true answer does not prove the point is on the net: here it is still outside and the
    // triangle stays 255. Callers that need certainty must look at the triangle.
    EXPECT_TRUE(pos.UpdatePosition({3.5f, 0, 3.5f})) << "the same point answers true without a test";
    EXPECT_EQ(pos.curTriangleId, 255);
    EXPECT_TRUE(pos.UpdatePosition({1, 0, 1}));
    // A position without a net stays where it is.
    zWallNetPositionXZ none;
    none.curPos = {7, 7, 7};
    EXPECT_FALSE(none.UpdatePosition({1, 0, 1}));
    EXPECT_EQ(none.curPos.x, 7.0f);
}

TEST_F(zWallNetPositionTest, AWalkOnANetWhoseNeighboursLoopGivesUp) {
    // Triangle 0 names itself across each of its edges.
    std::string text = Square(kNet, 0, 0, 4);
    const std::string line = "  u8 255 255 1 0\n";
    // Makes sure the neighbour line is in the text, since replace throws when given npos.
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "  u8 0 0 0 0\n");
    ASSERT_TRUE(LoadNets(text));
    zWallNetPositionXZ pos;
    ASSERT_TRUE(pos.SetupPosition({3, 0, 1}, NetOf()));
    // The line to z = -1 leaves through the lower edge, whose neighbour is triangle 0 itself.
    // Without a limit on the walk this would circle for ever.
    EXPECT_FALSE(pos.IsInLineOfSight({3, 0, -1}));
    EXPECT_FALSE(pos.UpdatePosition({3, 0, -1}));
    EXPECT_EQ(pos.curTriangleId, 255);
    // The failed update left the position without a triangle, so it is placed again to make the
    // next walk start from triangle 0.
    pos.SetupPosition({3, 0, 1}, NetOf());
    EXPECT_TRUE(pos.UpdatePosition({1, 0, 3})) << "the full search finds the triangle the walk missed";
    EXPECT_EQ(pos.curTriangleId, 1);
}

// Both ends of the blocked line are on the net, but the line passes (2.5, 2.5), inside the missing
// quarter. Being on the net is therefore not enough; the whole way has to be.
TEST_F(zWallNetPositionTest, LineOfSightEndsAtTheWalls) {
    ASSERT_TRUE(LoadNets(Net(kLNet)));
    zWallNetPositionXZ pos;
    pos.SetupPosition({3.5f, 0, 1.5f}, NetOf());
    EXPECT_TRUE(pos.IsInLineOfSight({0.5f, 0, 0.5f}));
    EXPECT_TRUE(pos.IsInLineOfSight({3.0f, 0, 1.0f}));
    EXPECT_FALSE(pos.IsInLineOfSight({1.5f, 0, 3.5f})) << "across the missing quarter";
    EXPECT_FALSE(pos.IsInLineOfSight({6.0f, 0, 1.0f}));
    pos.SetOutOfWallNet();
    // This goal was visible a moment ago. Without a current triangle there is nowhere to start the
    // walk, and the answer is no.
    EXPECT_FALSE(pos.IsInLineOfSight({3.0f, 0, 1.0f}));
}

// The point lands a further 0.0001 beyond the margin, so a margin of 1 gives x = 1.0001 and it is
// strictly inside. The height is not touched.
TEST_F(zWallNetPositionTest, MovingInsideKeepsTheMarginFromTheWalls) {
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4)));
    zWallNetPositionXZ pos;
    pos.SetupPosition({-1, 0.3f, 2}, NetOf());
    EXPECT_TRUE(pos.MakeValidByMovingInside(1.0f));
    EXPECT_NEAR(pos.curPos.x, 1.0001f, 1e-4f);
    EXPECT_FLOAT_EQ(pos.curPos.y, 0.3f);
    EXPECT_FLOAT_EQ(pos.curPos.z, 2.0f);
    // Near a corner the move slides along the first wall away from the second.
    pos.SetupPosition({-1, 0, 3.9f}, NetOf());
    EXPECT_TRUE(pos.MakeValidByMovingInside(1.0f));
    EXPECT_NEAR(pos.curPos.x, 1.0001f, 1e-4f);
    EXPECT_LE(pos.curPos.z, 3.0f + 1e-3f);
    // A margin of 0 puts the point just inside the wall.
    pos.SetupPosition({5, 0, 2}, NetOf());
    EXPECT_TRUE(pos.MakeValidByMovingInside(0.0f));
    // Even without a margin the point does not stop on the wall itself, where rounding could put
    // it on either side.
    EXPECT_NEAR(pos.curPos.x, 3.9999f, 1e-4f);
}

// With a radius of 1, a goal 0.8 from the wall is moved and one 0.81 away is left alone, so some
// closeness is tolerated. A moved goal gets the full 1 + 0.01 + 0.0001 = 1.0101. A goal outside
// the net answers false, yet the destination is valid and holds the point moved inside.
TEST_F(zWallNetPositionTest, ADestinationNearAWallMovesInsideByTheRadiusAndAHundredth) {
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4)));
    const struct {
        float x;
        bool reachable, modified;
    } cases[] = {{0.8f, true, true}, {0.81f, true, false}, {2.0f, true, false}, {-1.0f, false, true}};
    for (const auto& c : cases) {
        zWallNetDestinationXZ dest;
        EXPECT_EQ(dest.SetupPosition({c.x, 0, 2}, NetOf(), 1.0f), c.reachable) << c.x;
        EXPECT_TRUE(dest.isValid);
        EXPECT_EQ(dest.isWantedModified, c.modified) << c.x;
        if (c.modified) {
            EXPECT_NEAR(dest.modifiedDestination.curPos.x, 1.0101f, 1e-3f) << c.x;
        }
    }
    zWallNetDestinationXZ dest;
    dest.SetupPosition({2, 0, 2}, NetOf(), 1.0f);
    EXPECT_TRUE(dest.UpdatePosition({3.5f, 0, 2}, 1.0f));
    EXPECT_TRUE(dest.isWantedModified);
    // The goal is 0.5 from the right wall at 4, so it is moved back to about 2.99.
    EXPECT_NEAR(dest.modifiedDestination.curPos.x, 4.0f - 1.0101f, 1e-3f);
    // Plants a wrong answer on purpose. Getting it back shows that an unchanged goal returns the
    // stored result and is not computed again.
    dest.isWantedReachable = false;
    EXPECT_FALSE(dest.UpdatePosition({3.5f, 0, 2}, 1.0f)) << "the same goal answers as before";
}

TEST_F(zWallNetPositionTest, APositionSwitchesToAnotherUsableNetWhenItsOwnGoesOff) {
    // The first two nets cover the same ground, so switching one off leaves another under the same
    // point. The third lies at x 10 to 14 and is loaded switched off.
    ASSERT_TRUE(LoadNets(Square(0x100, 0, 0, 4) + Square(0x200, 0, 0, 4) + Square(0x300, 10, 0, 4, 0)));
    zWallNetPosition pos;
    EXPECT_TRUE(pos.SetupPosition({1, 0, 3}, eWallNetUserType_Player, nullptr));
    EXPECT_EQ(pos.curWallNet, NetOf(0x100));
    EXPECT_EQ(pos.curTriangleID, 1);
    EXPECT_TRUE(pos.UpdatePosition({3, 0, 1}, eWallNetUserType_Player, nullptr));
    EXPECT_EQ(pos.curTriangleID, 0);
    // The position is not told about this; it notices at its next update.
    Find<zWallNet>(0x100)->isOn = false;
    EXPECT_TRUE(pos.UpdatePosition({3, 0, 1.5f}, eWallNetUserType_Player, nullptr));
    EXPECT_EQ(pos.curWallNet, NetOf(0x200));
    // Off every usable net it keeps the last net, triangle and point on a net.
    EXPECT_FALSE(pos.UpdatePosition({11, 0, 1}, eWallNetUserType_Player, nullptr));
    EXPECT_FALSE(pos.isOnWallNet);
    EXPECT_EQ(pos.curWallNet, NetOf(0x200));
    EXPECT_EQ(pos.curTriangleID, 0);
    EXPECT_FLOAT_EQ(pos.curPosOnWallNet.z, 1.5f);
    EXPECT_FLOAT_EQ(pos.curPos.x, 11.0f);
    // The players' services follow the same way.
    zWallNetPosition player;
    // The first net is still off here, so the player is placed on the second one straight away.
    gWallNetServices.setupPlayerPosition(&player, {1, 0, 1}, nullptr);
    EXPECT_EQ(player.curWallNet, NetOf(0x200));
    xVec3 wall;
    EXPECT_TRUE(gWallNetServices.closestBoundEdgeXZ(player.curWallNet, {1, 0, 2}, &wall));
    // The nearest wall to (1, 2) is x = 0, and the point returned lies 0.0001 inside it, not on
    // it.
    EXPECT_NEAR(wall.x, 0.0001f, 1e-6f);
}

// The wall is at 4 and the centre starts at 2 with radius 0.5, so it can move 4 - 0.5 - 2 = 1.5.
// The end point is the circle's centre, 3.5, while the contact point is on the wall, at 4. The
// normal points back into the net.
TEST_F(zWallNetPositionTest, ASweepStopsARadiusBeforeTheWall) {
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4)));
    zWallNetCollis collis;
    ASSERT_TRUE(Sweep({2, 0, 2}, {1, 0, 0}, 0.5f, 3.0f, collis));
    EXPECT_TRUE(collis.hitIt);
    EXPECT_TRUE(collis.consumed);
    ASSERT_EQ(collis.numberOfCollisions, 1u);
    EXPECT_FLOAT_EQ(collis.movableDist, 1.5f);
    EXPECT_FLOAT_EQ(collis.collisionDist[0], 1.5f);
    EXPECT_FLOAT_EQ(collis.endPoint.x, 3.5f);
    EXPECT_FLOAT_EQ(collis.collisionPoints[0].x, 4.0f);
    EXPECT_FLOAT_EQ(collis.collisionPoints[0].z, 2.0f);
    EXPECT_FLOAT_EQ(collis.collisionNormals[0].x, -1.0f);
    EXPECT_EQ(collis.sweepDist, 3.0f);
    EXPECT_EQ(collis.wallNet, NetOf());
    // Short of the wall nothing is hit and the end is the sweep's.
    ASSERT_FALSE(Sweep({2, 0, 2}, {1, 0, 0}, 0.5f, 1.0f, collis));
    EXPECT_FALSE(collis.hitIt);
    EXPECT_FLOAT_EQ(collis.endPoint.x, 3.0f);
    EXPECT_FLOAT_EQ(collis.movableDist, 1.0f);
}

// At 3.8 the circle already overlaps the wall by 0.3, and still nothing is reported. A contact
// needs movement toward the wall, so length 0, no direction, moving away and sliding along it all
// pass freely.
TEST_F(zWallNetPositionTest, SweepsThatNeverTouchAWall) {
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4)));
    const struct {
        const char* what;
        xVec3 from, dir;
        float dist;
    } cases[] = {
        {"length 0 overlapping the wall", {3.8f, 0, 2}, {1, 0, 0}, 0.0f},
        {"a zero direction", {3.8f, 0, 2}, {0, 0, 0}, 5.0f},
        {"moving away", {3.8f, 0, 2}, {-1, 0, 0}, 2.0f},
        {"exactly along the wall", {2, 0, 3.8f}, {1, 0, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        zWallNetCollis collis;
        EXPECT_FALSE(Sweep(c.from, c.dir, 0.5f, c.dist, collis)) << c.what;
        EXPECT_EQ(collis.numberOfCollisions, 0u) << c.what;
    }
}

// With movement toward the wall the same overlap counts as a contact at distance 0. The centre
// stays at 3.8 and is not pushed out, and the contact point is the nearest one on the wall.
TEST_F(zWallNetPositionTest, AStartOverlappingTheWallTouchesItAtOnce) {
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4)));
    zWallNetCollis collis;
    ASSERT_TRUE(Sweep({3.8f, 0, 2}, {1, 0, 0}, 0.5f, 1.0f, collis));
    EXPECT_EQ(collis.collisionDist[0], 0.0f);
    EXPECT_FLOAT_EQ(collis.endPoint.x, 3.8f);
    EXPECT_FLOAT_EQ(collis.collisionPoints[0].x, 4.0f);
    EXPECT_FLOAT_EQ(collis.collisionPoints[0].z, 2.0f);
}

TEST_F(zWallNetPositionTest, OfMoreThanFourContactsTheNearestFourAreKept) {
    ASSERT_TRUE(LoadNets(Net(kCutWallNet)));
    zWallNetCollis collis;
    // The circle travels along z = 2, where two pieces meet. Those beginning 0.2 to the side are
    // touched by the curved edge later: the root of 0.25 - 0.04 is 0.458, and 4 - 0.458 - 2 gives
    // 1.542.
    ASSERT_TRUE(Sweep({2, 0, 2}, {1, 0, 0}, 0.5f, 3.0f, collis));
    ASSERT_EQ(collis.numberOfCollisions, 4u);
    // The six wall pieces are touched at 1.5 (twice), about 1.542 (twice) and 1.7 (twice).
    for (uint32_t i = 0; i < 4; ++i) EXPECT_LT(collis.collisionDist[i], 1.6f) << i;
    EXPECT_FLOAT_EQ(collis.movableDist, 1.5f);
    // The nearest contact is found through closestCollision; its place in the array is not to be
    // relied on.
    EXPECT_FLOAT_EQ(collis.collisionDist[collis.closestCollision], 1.5f);
}

TEST_F(zWallNetPositionTest, APointSweepMeetsPointsAheadWithinTheRadius) {
    zSweptCircle sweep;
    // The direction need not have length 1: its length of 2 times the factor 2 makes a sweep of 4.
    sweep.PrepareXZ({0, 0, 0}, 1.0f, {0, 0, 2}, 2.0f);
    EXPECT_FLOAT_EQ(sweep.dist, 4.0f);
    EXPECT_FALSE(sweep.SweptCircleToPoint({0, -1})) << "behind";
    // A point exactly one radius to the side is only grazed and does not count.
    EXPECT_FALSE(sweep.SweptCircleToPoint({1, 2})) << "a radius to the side";
    // The circle's front edge ends at 4 + 1 = 5, short of the point at 6.
    EXPECT_FALSE(sweep.SweptCircleToPoint({0, 6})) << "beyond the end";
    EXPECT_TRUE(sweep.SweptCircleToPoint({0, 3}));
    // The distance is the centre's travel until its edge meets the point: 3 - 1 = 2. A point
    // already inside the circle, as below, gives 0.
    EXPECT_NEAR(sweep.curDist, 2.0f, 1e-3f);
    EXPECT_TRUE(sweep.SweptCircleToPoint({0, 0.5f}));
    EXPECT_EQ(sweep.curDist, 0.0f);
}

TEST_F(zWallNetPositionTest, RandomPointsLieOnTheNet) {
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4, 1, 2.0f) + Net("wallnet 0x200\nvertex 0 0 0\n")));
    // Seeds the generator before the first random point is drawn.
    xrand_RandomInit();
    for (int i = 0; i < 20; ++i) {
        xVec3 out;
        ASSERT_TRUE(zIWallNet::FindRandomPositionOnWallNetXZ(NetOf(), out));
        EXPECT_NE(NetOf()->FindTriangleID(out), 255) << out.x << " " << out.z;
    }
    xVec3 out{9, 9, 9};
    // There is no triangle to choose from, so the call has to fail instead of picking one.
    EXPECT_FALSE(zIWallNet::FindRandomPositionOnWallNetXZ(NetOf(0x200), out)) << "a net without triangles";
    zWallNetPositionXZ pos;
    pos.SetupPosition({1, 2, 1}, NetOf());
    // A radius of 0 leaves no choice, so the position's own point comes back.
    ASSERT_TRUE(zIWallNet::FindRandomPositionOnWallNetXZ(&pos, 0.0f, out));
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.z, 1.0f);
    for (int i = 0; i < 20; ++i) {
        // From (1, 1) a radius of 3 reaches past the walls, so the result has to be limited to
        // what the position can see. The check repeats because a single draw could fit by chance.
        ASSERT_TRUE(zIWallNet::FindRandomPositionOnWallNetXZ(&pos, 3.0f, out));
        EXPECT_TRUE(pos.IsInLineOfSight(out));
    }
    pos.SetOutOfWallNet();
    // Drawing around a position needs its triangle, so without one it fails although the net is
    // still loaded.
    EXPECT_FALSE(zIWallNet::FindRandomPositionOnWallNetXZ(&pos, 3.0f, out));
}

} // namespace
