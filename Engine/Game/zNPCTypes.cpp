// The NPC kinds this game makes, registered before the program starts; each kind's class names its
// components when the NPC module is prepared.
#include "Engine/Game/zNPCAnimViewer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneBTManager.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCGenericSpawner.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCGroupBase.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCVYRNGeneric.h"

namespace {

/// The generic kinds: the generic NPC's components and animation table.
class GenericKindType final : public zNPCType {
public:
    void InitTypeParameters() override {
        zNPCTypeSetGenericParameters(*this);
        createAnimTable = &zNPCGeneric_CreateAnimTable;
    }
};

/// The swarm: no entity of its own and no animation table; trees and the swarm steering move its
/// members, and death planes and kill events kill them outright.
class GenericSwarmKindType final : public zNPCType {
public:
    void InitTypeParameters() override {
        logicCreator = zNPCCreators::BTManager();
        steeringCreator = zNPCCreators::SwarmSteering();
        zNPCGenericSwarm::sCombatParams.hitReactionTable = const_cast<zNPCHitReactionTable*>(sGenericSwarmCombatReactionTable);
        zNPCGenericSwarm::sCombatParams.hitReactionTableCount = 2;
    }
};

/// The enemy biplane: an entity, its own logic, flight and combat; no animation table.
class VYRNBiplaneKindType final : public zNPCType {
public:
    void InitTypeParameters() override {
        hasEntity = true;
        logicCreator = &gNPCBiplaneBTManagerCreator;
        steeringCreator = &gNPCBiplaneSteeringCreator;
        combatCreator = zNPCCreators::Combat();
    }
};

zNPCAnimViewer::Type gAnimViewerType;
GenericKindType gNPCGenericType;
GenericKindType gGenericSpawnerType;
zNPCVYRNGeneric::Type gVYRNGenericType;
GenericSwarmKindType gGenericSwarmType;
VYRNBiplaneKindType gVYRNBiplaneType;

} // namespace

zNPCType& npcTypeAnimViewer = gAnimViewerType;
zNPCType& npcTypeNPCGeneric = gNPCGenericType;
zNPCType& npcTypeGenericSpawner = gGenericSpawnerType;
zNPCType& npcTypeVYRNGeneric = gVYRNGenericType;
zNPCType& npcTypeGenericSwarm = gGenericSwarmType;
zNPCType& npcTypeVYRNBiplane = gVYRNBiplaneType;
// The group kinds (circling and rank formations) have no behaviour of their own: each makes a
// plain group.
zNPCGroupType npcTypeCircle{eNPCGroupType_Circle, &zNPCGroupBase_AllocatePlain, 213};
zNPCGroupType npcTypeSpaceInvaders{eNPCGroupType_SpaceInvaders, &zNPCGroupBase_AllocatePlain, 214};

namespace {

const bool gRegistryFilled = [] {
    gAnimViewerType.Setup(eNPCType_AnimViewer, NPC_TYPE_ANIMVIEWER, "AnimViewer", &zNPCType::sAllocateNPC<zNPCAnimViewer>, 219);
    gNPCGenericType.Setup(eNPCType_NPCGeneric, NPC_TYPE_GENERIC, "NPCGeneric", &zNPCType::sAllocateNPC<zNPCGeneric>, 222);
    gGenericSpawnerType.Setup(eNPCType_GenericSpawner, NPC_TYPE_GENERIC, "GenericSpawner", &zNPCType::sAllocateNPC<zNPCGenericSpawner>, 224);
    gVYRNGenericType.Setup(eNPCType_VYRNGeneric, NPC_TYPE_VYRN_GENERIC, "VYRNGeneric", &zNPCType::sAllocateNPC<zNPCVYRNGeneric>, 221);
    gGenericSwarmType.Setup(eNPCType_GenericSwarm, NPC_TYPE_SWARMER, "GenericSwarm", &zNPCType::sAllocateNPC<zNPCGenericSwarm>, 225);
    gVYRNBiplaneType.Setup(eNPCType_VYRNBiplane, NPC_TYPE_VYRN_BIPLANE, "VYRNBiplane", &zNPCType::sAllocateNPC<zNPCBiplane>, 226);
    zNPCType* const made[] = {&gAnimViewerType,  &gNPCGenericType,   &gGenericSpawnerType,
                              &gVYRNGenericType, &gGenericSwarmType, &gVYRNBiplaneType};
    for (zNPCType* type : made) zNPCRegistry::npcTypes[type->npcTypeEnum] = type;
    zNPCRegistry::npcGroupTypes[eNPCGroupType_Circle] = &npcTypeCircle;
    zNPCRegistry::npcGroupTypes[eNPCGroupType_SpaceInvaders] = &npcTypeSpaceInvaders;
    return true;
}();

} // namespace
