#include "Source/Engine/System/CoreTasking.h"

#include "Source/Engine/System/Tasking.h"

CoreTaskingModule::CoreTaskingModule() {
    events.stage[0] = Bit(EventType::Startup) | Bit(EventType::Shutdown) | Bit(EventType::Update);
}

const System::RelativePriority* CoreTaskingModule::GetPriority(int& count) const {
    static const System::RelativePriority relations[] = {
        {System::PRIORITY_AFTER, System::taskingModule, Bit(EventType::Startup) | Bit(EventType::Shutdown)},
    };
    count = 1;
    return relations;
}

namespace {
CoreTaskingModule gCoreTaskingModule;
System::ModuleRegistrator gCoreTaskingRegistrator(&gCoreTaskingModule, "CoreTasking.cpp");
} // namespace

CoreTaskingModule* System::coreTaskingModule = &gCoreTaskingModule;
