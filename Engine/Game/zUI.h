#pragma once
// The UI widgets and their manager, as the controller rules, the start-up and the game frame use them.

class zUIImage;

namespace zUI {
extern bool bAllowInput; ///< user-interface input allowed
/// A UI element's position in UI units, the origin at the screen's centre.
float GetX(const zUIImage& element);
float GetY(const zUIImage& element);
} // namespace zUI
namespace UIMgr {
extern int uiDisabledWhenPadMissing;
extern bool returningToTitle; ///< the interface is on its way back to the title screen
extern bool alreadyPaused;
} // namespace UIMgr

/// What a pause shows.
enum zUIPauseType : int { PAUSE_NORMAL = 0, PAUSE_JOIN = 1, PAUSE_UPGRADE = 2, PAUSE_MISC = 3, PAUSE_MAINMENU = 4 };

/// The front-end menu is running.
bool zFrontEndMenuRunning();
void zUISetPauseType(zUIPauseType type);
zUIPauseType zUIGetPauseType();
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
