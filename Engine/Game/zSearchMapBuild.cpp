/*
 * Gives the map creators their view of the scene and their memory. Objects are addressed by their
 * position in the scene's walk of one type, so an index holds only while that list is unchanged.
 * Without a current scene the count is 0 and every lookup gives null.
 */
#include "Engine/Game/zSearchMapBuild.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetGroup.h"
#include "Source/Engine/Util/RTTIDTypes.h"

// Stops the build when a type index no longer matches its registered name, which would make the
// walks visit the wrong objects.
static_assert(kWallNetTypeIndex == Util::RTTID_IndexOfName("WallNet") && kWallNetGroupTypeIndex == Util::RTTID_IndexOfName("WallNetGroup") &&
              kNavMarkerTypeIndex == Util::RTTID_IndexOfName("NavMarker") && kNavLinkTypeIndex == Util::RTTID_IndexOfName("NavLink"));

int zSearchMapBuild_CountOfType(uint32_t typeIndex) {
    int count = 0;
    if (globals.sceneCur) zSceneForEachOfType(globals.sceneCur, typeIndex, [&](xBase*) { ++count; });
    return count;
}

xBase* zSearchMapBuild_NthOfType(uint32_t typeIndex, int index) {
    xBase* found = nullptr;
    int at = 0;
    if (globals.sceneCur)
        zSceneForEachOfType(globals.sceneCur, typeIndex, [&](xBase* b) {
            // The walk runs to the end even after the match; a negative or too large index never
            // matches and leaves null.
            if (at++ == index) found = b;
        });
    return found;
}

zSearchMap* zSearchMapBuild_NewMap(xBase* source, int nodeCount) {
    auto* map = static_cast<zSearchMap*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zSearchMap), 0, eMemMgrTag_AI_Search));
    if (!map) return nullptr;
    map->source = source;
    map->id = source->id;
    map->nodeCount = nodeCount;
    if (nodeCount > 0) {
        map->nodes = static_cast<zSearchMapNode*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(nodeCount) * sizeof(zSearchMapNode), 0, eMemMgrTag_AI_Search));
        if (!map->nodes) return nullptr;
    }
    // A node's id equals its array index, and a node that gets no links keeps count 0 and a null
    // pointer.
    for (int i = 0; i < nodeCount; ++i) map->nodes[i] = {i, 0, nullptr};
    return map;
}

zSearchMapLink* zSearchMapBuild_NewLinks(int count) {
    return static_cast<zSearchMapLink*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count) * sizeof(zSearchMapLink), 0, eMemMgrTag_AI_Search));
}
