// The NPC and group classes arrive with the NPC subsystem: until then the types are registered
// with their names, kinds and type indices but without a factory, so no NPC is made.
#include "Engine/Game/zNPCRegistry.h"

void zNPCType::Setup(eNPCType type, eAnimSetType animSet, const char* name, zNPCAllocateFunction allocate, unsigned int typeIndex) {
    npcTypeEnum = type;
    animSetType = animSet;
    typeName = name;
    allocateNPCFunction = allocate;
    npcTID_ID = typeIndex;
    hasEntity = false;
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
zNPCGroupType npcTypeCircle{eNPCGroupType_Circle, nullptr, 213};
zNPCGroupType npcTypeSpaceInvaders{eNPCGroupType_SpaceInvaders, nullptr, 214};

namespace {

// The default types are made first; the table then takes the types this game makes.
const bool gRegistryFilled = [] {
    npcTypeAnimViewer.Setup(eNPCType_AnimViewer, NPC_TYPE_ANIMVIEWER, "AnimViewer", nullptr, 219);
    npcTypeNPCGeneric.Setup(eNPCType_NPCGeneric, NPC_TYPE_GENERIC, "NPCGeneric", nullptr, 222);
    npcTypeGenericSpawner.Setup(eNPCType_GenericSpawner, NPC_TYPE_GENERIC, "GenericSpawner", nullptr, 224);
    npcTypeVYRNGeneric.Setup(eNPCType_VYRNGeneric, NPC_TYPE_VYRN_GENERIC, "VYRNGeneric", nullptr, 221);
    npcTypeGenericSwarm.Setup(eNPCType_GenericSwarm, NPC_TYPE_SWARMER, "GenericSwarm", nullptr, 225);
    npcTypeVYRNBiplane.Setup(eNPCType_VYRNBiplane, NPC_TYPE_VYRN_BIPLANE, "VYRNBiplane", nullptr, 226);
    zNPCType* const made[] = {&npcTypeAnimViewer,  &npcTypeNPCGeneric,   &npcTypeGenericSpawner,
                              &npcTypeVYRNGeneric, &npcTypeGenericSwarm, &npcTypeVYRNBiplane};
    for (zNPCType* type : made) zNPCRegistry::npcTypes[type->npcTypeEnum] = type;
    zNPCRegistry::npcGroupTypes[eNPCGroupType_Circle] = &npcTypeCircle;
    zNPCRegistry::npcGroupTypes[eNPCGroupType_SpaceInvaders] = &npcTypeSpaceInvaders;
    return true;
}();

} // namespace
