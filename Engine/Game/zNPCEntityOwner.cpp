#include "Engine/Game/zNPCEntityOwner.h"

#include "Engine/Game/zNPCBase.h"

Zozu::NPCAsset* zNPCEntityOwnerAsset(const zNPCBase* npc) { return npc && npc->npcEntity ? npc->npcEntity->npcAsset : nullptr; }

const zNPCType* zNPCEntityOwnerType(const zNPCBase*) { return nullptr; }

bool zNPCEntityOwnerPresent(const zNPCBase* npc) { return npc && npc->alive; }

int zNPCEntityOwnerSystemEvent(zNPCBase*, xBase*, xBase*, unsigned int, Zozu::EventAny*) { return 0; }

void zNPCEntityOwnerSnapTurn(zNPCBase* npc) {
    // Waits for AI framework: the steering's turn spring (SnapTurnSpring); until then the steering
    // keeps its own heading.
    static_cast<void>(npc);
}
