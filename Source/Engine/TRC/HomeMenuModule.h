#pragma once

#include "Source/Engine/System/Module.h"

namespace HomeMenu {

/// Runs the HOME button menu's blocking frames inside SwapRender (stage 0).
class HomeMenuModule : public System::Module {
public:
    HomeMenuModule();
    /// The function the menu calls when it may not open.
    static void SetDisabledIconCB(void (*callback)());

    static void (*disabledIconCB)();
};

extern HomeMenuModule* homeMenuModule;

} // namespace HomeMenu
