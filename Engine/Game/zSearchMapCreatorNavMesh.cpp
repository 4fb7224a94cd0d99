#include "Engine/Game/zSearchMapCreatorNavMesh.h"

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

} // namespace

uint32_t zSearchMapCreatorNavMesh::GetSourceAssetType() const { return kWallNetTypeIndex; }

int zSearchMapCreatorNavMesh::GetItemCount() const { return zSearchMapBuild_CountOfType(kWallNetTypeIndex); }

void zSearchMapCreatorNavMesh::Create(int index, uint64_t& sourceID) {
    auto* net = static_cast<zWallNet*>(zSearchMapBuild_NthOfType(kWallNetTypeIndex, index));
    sourceID = net ? net->id : 0;
    item = net ? Build(net) : nullptr;
}

zSearchMap* zSearchMapCreatorNavMesh::Build(zWallNet* net) {
    const int triangles = net->NumTriangles();
    zSearchMap* map = zSearchMapBuild_NewMap(net, triangles);
    if (!map) return nullptr;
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
        if (globals.sceneCur)
            zSceneForEachOfType(globals.sceneCur, kNavLinkTypeIndex, [&](xBase* b) {
                auto* link = static_cast<zNavLink*>(b);
                if (!link->start || !link->end) return;
                const int from = net->FindTriangleID(link->start->pos), to = net->FindTriangleID(link->end->pos);
                if (from == kWallNetNoTriangle || to == kWallNetNoTriangle || from == to || (from != i && to != i)) return;
                if (from != i && !link->HasFlag(Zozu::NavLink::kTwoWay)) return;
                const int target = from == i ? to : from;
                if (!records[target].link) ++count;
                records[target] = {true, link};
            });
        if (count <= 0) continue;
        zSearchMapLink* links = zSearchMapBuild_NewLinks(count);
        if (!links) return nullptr;
        int filled = 0;
        for (int t = 0; t < triangles && filled < count; ++t)
            if (records[t].link) links[filled++] = {&map->nodes[t], records[t].linkData};
        map->nodes[i].links = links;
        map->nodes[i].linkCount = filled;
    }
    return map;
}
