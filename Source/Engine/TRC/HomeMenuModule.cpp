// Takes its place in the dispatch order now; its handler is empty until the HOME button menu is built.
#include "Source/Engine/TRC/HomeMenuModule.h"

namespace HomeMenu {

HomeMenuModule::HomeMenuModule() { events.stage[0] = System::kEventSwapRender; }

void (*HomeMenuModule::disabledIconCB)() = nullptr;

void HomeMenuModule::SetDisabledIconCB(void (*callback)()) { disabledIconCB = callback; }

namespace {
HomeMenuModule gHomeMenuModule;
System::ModuleRegistrator gHomeMenuRegistrator(&gHomeMenuModule, "HomeMenuModule");
} // namespace

HomeMenuModule* homeMenuModule = &gHomeMenuModule;

} // namespace HomeMenu
