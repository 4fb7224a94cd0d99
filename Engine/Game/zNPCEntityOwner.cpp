/*
 * Small functions that read an NPC's record, type and presence, pass it events and snap its turn;
 * each accepts a null NPC and then answers null, false or 0, or does nothing.
 */
#include "Engine/Game/zNPCEntityOwner.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSteering.h"

Zozu::NPCAsset* zNPCEntityOwnerAsset(const zNPCBase* npc) { return npc ? npc->npcAsset : nullptr; }

const zNPCType* zNPCEntityOwnerType(const zNPCBase* npc) { return npc ? npc->type : nullptr; }

bool zNPCEntityOwnerPresent(const zNPCBase* npc) { return npc && npc->present; }

int zNPCEntityOwnerSystemEvent(zNPCBase* npc, xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    return npc ? npc->SystemEvent(from, to, event, params) : 0;
}

void zNPCEntityOwnerSnapTurn(zNPCBase* npc) {
    if (npc && npc->npcSteering) npc->npcSteering->SnapTurnSpring();
}
