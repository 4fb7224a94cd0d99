// Waits for the UI widgets and the front end: the flags are plain values and no front-end menu runs.
#include "Engine/Game/zUI.h"

namespace zUI {
bool bAllowInput = true;
}
namespace UIMgr {
int uiDisabledWhenPadMissing = 0;
bool alreadyPaused = false;
} // namespace UIMgr

bool zFrontEndMenuRunning() { return false; }
