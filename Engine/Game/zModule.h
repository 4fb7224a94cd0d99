#pragma once
// Game-level modules: light singletons for managers that follow the scene's life. Each registers
// once at start-up; the registry keeps them in registration order and sorted by update and by render
// priority, and the scene code and the game frame call one hook on all of them at each step.

#include "Engine/Core/x/xordarray.h"

/// Order of a module among the others; lower runs first.
enum enModulePriority : int { MODULE_PRIORITY_EARLY = 0, MODULE_PRIORITY_NORMAL = 1, MODULE_PRIORITY_LATE = 2 };

/// Modules each list holds.
constexpr int kModuleListCapacity = 32;

class zModule {
public:
    zModule();
    virtual ~zModule() = default;
    zModule(const zModule&) = delete;
    zModule& operator=(const zModule&) = delete;

    virtual void ScenePrepare() {}
    virtual void SceneFinish() {}
    virtual void SceneInit() {}
    virtual void ScenePostInit() {}
    virtual void SceneSetup() {}
    virtual void ScenePostSetup() {}
    virtual void SceneReset() {}
    virtual void SceneExit() {}
    virtual void Timestep(float) {}
    virtual void PostPlayerTimestep(float) {}
    virtual void PostPhysicsTimestep(float) {}
    /// Called once, when the module is registered.
    virtual void ModulePrepUse() {}

    // The scene hooks on every registered module in update order (SceneFinish in reverse).
    static void Mgr_ScenePrepare();
    static void Mgr_SceneInit();
    static void Mgr_ScenePostInit();
    static void Mgr_SceneSetup();
    static void Mgr_ScenePostSetup();
    static void Mgr_SceneReset();
    static void Mgr_SceneExit();
    static void Mgr_SceneFinish();
    /// The time steps in update order, skipping modules that skip updates and, while the game is
    /// paused, modules that do not update when paused.
    static void Mgr_Timestep(float dt);
    static void Mgr_PostPlayerTimestep(float dt);

    unsigned int flg_skipUpdates : 1;
    unsigned int flg_skipRenders : 1;
    unsigned int flg_useBucketRender : 1;
    unsigned int flg_useLayerRender : 1;
    unsigned int flg_updateWhenPaused : 1;
    unsigned int flg_updateInCinematic : 1;
    unsigned int flg_notUsed : 26;
    int tag_module;              ///< four characters packed big-endian
    const char* nam_module;
    enModulePriority updatePriority;
    enModulePriority renderPriority;
};

/// Every registered module in registration order, by update priority and by render priority.
extern st_XORDEREDARRAY g_modlist;
extern st_XORDEREDARRAY g_modlistUpdateSort;
extern st_XORDEREDARRAY g_modlistRenderSort;

/// -1, 0 or 1 as the first module's priority is lower than, equal to or higher than the second's.
int OrdComp_updatePriority(void* a, void* b);
int OrdComp_renderPriority(void* a, void* b);

/// Stores the values in the module, files it in the three lists and calls its ModulePrepUse. Lists
/// that are full leave it out, with a message.
void zModuleMgr_RegisterModule(zModule* module, int tag, const char* name, enModulePriority updatePriority,
                               enModulePriority renderPriority);
