/*
 * Builds the search graph of one wall net, with a node per triangle. Create picks the net by index
 * and Build first locates the end triangles of the scene's nav links, then gathers each triangle's
 * neighbours and nav links into a scratch table and packs that into the node's link array. A
 * failed allocation gives up the whole map, so no partly linked graph is handed out.
 */
#include "Engine/Game/zSearchMapCreatorNavMesh.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchMapBuild.h"
#include "Engine/Game/zWallNet.h"

namespace {

/// What triangle i links to: marked neighbours, each with the nav link it stands for, if any.
struct LinkRecord {
    bool link;
    xBase* linkData;
};

/// A nav link and the triangles of the net under its start and end markers (255 for none).
struct LinkEnds {
    zNavLink* link;
    int from, to;
};

} // namespace

uint32_t zSearchMapCreatorNavMesh::GetSourceAssetType() const { return kWallNetTypeIndex; }

int zSearchMapCreatorNavMesh::GetItemCount() const { return zSearchMapBuild_CountOfType(kWallNetTypeIndex); }

void zSearchMapCreatorNavMesh::Create(int index, uint64_t& sourceID) {
    auto* net = static_cast<zWallNet*>(zSearchMapBuild_NthOfType(kWallNetTypeIndex, index));
    // Id 0 together with a null item reports that no net has this index.
    sourceID = net ? net->id : 0;
    item = net ? Build(net) : nullptr;
}

zSearchMap* zSearchMapCreatorNavMesh::Build(zWallNet* net) {
    const int triangles = net->NumTriangles();
    zSearchMap* map = zSearchMapBuild_NewMap(net, triangles);
    if (!map) return nullptr;
    // Each nav link's end triangles, found once for the net rather than once per triangle.
    const int navLinks = zSearchMapBuild_CountOfType(kNavLinkTypeIndex);
    auto* ends = navLinks > 0 ? static_cast<LinkEnds*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(navLinks) * sizeof(LinkEnds), 0,
                                                                   eMemMgrTag_AI_Search))
                              : nullptr;
    if (navLinks > 0 && !ends) return nullptr;
    int ended = 0;
    if (globals.sceneCur)
        zSceneForEachOfType(globals.sceneCur, kNavLinkTypeIndex, [&](xBase* b) {
            // The array was sized by the earlier count, so the walk must not write past it.
            if (ended >= navLinks) return;
            auto* link = static_cast<zNavLink*>(b);
            // A link lacking a marker gets no triangle at either end, and the loop below skips it.
            const bool placed = link->start && link->end;
            ends[ended++] = {link, placed ? net->FindTriangleID(link->start->pos) : kWallNetNoTriangle,
                             placed ? net->FindTriangleID(link->end->pos) : kWallNetNoTriangle};
        });
    // Indexed by target triangle, so adjacency and a nav link to the same target share one record.
    LinkRecord records[256];
    for (int i = 0; i < triangles; ++i) {
        for (LinkRecord& r : records) r = {false, nullptr};
        int count = 0;
        for (int slot = 0; slot < 3; ++slot) {
            const int n = net->Neighbour(i, slot);
            if (n == kWallNetNoTriangle) continue;
            records[n] = {true, nullptr};
            ++count;
        }
        for (int l = 0; l < ended; ++l) {
            const LinkEnds& e = ends[l];
            if (e.from == kWallNetNoTriangle || e.to == kWallNetNoTriangle || e.from == e.to || (e.from != i && e.to != i)) continue;
            // A link from triangle 4 to 9 always serves node 4; node 9 gets it back to 4 only when
            // it is two-way.
            if (e.from != i && !e.link->HasFlag(Zozu::NavLink::kTwoWay)) continue;
            const int target = e.from == i ? e.to : e.from;
            // A nav link replaces plain adjacency without adding to the count: with neighbours 2,
            // 5 and 7, a link to 5 keeps it at 3 and a link to 8 makes it 4.
            if (!records[target].link) ++count;
            records[target] = {true, e.link};
        }
        if (count <= 0) continue;
        zSearchMapLink* links = zSearchMapBuild_NewLinks(count);
        if (!links) return nullptr;
        int filled = 0;
        // Going up through the triangles yields the links in target order.
        for (int t = 0; t < triangles && filled < count; ++t)
            if (records[t].link) links[filled++] = {&map->nodes[t], records[t].linkData};
        map->nodes[i].links = links;
        // The filled number is stored, not the count, which would be too high if two sides named
        // the same neighbour.
        map->nodes[i].linkCount = filled;
    }
    return map;
}
