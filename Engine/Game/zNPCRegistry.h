#pragma once
// The NPC type registry: the kinds of NPC and of NPC group the game can make, with their names,
// animation-set kinds and asset type indices, filled before the program starts. Each kind's class
// gives its component makers and whether its NPCs have an entity when the NPC module is prepared.

#include "Engine/Core/x/xOGEntity.h"

class zCreatorI;
class zNPCBase;
class zNPCGroupBase;
struct xAnimTable;

enum eNPCType : int {
    eNPCType_Unknown = -1,
    eNPCType_AnimViewer = 0,
    eNPCType_NPCGeneric = 1,
    eNPCType_GenericSpawner = 2,
    eNPCType_VYRNGeneric = 3,
    eNPCType_GenericSwarm = 4,
    eNPCType_VYRNBiplane = 5,
    eNPCTypeCount = 28,
};

enum eNPCGroupType : int { eNPCGroupType_Unknown = -1, eNPCGroupType_Circle = 0, eNPCGroupType_SpaceInvaders = 1, eNPCGroupTypeCount = 2 };

/// The animation-set kinds of the NPC types.
enum eAnimSetType : int {
    TYPE_UNKNOWN = 0,
    NPC_TYPE_ANIMVIEWER = 8,
    NPC_TYPE_SWARMER = 14,
    NPC_TYPE_VYRN_GENERIC = 18,
    NPC_TYPE_GENERIC = 20,
    NPC_TYPE_VYRN_BIPLANE = 21,
};

/// Makes an NPC of a type from its entity handle.
using zNPCAllocateFunction = zNPCBase* (*)(World::EntityHandleBase* handle);
/// Fills a new animation table with the states and transitions of an NPC kind.
using zNPCCreateAnimTableFunction = void (*)(xAnimTable* table);
/// Makes an NPC group of a type.
using zNPCGroupAllocateFunction = zNPCGroupBase* (*)(World::EntityHandleBase* handle);

/// One NPC type. A kind's class overrides `InitTypeParameters` to set `hasEntity`, its creators and
/// its animation table maker.
class zNPCType {
public:
    zNPCType() = default;
    zNPCType(const zNPCType&) = delete;
    zNPCType& operator=(const zNPCType&) = delete;
    virtual ~zNPCType() = default;

    /// Stores the five values; the type has no entity and no creators yet.
    void Setup(eNPCType type, eAnimSetType animSet, const char* name, zNPCAllocateFunction allocate, unsigned int typeIndex);

    virtual bool IsTypeEnabled() const { return true; }
    virtual bool NeedsRenderHelper() const { return false; }
    /// Sets `hasEntity`, the creators and the table maker; the plain type has none.
    virtual void InitTypeParameters() {}

    /// The allocate function of the kind T: a zeroed T from the main heap bound to the handle.
    template <typename T>
    static zNPCBase* sAllocateNPC(World::EntityHandleBase* handle) {
        return World::xOGEntityNew<T>(handle);
    }

    eNPCType npcTypeEnum = eNPCType_Unknown;
    eAnimSetType animSetType = TYPE_UNKNOWN;
    const char* typeName = "";
    zNPCAllocateFunction allocateNPCFunction = nullptr;
    unsigned int npcTID_ID = 0; ///< index of the NPC's asset type in the type registry
    bool hasEntity = false;
    zNPCCreateAnimTableFunction createAnimTable = nullptr; ///< null while the kind builds no table
    // The makers of the kind's components; null when the kind has no such component.
    zCreatorI* logicCreator = nullptr;
    zCreatorI* steeringCreator = nullptr;
    zCreatorI* perceptionCreator = nullptr;
    zCreatorI* combatCreator = nullptr;
    zCreatorI* quickTimeCombatCreator = nullptr;
    zCreatorI* fxCreator = nullptr;
    zCreatorI* extraModelCreator[2] = {};
};

/// One NPC group type.
struct zNPCGroupType {
    eNPCGroupType groupType = eNPCGroupType_Unknown;
    zNPCGroupAllocateFunction allocate = nullptr;
    unsigned int typeIndex = 0;
};

/// The component makers the NPC kinds share, each made on first use and kept for the program.
namespace zNPCCreators {
zCreatorI* BTManager();
zCreatorI* SingleSteering();
zCreatorI* SwarmSteering();
zCreatorI* Perception();
zCreatorI* Combat();
zCreatorI* QuickTimeCombat();
zCreatorI* ExtraModel();
} // namespace zNPCCreators

/// The components of the generic kinds (NPC generic and generic spawner): an entity, behaviour-tree
/// logic, single steering, perception, combat and quick-time combat.
void zNPCTypeSetGenericParameters(zNPCType& type);

class zNPCRegistry {
public:
    /// The type of a slot, the default type for an empty one.
    static const zNPCType* TypeAt(int slot) { return npcTypes[slot] ? npcTypes[slot] : &npcDefaultType; }
    /// The registered type whose NPC records have that asset type index, or null.
    static const zNPCType* TypeOfAsset(unsigned int typeIndex);
    /// Every slot's `InitTypeParameters` (empty slots as the default type); once per module preparation.
    static void InitTypeParameters();
    /// One slot per NPC type; the types not made by this game stay null.
    static zNPCType* npcTypes[eNPCTypeCount];
    static zNPCType npcDefaultType;
    static zNPCGroupType* npcGroupTypes[eNPCGroupTypeCount];
    static zNPCGroupType npcGroupDefaultType;
};

extern zNPCType& npcTypeAnimViewer;
extern zNPCType& npcTypeNPCGeneric;
extern zNPCType& npcTypeGenericSpawner;
extern zNPCType& npcTypeVYRNGeneric;
extern zNPCType& npcTypeGenericSwarm;
extern zNPCType& npcTypeVYRNBiplane;
extern zNPCGroupType npcTypeCircle;
extern zNPCGroupType npcTypeSpaceInvaders;
