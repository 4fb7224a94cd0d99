/*
 * Defines the module object, hands it to a registrator during static initialisation and publishes
 * its pointer.
 */
#include "Source/Engine/Util/UtilModule.h"

UtilModule::UtilModule() { events.stage[0] = System::kEventStartup | System::kEventShutdown; }

namespace {
UtilModule gUtilModule;
System::ModuleRegistrator gUtilRegistrator(&gUtilModule, "UtilModule");
} // namespace

UtilModule* Util::utilModule = &gUtilModule;
