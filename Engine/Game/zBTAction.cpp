/*
 * Ends behaviour tree actions by family and holds the two constant ones that tasks share.
 */
#include "Engine/Game/zBTAction.h"

#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTAction.h"

zBTActionAlwaysComplete zBTAction::gActionAlwaysComplete;
zBTActionAlwaysFail zBTAction::gActionAlwaysFail;

// Goes by family and type ID, not by address.
bool zBTAction::IsShared() const {
    return GetBTFamily() == eBT_STANDARD_FAMILY &&
           (GetTypeID() == zBTActionAlwaysComplete::kTypeID || GetTypeID() == zBTActionAlwaysFail::kTypeID);
}

void zBTAction::Destroy(zBTAction* action) {
    if (!action) return;
    action->Cleanup();
    switch (action->GetBTFamily()) {
    case eBT_PLAYER_FAMILY:
    case eBT_VYRN_LASER_TURRET_FAMILY:
    case eBT_NPC_BIPLANE_FAMILY:
    case eBT_NPC_JET_FAMILY: zBTFactory::Destroy(action); break;
    case eBT_NPC_FAMILY:
        // Must come before the factory takes the block back, since it still uses the object.
        static_cast<zNPCBTAction*>(action)->Deinitialize();
        zBTFactory::Destroy(action);
        break;
    case eBT_STANDARD_FAMILY:
        // The shared pair are static objects, not factory blocks.
        if (!action->IsShared()) zBTFactory::Destroy(action);
        break;
    }
}
