#include "Engine/Game/zUIMgr.h"

namespace UIMgr {
int uiDisabledWhenPadMissing = 0;
bool returningToTitle = false;
bool alreadyPaused = false;
} // namespace UIMgr

bool uiAnyActive = true;

namespace {
bool gLetterBox = false;
unsigned int gActivePadMask = 0xF;
} // namespace

bool zFrontEndMenuRunning() { return false; }
float zUIGetTimer() { return 0.0f; }
bool zUIMgrGetScreenLetterBox() { return gLetterBox; }
void zUIMgrSetScreenLetterBox(bool on) { gLetterBox = on; }
void zUIMgrSetActivePadMask(unsigned int mask) { gActivePadMask = mask; }
unsigned int zUIMgrGetActivePadMask() { return gActivePadMask; }
void zUIMgrRender() {}
