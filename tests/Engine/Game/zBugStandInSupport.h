#pragma once
// A single bug as the humans meet it: a game generic NPC (the bugs' kind, by its constructor),
// activated, catchable (collectible) or not, standing still at a point (its status's last place, as
// an NPC without a body tells it). It takes its id and record word from a record, as a loaded NPC
// does, so that the scene files it with the loaded objects; the humans then ask the NPCs' own answers
// where a bug is and whether it can be caught.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/Util/RTTID.h"

#include <cstdint>

/// Gives `object` the id and the record word of a record of `kind`, as an NPC's load does.
inline void zTakeRecordOfKind(xBase* object, const char* kind, uint64_t id) {
    Zozu::xBaseAsset record{};
    record.id = id;
    record.baseType = Util::RTTID_IndexOfName(kind);
    xBaseInit(object, &record);
}

/// Stands an NPC (a bug, or one of another kind) whose record is of `kind` at the point: enabled,
/// activated, catchable when `catchable`.
inline void zStandNPC(zNPCBase& npc, const char* kind, uint64_t id, const xVec3& at, bool catchable = true) {
    zTakeRecordOfKind(&npc, kind, id);
    npc.baseFlags = kBaseEnabled;
    npc.activated = true;
    npc.collectible = catchable;
    npc.npcStatus.lastPos = at;
}
