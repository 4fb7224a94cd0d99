#pragma once

#include "Source/Engine/System/Module.h"
#include "Source/Engine/Util/PoolArray.h"

#include <initializer_list>

namespace System {

/// Orders the registered modules once per event and stage, then dispatches events stage by stage.
class ModuleManager {
public:
    using HookList = Util::NodeList<Module::Hook>;

    /// Builds the 60 ordered lists from the registered modules. False when the relations of a binding
    /// contain a cycle (reported with the event, the stage and the modules of the cycle); that
    /// binding then stays empty.
    static bool Create();
    /// Builds the lists as Create does, from only the modules that the roots need: each root and,
    /// followed through, every registered module that one of them runs after in Startup. False
    /// (reported) for a root that is not registered, or as Create for a cycle.
    static bool CreateSubset(Module* const* roots, int count);
    /// Frees every list.
    static void Destroy();

    /// The one way for a test, a benchmark or a fuzz target to start the services it uses:
    /// CreateSubset from the roots, then Startup. False (nothing started) when the lists cannot be
    /// built. A calling thread without a stack arena gets one for the time the modules run.
    /// StopModules ends what it started.
    static bool StartModules(std::initializer_list<Module*> roots);
    /// The same with the roots given by their registered names (at most kMaxRootNames); false
    /// (reported) for a name no module is registered under.
    static bool StartModules(std::initializer_list<const char*> rootNames);
    static constexpr int kMaxRootNames = 16;
    /// Shutdown, then Destroy.
    static void StopModules();
    /// The registered module of a name, or null.
    static Module* Find(const char* name);

    /// Calls the event's handler on every enabled module of each stage's list, 0 to 3, with the hooks.
    static void DispatchEvent(Module::EventType event);
    /// Startup and Shutdown by stages, without hooks.
    static void Startup();
    static void Shutdown();
    /// The renderer's events, each through DispatchEvent.
    static void RenderStartup();
    static void RenderShutdown();
    static void RenderFrameBegin();
    static void RenderFrameEnd();
    static void SwapUpdate();
    static void SwapRender();

    /// The ordered modules of an event and stage.
    static const Util::PoolArray<Module*>& Binding(Module::EventType event, int stage);
    /// Hooks run before the module at `position` of a binding's list.
    static HookList& ModuleHooks(Module::EventType event, int stage, int position);
    /// Hooks run after the last module of a binding's list.
    static HookList& TailHooks(Module::EventType event, int stage);
};

} // namespace System
