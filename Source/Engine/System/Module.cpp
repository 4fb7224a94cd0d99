#include "Source/Engine/System/Module.h"

namespace System {

ModuleRegistrator* ModuleRegistrator::head = nullptr;
int ModuleRegistrator::size = 0;
bool ModuleRegistrator::commit = false;

Module::Module() : name(nullptr), events{{0, 0, 0, 0}}, contextFlags(0), enabled(true) {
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

const char* Module::EventName(EventType e) {
    static const char* const kNames[kEventCount] = {
        "Startup", "Shutdown", "StepBegin", "StepEnd", "FinalStepEnd", "FirstUpdate", "Update", "RenderStartup",
        "RenderShutdown", "RenderFrameBegin", "RenderFrameEnd", "ThreadStart", "ThreadStop", "SwapUpdate", "SwapRender",
    };
    const int i = static_cast<int>(e);
    return i >= 0 && i < kEventCount ? kNames[i] : "?";
}

ModuleRegistrator::ModuleRegistrator(Module* module, const char* moduleName) : mod(module), next(head) {
    head = this;
    ++size;
    module->name = moduleName;
}

} // namespace System
