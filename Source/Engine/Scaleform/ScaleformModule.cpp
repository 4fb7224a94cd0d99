// Takes its place in the dispatch order now; its handlers are empty, and it has no movie views or
// texts to draw, until the UI movie layer is built.
#include "Source/Engine/Scaleform/ScaleformModule.h"

#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Scaleform/Coordinator.h"

namespace Scaleform {

ScaleformModule::ScaleformModule() {
    events.stage[0] = System::kEventStartup | System::kEventSwapUpdate;
    events.stage[3] = System::kEventUpdate;
}

void ScaleformModule::displayCustomTextsOnly() {}

void ScaleformModule::display(unsigned int) {
    if (!Coordinator::GetCoord().IsEnabled()) return;
    Graphics::RenderState::WiiSetDefaultStates(true);
    Graphics::RenderState::InvalidateCache(false);
}

namespace {
ScaleformModule gScaleformModule;
System::ModuleRegistrator gScaleformRegistrator(&gScaleformModule, "ScaleformModule");
} // namespace

ScaleformModule* scaleformModule = &gScaleformModule;

} // namespace Scaleform
