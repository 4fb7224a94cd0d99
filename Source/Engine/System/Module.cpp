/*
 * Supplies the base behaviour of modules and the list of registrations that builds up before main.
 * Each registrator links itself in at the front, so the list runs from the latest registration to
 * the earliest. The default handlers are empty, and HandlerOf turns an event into a member pointer
 * that still calls the module's own override.
 */
#include "Source/Engine/System/Module.h"

#include "Platform/Host/Assert.h"

#include <iterator>

namespace System {

// Constant-initialised, so registrators in any source file can link themselves in whatever order
// static construction takes.
ModuleRegistrator* ModuleRegistrator::head = nullptr;
int ModuleRegistrator::size = 0;
bool ModuleRegistrator::commit = false;

Module::Module() : name(nullptr), events{{0, 0, 0, 0}}, contextFlags(0), enabled(true) {
    // No binding exists yet; -1 cannot be mistaken for a real index, as 0 could.
    for (int16_t& index : eventBindingIndices) index = -1;
}

const RelativePriority* Module::GetPriority(int& count) const {
    count = 0;
    return nullptr;
}

void Module::Startup(int) {}
void Module::Shutdown(int) {}
void Module::StepBegin(int) {}
void Module::StepEnd(int) {}
void Module::FinalStepEnd(int) {}
void Module::FirstUpdate(int) {}
void Module::Update(int) {}
void Module::RenderStartup(int) {}
void Module::RenderShutdown(int) {}
void Module::RenderFrameBegin(int) {}
void Module::RenderFrameEnd(int) {}
void Module::ThreadStart(int) {}
void Module::ThreadStop(int) {}
void Module::SwapUpdate(int) {}
void Module::SwapRender(int) {}

namespace {

// Both tables follow the event enumeration; a missing or extra entry does not compile.
constexpr Module::Handler kHandlers[] = {
    &Module::Startup,       &Module::Shutdown,         &Module::StepBegin,      &Module::StepEnd,     &Module::FinalStepEnd,
    &Module::FirstUpdate,   &Module::Update,           &Module::RenderStartup,  &Module::RenderShutdown,
    &Module::RenderFrameBegin, &Module::RenderFrameEnd, &Module::ThreadStart,   &Module::ThreadStop,  &Module::SwapUpdate,
    &Module::SwapRender,
};
// Only the count is checked: two swapped entries would still compile, so the order has to be kept
// by hand.
static_assert(std::size(kHandlers) == Module::kEventCount);

constexpr const char* kEventNames[] = {
    "Startup", "Shutdown", "StepBegin", "StepEnd", "FinalStepEnd", "FirstUpdate", "Update", "RenderStartup",
    "RenderShutdown", "RenderFrameBegin", "RenderFrameEnd", "ThreadStart", "ThreadStop", "SwapUpdate", "SwapRender",
};
static_assert(std::size(kEventNames) == Module::kEventCount);

bool IsEvent(Module::EventType e) { return static_cast<int>(e) >= 0 && static_cast<int>(e) < Module::kEventCount; }

} // namespace

Module::Handler Module::HandlerOf(EventType e) {
    VYRN_ASSERT(IsEvent(e));
    return kHandlers[static_cast<int>(e)];
}

// Unlike HandlerOf, which asserts, an out-of-range event yields "?" here.
const char* Module::EventName(EventType e) { return IsEvent(e) ? kEventNames[static_cast<int>(e)] : "?"; }

// The module must already be constructed, since its constructor would set the name back to null.
// Only the pointer is stored, so the text must outlive the module's use of it.
ModuleRegistrator::ModuleRegistrator(Module* module, const char* moduleName) : mod(module), next(head) {
    head = this;
    ++size;
    module->name = moduleName;
}

ModuleRegistrator::~ModuleRegistrator() {
    // Walking the links rather than the nodes lets the head and a middle entry be removed in the
    // same way.
    for (ModuleRegistrator** link = &head; *link; link = &(*link)->next) {
        if (*link != this) continue;
        *link = next;
        --size;
        return;
    }
}

} // namespace System
