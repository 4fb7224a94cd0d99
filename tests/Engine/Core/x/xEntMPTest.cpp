/*
 * Drives an entity along a network of move points and checks the leg it is on, where it stands
 * after each step and when it stops. Network loads the points from text records and links them;
 * StartMover then builds an entity and a move-point motion that begins at a given point. Each
 * StepX advances the motion by one frame and applies the result to the entity's matrix. The
 * network has to be loaded before the mover starts, because the motion looks up its first leg
 * while it is being set up.
 */
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntMP.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xSpline.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

constexpr uint64_t kMpA = 0x51, kMpB = 0x52, kMpC = 0x53;
constexpr uint64_t kMover = 0x7777;

// One point of a test network. The children are the ids of the points that may follow it; an empty
// list makes it a dead end.
struct MPNode {
    uint64_t id;
    xVec3 pos;
    std::vector<uint64_t> children;
    int flags = Zozu::kMovePointOn;
};

TestRecord NodeRecord(const MPNode& p) {
    std::ostringstream before;
    before << "f32 " << p.pos.x << " " << p.pos.y << " " << p.pos.z << "\n  u16 1 " << p.flags << "\n  f32 0 0\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  ";
    std::string tail;
    if (p.children.empty()) {
        before << "u32 0 0";
    } else {
        // The child list sits behind a label in the record's tail, and the id in the label keeps
        // lists apart when several records load together. Point 0x51 gets the label kids81, as ids
        // are written in decimal.
        before << "u32 " << p.children.size() << "\n  ptr kids" << p.id;
        tail = "label kids" + std::to_string(p.id) + "\n  u64";
        for (uint64_t c : p.children) tail += " " + std::to_string(c);
    }
    return {p.id, "MovePoint", 1, before.str(), "", {}, tail};
}

class xEntMPTest : public LogicTest {
protected:
    bool Network(const std::vector<MPNode>& nodes) {
        std::vector<TestRecord> records;
        for (const MPNode& n : nodes) records.push_back(NodeRecord(n));
        if (!LoadRecords(records)) return false;
        // Linking waits until every record is loaded, since points may name each other in a
        // circle, as A and B do in the shuttle test.
        xSceneMovePointSetup(globals.sceneCur);
        return true;
    }
    // A mover at the origin whose motion travels from `start` at `speed`.
    void StartMover(uint64_t start, float speed, uint32_t mpFlags = 0) {
        std::memset(entRecord_, 0, sizeof entRecord_);
        auto* asset = reinterpret_cast<Zozu::xEntAsset*>(entRecord_);
        asset->base.id = kMover;
        asset->base.baseFlags = 0x1;
        // The record was zeroed, and a scale of 0 would collapse the entity's matrix.
        for (auto& s : asset->Scale) s = 1.0f;
        ent_.ogModel = &model_;
        xEntInit(&ent_, asset);
        ent_.collType = 4;
        xEntInitForType(&ent_);
        xEntReset(&ent_);
        std::memset(&record_, 0, sizeof record_);
        record_.type = Zozu::kMotionMP;
        record_.MP()->StartingMovePoint = start;
        record_.MP()->Speed = speed;
        record_.MP()->flags = mpFlags;
        xEntMotionInit(&motion_, &ent_, &record_);
        xEntMotionSetup(&motion_, nullptr);
        xEntMotionReset(&motion_, nullptr);
    }
    float StepX(float dt) {
        xEntMotionMove(&motion_, nullptr, dt, ent_.frame);
        // The move only fills in the frame's motion. Without this call the position would not
        // change from step to step.
        xEntMotionToMatrix(&ent_, ent_.frame);
        return ent_.frame->mat.pos.x;
    }
    // The space before the name makes it match at the start of a word, not in the middle of a
    // longer one.
    static bool Has(const std::vector<std::string>& lines, const std::string& name) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(" " + name) != std::string::npos; });
    }

    alignas(16) unsigned char entRecord_[512];
    World::xOGModel model_;
    xEnt ent_;
    Zozu::xEntMotionAsset record_;
    xEntMotion motion_;
};

TEST_F(xEntMPTest, AMoverShuttlesBetweenTwoPointsThatNameEachOther) {
    ASSERT_TRUE(Network({{kMpA, {0, 0, 0}, {kMpB}}, {kMpB, {4, 0, 0}, {kMpA}}}));
    Feed({0, 0, 0});
    StartMover(kMpA, 2.0f);
    EXPECT_EQ(motion_.mp.speed_data.src, Find<xMovePoint>(kMpA));
    EXPECT_EQ(motion_.mp.speed_data.dest, Find<xMovePoint>(kMpB));
    EXPECT_FLOAT_EQ(motion_.mp.speed_data.dist, 4.0f);
    // At 2 units per second a 0.5 s step covers 1 unit, so the fourth step lands on B without
    // turning. The fifth only changes the leg, which is why the sixth reads 3 and not 2.
    const float expected[] = {1, 2, 3, 4};
    for (float x : expected) EXPECT_NEAR(StepX(0.5f), x, 1e-5f);
    std::vector<std::string> events = EventsOf([&] { StepX(0.5f); }); // passes B: arrives and departs for A
    EXPECT_TRUE(Has(events, "OnArrive"));
    EXPECT_TRUE(Has(events, "OnDepart"));
    EXPECT_EQ(motion_.mp.speed_data.src, Find<xMovePoint>(kMpB));
    EXPECT_EQ(motion_.mp.speed_data.dest, Find<xMovePoint>(kMpA));
    EXPECT_NEAR(StepX(0.5f), 3.0f, 1e-5f);
}

TEST_F(xEntMPTest, TravelStopsWhereNoPointFollowsOrWhereAskedTo) {
    ASSERT_TRUE(Network({{kMpA, {0, 0, 0}, {kMpB}}, {kMpB, {1, 0, 0}, {}}, {kMpC, {0, 0, 0}, {kMpA}}}));
    Feed({0, 0, 0, 0});
    StartMover(kMpA, 1.0f);
    StepX(0.6f);
    StepX(0.6f); // passes B, which leads nowhere
    EXPECT_TRUE(motion_.ent_motion_flags & kMotionStopped);
    const float t = motion_.t;
    StepX(0.5f);
    EXPECT_FLOAT_EQ(motion_.t, t) << "a stopped motion does not advance";

    // C leads to A and A leads on to B, so this stop comes from the flag and not from a missing
    // successor.
    StartMover(kMpC, 1.0f, Zozu::kMotionMPStopAtPoints);
    EXPECT_FALSE(motion_.ent_motion_flags & kMotionStopped);
    StepX(0.1f); // C and A lie together: the leg of length 0 ends at once
    EXPECT_TRUE(motion_.ent_motion_flags & kMotionStopped);
}

TEST_F(xEntMPTest, ABezierLegIsFollowedByArcLengthToItsEnd) {
    const int ctl = Zozu::kMovePointOn | Zozu::kMovePointSplineControl;
    ASSERT_TRUE(Network({{kMpA, {0, 0, 0}, {kMpB}}, {kMpB, {2, 2, 0}, {kMpC}, ctl}, {kMpC, {4, 0, 0}, {kMpA}}}));
    Feed({0, 0, 0});
    StartMover(kMpA, 1.0f);
    const xSpline3* leg = Find<xMovePoint>(kMpB)->spl;
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(motion_.mp.spl, leg);
    EXPECT_EQ(motion_.mp.speed_data.dest, Find<xMovePoint>(kMpC)) << "the leg ends past its control point";
    // The last entry of the arc length table is the length of the whole curve.
    EXPECT_FLOAT_EQ(motion_.mp.speed_data.dist, leg->arcLength[leg->N * leg->arcSample - 1]);
    // At speed 1 a step of this many seconds covers half the arc. The end points mirror each other
    // about x = 2, so the half-way point lies there, and a y above 0.5 shows that the path bends
    // toward B instead of running straight.
    const float half = 0.5f * motion_.mp.speed_data.dist;
    StepX(half);
    EXPECT_NEAR(ent_.frame->mat.pos.x, 2.0f, 0.05f) << "half way along the symmetric arc";
    EXPECT_GT(ent_.frame->mat.pos.y, 0.5f);
}

} // namespace
