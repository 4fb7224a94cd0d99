#pragma once
// The UI manager's per-port pointer timers and its pause switch: a remote whose d-pad was used has its
// pointer counted as disabled for two seconds.
//
// Waits for Text, UI widgets and HUD: the UI manager's frame update, which counts the timers down
// (zUIMgrUpdatePointerTimers) and resets the pause switch at each scene set-up.

namespace UIMgr {
/// Per port, seconds left during which that port's pointer counts as disabled.
extern float padDisabledTimer[4];
extern bool pauseEnabled;
/// Start presses do not reach the widgets.
extern bool noPressStart;
} // namespace UIMgr

/// Disables the port's pointer (0 to 3) for two seconds.
void zUIMgrResetDisabledPointerTimer(int port);
/// Some port of the mask (bit n = port n, ports 0 to 3) has its pointer disabled.
bool zUIMgrIsPointerDisabled(int mask);
/// The mask of ports 0 to 3 whose pointer is disabled.
unsigned int zUIMgrGetPointerDisabled();
void zUIMgrEnablePause(bool enable);
/// Counts every running pointer timer down by dt.
void zUIMgrUpdatePointerTimers(float dt);
