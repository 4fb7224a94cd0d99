/*
 * Tells an object's NPC kind from the registry entry for its typeID; an object that is no NPC, or
 * has no entry there, gives null. The const overloads reuse the same lookups.
 */
#include "Engine/Game/zNPCKind.h"

#include "Engine/Game/zNPCBase.h"

zNPCBase* zNPCBaseOf(xBase* object) { return xBaseIsA(object, kNPCTypeIndex) ? static_cast<zNPCBase*>(object) : nullptr; }

const zNPCBase* zNPCBaseOf(const xBase* object) { return zNPCBaseOf(const_cast<xBase*>(object)); }

zNPCBase* zNPCOfKind(xBase* object, eNPCType kind) {
    zNPCBase* npc = zNPCBaseOf(object);
    const zNPCType* made = npc ? zNPCRegistry::TypeOfAsset(npc->typeID) : nullptr;
    return made && made->npcTypeEnum == kind ? npc : nullptr;
}

const zNPCBase* zNPCOfKind(const xBase* object, eNPCType kind) { return zNPCOfKind(const_cast<xBase*>(object), kind); }
