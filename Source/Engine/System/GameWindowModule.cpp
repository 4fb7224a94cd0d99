/*
 * Defines the module object, registers it by name before main and publishes a pointer to it.
 */
#include "Source/Engine/System/GameWindowModule.h"

namespace System {

namespace {
GameWindowModule gGameWindowModule;
ModuleRegistrator gGameWindowRegistrator(&gGameWindowModule, "System::GameWindowModule");
} // namespace

GameWindowModule* gameWindowModule = &gGameWindowModule;

} // namespace System
