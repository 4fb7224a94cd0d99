#pragma once

#include "Source/Engine/System/Module.h"
#include "Source/Engine/Util/PoolArray.h"

namespace System {

/// Orders the registered modules once per event and stage, then dispatches events stage by stage.
class ModuleManager {
public:
    using Handler = void (Module::*)(int stage);
    using HookList = Util::NodeList<Module::Hook>;

    /// Builds the 60 ordered lists from the registered modules. False when the relations of a binding
    /// contain a cycle (reported with the event, the stage and the modules of the cycle); that
    /// binding then stays empty.
    static bool Create();
    /// Frees every list.
    static void Destroy();

    /// Calls the handler on every enabled module of each stage's list, 0 to 3, with the hooks.
    static void DispatchEvent(Module::EventType event, Handler handler);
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
