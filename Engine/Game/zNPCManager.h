#pragma once
// The NPC managers: game-level modules the start-up registers, with the factories their NPCs come from.

#include "Engine/Game/zFactory.h"
#include "Engine/Game/zModule.h"
#include "Source/Engine/World/xOGModel.h"

class zNPCManager : public zModule {
public:
    static zFactory factory;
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
