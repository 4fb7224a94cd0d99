#pragma once
// What an NPC body reads of the NPC it belongs to, in one place.

#include "Engine/Schema/EventAny.h"

class xBase;
class zNPCBase;
class zNPCType;
namespace Zozu {
struct NPCAsset;
}

/// The NPC's record; null without one.
Zozu::NPCAsset* zNPCEntityOwnerAsset(const zNPCBase* npc);
/// The NPC's registered type.
const zNPCType* zNPCEntityOwnerType(const zNPCBase* npc);
/// Whether the NPC exists in the level.
bool zNPCEntityOwnerPresent(const zNPCBase* npc);
/// Hands an event sent to the body to the NPC; 1 when handled.
int zNPCEntityOwnerSystemEvent(zNPCBase* npc, xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// Lets the NPC's steering take the body's new heading as its own, when the NPC has steering.
void zNPCEntityOwnerSnapTurn(zNPCBase* npc);
