// Wall nets as a level hands them over: each blob made into a wall net (or a wall-net group over the
// others) through its type's fix and create callbacks, filed in a scene, and asked every query a
// character's movement asks: triangles and bounds under points, the closest wall, walks and line of
// sight between points, moves inside, destinations, sweeps and random points; then each net's and
// group's search map is built and searched from its first node to its last.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCSearchMapLinkCostCalculator.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchMapCreatorNavMesh.h"
#include "Engine/Game/zSearchMapCreatorNavMeshGroup.h"
#include "Engine/Game/zSearchStrategyAStar.h"
#include "Engine/Game/zWallNetDestinationXZ.h"
#include "Engine/Game/zWallNetGroup.h"
#include "Engine/Game/zWallNetPosition.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "FuzzBlobs.h"

#include <cstddef>
#include <cstdint>

namespace {

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

constexpr uint32_t kWallNetType = Util::RTTID_IndexOfName("WallNet");
constexpr uint32_t kTypes[] = {kWallNetType, Util::RTTID_IndexOfName("WallNetGroup")};
constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'

FuzzBlobs::Owner gOwner;

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    zSceneOpen(kFuzzScene);
    return globals.sceneCur != nullptr;
}

// Points around and inside the net: its vertices, the triangles' centres and a few beyond them.
void Probe(zWallNet* net) {
    const int vertices = net->NumVertices(), triangles = net->NumTriangles();
    xVec3 points[8] = {{0, 0, 0}, {1, 0, 1}, {-5, 0, 3}, {100, 0, -100}};
    int count = 4;
    for (int i = 0; i < vertices && count < 6; ++i) points[count++] = net->Vertex(i);
    for (int t = 0; t < triangles && count < 8; ++t) net->FindTriangleCenter(net->Triangle(t), points[count++]);
    for (int i = 0; i < count; ++i) {
        const xVec3& p = points[i];
        net->FindTriangleID(p);
        for (int b = 0; b < net->NumBounds(); ++b) net->IsInsideBound(b, p);
        xVec3 wall, normal;
        int edge, triangle;
        net->FindClosestBoundEdgeIDXZ(p, &wall, &normal, &edge, &triangle);
        zWallNetPositionXZ pos;
        pos.SetupPosition(p, net);
        const xVec3& next = points[(i + 1) % count];
        pos.IsInLineOfSight(next);
        zWallNetCollis collis;
        collis.calculateNormal = collis.calculateExactPoint = true;
        const xVec3 dir = xVec3Difference(next, p);
        zIWallNet::IntersectsSweptCircle(net, &pos, &dir, 0.5f, 1.0f, collis);
        xVec3 out;
        zIWallNet::FindRandomPositionOnWallNetXZ(&pos, 2.0f, out);
        pos.UpdatePosition(next);
        pos.MakeValidByMovingInside(0.75f);
        zWallNetDestinationXZ dest;
        dest.SetupPosition(p, net, 1.0f);
        dest.UpdatePosition(next, 1.0f);
        zWallNetPosition any;
        any.SetupPosition(p, eWallNetUserType_Player, nullptr);
        any.UpdatePosition(next, eWallNetUserType_Player, nullptr);
    }
    xVec3 out;
    zIWallNet::FindRandomPositionOnWallNetXZ(net, out);
    net->CalcHausdorffDistance(net);
}

// A whole search over the map, first node to last, as an NPC searches.
void Search(zSearchMap* map) {
    if (!map || map->nodeCount <= 0) return;
    static zSearchStrategyAStar::SearchNode table[zSearchStrategyAStar::kTableSize];
    static zSearchStrategyAStar::SearchNode* heap[zSearchStrategyAStar::kTableSize];
    zSearchStrategyAStar astar;
    astar.searchNodes = table;
    astar.maxNodes = zSearchStrategyAStar::kTableSize;
    astar.open.heapArray = heap;
    astar.open.maxHeapSize = zSearchStrategyAStar::kTableSize;
    zNPCSearchMapLinkCostCalculator cost;
    astar.SetCostCalculator(&cost);
    astar.Prepare(map, &map->nodes[0], &map->nodes[map->nodeCount - 1]);
    for (int steps = 0; !astar.IsDone() && steps < 100000; ++steps) astar.Step();
    zSearchPath path;
    astar.GetPath(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 1 << 16) return 0;
    // Each blob's first byte picks wall net or group; blob k has id k + 1.
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    FuzzBlobs::InsertTyped(gOwner, pieces, count, kTypes, handles);
    const int level = xMemPushBase();
    xBase* objects[kMaxBlobs] = {};
    for (int k = 0; k < count; ++k) {
        if (handles[k]) handles[k]->Activate(Util::Referrer{});
        objects[k] = zSceneFindObject(static_cast<uint64_t>(k + 1));
        if (objects[k]) zSceneAddObject(globals.sceneCur, objects[k]);
    }
    for (xBase* object : objects) {
        if (!object) continue;
        if (object->baseType == kWallNetType) {
            Probe(static_cast<zWallNet*>(object));
            Search(zSearchMapCreatorNavMesh::Build(static_cast<zWallNet*>(object)));
            continue;
        }
        auto* group = static_cast<zWallNetGroup*>(object);
        group->Setup();
        group->FindWallNetWithPos({1, 0, 1});
        group->GetIndexOfWallNet(nullptr);
        Search(zSearchMapCreatorNavMeshGroup::Build(group));
    }
    for (xBase* object : objects)
        if (object) zSceneRemoveObject(globals.sceneCur, object);
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
