/*
 * Checks which points and line segments a trigger's shape accepts, how far away it asks to be
 * updated, and how it serves observers and the reset event. The first fixture builds each trigger
 * from a kind and a flat list of floats, keeps it until teardown, and hands out a reference that
 * the tests query or send events to. A second fixture adds a square polygon volume, tested
 * directly and then through a polygon trigger that points at it. The expected values sit exactly
 * on faces, radii and edges, so a change from an inclusive to an exclusive comparison shows up
 * here.
 */
#include "Engine/Core/x/xString.h"
#include "TriggerShapeTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The kind decides how ShapeMakeTrigger's floats are read. One test passes 9, a kind outside this
// list.
constexpr uint8_t kBox = 0, kSphere = 1, kCylinder = 2, kCircle = 3, kPolygon = 4;

class zTriggerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The level is remembered because TearDown must pop this very one.
        level_ = xMemPushBase();
    }
    void TearDown() override {
        // The triggers are destroyed before the memory level is popped, the reverse of the order
        // in SetUp.
        triggers_.clear();
        xMemPopBase(level_);
        EngineTest::TearDown();
    }
    zTrigger& Make(uint8_t kind, std::initializer_list<float> shape) {
        // Each trigger has its own heap allocation, so a reference returned earlier stays valid
        // when the vector grows. The circle and sphere test holds two at once.
        triggers_.push_back(std::make_unique<ShapeTrigger>());
        ShapeMakeTrigger(*triggers_.back(), kind, shape);
        return triggers_.back()->trigger;
    }
    // Rows: right, up, at, centre components.
    zTrigger& Box(xVec3 right, xVec3 up, xVec3 at, xVec3 centre) {
        // The vectors are columns, but the floats go in row by row: right (2,0,0), up (0,1,0), at
        // (0,0,4) and centre (10,0,0) become 2,0,0,10, 0,1,0,0, 0,0,4,0.
        return Make(kBox, {right.x, up.x, at.x, centre.x, right.y, up.y, at.y, centre.y, right.z, up.z, at.z, centre.z});
    }

    int level_ = 0;
    std::vector<std::unique_ptr<ShapeTrigger>> triggers_;
};

struct PointCase {
    const char* what;
    xVec3 p;
    bool inside;
};

// Runs a table against one trigger; the row's text names the failing case.
void ExpectPoints(const zTrigger& t, std::initializer_list<PointCase> cases) {
    for (const PointCase& c : cases) EXPECT_EQ(t.PointIntersects(c.p), c.inside) << c.what;
}

TEST_F(zTriggerTest, PointsOnTheFacesAndRadiiAreInside) {
    // A box 2 wide, 1 high and 4 deep around (10, 0, 0).
    ExpectPoints(Box({2, 0, 0}, {0, 1, 0}, {0, 0, 4}, {10, 0, 0}), {
        {"box +x face", {11, 0, 0}, true}, {"box -x face", {9, 0, 0}, true}, {"past +x", {11.01f, 0, 0}, false},
        {"box top", {10, 0.5f, 0}, true}, {"box bottom", {10, -0.5f, 0}, true}, {"above", {10, 0.51f, 0}, false},
        {"box +z face", {10, 0, 2}, true}, {"past +z", {10, 0, 2.01f}, false},
    });
    // The floats are centre (1, 2, 3) and radius 2, so (3, 2, 3) is at exactly the radius.
    ExpectPoints(Make(kSphere, {1, 2, 3, 2}), {
        {"sphere radius", {3, 2, 3}, true}, {"sphere below", {1, 0, 3}, true}, {"past radius", {3.01f, 2, 3}, false},
    });
    ExpectPoints(Make(kCircle, {0, 0, 0, 1}), {
        {"circle radius, upward", {0, 1, 0}, true}, {"past, upward (three dimensions)", {0, 1.01f, 0}, false},
    });
    // Radius 2, reaching 3 above and below its centre (0, 1, 0).
    ExpectPoints(Make(kCylinder, {0, 1, 0, 2, 3}), {
        {"cylinder radius", {2, 1, 0}, true}, {"+Height", {0, 4, 0}, true}, {"-Height", {0, -2, 0}, true},
        {"above +Height", {0, 4.01f, 0}, false}, {"past radius", {2.01f, 1, 0}, false}, {"side near the top", {1.5f, 3.9f, 1.3f}, true},
    });
}

// The up axis (1, 1, 0) leans over right. The point (0.6, 0.4) is 0.2 right + 0.4 up, inside the
// slanted solid, yet its projection on right is 0.6, past the half of 0.5. The point (-0.4, 0.5)
// is -0.9 right + 0.5 up, outside the solid, yet it projects inside on both axes. Solving for true
// box coordinates would swap these two answers.
TEST_F(zTriggerTest, ASkewedBoxProjectsOnEachAxisWithoutOrthonormalising) {
    ExpectPoints(Box({1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0}), {
        {"x 0.5, y 0.5", {0.5f, 0.5f, 0}, true},
        {"inside the slanted box, x projection 0.6", {0.6f, 0.4f, 0}, false},
        {"outside the slanted box, both projections inside", {-0.4f, 0.5f, 0}, true},
    });
}

TEST_F(zTriggerTest, ACircleStaysAtItsAssetCentreAndASphereFollowsItsFrame) {
    zTrigger& circle = Make(kCircle, {0, 0, 0, 1});
    // Moves the frame and leaves the asset alone, which tells the two possible centres apart.
    circle.frame->mat.pos = {5, 0, 0};
    ExpectPoints(circle, {{"circle, old centre", {0, 1, 0}, true}, {"circle, moved frame", {5, 0, 0}, false}});
    zTrigger& sphere = Make(kSphere, {1, 2, 3, 2});
    sphere.frame->mat.pos = {10, 2, 3};
    ExpectPoints(sphere, {{"sphere, moved", {12, 2, 3}, true}, {"sphere, old place", {3, 2, 3}, false}});
}

// The points asked are the shapes' own centres, so a refusal can't come from distance.
TEST_F(zTriggerTest, UnusableShapesHoldNoPoint) {
    ExpectPoints(Box({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}), {{"box with a flat axis", {0, 0, 0}, false}});
    zTrigger& polygon = Make(kPolygon, {});
    // Starts true, so the check below proves that the failed ray test wrote false.
    bool inside = true;
    EXPECT_FALSE(polygon.PointIntersects({0, 0, 0})) << "a polygon without bounds";
    EXPECT_FALSE(polygon.RayHits({-1, 0, 0}, {1, 0, 0}, inside));
    EXPECT_FALSE(inside);
    // Read as a sphere, these floats would be a radius of 100 around the origin, so the kind alone
    // causes the refusal.
    ExpectPoints(Make(9, {0, 0, 0, 100}), {{"unknown kind", {0, 0, 0}, false}});
}

// The box reaches 0.5 each way from the origin. In these rows the flag is true where the segment
// hits and its end lies inside: a segment that leaves again still hits but reports false.
TEST_F(zTriggerTest, BoxSegments) {
    const zTrigger& box = Box({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    struct Case {
        const char* what;
        xVec3 s, e;
        bool hit, out;
    } cases[] = {
        {"both ends inside", {0, 0, 0}, {0.1f, 0, 0}, true, true},
        {"in, then out", {0, 0, 0}, {2, 0, 0}, true, false},
        {"through", {-2, 0, 0}, {2, 0, 0}, true, false},
        {"out, then in", {-2, 0, 0}, {0.5f, 0, 0}, true, true},
        {"zero length outside", {2, 0, 0}, {2, 0, 0}, false, false},
        {"passing beside", {-2, 1, 0}, {2, 1, 0}, false, false},
        {"diagonal through an edge region", {-1, -0.2f, 0.3f}, {1, 0.2f, -0.3f}, true, false},
    };
    for (const Case& c : cases) {
        // Preset to the wrong answer, so a call that leaves the flag untouched fails.
        bool out = !c.out;
        EXPECT_EQ(box.RayHits(c.s, c.e, out), c.hit) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// The sphere and the box answer their size plus 20: 3 + 20 and 4 + 20. The box counts the whole
// longest axis, not its half. The other kinds answer -1.
TEST_F(zTriggerTest, UpdateDistances) {
    EXPECT_FLOAT_EQ(Make(kSphere, {0, 0, 0, 3}).GetUpdateDistance(), 23.0f);
    EXPECT_FLOAT_EQ(Box({2, 0, 0}, {0, 1, 0}, {0, 0, 4}, {10, 0, 0}).GetUpdateDistance(), 24.0f) << "the longest axis, whole";
    EXPECT_FLOAT_EQ(Make(kCylinder, {0, 0, 0, 3, 3}).GetUpdateDistance(), -1.0f);
    EXPECT_FLOAT_EQ(Make(kCircle, {0, 0, 0, 3}).GetUpdateDistance(), -1.0f);
    EXPECT_FLOAT_EQ(Make(kPolygon, {}).GetUpdateDistance(), -1.0f);
}

// Global, so it outlives a test; clear it before sending events.
std::vector<std::string> gHeardLog;
struct Listener {
    std::string name;
    // Whatever isn't EnterAny is logged as an exit, so an unexpected event would show up as an
    // extra line.
    void On(unsigned int event, xBase* from) { gHeardLog.push_back(name + (event == xStrHash("EnterAny") ? " enter" : " exit") + (from ? "" : " nobody")); }
};

TEST_F(zTriggerTest, ObserversTakeTheLowestEmptySlotOnceAndHearEnterAndExitAny) {
    zTrigger& t = Make(kSphere, {0, 0, 0, 1});
    Listener a{"a"}, b{"b"}, c{"c"};
    zTriggerObserver da = zTriggerObserver::Bind<&Listener::On>(&a), db = zTriggerObserver::Bind<&Listener::On>(&b),
                     dc = zTriggerObserver::Bind<&Listener::On>(&c);
    t.AddObserver(&da);
    t.AddObserver(&db);
    t.AddObserver(&da);
    EXPECT_EQ(t.observers[0], &da);
    EXPECT_EQ(t.observers[1], &db);
    EXPECT_EQ(t.observers[2], nullptr) << "a duplicate is ignored";
    t.RemoveObserver(&da);
    t.AddObserver(&dc);
    EXPECT_EQ(t.observers[0], &dc) << "the lowest empty slot first";

    // Observers hear in slot order, so c, now in slot 0, comes before b although it was added
    // later. EnterP1 must add no line.
    gHeardLog.clear();
    zTrigger sender;
    zTriggerEventCB(&sender, &t, xStrHash("EnterAny"), nullptr);
    zTriggerEventCB(nullptr, &t, xStrHash("ExitAny"), nullptr);
    zTriggerEventCB(&sender, &t, xStrHash("EnterP1"), nullptr);
    EXPECT_EQ(gHeardLog, (std::vector<std::string>{"c enter", "b enter", "c exit nobody", "b exit nobody"}));
}

TEST_F(zTriggerTest, AFullObserverTableLeavesTheExtraOutAndWarnsOnce) {
    zTrigger& t = Make(kSphere, {0, 0, 0, 1});
    Listener l{"l"};
    // Ten delegates that bind the same object and method still take a slot each, so a duplicate is
    // the same delegate added twice, not an equal binding.
    std::vector<zTriggerObserver> delegates(10, zTriggerObserver::Bind<&Listener::On>(&l));
    for (zTriggerObserver& d : delegates) t.AddObserver(&d);
    for (int i = 0; i < zTrigger::kObserverSlots; ++i) EXPECT_EQ(t.observers[i], &delegates[static_cast<size_t>(i)]);
    const std::string out = Captured();
    const std::string line = "all 8 observer slots are taken";
    ASSERT_NE(out.find(line), std::string::npos);
    // Two delegates find no slot, but a second search, from one character past the first match,
    // must find nothing: the tenth is refused silently.
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos) << out;
}

TEST_F(zTriggerTest, ResetClearsTheEnteredPlayersAndPlacesTheBoxAgain) {
    zTrigger& t = Box({2, 0, 0}, {0, 1, 0}, {0, 0, 4}, {10, 0, 0});
    // Both the entered bits and the frame are disturbed, so the reset has to restore each. The
    // point (11, 0, 0) is on the +x face of a box around x 10; around the origin that face would
    // be at 1.
    t.entered = 0x18;
    t.frame->mat.pos = {0, 0, 0};
    zTriggerEventCB(nullptr, &t, xStrHash("Reset"), nullptr);
    EXPECT_EQ(t.entered, 0u);
    EXPECT_TRUE(t.PointIntersects({11, 0, 0}));
}

class zPolygonalVolumeTest : public zTriggerTest {
protected:
    // A square from (0, 0) to (2, 2) whose vertices stand at different heights: the floor is the
    // lowest, 0.5, and the ceiling 1 above it.
    void SetUp() override {
        zTriggerTest::SetUp();
        ShapeMakeVolume(square_, {{0, 1, 0}, {2, 0.5f, 0}, {2, 2, 2}, {0, 1, 2}}, 1.0f);
    }
    zPolygonalVolume square_;
};

// The expected answers fit an odd count of edges crossed towards +x, with a crossing at the
// point's own x counted. The middle crosses the right edge: 1, inside. On x 2 that edge still
// counts: 1, inside. On x 0 both edges count: 2, outside. At z 0 the side edges count and at z 2
// they don't, so squares sharing an edge don't both claim it.
TEST_F(zPolygonalVolumeTest, PointsByTheFlatFloorAndTheHalfOpenEdgeRules) {
    EXPECT_FLOAT_EQ(square_.minY, 0.5f);
    EXPECT_FLOAT_EQ(square_.upper.y, 1.5f);
    struct Case {
        const char* what;
        xVec3 p;
        bool inside;
    } cases[] = {
        {"middle", {1, 1, 1}, true},
        {"on the floor", {1, 0.5f, 1}, true},
        {"on the ceiling", {1, 1.5f, 1}, true},
        {"under the floor", {1, 0.49f, 1}, false},
        {"over the ceiling", {1, 1.51f, 1}, false},
        {"on the right edge (crossing counted)", {2, 1, 1}, true},
        {"on the left edge (crossed twice)", {0, 1, 1}, false},
        {"level with the low vertices", {1, 1, 0}, true},
        {"level with the high vertices", {1, 1, 2}, false},
        {"beside", {2.01f, 1, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(square_.IsPointInVolume(&c.p), c.inside) << c.what;
}

// Direction matters for vertical segments: from y 3 down to -1 is expected to miss, the same line
// upward to hit. The rows above and below run at y 3 and y 0, outside the range 0.5 to 1.5.
TEST_F(zPolygonalVolumeTest, Segments) {
    struct Case {
        const char* what;
        xVec3 s, e;
        bool hit, out;
    } cases[] = {
        {"down through ceiling and floor", {1, 3, 1}, {1, -1, 1}, false, false},
        {"up through the floor", {1, -1, 1}, {1, 3, 1}, true, false},
        {"in, then out", {1, 1, 1}, {5, 1, 1}, true, false},
        {"out, then in", {-1, 1, 1}, {1, 1, 1}, true, true},
        {"across along a wall's normal", {-1, 1, 1}, {3, 1, 1}, true, false},
        {"above", {-1, 3, 1}, {3, 3, 1}, false, false},
        {"below", {-1, 0, 1}, {3, 0, 1}, false, false},
    };
    for (const Case& c : cases) {
        bool out = !c.out;
        EXPECT_EQ(square_.RayHitsVolume(c.s, c.e, out), c.hit) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// The points' heights, 0 and 1, fit the range 0 to 2, so the outline has to refuse them. With two
// vertices the outline runs out and back along one line, which a ray crosses twice or not at all.
TEST_F(zPolygonalVolumeTest, OneOrTwoVerticesHoldNoPoint) {
    zPolygonalVolume one, two;
    ShapeMakeVolume(one, {{1, 0, 1}}, 2.0f);
    ShapeMakeVolume(two, {{0, 0, 0}, {2, 0, 2}}, 2.0f);
    for (const xVec3& p : {xVec3{1, 1, 1}, xVec3{0, 0, 0}, xVec3{0.5f, 1, 1}, xVec3{1.5f, 1, 1}}) {
        EXPECT_FALSE(one.IsPointInVolume(&p));
        EXPECT_FALSE(two.IsPointInVolume(&p));
    }
}

TEST_F(zPolygonalVolumeTest, APolygonTriggerAsksItsBounds) {
    zTrigger& t = Make(kPolygon, {});
    // The trigger only points at the volume. square_ belongs to the fixture and outlives the
    // triggers, which TearDown clears.
    t.polygonBounds = &square_;
    EXPECT_TRUE(t.PointIntersects({1, 1, 1}));
    EXPECT_FALSE(t.PointIntersects({3, 1, 1}));
    bool out = false;
    EXPECT_TRUE(t.RayHits({-1, 1, 1}, {1, 1, 1}, out));
    EXPECT_TRUE(out);
}

} // namespace
