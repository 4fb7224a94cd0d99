/*
 * Takes the NPCs and groups of the current scene through setup, reset, per-frame update and exit;
 * the walks visit nothing when there is no current scene. ScenePrepare gives the component factory
 * its memory before any of this, and SceneExit replaces the factory once the NPCs and groups are
 * taken down. Each frame Timestep updates the groups and then hands the NPCs to StepNPC, which
 * turns the level-of-detail answer into activation, pausing and updates. Apart from that, the
 * manager keeps a list of animation tables that are found by set id.
 */
#include "Engine/Game/zNPCManager.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGroupBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <new>

zFactory zNPCManager::factory;
xAnimTable* zNPCManager::animTables = nullptr;
zNPCManager gNPCManager;

namespace {

constexpr unsigned int kEventKilled = 0xBB6E2C0D;
constexpr uint32_t kSceneTypeNPCGroupBase = Util::RTTID_IndexOfName("NPC_Group_Base");

template <typename Visit>
void ForEachNPC(Visit visit) {
    if (zScene* scene = globals.sceneCur) zSceneForEachDerived(scene, kSceneTypeNPCBase, [&](xBase* b) { visit(static_cast<zNPCBase*>(b)); });
}

template <typename Visit>
void ForEachGroup(Visit visit) {
    if (zScene* scene = globals.sceneCur) zSceneForEachDerived(scene, kSceneTypeNPCGroupBase, [&](xBase* b) { visit(static_cast<zNPCGroupBase*>(b)); });
}

// Condition of the wildcard transition to "ERROR" that _CreateAnimTable adds: answering 0 keeps it
// from being taken on its own.
uint32_t NeverEnters(xAnimTransition*, xAnimSingle*, void*) { return 0; }

} // namespace

zNPCManager& zNPCManager::Manager() { return gNPCManager; }

void zNPCManager::ModulePrepUse() {
    zNPCRegistry::InitTypeParameters();
    flg_skipRenders = 1;
    flg_updateWhenPaused = 1;
    flg_updateInCinematic = 1;
    animTables = nullptr;
}

void zNPCManager::ScenePrepare() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, kNPCFactoryBytes, 0, eMemMgrTag_Enemy);
    if (block) factory.Initialize(block, kNPCFactoryBytes, nullptr);
    else OSReport("zNPCManager: no memory for the component factory; no NPC gets components\n");
}

void zNPCManager::SceneSetup() {
    // Groups come first so that parentGroup is in place when an NPC's own SceneSetup runs. An NPC
    // listed by several groups keeps the last one visited.
    ForEachGroup([](zNPCGroupBase* group) {
        group->Setup();
        for (uint32_t i = 0; i < group->npcsNum; ++i) group->npcs[i]->parentGroup = group;
    });
    ForEachNPC([](zNPCBase* npc) { npc->SceneSetup(); });
}

void zNPCManager::SceneReset() {
    // Each NPC is deactivated before its asset state is put back, and its level of detail is set
    // up from the restored state. The groups reset only when all NPCs are done.
    ForEachNPC([](zNPCBase* npc) {
        npc->BaseDeactivate();
        npc->RestoreFromAsset();
        npc->npcUpdateLOD.Setup(npc);
    });
    ForEachGroup([](zNPCGroupBase* group) { group->Reset(); });
}

void zNPCManager::SceneExit() {
    // Two separate walks: all NPCs are inactive before the first EndInLevel runs, so none is ended
    // while another is still active.
    ForEachNPC([](zNPCBase* npc) { npc->BaseDeactivate(); });
    ForEachNPC([](zNPCBase* npc) { npc->EndInLevel(); });
    ForEachGroup([](zNPCGroupBase* group) { group->Uninitialize(); });
    // The block goes with the scene's memory level.
    factory.~zFactory();
    // The destructor was called by hand on a static object, so a new one is built in its place;
    // the next ScenePrepare and the destruction at program end both need a live object there.
    new (&factory) zFactory();
}

void zNPCManager::Timestep(float dt) {
    // Groups go first, so an NPC's update already sees its group's state for this frame.
    ForEachGroup([dt](zNPCGroupBase* group) { group->Update(dt); });
    ForEachNPC([dt](zNPCBase* npc) { StepNPC(npc, dt); });
}

void zNPCManager::StepNPC(zNPCBase* npc, float dt) {
    const zNPCLODResult lod = npc->npcUpdateLOD.CheckLOD();
    if (lod.Mode() == kNPCLODModeUpdate) {
        UpdateNPC(npc, dt);
        return;
    }
    // A mode other than update or apply leaves the NPC untouched for this frame.
    if (lod.Mode() != kNPCLODModeApply) return;
    const uint32_t actions = lod.Actions();
    if (Host::TraceOn(Host::Trace::Npc))
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX lod mode=%u actions=0x%02X", static_cast<unsigned long long>(npc->id), lod.Mode(), actions);
    // A failed activation is rolled back, and the remaining actions of this frame are dropped. The
    // actions below run in a fixed order whatever their combination: update together with pause,
    // for instance, gives one last update and then pauses.
    if ((actions & kNPCLODActivate) && !npc->activated && !npc->BaseActivate()) {
        npc->BaseDeactivate();
        return;
    }
    if (actions & kNPCLODResume) {
        npc->Resumed();
        npc->ResumeAllComponents();
        npc->paused = false;
    }
    if (actions & kNPCLODUpdate) UpdateNPC(npc, dt);
    if (actions & kNPCLODPause) {
        npc->Paused();
        npc->PauseAllComponents();
        npc->paused = true;
    }
    if (actions & kNPCLODDeactivate) npc->BaseDeactivate();
}

void zNPCManager::UpdateNPC(zNPCBase* npc, float dt) {
    npc->updating = true;
    // The state before the update is kept so that only a change from alive to dead sends the
    // event; an NPC that was dead already does not send it again.
    const bool wasAlive = npc->alive;
    npc->Update(dt);
    // No info node is ever added to an NPC, so there are none to update.
    if (wasAlive && !npc->alive && !npc->quietKill) {
        if (Host::TraceOn(Host::Trace::Npc)) Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX killed", static_cast<unsigned long long>(npc->id));
        if (npc->npcEntity) zEntEvent(nullptr, 0, npc->npcEntity, kEventKilled, nullptr, FE_YES);
    }
    npc->updating = false;
}

int zNPCManager::_FindNumberOfBases() {
    zScene* scene = globals.sceneCur;
    if (!scene) return 0;
    int bases = 0;
    zSceneForEachDerived(scene, kSceneTypeNPCBase, [&](xBase*) { ++bases; });
    zSceneForEachDerived(scene, kSceneTypeNPCGroupBase, [&](xBase*) { ++bases; });
    return bases;
}

bool zNPCManager::_IsNPCInsideCylinderByType(eNPCType type, const xVec3* center, float radius, float heightUp, float heightDown) {
    zScene* scene = globals.sceneCur;
    // The type is used as an index into the registry below, so it has to be in range first.
    if (!scene || type < 0 || type >= eNPCTypeCount) return false;
    bool inside = false;
    zSceneForEachOfType(scene, zNPCRegistry::TypeAt(type)->npcTID_ID, [&](xBase* b) {
        const zNPCBase* npc = static_cast<const zNPCBase*>(b);
        // The visitor cannot end the walk, so after a hit the remaining NPCs are merely skipped.
        // NPCs without an entity or frame have no position to test.
        if (inside || !npc->npcEntity || !npc->npcEntity->frame) return;
        const xVec3& p = npc->npcEntity->frame->mat.pos;
        const float dx = p.x - center->x, dy = p.y - center->y, dz = p.z - center->z;
        // heightDown is a positive distance below the centre. With radius 2, an offset of 1 in
        // both x and z gives 2 < 4 and is inside.
        inside = dx * dx + dz * dz < radius * radius && dy < heightUp && dy > -heightDown;
    });
    return inside;
}

xAnimTable* zNPCManager::_CreateAnimTable(eAnimSetType type, uint64_t setId) {
    const zNPCType* kind = nullptr;
    for (const zNPCType* t : zNPCRegistry::npcTypes)
        if (t && t->animSetType == type) {
            kind = t;
            break;
        }
    xAnimTable* table = AnimationSetTableNew(&animTables, "NPC", setId);
    if (!table) {
        OSReport("zNPCManager: no memory for the table of set 0x%016llX\n", static_cast<unsigned long long>(setId));
        return nullptr;
    }
    if (kind && kind->createAnimTable) kind->createAnimTable(table);
    xAnimTableNewState(table, "ERROR", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    // A blend time of 10 s: the transition's blend reciprocal is 0.1.
    xAnimTableNewTransition(table, "*", "ERROR", &NeverEnters, nullptr, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, 10.0f, nullptr);
    return table;
}

void zNPCManager::_DestroyAnimTable(eAnimSetType, uint64_t setId) { _RemoveAnimTable(setId); }

bool zNPCManager::_RemoveAnimTable(uint64_t setId) {
    // Looked up first because the result has to tell whether there was a table to remove.
    if (!AnimationSetTableFind(&animTables, setId)) return false;
    AnimationSetTableRemove(&animTables, setId);
    return true;
}
