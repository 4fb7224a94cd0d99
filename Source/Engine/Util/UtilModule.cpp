#include "Source/Engine/Util/UtilModule.h"

UtilModule::UtilModule() { events.stage[0] = Bit(EventType::Startup) | Bit(EventType::Shutdown); }

namespace {
UtilModule gUtilModule;
System::ModuleRegistrator gUtilRegistrator(&gUtilModule, "UtilModule");
} // namespace

UtilModule* Util::utilModule = &gUtilModule;
