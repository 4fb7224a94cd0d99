#pragma once
// The UI manager: one table of the current scene's widgets in drawing order (depth ascending, then
// sort key descending), their frame update and their drawing from back to front, and the UI state
// other subsystems switch from outside: HDR, the screen letterbox, the controller ports that drive
// the UI, the after-timer and the flags of the pause, cinematic and controller code.

class zUI;
struct zScene;

/// Room in the widget table.
constexpr int kUIMgrMaxElements = 512;

namespace UIMgr {
/// Ports whose input reaches widgets (bit n = port n).
extern unsigned int activeUIPads;
extern int uiDisabledWhenPadMissing;
extern bool returningToTitle; ///< the interface is on its way back to the title screen
extern bool alreadyPaused;
} // namespace UIMgr

/// The current scene's widgets in drawing order; entries past uiElementCount are stale.
extern ::zUI* uiElements[kUIMgrMaxElements];
extern int uiElementCount;
/// Some widget was updated in the last frame or has just become visible.
extern bool uiAnyActive;
/// While set no widget is drawn.
extern bool uiHDREnabled;
/// Whether the screen letterbox is showing; kept for the game core.
extern bool screenLetterBoxActive;
/// Seconds during which widgets ignore start, X and triangle; only counted down here.
extern float afterTimer;
extern bool zSystemUIShowing;
extern bool zPausedBeforeSystemUIShowing;
/// Cleared by every manager update and every widget input pass.
extern bool zSystemUIShowingChanged;

/// Builds the table from the current scene's widgets (the argument is not read), sorts it, and sets
/// up and resets every widget in table order.
void zUIMgrInit(zScene* scene);
/// The frame's update: timers, then every enabled widget that is focused, visible or moving.
void zUIMgrUpdate(float dt);
/// Draws the visible widgets from the last entry to the first.
void zUIMgrRender();
/// Scene exit: every widget exits and the table is emptied.
void zUIMgrExit();
void zUIMgrEnableHDR(bool enable);
bool zUIMgrGetScreenLetterBox();
void zUIMgrSetScreenLetterBox(bool active);
/// Only the pads in the mask may drive the UI.
void zUIMgrSetActivePadMask(unsigned int mask);
unsigned int zUIMgrGetActivePadMask();
/// The after-timer; 0 while it does not run.
float zUIGetTimer();

