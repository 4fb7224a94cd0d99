#pragma once

#include "Source/Engine/System/Module.h"

namespace HomeMenu {

/// Runs the HOME button menu's blocking frames inside SwapRender (stage 0), after a frame has been rendered.
class HomeMenuModule : public System::Module {
public:
    HomeMenuModule();
    ~HomeMenuModule() override;
    /// Opens the menu when HOME was pressed (or it was forced) and runs it until it ends.
    void SwapRender(int stage) override;
    /// The routine that shows that the menu is not available now; called once per refused press.
    static void SetDisabledIconCB(void (*cb)());

    bool isAllowed = false;     ///< the menu may open now (not while a loading screen runs)
    bool forceActivate = false; ///< open the menu at the next check, as if HOME had been pressed
};

extern HomeMenuModule* homeMenuModule;

} // namespace HomeMenu
