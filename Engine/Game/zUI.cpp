// Waits for the UI widgets and the front end: the flags, the pause type, the letterbox and the pad
// mask are plain values, no front-end menu or UI timer runs, and there is no UI list to draw.
#include "Engine/Game/zUI.h"

namespace zUI {
bool bAllowInput = true;
}
namespace UIMgr {
int uiDisabledWhenPadMissing = 0;
bool returningToTitle = false;
bool alreadyPaused = false;
} // namespace UIMgr

namespace {
zUIPauseType gPauseType = PAUSE_NORMAL;
bool gLetterBox = false;
unsigned int gActivePadMask = 0xF;
} // namespace

bool zFrontEndMenuRunning() { return false; }
void zUISetPauseType(zUIPauseType type) { gPauseType = type; }
zUIPauseType zUIGetPauseType() { return gPauseType; }
float zUIGetTimer() { return 0.0f; }
bool zUIMgrGetScreenLetterBox() { return gLetterBox; }
void zUIMgrSetScreenLetterBox(bool on) { gLetterBox = on; }
void zUIMgrSetActivePadMask(unsigned int mask) { gActivePadMask = mask; }
unsigned int zUIMgrGetActivePadMask() { return gActivePadMask; }
void zUIMgrRender() {}
