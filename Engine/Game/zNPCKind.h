#pragma once
// What kind of NPC an object is, asked of the type it was made as: a record's own type word can
// claim any kind.

#include "Engine/Game/zNPCRegistry.h"

class xBase;
class zNPCBase;

/// The object as an NPC when it was made as one, else null.
zNPCBase* zNPCBaseOf(xBase* object);
const zNPCBase* zNPCBaseOf(const xBase* object);
/// The object as an NPC when it was made as the NPC type `kind`, else null.
zNPCBase* zNPCOfKind(xBase* object, eNPCType kind);
const zNPCBase* zNPCOfKind(const xBase* object, eNPCType kind);
