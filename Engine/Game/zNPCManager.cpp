// Waits for the AI framework: the managers take part in the scene steps with the default hooks, and
// no NPC entity is queued for model updates.
#include "Engine/Game/zNPCManager.h"

zFactory zNPCManager::factory;
zFactory zNPCNinjaManager::factory;
zNPCManager gNPCManager;
zNPCNinjaManager gNPCNinjaManager;
zNPCEntity_ModelUpdater g_npcEntityModelUpdater;
World::xOGModelUpdater* g_npcEntityModelUpdaterPtr = &g_npcEntityModelUpdater;
