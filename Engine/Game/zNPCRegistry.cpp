// The registry of NPC kinds: lookups over the filled slots, empty ones read as the default type.
#include "Engine/Game/zNPCRegistry.h"

void zNPCType::Setup(eNPCType type, eAnimSetType animSet, const char* name, zNPCAllocateFunction allocate, unsigned int typeIndex) {
    npcTypeEnum = type;
    animSetType = animSet;
    typeName = name;
    allocateNPCFunction = allocate;
    npcTID_ID = typeIndex;
    hasEntity = false;
    // The kind's InitTypeParameters fills these, so it must run after Setup.
    logicCreator = steeringCreator = perceptionCreator = combatCreator = quickTimeCombatCreator = fxCreator = nullptr;
    extraModelCreator[0] = extraModelCreator[1] = nullptr;
}

const zNPCType* zNPCRegistry::TypeOfAsset(unsigned int typeIndex) {
    // Slots are tried from 0 up, so the lowest one wins when types share an index.
    for (int slot = 0; slot < eNPCTypeCount; ++slot)
        if (TypeAt(slot)->npcTID_ID == typeIndex) return TypeAt(slot);
    return nullptr;
}

void zNPCRegistry::InitTypeParameters() {
    // The default type is a plain zNPCType whose version does nothing, so repeating it for several
    // empty slots is harmless.
    for (zNPCType* type : npcTypes) (type ? type : &npcDefaultType)->InitTypeParameters();
}

// Zeroed before dynamic initialisers run, so types registered by them are not wiped.
zNPCType* zNPCRegistry::npcTypes[eNPCTypeCount] = {};
zNPCType zNPCRegistry::npcDefaultType;
zNPCGroupType* zNPCRegistry::npcGroupTypes[eNPCGroupTypeCount] = {};
zNPCGroupType zNPCRegistry::npcGroupDefaultType;
