#pragma once
// The UI manager's state as the controller rules, the start-up and the game frame use it.

namespace UIMgr {
extern int uiDisabledWhenPadMissing;
extern bool returningToTitle; ///< the interface is on its way back to the title screen
extern bool alreadyPaused;
} // namespace UIMgr

/// Some widget was updated in the last frame or has just become visible.
extern bool uiAnyActive;

/// The front-end menu is running.
bool zFrontEndMenuRunning();
/// The UI's timer; 0 while no UI timing runs.
float zUIGetTimer();
/// The screen letterbox is showing.
bool zUIMgrGetScreenLetterBox();
void zUIMgrSetScreenLetterBox(bool on);
/// Only the pads in the mask may drive the UI.
void zUIMgrSetActivePadMask(unsigned int mask);
unsigned int zUIMgrGetActivePadMask();
/// Draws the UI list.
void zUIMgrRender();
// Waits for Text, UI widgets and HUD: the manager's flags, letterbox and pad mask are plain values,
// no front-end menu or UI timer runs and there is no widget table to update or draw.
