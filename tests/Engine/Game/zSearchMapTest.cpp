/*
 * Builds search maps from small nav meshes written as record text and checks their nodes and
 * links, the locking of nav links and the costs of crossing them. Load reads the records and sets
 * up groups, markers and links; a map is then built directly through NetMap or by the manager's
 * scene set-up. In a net's map the nodes are triangles, in a group's map they are nets. The cost
 * calculators price one link at a time and answer -1 for a link they refuse. One test runs the
 * whole chain, from the records through the manager to a finished A* path.
 */
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCSearchMapLinkCostCalculator.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zPlayerAISearchMapLinkCostCalculator.h"
#include "Engine/Game/zSearchManager.h"
#include "Engine/Game/zSearchMapCreatorNavMesh.h"
#include "Engine/Game/zSearchMapCreatorNavMeshGroup.h"
#include "Engine/Game/zSearchStrategyAStar.h"
#include "Engine/Game/zWallNetGroup.h"
#include "WallNetTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zsearchmaptest {

// The group records below spell these same ids out in their text, so a changed value must be
// changed there too.
constexpr uint64_t kNetA = 0x100, kNetB = 0x200, kNetC = 0x300, kGroup = 0x900;

/// A nav marker's record text.
std::string Marker(uint64_t id, float x, float y, float z) {
    char text[256];
    std::snprintf(text, sizeof text, "blob %llu NavMarker\n  u64 %llu\n  type NavMarker\n  u16 0 1\n  f32 %g %g %g\n  f32 1\n  u8 0\n  pad 7\n",
                  static_cast<unsigned long long>(id), static_cast<unsigned long long>(id), x, y, z);
    return text;
}

/// A nav link's record text.
std::string Link(uint64_t id, uint64_t start, uint64_t end, uint32_t flags) {
    char text[256];
    std::snprintf(text, sizeof text, "blob %llu NavLink\n  u64 %llu\n  type NavLink\n  u16 0 1\n  u64 %llu %llu\n  u32 %u\n  u32 0 0\n  pad 4\n",
                  static_cast<unsigned long long>(id), static_cast<unsigned long long>(id), static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(end), flags);
    return text;
}

class zSearchMapTest : public WallNetTest {
protected:
    /// Loads the blobs and sets up markers, links and groups as the scene's set-up does.
    bool Load(const std::string& blobs) {
        if (!LoadNets(blobs)) return false;
        zSceneForEachOfType(globals.sceneCur, kWallNetGroupTypeIndex, zWallNetGroup_Setup);
        zSceneForEachOfType(globals.sceneCur, kNavMarkerTypeIndex, zNavMarker_Setup);
        zSceneForEachOfType(globals.sceneCur, kNavLinkTypeIndex, zNavLink_Setup);
        return true;
    }
    zSearchMap* NetMap(uint64_t id) { return zSearchMapCreatorNavMesh::Build(Find<zWallNet>(id)); }
    /// The link data of node `from`'s link to node `to`; -1 cast when there is none.
    static const xBase* LinkTo(const zSearchMap* map, int from, int to) {
        const zSearchMapNode& n = map->nodes[from];
        for (int i = 0; i < n.linkCount; ++i)
            if (n.links[i].target == &map->nodes[to]) return n.links[i].linkData;
        return reinterpret_cast<const xBase*>(-1);
    }
    static const xBase* kNone() { return reinterpret_cast<const xBase*>(-1); }
};

// In the square from (0, 0) to (4, 4), triangle 0 lies below the diagonal (x > z), triangle 1 above.
const std::string kMarkers = Marker(0x501, 3, 0, 1) + Marker(0x502, 1, 0, 3) + Marker(0x503, 3.5f, 0, 0.5f) + Marker(0x504, 20, 0, 20);

TEST_F(zSearchMapTest, ANetsMapLinksTrianglesAcrossEdgesAndByNavLinks) {
    struct Case {
        const char* name;
        std::string links;
        uint64_t from01, from10; // link data id on 0 -> 1 and 1 -> 0 (0 plain, 1 none)
    };
    // In the fourth case markers 0x501 and 0x503 both lie in triangle 0, so the two links join the
    // same pair of triangles although their markers differ. In the last case 0x504 at (20, 20) is
    // outside the square.
    const Case cases[] = {
        {"plain adjacency both ways", "", 0, 0},
        {"a one-way link replaces the adjacency from its start only", Link(0x611, 0x501, 0x502, 1), 0x611, 0},
        {"a two-way link stands both ways", Link(0x621, 0x501, 0x502, 3), 0x621, 0x621},
        {"the later link of a pair wins", Link(0x631, 0x501, 0x502, 1) + Link(0x632, 0x503, 0x502, 1), 0x632, 0},
        {"a link within one triangle or off the net adds nothing", Link(0x641, 0x501, 0x503, 3) + Link(0x642, 0x501, 0x504, 3), 0, 0},
    };
    // Each case's links have ids of their own: an earlier case's pack stays loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + c.links));
        const zSearchMap* map = NetMap(kNetA);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->id, kNetA);
        EXPECT_EQ(map->source, Find(kNetA));
        ASSERT_EQ(map->nodeCount, 2);
        EXPECT_EQ(map->nodes[1].id, 1);
        // The two triangles share just the diagonal, so one link each is right in all cases: a nav
        // link takes the place of the adjacency and is not added beside it.
        EXPECT_EQ(map->nodes[0].linkCount, 1);
        EXPECT_EQ(map->nodes[1].linkCount, 1);
        // A zero in the table stands for plain adjacency, whose link data is null.
        EXPECT_EQ(LinkTo(map, 0, 1), c.from01 ? Find(c.from01) : nullptr);
        EXPECT_EQ(LinkTo(map, 1, 0), c.from10 ? Find(c.from10) : nullptr);
        // Leaves the scene so that the next case loads the same net and marker ids into a fresh
        // one.
        zSceneExit(0);
    }
}

TEST_F(zSearchMapTest, AGroupsMapLinksItsNetsByNavLinksOnly) {
    const std::string group = "blob 0x900 WallNetGroup\n  u64 0x900\n  type WallNetGroup\n  u16 0 1\n  u32 3\n  ptr ids\n  label ids\n  u64 0x100 0x200 0x300\n";
    // The nets cover x from 0 to 4, 4 to 8 and 8 to 12. The markers at x = 3 and 5 join A to B,
    // those at 7 and 9 join B to C.
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + Square(kNetB, 4, 0, 4) + Square(kNetC, 8, 0, 4) + group + Marker(0x501, 3, 0, 1) +
                     Marker(0x502, 5, 0, 1) + Marker(0x503, 7, 0, 1) + Marker(0x504, 9, 0, 1) + Link(0x601, 0x501, 0x502, 1) +
                     Link(0x602, 0x503, 0x504, 3)));
    const zSearchMap* map = zSearchMapCreatorNavMeshGroup::Build(Find<zWallNetGroup>(kGroup));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->id, kGroup);
    ASSERT_EQ(map->nodeCount, 3);
    // A and B touch along x = 4, yet the nav link is the one link: a shared border joins no nets
    // in a group's map.
    EXPECT_EQ(map->nodes[0].linkCount, 1);
    EXPECT_EQ(LinkTo(map, 0, 1), Find(0x601));
    EXPECT_EQ(LinkTo(map, 1, 0), kNone()) << "one way";
    EXPECT_EQ(map->nodes[1].linkCount, 1);
    EXPECT_EQ(LinkTo(map, 1, 2), Find(0x602));
    EXPECT_EQ(LinkTo(map, 2, 1), Find(0x602)) << "two way";
    EXPECT_NE(map->nodes[2].links, nullptr);
}

TEST_F(zSearchMapTest, TheManagerBuildsNetMapsThenGroupMapsAtSceneSetUp) {
    const std::string group = "blob 0x900 WallNetGroup\n  u64 0x900\n  type WallNetGroup\n  u16 0 1\n  u32 1\n  ptr ids\n  label ids\n  u64 0x100\n";
    // The group's record stands between the two nets, so the order of the depot below cannot come
    // from the order of loading.
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + group + Square(kNetB, 10, 0, 4)));
    gSearchManager.SceneSetup();
    ASSERT_EQ(gSearchManager.mapDepot.itemCount, 3);
    EXPECT_EQ(gSearchManager.mapDepot.items[0].sourceID, kNetA);
    EXPECT_EQ(gSearchManager.mapDepot.items[1].sourceID, kNetB);
    EXPECT_EQ(gSearchManager.mapDepot.items[2].sourceID, kGroup);
    ASSERT_NE(gSearchManager.FindMap(kNetB), nullptr);
    EXPECT_EQ(gSearchManager.FindMap(kNetB)->source, Find(kNetB));
    EXPECT_EQ(gSearchManager.FindMap(0x12345), nullptr);
    gSearchManager.SceneReset();
}

TEST_F(zSearchMapTest, ANavLinkIsSwitchedByEventsAndNeedsBothMarkersOnANetThatIsOn) {
    // Link 0x601 starts switched off. Link 0x602 is switched on, but its end marker at (20, 20) is
    // over no net.
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(0x601, 0x501, 0x502, 0) + Link(0x602, 0x501, 0x504, 1)));
    auto* link = Find<zNavLink>(0x601);
    EXPECT_FALSE(link->IsEnabled()) << "flag 1 clear";
    zEntEvent(link, zNavLink::kEventOn, nullptr);
    EXPECT_TRUE(link->IsEnabled());
    // The link itself is not touched here; the answer changes through the net its markers stand
    // on.
    zEntEvent(Find(kNetA), zWallNet::kEventOff, nullptr);
    EXPECT_FALSE(link->IsEnabled()) << "its net is off";
    zEntEvent(Find(kNetA), zWallNet::kEventOn, nullptr);
    EXPECT_TRUE(link->TryLock(Find(0x999), false));
    // Reset takes the link back to the off state of its record and also drops the claim, leaving
    // the loose flag set.
    zEntEvent(link, zNavLink::kEventReset, nullptr);
    EXPECT_FALSE(link->IsEnabled());
    EXPECT_EQ(link->lockedBy, nullptr);
    EXPECT_TRUE(link->isLooseLock);
    EXPECT_EQ(Find<zNavMarker>(0x504)->wallNet, nullptr);
    EXPECT_FALSE(Find<zNavLink>(0x602)->IsEnabled()) << "a marker over no net";
}

TEST_F(zSearchMapTest, ALinkIsHeldByOneUserUntilReleased) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(0x601, 0x501, 0x502, 1)));
    auto* link = Find<zNavLink>(0x601);
    xBase* a = Find(0x501);
    xBase* b = Find(0x502);
    // The second argument is true for a loose claim and false for a firm one. The holder may ask
    // again at any time, and its latest call decides which kind it holds.
    EXPECT_TRUE(link->TryLock(a, false));
    EXPECT_TRUE(link->TryLock(a, true)) << "the holder again";
    // The claim is loose at this point, but neither object is a player, so there are no distances
    // to compare and it stays with the holder.
    EXPECT_FALSE(link->TryLock(b, false)) << "a loose claim passes only between players";
    EXPECT_TRUE(link->TryLock(a, false));
    EXPECT_FALSE(link->TryLock(b, true)) << "held firmly";
    // Unlocking by anyone but the holder changes nothing.
    link->Unlock(b);
    EXPECT_EQ(link->lockedBy, a);
    link->Unlock(a);
    EXPECT_EQ(link->lockedBy, nullptr);
    EXPECT_TRUE(link->isLooseLock);
}

/// A character placed at a point that can jump or not.
class PlacedPlayer : public TestCommonPlayer {
public:
    // Sets x and z alone, which is enough because the markers used with it lie at height 0.
    PlacedPlayer(float x, float z, bool jumps = true) : canJump(jumps) {
        position[0] = x;
        position[2] = z;
    }
    bool CanJump() override { return canJump; }
    bool canJump;
};

TEST_F(zSearchMapTest, ALooseClaimPassesToAStrictlyNearerPlayer) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(0x601, 0x501, 0x502, 1)));
    auto* link = Find<zNavLink>(0x601);
    // The markers stand at (3, 1) and (1, 3).
    auto holder = std::make_unique<PlacedPlayer>(3, 3);   // 4 from its nearer marker, squared
    auto nearer = std::make_unique<PlacedPlayer>(3, 2);   // 1
    auto equal = std::make_unique<PlacedPlayer>(1, 1);    // 4
    // What counts is the squared distance to the nearer of the two markers. The holder at (3, 3)
    // is 4 from both, and so is the player at (1, 1), so 4 against 4 does not pass the claim on;
    // the player at (3, 2) has 1 and gets it.
    ASSERT_TRUE(link->TryLock(holder.get(), true));
    EXPECT_FALSE(link->TryLock(equal.get(), true)) << "an equal distance leaves it with the holder";
    EXPECT_TRUE(link->TryLock(nearer.get(), false));
    EXPECT_EQ(link->lockedBy, nearer.get());
    EXPECT_FALSE(link->TryLock(holder.get(), true)) << "now held firmly";
}

TEST_F(zSearchMapTest, TheCompanionTakesAJumpLinkOnlyWhileItsCharacterCanJump) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(0x611, 0x501, 0x502, 1 | 4)));
    zSearchMap* map = NetMap(kNetA);
    auto player = std::make_unique<PlacedPlayer>(0, 0, true);
    zPlayerAISearchMapLinkCostCalculator companion;
    // The character is asked when a link is priced, not when the map is built: changing canJump
    // below changes the answer for the same map and link.
    companion.thePlayer = player.get();
    // Zeroed entry points are not valid, so the walk is measured from the calculator's own start
    // position.
    zPathFinderSearchMapLinkCostCalculator::EntryPoint from{}, to{};
    EXPECT_NE(companion.CalculateCost(map, &map->nodes[0], &map->nodes[0].links[0], &from, &to), -1.0f);
    player->canJump = false;
    EXPECT_EQ(companion.CalculateCost(map, &map->nodes[0], &map->nodes[0].links[0], &from, &to), -1.0f);
}

TEST_F(zSearchMapTest, AnNPCsSearchThroughTheManagerCrossesByTheNavLink) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(0x621, 0x501, 0x502, 1)));
    gSearchManager.SceneSetup();
    // The strategy below is created from the factory, so the factory is set up first.
    zBTFactory::SceneInit();
    zSearchStrategyAStar* astar = zSearchStrategyAStar::CreateFromFactory();
    ASSERT_NE(astar, nullptr);
    EXPECT_EQ(astar->maxNodes, 160);
    // The open heap has as many places as the node table, so it has room for all the nodes the
    // table can hold.
    EXPECT_EQ(astar->open.maxHeapSize, 160);
    zNPCSearchMapLinkCostCalculator npc;
    // The point has x greater than z, so it lies in triangle 0, the start node given to Prepare.
    npc.startPos = {3.5f, 0, 0.5f};
    astar->SetCostCalculator(&npc);
    zSearchMap* map = gSearchManager.FindMap(kNetA);
    ASSERT_NE(map, nullptr);
    astar->Prepare(map, &map->nodes[0], &map->nodes[1]);
    // A search may run without an observer; the result is then read from the strategy itself.
    ASSERT_TRUE(gSearchManager.RunSearch(astar, nullptr));
    // The first update expands triangle 0, the second takes the goal and the third lets the
    // manager release the entry.
    for (int i = 0; i < 3; ++i) gSearchManager.Timestep(1.0f / 60.0f);
    ASSERT_TRUE(astar->FoundPath());
    zSearchPath path;
    astar->GetPath(path);
    ASSERT_EQ(path.tail, 1);
    EXPECT_TRUE(path.completePath);
    // A step holds the link that leaves its node, so the crossing from triangle 0 to 1 is found in
    // step 0.
    EXPECT_EQ(path.path[0].link->linkData, Find(0x621));
    // The strategy gives up its node table while the manager's scene and the factory are still up;
    // these are closed afterwards in the reverse order of their set-up.
    astar->Cleanup();
    EXPECT_EQ(astar->searchNodes, nullptr);
    gSearchManager.SceneReset();
    zBTFactory::SceneExit();
}

float Dist(const xVec3& a, const xVec3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

TEST_F(zSearchMapTest, AnEdgeIsCrossedAtItsNearestPointKeptATenthFromItsEnds) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4)));
    zSearchMap* map = NetMap(kNetA);
    zNPCSearchMapLinkCostCalculator npc;
    struct Case {
        xVec3 from, crossing;
    };
    // The shared edge is the diagonal from (0, 0, 0) to (4, 0, 4).
    const Case cases[] = {{{4, 0, 0}, {2, 0, 2}}, {{4, 0, 4}, {3.6f, 0, 3.6f}}, {{-1, 0, -3}, {0.4f, 0, 0.4f}}};
    // The nearest point is held between 0.1 and 0.9 of the edge. From (4, 0, 0) the nearest is the
    // middle, (2, 0, 2). From (4, 0, 4) it is the end itself, pulled back to 3.6. From (-1, 0, -3)
    // it falls half an edge length before the start and is moved up to 0.4.
    for (const Case& c : cases) {
        npc.startPos = c.from;
        zPathFinderSearchMapLinkCostCalculator::EntryPoint from{}, to{};
        const float cost = npc.CalculateCost(map, &map->nodes[0], &map->nodes[0].links[0], &from, &to);
        EXPECT_NEAR(cost, Dist(c.from, c.crossing), 1e-4f);
        EXPECT_EQ(to.valid, 1.0f);
        EXPECT_NEAR(to.point.x, c.crossing.x, 1e-4f);
        EXPECT_NEAR(to.point.z, c.crossing.z, 1e-4f);
        // A written entry point is where the next crossing is measured from.
        zPathFinderSearchMapLinkCostCalculator::EntryPoint next{};
        // The start position is moved far away on purpose. Were it used in place of the valid
        // entry point, the cost would be well over 100 and not 0.
        npc.startPos = {100, 0, 100};
        EXPECT_NEAR(npc.CalculateCost(map, &map->nodes[0], &map->nodes[0].links[0], &to, &next), 0.0f, 1e-4f);
    }
}

TEST_F(zSearchMapTest, ANavLinkCostsTheWalkToItsNearMarkerPlusItsLength) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(0x601, 0x501, 0x502, 3)));
    zSearchMap* map = NetMap(kNetA);
    zNPCSearchMapLinkCostCalculator npc;
    npc.startPos = {4, 0, 0};
    const xVec3 a{3, 0, 1}, b{1, 0, 3};
    zPathFinderSearchMapLinkCostCalculator::EntryPoint from{}, to{};
    // From (4, 0, 0) to the marker at (3, 0, 1) is about 1.41, and from there to (1, 0, 3) about
    // 2.83, so the crossing costs about 4.24.
    EXPECT_NEAR(npc.CalculateCost(map, &map->nodes[0], &map->nodes[0].links[0], &from, &to), Dist(npc.startPos, a) + Dist(a, b), 1e-4f);
    // The path goes on from the far marker, so that is the entry point written.
    EXPECT_NEAR(to.point.x, b.x, 1e-5f);
    // Leaving from triangle 1 swaps the roles: the end marker is now the near one, and the
    // crossing comes out at the start marker.
    npc.startPos = {0, 0, 4};
    EXPECT_NEAR(npc.CalculateCost(map, &map->nodes[1], &map->nodes[1].links[0], &from, &to), Dist(npc.startPos, b) + Dist(a, b), 1e-4f) << "crossed end to start";
    EXPECT_NEAR(to.point.x, a.x, 1e-5f);
}

TEST_F(zSearchMapTest, NPCsNeverTakeJumpOrSwingLinksTheCompanionJumpsOnlyWhenItCan) {
    struct Case {
        uint32_t flags;
        bool npc, companion;
    };
    // The companion here has no character, so it cannot jump.
    const Case cases[] = {{1, true, true}, {3, true, true}, {0, false, false}, {1 | 4, false, false}, {1 | 8, false, true}, {3 | 8, false, true}};
    // Each case's link has an id of its own: an earlier case's pack stays loaded.
    uint64_t id = 0x700;
    // Flag 0 is a link switched off, refused by both. With 4 set both refuse, the companion
    // because it has no character. With 8 set the NPC refuses and the companion still goes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ++id;
        ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + kMarkers + Link(id, 0x501, 0x502, c.flags)));
        zSearchMap* map = NetMap(kNetA);
        zNPCSearchMapLinkCostCalculator npc;
        zPlayerAISearchMapLinkCostCalculator companion;
        zPathFinderSearchMapLinkCostCalculator::EntryPoint from{}, to{};
        zSearchMapLink* link = &map->nodes[0].links[0];
        // Makes sure the link being priced is the nav link. A plain edge would be passable for
        // both and hide a wrong refusal. The link stands in the map even when its flags are 0, so
        // it takes the adjacency's place while switched off.
        ASSERT_EQ(link->linkData, Find(id));
        EXPECT_EQ(npc.CalculateCost(map, &map->nodes[0], link, &from, &to) != -1.0f, c.npc);
        EXPECT_EQ(companion.CalculateCost(map, &map->nodes[0], link, &from, &to) != -1.0f, c.companion);
        zSceneExit(0);
    }
}

} // namespace zsearchmaptest
