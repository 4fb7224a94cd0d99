/*
 * Turns a wall-net group into a graph for path searches, in which node i stands for net i and an
 * edge is a nav link whose ends lie in two different nets. Create looks up the group and hands it
 * to Build. Build first notes the links in an n by n scratch matrix, then packs each matrix row
 * into the link array of its node.
 */
#include "Engine/Game/zSearchMapCreatorNavMeshGroup.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchMapBuild.h"
#include "Engine/Game/zWallNetGroup.h"

uint32_t zSearchMapCreatorNavMeshGroup::GetSourceAssetType() const { return kWallNetGroupTypeIndex; }

int zSearchMapCreatorNavMeshGroup::GetItemCount() const { return zSearchMapBuild_CountOfType(kWallNetGroupTypeIndex); }

void zSearchMapCreatorNavMeshGroup::Create(int index, uint64_t& sourceID) {
    auto* group = static_cast<zWallNetGroup*>(zSearchMapBuild_NthOfType(kWallNetGroupTypeIndex, index));
    sourceID = group ? group->id : 0;
    item = group ? Build(group) : nullptr;
}

zSearchMap* zSearchMapCreatorNavMeshGroup::Build(zWallNetGroup* group) {
    const int n = group->count > 0 ? group->count : 0;
    zSearchMap* map = zSearchMapBuild_NewMap(group, n);
    if (!map || n == 0) return map;
    // The scratch matrix of a group too large for scene memory's sizes makes no map.
    const uint64_t bytes = static_cast<uint64_t>(n) * static_cast<uint64_t>(n) * sizeof(zNavLink*);
    // The product is formed in 64 bits, so it cannot wrap before this test; with 8-byte pointers
    // 16383 nets pass and 16384 do not.
    if (bytes > 0x7FFFFFFFu) return nullptr;
    auto** matrix = static_cast<zNavLink**>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(bytes), 0, eMemMgrTag_AI_Search));
    if (!matrix) return nullptr;
    if (globals.sceneCur)
        zSceneForEachOfType(globals.sceneCur, kNavLinkTypeIndex, [&](xBase* b) {
            auto* link = static_cast<zNavLink*>(b);
            if (!link->start || !link->end) return;
            const zWallNet* from = group->FindWallNetWithPos(link->start->pos);
            const zWallNet* to = group->FindWallNetWithPos(link->end->pos);
            if (!from || !to || from == to) return;
            const int a = group->GetIndexOfWallNet(from), b2 = group->GetIndexOfWallNet(to);
            // Rows are the nets a link leaves and columns those it enters: with n = 4, a link from
            // net 1 to net 3 fills cell 7. A later link between the same two nets replaces the
            // earlier one.
            matrix[static_cast<size_t>(a) * n + b2] = link;
            if (link->HasFlag(Zozu::NavLink::kTwoWay)) matrix[static_cast<size_t>(b2) * n + a] = link;
        });
    for (int i = 0; i < n; ++i) {
        int count = 0;
        for (int j = 0; j < n; ++j) count += matrix[static_cast<size_t>(i) * n + j] != nullptr;
        // Every node gets its array, an empty one too.
        zSearchMapLink* links = zSearchMapBuild_NewLinks(count > 0 ? count : 1);
        if (!links) return nullptr;
        int filled = 0;
        for (int j = 0; j < n; ++j)
            if (matrix[static_cast<size_t>(i) * n + j]) links[filled++] = {&map->nodes[j], matrix[static_cast<size_t>(i) * n + j]};
        map->nodes[i].links = links;
        map->nodes[i].linkCount = filled;
    }
    return map;
}
