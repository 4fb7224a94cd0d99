// Takes its place in the dispatch order now; its handlers are empty, and it has no texts to draw,
// until the UI movie layer is built.
#include "Source/Engine/Scaleform/ScaleformModule.h"

namespace Scaleform {

ScaleformModule::ScaleformModule() {
    events.stage[0] = System::kEventStartup | System::kEventSwapUpdate;
    events.stage[3] = System::kEventUpdate;
}

void ScaleformModule::displayCustomTextsOnly() {}

namespace {
ScaleformModule gScaleformModule;
System::ModuleRegistrator gScaleformRegistrator(&gScaleformModule, "ScaleformModule");
} // namespace

ScaleformModule* scaleformModule = &gScaleformModule;

} // namespace Scaleform
