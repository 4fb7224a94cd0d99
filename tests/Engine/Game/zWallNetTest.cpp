// Wall nets: the triangle, height-band and bound tests, the closest wall, the events that switch a
// net, which net a user finds under a point, groups of nets, and the refusal of malformed records.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zWallNetGroup.h"
#include "WallNetTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t kNetA = 0x100, kNetB = 0x200, kNetC = 0x300;

class zWallNetTest : public WallNetTest {};

TEST_F(zWallNetTest, ARecordLoadsIntoANetWithItsFlags) {
    // The fifth argument of Square carries the net's flag bits: 1 loads it switched on, 2 loads it
    // NPC-only and off, and 3, used further down, sets both.
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4, 1) + Square(kNetB, 0, 0, 4, 2)));
    auto* a = Find<zWallNet>(kNetA);
    auto* b = Find<zWallNet>(kNetB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->baseFlags, 0x8D);
    EXPECT_TRUE(a->IsOn());
    EXPECT_FALSE(a->isNPCOnly);
    EXPECT_FALSE(b->IsOn());
    EXPECT_TRUE(b->isNPCOnly);
    // A square is two triangles sharing a diagonal: 2 * 3 sides less the shared one gives 5 edges,
    // of which the 4 outer ones are walls.
    EXPECT_EQ(a->NumTriangles(), 2);
    EXPECT_EQ(a->NumBoundEdges(), 4);
    EXPECT_EQ(a->NumEdges(), 5);
}

TEST_F(zWallNetTest, APointOnAnInteriorEdgeBelongsToTheLowerTriangle) {
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4)));
    const zWallNet* net = Find<zWallNet>(kNetA);
    // The diagonal from (0, 0) to (4, 4) joins triangles 0 and 1.
    EXPECT_EQ(net->FindTriangleIDXZ({2, 0, 2}), 0);
    // The height-aware search has to settle the tie in the same way as the flat one. Both
    // triangles contain the point, and the lower index wins.
    EXPECT_EQ(net->FindTriangleID({2, 0, 2}), 0);
    EXPECT_EQ(net->FindTriangleIDXZ({1, 0, 3}), 1);
    // 255 is the answer for no triangle, so callers must test for it before they use the result as
    // an index.
    EXPECT_EQ(net->FindTriangleIDXZ({5, 0, 3}), 255);
    EXPECT_EQ(net->FindTriangleID({5, 0, 3}), 255);
    xVec3 centre;
    net->FindTriangleCenter(net->Triangle(0), centre);
    // Triangle 0 has the corners (0, 0), (4, 0) and (4, 4), so its centre is ((0 + 4 + 4) / 3, (0
    // + 0 + 4) / 3).
    EXPECT_NEAR(centre.x, 8.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 4.0f / 3.0f, 1e-5f);
}

TEST_F(zWallNetTest, TheHeightBandRunsFromLowerToUpperTolerance) {
    // The surface lies at y 1; the band is [1 - 0.25, 1 + 0.5].
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4, 1, 1.0f)));
    const zWallNet* net = Find<zWallNet>(kNetA);
    // Both ends of the band belong to it. nextafter gives the closest float beyond each end, so an
    // exclusive comparison or a slightly widened band would fail here.
    const struct {
        float y;
        bool in;
    } cases[] = {{1.5f, true}, {std::nextafter(1.5f, 2.0f), false}, {0.75f, true}, {std::nextafter(0.75f, 0.0f), false}, {1.0f, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(net->IsInTriangle(1, {1, c.y, 3}), c.in) << c.y;
        EXPECT_EQ(net->FindTriangleID({1, c.y, 3}), c.in ? 1 : 255) << c.y;
        // The flat test ignores height, so it accepts even the points that the band refuses.
        EXPECT_TRUE(net->IsInTriangleXZ(1, {1, c.y, 3}));
    }
}

TEST_F(zWallNetTest, TheClosestWallLiesJustInsideWithItsInwardNormal) {
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4, 1, 2.0f) + Net("wallnet 0x400\nvertex 0 0 0\n")));
    const zWallNet* net = Find<zWallNet>(kNetA);
    xVec3 point, normal;
    int edge = -1, triangle = -1;
    // From (1, 2.5) the walls x = 0, z = 4, z = 0 and x = 4 are 1, 1.5, 2.5 and 3 away, so x = 0
    // wins and its inward normal is +x. The point is moved 0.0001 along that normal, which keeps
    // it on the net's side of the wall.
    ASSERT_TRUE(net->FindClosestBoundEdgeIDXZ({1, 2, 2.5f}, &point, &normal, &edge, &triangle));
    EXPECT_NEAR(point.x, 0.0001f, 1e-6f);
    // The surface and the query both lie at y 2, yet the result has y 0. A caller that needs a
    // height must take it from elsewhere.
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_FLOAT_EQ(point.z, 2.5f);
    EXPECT_FLOAT_EQ(normal.x, 1.0f);
    EXPECT_FLOAT_EQ(normal.z, 0.0f);
    // The wall x = 0 is a side of triangle 1, whose corners are (0, 0), (4, 4) and (0, 4).
    EXPECT_EQ(triangle, 1);
    EXPECT_LT(edge, net->NumBoundEdges());
    // Beyond a corner the corner itself is closest.
    ASSERT_TRUE(net->FindClosestBoundEdgeIDXZ({5, 0, 6}, &point, nullptr, nullptr, nullptr));
    EXPECT_NEAR(point.x, 4.0f, 1e-3f);
    EXPECT_NEAR(point.z, 4.0f, 1e-3f);
    // A net without triangles has no walls and writes nothing.
    point = {9, 9, 9};
    EXPECT_FALSE(Find<zWallNet>(0x400)->FindClosestBoundEdgeIDXZ({0, 0, 0}, &point, nullptr, nullptr, nullptr));
    EXPECT_EQ(point.x, 9.0f);
}

TEST_F(zWallNetTest, BoundsAreOutlineAndHoles) {
    // An outline from (0, 0) to (6, 6) with a hole from (2, 2) to (4, 4) that no triangle covers.
    ASSERT_TRUE(LoadNets(Net(R"(wallnet 0x100
vertex 0 0 0
vertex 6 0 0
vertex 6 0 6
vertex 0 0 6
vertex 2 0 2
vertex 4 0 2
vertex 4 0 4
vertex 2 0 4
bound 0 4
bound 4 4
triangle 0 1 5
triangle 0 5 4
triangle 1 2 6
triangle 1 6 5
triangle 2 3 7
triangle 2 7 6
triangle 3 0 4
triangle 3 4 7
)")));
    const zWallNet* net = Find<zWallNet>(kNetA);
    // The outline and the hole have 4 walls each. The sides between neighbouring triangles are not
    // counted.
    EXPECT_EQ(net->NumBoundEdges(), 8);
    EXPECT_TRUE(net->IsInsideBound(0, {1, 0, 1}));
    // Bound 1 is the hole, so a point on the ring around it is inside bound 0 alone.
    EXPECT_FALSE(net->IsInsideBound(1, {1, 0, 1}));
    // Inside the hole no triangle lies: the point is outside the outline's net and the hole's too.
    EXPECT_FALSE(net->IsInsideBound(0, {3, 0, 3}));
    EXPECT_FALSE(net->IsInsideBound(1, {3, 0, 3}));
    EXPECT_FALSE(net->IsInsideBound(0, {7, 0, 3}));
    // Too high above the surface is not on the net.
    EXPECT_FALSE(net->IsInsideBound(0, {1, 0.6f, 1}));
}

TEST_F(zWallNetTest, OnOffAndResetSwitchTheNet) {
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4, 1)));
    auto* net = Find<zWallNet>(kNetA);
    EXPECT_EQ(zWallNet::kEventOn, xStrHash("On"));
    EXPECT_EQ(zWallNet::kEventOff, xStrHash("Off"));
    // 0x0014D3DF switches the net off and 0x000028BB switches it on. Raw numbers are sent so that
    // the handler is checked against the values themselves, not just against its own constants.
    zEntEvent(net, 0x0014D3DF, nullptr);
    EXPECT_FALSE(net->IsOn());
    zEntEvent(net, 0x000028BB, nullptr);
    EXPECT_TRUE(net->IsOn());
    // The net is switched off and both of its other fields are changed first, so that the next
    // event has something to restore. It brings all three back to what the record loaded with,
    // 0x8D included.
    zEntEvent(net, 0x0014D3DF, nullptr);
    net->baseFlags = 0x8F;
    net->isNPCOnly = true;
    zEntEvent(net, 0xA8B93047, nullptr);
    EXPECT_TRUE(net->IsOn());
    EXPECT_FALSE(net->isNPCOnly);
    EXPECT_EQ(net->baseFlags, 0x8D);
}

TEST_F(zWallNetTest, TheHausdorffDistanceComparesVerticesOneWay) {
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4) + Square(kNetB, 3, 0, 4) + Net("wallnet 0x300\nvertex 0 0 0\n")));
    const zWallNet* a = Find<zWallNet>(kNetA);
    // Each vertex of a is paired with the nearest vertex of the other net, and the largest of
    // those distances is the result. The corner (0, 0) is 3 from (3, 0), while (4, 0) is just 1
    // from it.
    EXPECT_FLOAT_EQ(a->CalcHausdorffDistance(Find<zWallNet>(kNetB)), 3.0f);
    // One vertex at a's first corner: a's farthest corner is (4, 4) away.
    EXPECT_FLOAT_EQ(a->CalcHausdorffDistance(Find<zWallNet>(kNetC)), std::sqrt(32.0f));
    // The measure is not symmetric: the single vertex of C coincides with a corner of a, so this
    // direction gives 0.
    EXPECT_FLOAT_EQ(Find<zWallNet>(kNetC)->CalcHausdorffDistance(a), 0.0f);
}

// The NPC whose steering names net B.
const zWallNet* gNPCNet = nullptr;
// The lookup below recognises this object by its address; its contents play no part.
xBase gNPC;

TEST_F(zWallNetTest, EachUserFindsOnlyTheNetsItMayUse) {
    // A on, B on and NPC only over the same ground; C off elsewhere.
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4, 1) + Square(kNetB, 0, 0, 4, 3) + Square(kNetC, 10, 0, 4, 0)));
    gNPCNet = Find<zWallNet>(kNetB);
    // The lambda captures nothing, so the NPC and its net have to be reachable as globals. gNPCNet
    // is filled after loading because the net does not exist before that.
    zWallNet::npcWallNetOf = [](const xBase* npc) { return npc == &gNPC ? gNPCNet : nullptr; };
    int triangle = -1;
    EXPECT_EQ(zIWallNet::FindWallNet({1, 0, 3}, eWallNetUserType_Player, nullptr, &triangle, true), Find<zWallNet>(kNetA));
    EXPECT_EQ(triangle, 1);
    // A covers the same point and is on, but an NPC is given the net that the lookup returns for
    // it.
    EXPECT_EQ(zIWallNet::FindWallNet({1, 0, 3}, eWallNetUserType_NPC, &gNPC, &triangle, true), Find<zWallNet>(kNetB));
    // An NPC without a net of its own uses none.
    EXPECT_EQ(zIWallNet::FindWallNet({1, 0, 3}, eWallNetUserType_NPC, Find<zWallNet>(kNetA), &triangle, true), nullptr);
    // An NPC-only net is never a player's, even alone under the point.
    Find<zWallNet>(kNetA)->isOn = false;
    EXPECT_EQ(zIWallNet::FindWallNet({1, 0, 3}, eWallNetUserType_Player, nullptr, &triangle, true), nullptr);
    EXPECT_EQ(triangle, 0) << "no net was tested";
    // A has to be on again for the 255 expected below: it is tested at (11, 3) and misses. With A
    // off, no net would be tested and the index would read 0, as it did above.
    Find<zWallNet>(kNetA)->isOn = true;
    // An off net is found only when off nets are not skipped.
    EXPECT_EQ(zIWallNet::FindWallNet({11, 0, 3}, eWallNetUserType_Player, nullptr, &triangle, false), Find<zWallNet>(kNetC));
    EXPECT_EQ(zIWallNet::FindWallNet({11, 0, 3}, eWallNetUserType_Player, nullptr, &triangle, true), nullptr);
    EXPECT_EQ(triangle, 255);
    // The triangle output may be null when the caller has no use for the index.
    EXPECT_EQ(zIWallNet::FindWallNet({11, 0, 3}, eWallNetUserType_Player, nullptr, nullptr, true), nullptr);
}

TEST_F(zWallNetTest, ABossArenaIsItsOwnNetsOutlineAndHoles) {
    // Bound 1 is the triangle (2, 2), (4, 2), (4, 4). Unlike the hole of the earlier test, it lies
    // on ground that the net's triangles cover, so a point can be inside both.
    ASSERT_TRUE(LoadNets(Net("wallnet 0x100\nvertex 0 0 0\nvertex 6 0 0\nvertex 6 0 6\nvertex 0 0 6\nvertex 2 0 2\nvertex 4 0 2\nvertex 4 0 4\n"
                             "bound 0 4\nbound 4 3\ntriangle 0 1 2\ntriangle 0 2 3\n")));
    zNPCBase boss, other;
    gNPCNet = Find<zWallNet>(kNetA);
    // A lambda without captures cannot reach the local boss, but it can read a static. The pointer
    // is assigned on its own line so that it is renewed on every run.
    static zNPCBase* sBoss;
    sBoss = &boss;
    // This check must come before the lookup is installed, because from then on this boss has net
    // A.
    EXPECT_EQ(zWallNetBossBoundCount(&boss), 0) << "an NPC without a net has no arena";
    zWallNet::npcWallNetOf = [](const xBase* npc) { return npc == sBoss ? gNPCNet : nullptr; };
    EXPECT_EQ(zWallNetBossBoundCount(&boss), 2);
    EXPECT_EQ(zWallNetBossBoundCount(&other), 0);
    EXPECT_TRUE(zWallNetInsideBossBound(&boss, 0, {1, 0, 5}));
    EXPECT_TRUE(zWallNetInsideBossBound(&boss, 1, {3.5f, 0, 2.5f}));
    EXPECT_FALSE(zWallNetInsideBossBound(&boss, 1, {1, 0, 5}));
    // The arena has bounds 0 and 1, so index 2 is out of range and answers false.
    EXPECT_FALSE(zWallNetInsideBossBound(&boss, 2, {1, 0, 5}));
    EXPECT_FALSE(zWallNetInsideBossBound(&other, 0, {1, 0, 5}));
}

TEST_F(zWallNetTest, AGroupFindsItsNetsByIdAtSetUp) {
    ASSERT_TRUE(LoadNets(Square(kNetA, 0, 0, 4) + Square(kNetB, 10, 0, 4) +
                         "blob 0x900 WallNetGroup\n  u64 0x900\n  type WallNetGroup\n  u16 0 1\n  u32 3\n  ptr ids\n  label ids\n  u64 0x100 0xDEAD 0x200\n"));
    auto* group = Find<zWallNetGroup>(0x900);
    ASSERT_NE(group, nullptr);
    // The group's list comes from scene memory.
    zWallNetGroup_Setup(group);
    // No net has the id 0xDEAD. Its slot stays in the list as null, so the nets after it keep the
    // index that the record gave them.
    ASSERT_EQ(group->count, 3);
    EXPECT_EQ(group->GetWallNet(0), Find<zWallNet>(kNetA));
    EXPECT_EQ(group->GetWallNet(1), nullptr);
    EXPECT_EQ(group->GetWallNet(2), Find<zWallNet>(kNetB));
    EXPECT_EQ(group->GetWallNet(-1), nullptr);
    EXPECT_EQ(group->GetWallNet(3), nullptr);
    // Searching for null finds the first empty slot, so a result of 0 or more does not prove that
    // a net is there.
    EXPECT_EQ(group->GetIndexOfWallNet(nullptr), 1);
    EXPECT_EQ(group->GetIndexOfWallNet(Find<zWallNet>(kNetB)), 2);
    // Net B comes after the empty slot, so the search by position has to step over a null entry to
    // reach it.
    EXPECT_EQ(group->FindWallNetWithPos({11, 0, 1}), Find<zWallNet>(kNetB));
    EXPECT_EQ(group->FindWallNetWithPos({1, 0, 1}), Find<zWallNet>(kNetA));
    EXPECT_EQ(group->FindWallNetWithPos({7, 0, 1}), nullptr);
}

// The square's record text with one line replaced.
std::string Broken(const std::string& text, const std::string& line, const std::string& by) {
    std::string out = text;
    const size_t at = out.find(line);
    // A line that is not found is reported here; otherwise the record would go on unbroken and the
    // case would fail for a misleading reason. ASSERT cannot be used because it returns without a
    // value.
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) out.replace(at, line.size(), by);
    return out;
}

TEST_F(zWallNetTest, AMalformedRecordIsRefusedNamingItsId) {
    // The header's counts: assetSize, bounds, vertices, edges, bound edges, triangles.
    const std::string counts = "  s32 196 1 4 5 4 2\n";
    const struct {
        const char* what;
        // The tail is appended after the record. The case of 256 triangles pads the blob with 3200
        // bytes to make room for its claimed size of 3300, leaving the triangle count as the thing
        // to refuse.
        std::string line, by, tail;
    } cases[] = {
        {"tables past assetSize", counts, "  s32 195 1 4 5 4 2\n", ""},
        {"assetSize past the blob", counts, "  s32 400 1 4 5 4 2\n", ""},
        {"more bound edges than edges", counts, "  s32 196 1 4 5 6 2\n", ""},
        {"a bound past the vertices", "  u8 0 4 0 2\n", "  u8 1 4 0 2\n", ""},
        {"an edge's vertex", "  u8 0 1\n", "  u8 0 4\n", ""},
        {"a triangle's edge", "  u16 0 1 4 ", "  u16 0 1 5 ", ""},
        {"a neighbour", "  u8 255 255 1 0\n", "  u8 255 255 2 0\n", ""},
        {"256 triangles", counts, "  s32 3300 1 4 5 4 256\n", "  pad 3200\n"},
        {"another type's record", "  type WallNet\n", "  type WallNetGroup\n", ""},
    };
    std::string blobs;
    uint64_t id = 0x500;
    // The cases take the ids 0x500 to 0x508 in order. The checking loop counts from 0x500 again,
    // so both loops must walk the table the same way.
    for (const auto& c : cases) blobs += Broken(Square(id++, 0, 0, 4), c.line, c.by) + c.tail;
    // A refused record does not fail the load as a whole.
    ASSERT_TRUE(LoadNets(blobs));
    id = 0x500;
    for (const auto& c : cases) {
        char message[64];
        std::snprintf(message, sizeof message, "entity 0x%016llX WallNet refused", static_cast<unsigned long long>(id));
        // The id moves on here, after the message for the current case has been formatted with it.
        EXPECT_EQ(Find<zWallNet>(id++), nullptr) << c.what;
        EXPECT_NE(Captured().find(message), std::string::npos) << c.what << "\n" << Captured();
    }
}

} // namespace
