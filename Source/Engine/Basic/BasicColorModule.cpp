/*
 * Defines the one module instance, registers it under its name and publishes its address as
 * Basic::colorModule.
 */
#include "Source/Engine/Basic/BasicColorModule.h"

BasicColorModule::BasicColorModule() { events.stage[0] = System::kEventStartup; }

namespace {
BasicColorModule gColorModule;
System::ModuleRegistrator gColorRegistrator(&gColorModule, "BasicColorModule");
} // namespace

BasicColorModule* Basic::colorModule = &gColorModule;
