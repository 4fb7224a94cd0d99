/*
 * Finishes the leaves the common builders made for an NPC tree: one of the tree's own family gets
 * the NPC it works on, and a standard action passes through untouched. An action of another family
 * is reported, destroyed and replaced by the shared always-fail action, so the tree still has a
 * leaf to run. The list of reported types is shared by all trees.
 */
#include "Engine/Game/zNPCBTBuilders.h"

#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Platform/Console/OS/OS.h"

namespace {

/// Foreign action types already reported; further ones past the room are not reported.
uint32_t gReportedForeign[32];
size_t gReportedForeignCount = 0;

void ReportForeignOnce(uint32_t typeID, BT_FAMILY family, BT_FAMILY builderFamily) {
    for (size_t i = 0; i < gReportedForeignCount; ++i)
        if (gReportedForeign[i] == typeID) return;
    if (gReportedForeignCount < std::size(gReportedForeign)) gReportedForeign[gReportedForeignCount++] = typeID;
    OSReport("behaviour tree: action type 0x%08X of family %d cannot run in a family %d tree; it fails\n", typeID, family, builderFamily);
}

} // namespace

// `built` is dereferenced at once, so it must not be null.
zBTAction* zNPCBTBindAction(zBTAction* built, BT_FAMILY family, zNPCBase* npc) {
    const BT_FAMILY builtFamily = built->GetBTFamily();
    if (builtFamily == eBT_STANDARD_FAMILY) return built;
    if (builtFamily == family) {
        // The NPC and biplane families share the NPC action base.
        static_cast<zNPCBTAction*>(built)->npcBase = npc;
        return built;
    }
    // The type id has to be read before Destroy ends the action's life.
    ReportForeignOnce(built->GetTypeID(), builtFamily, family);
    zBTAction::Destroy(built);
    return &zBTAction::gActionAlwaysFail;
}

zBTCondition* zNPCBTBindCondition(zBTCondition* built, BT_FAMILY family, zNPCBase* npc) {
    if (built->GetBTFamily() == family) static_cast<zNPCBTCondition*>(built)->npcBase = npc;
    return built;
}
