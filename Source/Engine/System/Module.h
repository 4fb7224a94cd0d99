#pragma once
// Every engine service, and the game itself, is a Module: a static singleton registered under a name
// before main, taking part in chosen events stage by stage and ordered against other modules by
// run-before and run-after relations. The module manager turns the declarations into one ordered
// list per event and stage.

#include "Source/Engine/Util/NodeList.h"

#include <cstdint>

namespace System {

class Module;

enum PriorityOrder : int { PRIORITY_BEFORE = 0, PRIORITY_AFTER = 1 };

/// One relation: this module runs before (or after) the associate for the events in the mask.
struct RelativePriority {
    PriorityOrder order;
    Module* associate;
    int32_t events;
};

class Module {
public:
    /// Module events in the order of their handlers; an event's bit is 1 << number.
    enum class EventType : int {
        Startup, Shutdown, StepBegin, StepEnd, FinalStepEnd, FirstUpdate, Update, RenderStartup, RenderShutdown,
        RenderFrameBegin, RenderFrameEnd, ThreadStart, ThreadStop, SwapUpdate, SwapRender,
    };
    static constexpr int kEventCount = static_cast<int>(EventType::SwapRender) + 1;
    static constexpr int kStageCount = 4;
    static constexpr int kBindingCount = kEventCount * kStageCount;
    static constexpr int32_t Bit(EventType e) { return 1 << static_cast<int>(e); }

    /// The events of each stage as bit masks.
    struct EventSet {
        int32_t stage[kStageCount];
    };

    /// A callback run before a listed module, or after the last one, during dispatch.
    struct Hook {
        Util::NodeHeader node;
        void (*callback)(Hook* hook);
    };

    Module();
    virtual ~Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    /// The module's relations; their number goes into count. The default has none.
    virtual const RelativePriority* GetPriority(int& count) const;

    virtual void Startup(int stage);
    virtual void Shutdown(int stage);
    virtual void StepBegin(int stage);
    virtual void StepEnd(int stage);
    virtual void FinalStepEnd(int stage);
    virtual void FirstUpdate(int stage);
    virtual void Update(int stage);
    virtual void RenderStartup(int stage);
    virtual void RenderShutdown(int stage);
    virtual void RenderFrameBegin(int stage);
    virtual void RenderFrameEnd(int stage);
    virtual void ThreadStart(int stage);
    virtual void ThreadStop(int stage);
    virtual void SwapUpdate(int stage);
    virtual void SwapRender(int stage);

    /// The operation an event calls: one per event, in the order of the events.
    using Handler = void (Module::*)(int stage);
    static Handler HandlerOf(EventType e);
    /// Name of an event ("Startup", ...).
    static const char* EventName(EventType e);

    const char* name;
    EventSet events;
    int32_t contextFlags;
    int16_t eventBindingIndices[kBindingCount];
    bool enabled;
};

/// Event bits of the stage masks and relations.
constexpr int32_t kEventStartup = Module::Bit(Module::EventType::Startup);
constexpr int32_t kEventShutdown = Module::Bit(Module::EventType::Shutdown);
constexpr int32_t kEventStepBegin = Module::Bit(Module::EventType::StepBegin);
constexpr int32_t kEventStepEnd = Module::Bit(Module::EventType::StepEnd);
constexpr int32_t kEventFinalStepEnd = Module::Bit(Module::EventType::FinalStepEnd);
constexpr int32_t kEventFirstUpdate = Module::Bit(Module::EventType::FirstUpdate);
constexpr int32_t kEventUpdate = Module::Bit(Module::EventType::Update);
constexpr int32_t kEventRenderStartup = Module::Bit(Module::EventType::RenderStartup);
constexpr int32_t kEventRenderShutdown = Module::Bit(Module::EventType::RenderShutdown);
constexpr int32_t kEventRenderFrameBegin = Module::Bit(Module::EventType::RenderFrameBegin);
constexpr int32_t kEventRenderFrameEnd = Module::Bit(Module::EventType::RenderFrameEnd);
constexpr int32_t kEventThreadStart = Module::Bit(Module::EventType::ThreadStart);
constexpr int32_t kEventThreadStop = Module::Bit(Module::EventType::ThreadStop);
constexpr int32_t kEventSwapUpdate = Module::Bit(Module::EventType::SwapUpdate);
constexpr int32_t kEventSwapRender = Module::Bit(Module::EventType::SwapRender);

/// A module's relation table and its length, as GetPriority returns them.
template <int N>
const RelativePriority* RelationTable(RelativePriority (&table)[N], int& count) {
    count = N;
    return table;
}

/// Registers a module under a name; one static object per module, made right after the module.
class ModuleRegistrator {
public:
    ModuleRegistrator(Module* module, const char* name);
    /// A registration that ends before the program (a scoped one) leaves the list.
    ~ModuleRegistrator();
    ModuleRegistrator(const ModuleRegistrator&) = delete;
    ModuleRegistrator& operator=(const ModuleRegistrator&) = delete;

    Module* mod;
    ModuleRegistrator* next;

    static ModuleRegistrator* head; ///< the most recent registration
    static int size;                ///< number of registrations
    static bool commit;             ///< set when the manager builds its lists
};

} // namespace System
