#pragma once
// The UI manager's per-port pointer timers and its pause switch: a remote whose d-pad was used has its
// pointer counted as disabled for two seconds. The manager's frame update counts the timers down and
// each scene set-up switches pausing back on.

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
/// Counts every running pointer timer down by dt (it may end slightly below 0).
void zUIMgrUpdatePointerTimers(float dt);
