/*
 * Checks capsule, line and box casts through small collision trees by the leaves they reach and
 * the order they reach them in. A test builds a TestTree from branches, triangles and corners,
 * casts through it with a RecordingLeaf, and compares the logged triangle indices with a list
 * worked out by hand. The gradients handed to the segment casts are tested on their own first. The
 * last test covers the check that refuses malformed trees, and walks a chain as deep as that check
 * allows.
 */
#include "Source/Engine/Math/CollKDTreeCollide.h"

#include "CollKDTreeTestSupport.h"
#include "TestSupport.h"

namespace {

using Math::LineGradient;
using Math::Vector3;
using Math::Vector4;

// Records the leaves visited, by first triangle, and stops at a chosen one.
struct RecordingLeaf {
    // The default of -1 matches no triangle index, so such a leaf lets the cast run to its end.
    explicit RecordingLeaf(TestTree* t, int stop = -1) : tree(t), stopAt(stop) {}
    TestTree* tree;
    int stopAt;
    std::vector<int> visited;
    // The index is logged before the comparison, so the leaf that ends a cast still appears in the
    // log. Returning false is what asks the cast to stop.
    bool Visit(const Math::CollKDTree::Triangle* t) {
        visited.push_back(tree->IndexOf(t));
        return visited.back() != stopAt;
    }
    bool LeafCapsule(const Math::CollKDTree::Triangle* t, int*) { return Visit(t); }
    bool LeafLine(const Math::CollKDTree::Triangle* t, int*) { return Visit(t); }
    bool LeafBox(const Math::CollKDTree::Triangle* t, int*) { return Visit(t); }
};

class CollKDTreeCollideTest : public EngineTest {
protected:
    static std::vector<Vector3> Corners() { return {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}; }
    // No triangle sets its `more` flag, so each one is a leaf of its own and LeafRef(i) shows up
    // in the log as i.
    static std::vector<TestTreeTriangle> Triangles(int n) { return std::vector<TestTreeTriangle>(n, TestTreeTriangle{0, 1, 2}); }
};

TEST_F(CollKDTreeCollideTest, GradientsAndPlanePointsFollowTheSegment) {
    const Vector4 a(0, 0, 0, 7), b(2, 4, -2, 0);
    const LineGradient g(a, b);
    EXPECT_FLOAT_EQ(g.dydx, 2.0f);
    EXPECT_FLOAT_EQ(g.dzdx, -1.0f);
    EXPECT_FLOAT_EQ(g.dxdy, 0.5f);
    EXPECT_FLOAT_EQ(g.dzdy, -0.5f);
    EXPECT_FLOAT_EQ(g.dxdz, -1.0f);
    EXPECT_FLOAT_EQ(g.dydz, -2.0f);
    struct Case {
        int axis;
        float value, x, y, z;
    };
    // The first three planes cut the segment: y = 1 lies a quarter of the way along, giving (0.5,
    // 1, -0.5). The last two miss it and clamp to the nearer end: x = 5 gives b, y = -3 gives a.
    const Case cases[] = {{0, 1, 1, 2, -1}, {1, 1, 0.5f, 1, -0.5f}, {2, -1, 1, 2, -1}, {0, 5, 2, 4, -2}, {1, -3, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " at " << c.value);
        Vector4 out(9, 9, 9, 3);
        g.PlaneIntersectCapsule(out, a, b, c.axis, c.value);
        EXPECT_FLOAT_EQ(out.data.x, c.x);
        EXPECT_FLOAT_EQ(out.data.y, c.y);
        EXPECT_FLOAT_EQ(out.data.z, c.z);
        EXPECT_EQ(out.data.w, 3.0f); // left as it was
    }
    // Only y changes here. A gradient over an axis without extent is 0 instead of the infinity or
    // NaN a plain division would give.
    const LineGradient vertical(Vector4(1, 5, 1, 0), Vector4(1, -5, 1, 0));
    EXPECT_EQ(vertical.dydx, 0.0f);
    EXPECT_EQ(vertical.dzdx, 0.0f);
    EXPECT_EQ(vertical.dxdz, 0.0f);
    EXPECT_EQ(vertical.dxdy, 0.0f);
}

TEST_F(CollKDTreeCollideTest, SegmentsVisitTheChildrenTheyReachStartSideFirst) {
    // One split on x: the left child reaches up to 1, the right child starts at 2.
    TestTree t({{TestTree::LeafRef(0), TestTree::LeafRef(1), 0, 1.0f, 2.0f}}, Triangles(2), Corners());
    struct Case {
        float sx, ex, radius;
        std::vector<int> visited;
    };
    // The radius widens both sides: with 1.5 the left child reaches to 2.5 and the right starts at
    // 0.5, so a point at 0 sees only the left and a point at 1 sees both. When both are reached,
    // rising x takes the left first; falling or equal x takes the right first. With radius 0, a
    // segment lying wholly in the gap at 1.5 still visits the left.
    const Case cases[] = {
        {0, 0, 0, {0}},        {3, 3, 0, {1}},       {1.5f, 1.5f, 0, {0}}, {0, 3, 0, {0, 1}}, {3, 0, 0, {1, 0}},
        {1.5f, 3, 0, {1}},     {1.5f, 0, 0, {0}},    {0, 0, 1.5f, {0}},    {1, 1, 1.5f, {1, 0}}, {0.9f, 1.1f, 1.5f, {0, 1}},
        {2.5f, 0.4f, 1.5f, {1, 0}}, {1, 3, 1.5f, {0, 1}}, {3, 1, 1.5f, {1, 0}}, {0, 2, 1.5f, {0, 1}}, {2, 0, 1.5f, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " -> " << c.ex << " radius " << c.radius);
        RecordingLeaf leaf(&t);
        // The capsule's radius travels in the w of the start point.
        const Vector4 s(c.sx, 0, 0, c.radius), e(c.ex, 0, 0, 0);
        EXPECT_TRUE(Math::CollKDTree_CollideCapsule(t.Tree(), s, e, LineGradient(s, e), leaf, static_cast<int*>(nullptr)));
        EXPECT_EQ(leaf.visited, c.visited);
        // A capsule without radius has to agree with a line. The line gets its own recorder so the
        // two logs don't mix.
        if (c.radius == 0.0f) {
            RecordingLeaf line(&t);
            EXPECT_TRUE(Math::CollKDTree_CollideLine(t.Tree(), s, e, LineGradient(s, e), line, static_cast<int*>(nullptr)));
            EXPECT_EQ(line.visited, c.visited);
        }
    }
}

TEST_F(CollKDTreeCollideTest, EachChildSeesOnlyItsPartOfTheSegment) {
    // The left half splits again on z at 0. The segment crosses z = 0 only after leaving the left
    // half at x = 1, so the left half sees z from -1 to -1/3 and only its lower leaf.
    TestTree t({{TestTree::BranchRef(1), TestTree::LeafRef(2), 0, 1.0f, 2.0f}, {TestTree::LeafRef(0), TestTree::LeafRef(1), 2, 0.0f, 0.0f}},
               Triangles(3), Corners());
    RecordingLeaf leaf(&t);
    const Vector4 s(0, 0, -1, 0), e(3, 0, 1, 0);
    EXPECT_TRUE(Math::CollKDTree_CollideCapsule(t.Tree(), s, e, LineGradient(s, e), leaf, static_cast<int*>(nullptr)));
    // Leaf 1 is the one that must be missing: tested with its whole z range of -1 to 1, the
    // segment would cross the inner split and visit it too.
    EXPECT_EQ(leaf.visited, (std::vector<int>{0, 2}));
}

TEST_F(CollKDTreeCollideTest, ALeafSayingStopEndsTheCast) {
    TestTree t({{TestTree::LeafRef(0), TestTree::LeafRef(1), 0, 1.0f, 2.0f}}, Triangles(2), Corners());
    // The segment reaches both children, left first, so stopping at leaf 0 must keep leaf 1 out of
    // the log and turn the result false.
    RecordingLeaf leaf(&t, 0);
    const Vector4 s(0, 0, 0, 0), e(3, 0, 0, 0);
    EXPECT_FALSE(Math::CollKDTree_CollideCapsule(t.Tree(), s, e, LineGradient(s, e), leaf, static_cast<int*>(nullptr)));
    EXPECT_EQ(leaf.visited, std::vector<int>{0});
    RecordingLeaf box(&t, 0);
    EXPECT_FALSE(Math::CollKDTree_CollideBox(t.Tree(), Vector4(0, 0, 0, 0), Vector4(3, 0, 0, 0), box, static_cast<int*>(nullptr)));
    EXPECT_EQ(box.visited, std::vector<int>{0});
}

TEST_F(CollKDTreeCollideTest, BoxesVisitTheChildrenTheirRangeMayOverlap) {
    TestTree t({{TestTree::LeafRef(0), TestTree::LeafRef(1), 1, 1.0f, 0.5f}}, Triangles(2), Corners());
    struct Case {
        float lowerY, upperY;
        std::vector<int> visited;
    };
    // The children overlap between 0.5 and 1. The two limits are treated differently: an upper y
    // of exactly 0.5 already visits the right child, while a lower y of exactly 1 no longer visits
    // the left.
    const Case cases[] = {{-2, 0.4f, {0}}, {-2, 0.5f, {0, 1}}, {0.9f, 3, {0, 1}}, {1, 3, {1}}, {5, 6, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowerY << " .. " << c.upperY);
        RecordingLeaf leaf(&t);
        EXPECT_TRUE(Math::CollKDTree_CollideBox(t.Tree(), Vector4(0, c.lowerY, 0, 0), Vector4(0, c.upperY, 0, 0), leaf,
                                                static_cast<int*>(nullptr)));
        EXPECT_EQ(leaf.visited, c.visited);
    }
}

TEST_F(CollKDTreeCollideTest, ALeafWithoutBranchesIsTheRoot) {
    TestTree t({}, Triangles(1), Corners());
    RecordingLeaf leaf(&t);
    // The segment lies far from the corners, yet the leaf is visited: without a branch there is no
    // split that could reject it.
    const Vector4 s(50, 0, 0, 0), e(60, 0, 0, 0);
    EXPECT_TRUE(Math::CollKDTree_CollideLine(t.Tree(), s, e, LineGradient(s, e), leaf, static_cast<int*>(nullptr)));
    EXPECT_EQ(leaf.visited, std::vector<int>{0});
}

TEST_F(CollKDTreeCollideTest, TriangleCornersAreReadThroughTheirOffsets) {
    // Corner 2 comes first, so v0 is byte offset 24 and the other two are stored as -6 and -3
    // floats from it. Negative steps must survive the packing beside the flag bits.
    TestTree t({}, {{2, 0, 1}}, {{1, 2, 3}, {-4, 5.5f, 6}, {7, 8, -9}});
    // Until this call v0 holds an offset, which can't be followed as a pointer.
    t.Fixed();
    Vector3 v[3];
    Math::CollKDTree_TriangleVerts(*t.Tree().triangleList.Get(), v);
    EXPECT_EQ(v[0].x, 7.0f);
    EXPECT_EQ(v[0].z, -9.0f);
    EXPECT_EQ(v[1].y, 2.0f);
    EXPECT_EQ(v[2].x, -4.0f);
    EXPECT_EQ(v[2].y, 5.5f);
}

// A chain of `n` branches on x, each with the next branch on its left and a leaf on its right: a
// segment crossing the split visits the left first and keeps every right child pending.
std::vector<TestTreeBranch> StackChain(uint32_t n) {
    std::vector<TestTreeBranch> b;
    // The last branch has a leaf on both sides, so n branches make n + 1 leaf visits, all of
    // triangle 0.
    for (uint32_t i = 0; i < n; ++i) b.push_back({i + 1 < n ? TestTree::BranchRef(i + 1) : TestTree::LeafRef(0), TestTree::LeafRef(0), 0, 1, 1});
    return b;
}

TEST_F(CollKDTreeCollideTest, TreesACastCannotWalkSafelyAreRefused) {
    uint8_t levels[64];
    const char* why = nullptr;
    {
        TestTree deepest(StackChain(32), Triangles(1), Corners());
        // The check runs while v0 still holds offsets, which it measures against the corner bytes;
        // Fixed() has to come after it.
        EXPECT_TRUE(Math::CollKDTree_Check(deepest.Tree(), deepest.CornerBytes(), levels, why));
        EXPECT_EQ(why, nullptr);
        // The deepest allowed tree is walked to its end without overrunning the stack.
        RecordingLeaf leaf(&deepest.Fixed());
        // The part kept for each left child ends at x = 1, which still touches the next right
        // child. All 32 right children are therefore pending when the last left leaf is reached,
        // making 33 visits.
        const Vector4 s(0, 0, 0, 0), e(2, 0, 0, 0);
        EXPECT_TRUE(Math::CollKDTree_CollideLine(deepest.Tree(), s, e, LineGradient(s, e), leaf, static_cast<int*>(nullptr)));
        EXPECT_EQ(leaf.visited.size(), 33u);
    }
    struct Case {
        std::vector<TestTreeBranch> branches;
        std::vector<TestTreeTriangle> triangles;
        const char* why;
    };
    const std::vector<TestTreeTriangle> one = Triangles(1);
    // Each tree breaks one rule. A branch naming itself would loop forever, and the 0x80 bit adds
    // 8 bytes to a leaf offset, landing inside a 16-byte triangle. The `more` flag on a last
    // triangle promises a successor that isn't there. Three corners fill 36 bytes, so corner 3
    // lies past the end and corner -2 before the start.
    const Case cases[] = {
        {StackChain(33), one, "it is deeper than the cast stack"},
        {{{TestTree::BranchRef(0), TestTree::LeafRef(0), 0, 1, 1}}, one, "a branch reference does not name a later branch"},
        {{{TestTree::LeafRef(0), TestTree::BranchRef(3), 0, 1, 1}}, one, "a branch reference does not name a later branch"},
        {{{TestTree::LeafRef(1), TestTree::LeafRef(0), 0, 1, 1}}, one, "a leaf reference lies outside the triangle list"},
        {{{TestTree::LeafRef(0) | 0x80, TestTree::LeafRef(0), 0, 1, 1}}, one, "a leaf reference lies outside the triangle list"},
        {{{TestTree::LeafRef(0), TestTree::LeafRef(0), 3, 1, 1}}, one, "a branch splits on no axis"},
        {{}, {{0, 1, 2, true}}, "its last leaf runs past the triangle list"},
        {{}, {{0, 1, 3}}, "a triangle's corner lies outside the vertex data"},
        {{}, {{1, -2, 2}}, "a triangle's corner lies outside the vertex data"},
        {{{TestTree::LeafRef(0), TestTree::LeafRef(0), 0, 1, 1}}, {}, "has branches but no triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestTree t(c.branches, c.triangles, Corners());
        EXPECT_FALSE(Math::CollKDTree_Check(t.Tree(), t.CornerBytes(), levels, why));
        EXPECT_STREQ(why, c.why);
    }
}

} // namespace
