#pragma once
// User-interface flags the controller rules give back when every controller is back.

namespace zUI {
extern bool bAllowInput; ///< user-interface input allowed
}
namespace UIMgr {
extern int uiDisabledWhenPadMissing;
extern bool alreadyPaused;
} // namespace UIMgr

/// The front-end menu is running.
bool zFrontEndMenuRunning();
