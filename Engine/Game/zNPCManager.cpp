// The NPC managers take part in the scene steps with the default hooks, and no NPC entity is queued
// for model updates yet. Animation tables are made for the NPC kinds; none of the kinds registered
// today fills one (the NPC subsystem brings their states), so their tables stay empty.
#include "Engine/Game/zNPCManager.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Platform/Console/OS/OS.h"

zFactory zNPCManager::factory;
zFactory zNPCNinjaManager::factory;
xAnimTable* zNPCManager::animTables = nullptr;
zNPCManager gNPCManager;
zNPCNinjaManager gNPCNinjaManager;
zNPCEntity_ModelUpdater g_npcEntityModelUpdater;
World::xOGModelUpdater* g_npcEntityModelUpdaterPtr = &g_npcEntityModelUpdater;

namespace {

const zNPCType* NPCTypeOfAnimSet(eAnimSetType type) {
    for (const zNPCType* t : zNPCRegistry::npcTypes)
        if (t && t->animSetType == type) return t;
    return nullptr;
}

} // namespace

int zNPCManager::_FindNumberOfBases() {
    zScene* scene = globals.sceneCur;
    if (!scene) return 0;
    int bases = 0;
    zSceneForEachDerived(scene, kSceneTypeNPCBase, [&](xBase*) { ++bases; });
    return bases;
}

xAnimTable* zNPCManager::_CreateAnimTable(eAnimSetType type, uint64_t setId) {
    const zNPCType* kind = NPCTypeOfAnimSet(type);
    if (!kind) {
        OSReport("zNPCManager: no NPC type plays animation sets of kind %d (set 0x%016llX)\n", static_cast<int>(type), static_cast<unsigned long long>(setId));
        return nullptr;
    }
    xAnimTable* table = AnimationSetTableNew(&animTables, kind->typeName, setId);
    if (!table) {
        OSReport("zNPCManager: no memory for the table of set 0x%016llX\n", static_cast<unsigned long long>(setId));
        return nullptr;
    }
    if (kind->createAnimTable) kind->createAnimTable(table);
    return table;
}

void zNPCManager::_DestroyAnimTable(eAnimSetType, uint64_t setId) { _RemoveAnimTable(setId); }

void zNPCManager::_RemoveAnimTable(uint64_t setId) { AnimationSetTableRemove(&animTables, setId); }
