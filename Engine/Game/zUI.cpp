// Waits for Text, UI widgets and HUD: the flags, the pause type, the letterbox and the pad mask are
// plain values, no front-end menu or UI timer runs, there is no UI list to draw, and an element's
// position is the one it was last given (its show and hide events keep their state, nothing is drawn).
#include "Engine/Game/zUI.h"

#include "Engine/Game/zUIImage.h"

namespace zUI {
bool bAllowInput = true;
float GetX(const zUIImage& element) { return element.x; }
float GetY(const zUIImage& element) { return element.y; }
} // namespace zUI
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
