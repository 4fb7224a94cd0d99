/*
 * Keeps the registered modules and passes scene events and time steps on to them. Registration
 * stores a module's priorities and enters it in a plain list, an update-sorted list and a
 * render-sorted list; the Mgr_ functions walk the update-sorted one. Scene hooks reach all modules
 * in it, while the two time steps leave out those that skip updates or do not run during a pause.
 */
#include "Engine/Game/zModule.h"

#include "Engine/Core/x/xUtil.h"
#include "Engine/Game/zGameLoop.h"
#include "Platform/Console/OS/OS.h"

st_XORDEREDARRAY g_modlist;
st_XORDEREDARRAY g_modlistUpdateSort;
st_XORDEREDARRAY g_modlistRenderSort;

zModule::zModule()
    : flg_skipUpdates(0), flg_skipRenders(0), flg_useBucketRender(1), flg_useLayerRender(1), flg_updateWhenPaused(1),
      flg_updateInCinematic(1), flg_notUsed(0), tag_module(0), nam_module(nullptr), updatePriority(MODULE_PRIORITY_NORMAL),
      renderPriority(MODULE_PRIORITY_NORMAL) {}

namespace {

int ComparePriorities(enModulePriority a, enModulePriority b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The lists hold untyped pointers that were entered as zModule*, so the cast back must be to that
// same type.
zModule* At(const st_XORDEREDARRAY& list, int i) { return static_cast<zModule*>(list.list[i]); }

template <typename Hook>
void ForEachInUpdateOrder(Hook hook) {
    for (int i = 0; i < g_modlistUpdateSort.cnt; ++i) hook(At(g_modlistUpdateSort, i));
}

template <typename Step>
void ForEachToStep(Step step) {
    // Read once before the walk, so all modules get the same answer even if one of them pauses the
    // game during its step.
    const bool paused = zGameIsPaused();
    ForEachInUpdateOrder([&](zModule* m) {
        if (m->flg_skipUpdates || (paused && !m->flg_updateWhenPaused)) return;
        step(m);
    });
}

} // namespace

int OrdComp_updatePriority(void* a, void* b) {
    return ComparePriorities(static_cast<zModule*>(a)->updatePriority, static_cast<zModule*>(b)->updatePriority);
}

int OrdComp_renderPriority(void* a, void* b) {
    return ComparePriorities(static_cast<zModule*>(a)->renderPriority, static_cast<zModule*>(b)->renderPriority);
}

// The lists keep the pointer, so the module must outlive its use there. Its priorities are stored
// before the sorted inserts because the comparison functions read them from the module, and
// ModulePrepUse runs last, when the fields are set.
void zModuleMgr_RegisterModule(zModule* module, int tag, const char* name, enModulePriority updatePriority,
                               enModulePriority renderPriority) {
    module->tag_module = tag;
    module->nam_module = name;
    module->updatePriority = updatePriority;
    module->renderPriority = renderPriority;
    if (g_modlist.cnt >= g_modlist.max) {
        OSReport("zModuleMgr_RegisterModule: no room for module '%s' (%s); it takes part in no scene step\n", name ? name : "",
                 xUtil_idtag2string(static_cast<uint32_t>(tag), 0));
    }
    XOrdAppend(&g_modlist, module);
    XOrdInsert(&g_modlistUpdateSort, module, OrdComp_updatePriority);
    XOrdInsert(&g_modlistRenderSort, module, OrdComp_renderPriority);
    module->ModulePrepUse();
}

void zModule::Mgr_ScenePrepare() { ForEachInUpdateOrder([](zModule* m) { m->ScenePrepare(); }); }
void zModule::Mgr_SceneInit() { ForEachInUpdateOrder([](zModule* m) { m->SceneInit(); }); }
void zModule::Mgr_ScenePostInit() { ForEachInUpdateOrder([](zModule* m) { m->ScenePostInit(); }); }
void zModule::Mgr_SceneSetup() { ForEachInUpdateOrder([](zModule* m) { m->SceneSetup(); }); }
void zModule::Mgr_ScenePostSetup() { ForEachInUpdateOrder([](zModule* m) { m->ScenePostSetup(); }); }
void zModule::Mgr_SceneReset() { ForEachInUpdateOrder([](zModule* m) { m->SceneReset(); }); }
void zModule::Mgr_SceneExit() { ForEachInUpdateOrder([](zModule* m) { m->SceneExit(); }); }

// Walks backwards, unlike the other hooks: modules set up in the order A, B, C finish as C, B, A,
// so a later module finishes while the earlier ones are still in place.
void zModule::Mgr_SceneFinish() {
    for (int i = g_modlistUpdateSort.cnt - 1; i >= 0; --i) At(g_modlistUpdateSort, i)->SceneFinish();
}

void zModule::Mgr_Timestep(float dt) { ForEachToStep([dt](zModule* m) { m->Timestep(dt); }); }
void zModule::Mgr_PostPlayerTimestep(float dt) { ForEachToStep([dt](zModule* m) { m->PostPlayerTimestep(dt); }); }
