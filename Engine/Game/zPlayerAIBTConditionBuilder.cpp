/*
 * Lets the common builder make the condition, then binds the player only where the family tag
 * makes the downcast valid.
 */
#include "Engine/Game/zPlayerAIBTConditionBuilder.h"

#include "Engine/Game/zPlayerAIBTCondition.h"

zBTCondition* zPlayerAIBTConditionBuilder::Build(int typeID, const Zozu::ConditionBase* asset) const {
    zBTCondition* condition = zBTConditionBuilder::Build(typeID, asset);
    if (condition->GetBTFamily() == eBT_PLAYER_FAMILY) static_cast<zPlayerAIBTCondition*>(condition)->SetPlayer(player);
    return condition;
}
