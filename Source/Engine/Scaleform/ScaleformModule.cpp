// Takes its place in the dispatch order now; its handlers are empty until the UI movie layer is built.
#include "Source/Engine/Scaleform/ScaleformModule.h"

namespace Scaleform {

ScaleformModule::ScaleformModule() {
    events.stage[0] = System::kEventStartup | System::kEventSwapUpdate;
    events.stage[3] = System::kEventUpdate;
}

namespace {
ScaleformModule gScaleformModule;
System::ModuleRegistrator gScaleformRegistrator(&gScaleformModule, "ScaleformModule");
} // namespace

ScaleformModule* scaleformModule = &gScaleformModule;

} // namespace Scaleform
