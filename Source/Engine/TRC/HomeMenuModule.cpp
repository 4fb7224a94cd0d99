/*
 * Hooks the HOME menu into the engine's module events: a registered static module receives
 * SwapRender and calls UpdateHomeMenu, which blocks for as long as the menu is open.
 */
#include "Source/Engine/TRC/HomeMenuModule.h"

#include "Source/Engine/TRC/HomeMenu.h"

namespace HomeMenu {

HomeMenuModule::HomeMenuModule() { events.stage[0] = System::kEventSwapRender; }
HomeMenuModule::~HomeMenuModule() = default;

void HomeMenuModule::SwapRender(int) { UpdateHomeMenu(); }

void HomeMenuModule::SetDisabledIconCB(void (*cb)()) { hbmDisabledCB = cb; }

namespace {
HomeMenuModule gHomeMenuModule;
System::ModuleRegistrator gHomeMenuRegistrator(&gHomeMenuModule, "HomeMenuModule");
} // namespace

HomeMenuModule* homeMenuModule = &gHomeMenuModule;

} // namespace HomeMenu
