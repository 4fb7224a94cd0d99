// The NPC kinds register with their names, animation-set kinds and asset type indices.
#include "Engine/Game/zNPCRegistry.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGroupBase.h"

void zNPCType::Setup(eNPCType type, eAnimSetType animSet, const char* name, zNPCAllocateFunction allocate, unsigned int typeIndex) {
    npcTypeEnum = type;
    animSetType = animSet;
    typeName = name;
    allocateNPCFunction = allocate;
    npcTID_ID = typeIndex;
    hasEntity = false;
    logicCreator = steeringCreator = perceptionCreator = fxCreator = nullptr;
    extraModelCreator[0] = extraModelCreator[1] = nullptr;
}

const zNPCType* zNPCRegistry::TypeOfAsset(unsigned int typeIndex) {
    for (const zNPCType* t : npcTypes)
        if (t && t->npcTID_ID == typeIndex) return t;
    return nullptr;
}

zNPCType* zNPCRegistry::npcTypes[eNPCTypeCount] = {};
zNPCType zNPCRegistry::npcDefaultType;
zNPCGroupType* zNPCRegistry::npcGroupTypes[eNPCGroupTypeCount] = {};
zNPCGroupType zNPCRegistry::npcGroupDefaultType;

zNPCType npcTypeAnimViewer;
zNPCType npcTypeNPCGeneric;
zNPCType npcTypeGenericSpawner;
zNPCType npcTypeVYRNGeneric;
zNPCType npcTypeGenericSwarm;
zNPCType npcTypeVYRNBiplane;
// Waits for NPC types and behaviours: the group kinds' own classes (circling and rank formations);
// until then each group type makes a plain group.
zNPCGroupType npcTypeCircle{eNPCGroupType_Circle, &zNPCGroupBase_AllocatePlain, 213};
zNPCGroupType npcTypeSpaceInvaders{eNPCGroupType_SpaceInvaders, &zNPCGroupBase_AllocatePlain, 214};

namespace {

// Waits for NPC types and behaviours: the NPC kinds' own classes; until then every kind makes a
// plain NPC, which runs its components and nothing else.
zNPCBase* AllocateNPC(World::EntityHandleBase* handle) { return zNPCBase_AllocatePlain(handle); }

// The default types are made first; the table then takes the types this game makes.
const bool gRegistryFilled = [] {
    npcTypeAnimViewer.Setup(eNPCType_AnimViewer, NPC_TYPE_ANIMVIEWER, "AnimViewer", &AllocateNPC, 219);
    npcTypeNPCGeneric.Setup(eNPCType_NPCGeneric, NPC_TYPE_GENERIC, "NPCGeneric", &AllocateNPC, 222);
    npcTypeGenericSpawner.Setup(eNPCType_GenericSpawner, NPC_TYPE_GENERIC, "GenericSpawner", &AllocateNPC, 224);
    npcTypeVYRNGeneric.Setup(eNPCType_VYRNGeneric, NPC_TYPE_VYRN_GENERIC, "VYRNGeneric", &AllocateNPC, 221);
    npcTypeGenericSwarm.Setup(eNPCType_GenericSwarm, NPC_TYPE_SWARMER, "GenericSwarm", &AllocateNPC, 225);
    npcTypeVYRNBiplane.Setup(eNPCType_VYRNBiplane, NPC_TYPE_VYRN_BIPLANE, "VYRNBiplane", &AllocateNPC, 226);
    zNPCType* const made[] = {&npcTypeAnimViewer,  &npcTypeNPCGeneric,   &npcTypeGenericSpawner,
                              &npcTypeVYRNGeneric, &npcTypeGenericSwarm, &npcTypeVYRNBiplane};
    for (zNPCType* type : made) zNPCRegistry::npcTypes[type->npcTypeEnum] = type;
    zNPCRegistry::npcGroupTypes[eNPCGroupType_Circle] = &npcTypeCircle;
    zNPCRegistry::npcGroupTypes[eNPCGroupType_SpaceInvaders] = &npcTypeSpaceInvaders;
    return true;
}();

} // namespace
