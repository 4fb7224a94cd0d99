/*
 * Gives the engine-wide values their storage and starting values, and registers a module that
 * declares four events but overrides no handler.
 */
#include "Source/Engine/System/Globals.h"

namespace Globals {

float dt = 0.0f;
uint32_t updateFrameNumber = 0;
uint32_t renderFrameNumber = 0;
RandomTwist updateRandomizer;
LightKit* g_EnviromentLightKit = nullptr;
System::Game* game = nullptr;
bool quitting = false;
Util::ReferenceCounter runrc;
const char* gameName = "UnknownGame";

} // namespace Globals

namespace GlobalsPrivate {

GlobalsModule::GlobalsModule() {
    events.stage[0] = System::kEventStartup | System::kEventShutdown | System::kEventThreadStart | System::kEventThreadStop;
}

namespace {
GlobalsModule gGlobalsModule;
System::ModuleRegistrator gGlobalsRegistrator(&gGlobalsModule, "GlobalsModule");
} // namespace

} // namespace GlobalsPrivate

// Initialised from a constant address, so other static objects can read this pointer while they
// are being constructed.
System::Module* Globals::globalsModule = &GlobalsPrivate::gGlobalsModule;
