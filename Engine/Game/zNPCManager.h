#pragma once
// The NPC managers: game-level modules the start-up registers, with the factories their NPCs come from.

#include "Engine/Game/zFactory.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdint>

struct xAnimTable;

class zNPCManager : public zModule {
public:
    static zFactory factory;

    /// The scene's objects whose type derives from the NPC base; it sizes the temporary animation
    /// pools. 0 without a current scene.
    static int _FindNumberOfBases();
    /// A new animation table for animation set `setId` of the NPC kind of `type`, kept in the
    /// manager's list with a copy of the id as its user context and filled by the kind. Null, with
    /// a report, when no NPC type plays that kind of set or there is no memory.
    static xAnimTable* _CreateAnimTable(eAnimSetType type, uint64_t setId);
    /// Removes the table of `setId` from the manager's list; nothing when there is none.
    static void _DestroyAnimTable(eAnimSetType type, uint64_t setId);
    static void _RemoveAnimTable(uint64_t setId);

    /// The tables the manager made, newest first.
    static xAnimTable* animTables;
};

class zNPCNinjaManager : public zModule {
public:
    static zFactory factory;
};

extern zNPCManager gNPCManager;
extern zNPCNinjaManager gNPCNinjaManager;

/// The NPC entities' model updater.
class zNPCEntity_ModelUpdater : public World::xOGModelUpdater {};

extern zNPCEntity_ModelUpdater g_npcEntityModelUpdater;
extern World::xOGModelUpdater* g_npcEntityModelUpdaterPtr;
