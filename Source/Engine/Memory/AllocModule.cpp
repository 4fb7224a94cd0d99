#include "Source/Engine/Memory/AllocModule.h"

#include "Source/Engine/Memory/FrameAllocator.h"

namespace Memory {

AllocModule::AllocModule() {
    events.stage[0] = Bit(EventType::Startup) | Bit(EventType::Shutdown) | Bit(EventType::FirstUpdate);
}

void AllocModule::Startup(int) { CreateFrameAllocators(); }
void AllocModule::Shutdown(int) { DestroyFrameAllocators(); }

namespace {
AllocModule gAllocModule;
System::ModuleRegistrator gAllocRegistrator(&gAllocModule, "Memory::AllocModule");
} // namespace

AllocModule* allocModule = &gAllocModule;

} // namespace Memory
