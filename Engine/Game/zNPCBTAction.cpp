/*
 * Reads the component pointers through the bound NPC at each call, keeping no copy.
 */
#include "Engine/Game/zNPCBTAction.h"

#include "Engine/Game/zNPCBase.h"

zNPCEntity* zNPCBTAction::GetNPCEntity() const { return npcBase->npcEntity; }

zNPCSteering* zNPCBTAction::GetNPCSteering() const { return npcBase->npcSteering; }
