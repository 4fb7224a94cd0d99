/*
 * Registers a module that overrides no event handler; its declared events and single relation give
 * other modules a fixed point to order themselves against.
 */
#include "Source/Engine/System/CoreTasking.h"

#include "Source/Engine/System/Tasking.h"

CoreTaskingModule::CoreTaskingModule() {
    events.stage[0] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate;
}

const System::RelativePriority* CoreTaskingModule::GetPriority(int& count) const {
    // Update is absent from the mask, so this relation does not order that event.
    static const System::RelativePriority relations[] = {
        {System::PRIORITY_AFTER, System::taskingModule, System::kEventStartup | System::kEventShutdown},
    };
    count = 1;
    return relations;
}

namespace {
CoreTaskingModule gCoreTaskingModule;
System::ModuleRegistrator gCoreTaskingRegistrator(&gCoreTaskingModule, "CoreTasking.cpp");
} // namespace

CoreTaskingModule* System::coreTaskingModule = &gCoreTaskingModule;
