/*
 * Ties the frame arenas' lifetime to the module system: a static module instance is registered
 * during static initialisation, and its start-up and shutdown callbacks create and destroy them.
 */
#include "Source/Engine/Memory/AllocModule.h"

#include "Source/Engine/Memory/FrameAllocator.h"

namespace Memory {

AllocModule::AllocModule() {
    events.stage[0] = System::kEventStartup | System::kEventShutdown | System::kEventFirstUpdate;
}

void AllocModule::Startup(int) { CreateFrameAllocators(); }
void AllocModule::Shutdown(int) { DestroyFrameAllocators(); }

namespace {
AllocModule gAllocModule;
System::ModuleRegistrator gAllocRegistrator(&gAllocModule, "Memory::AllocModule");
} // namespace

AllocModule* allocModule = &gAllocModule;

} // namespace Memory
