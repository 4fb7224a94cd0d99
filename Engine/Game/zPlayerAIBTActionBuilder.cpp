/*
 * Lets the common builder make the action, then checks its family before the downcast that binds
 * the player.
 */
#include "Engine/Game/zPlayerAIBTActionBuilder.h"

#include "Engine/Game/zPlayerAIAction.h"

zBTAction* zPlayerAIBTActionBuilder::Build(int typeID, const Zozu::ActionBase* asset) const {
    zBTAction* action = zBTActionBuilder::Build(typeID, asset);
    if (action->GetBTFamily() == eBT_PLAYER_FAMILY) static_cast<zPlayerAIAction*>(action)->SetPlayer(player);
    return action;
}
