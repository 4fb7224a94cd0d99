#pragma once
// The state of the widgets' pad input: which game ports a start press may activate this frame and
// whether the run's first input pass is still to come.

/// Per game port: a start press may activate its controller this frame; the manager sets all every frame.
extern bool gAllowPortActivationThisFrame[4];
/// No widget has read the pads yet in this run.
extern bool gFirstTimeStartGame;

/// The signals of controller actions and of the auto menu (name hashes).
constexpr unsigned int kEventPadPressStart = 0x1BE6503E;
constexpr unsigned int kEventPadPressX = 0x67BDB624;
constexpr unsigned int kEventPadPressO = 0x67BDB61B;
constexpr unsigned int kEventPadPressUp = 0x16143333;
constexpr unsigned int kEventPadPressDown = 0x0DD4E84A;
constexpr unsigned int kEventPadReleaseX = 0xF683E0A0;
constexpr unsigned int kEventUIAutoMenuRun = 0xCB274F31;
constexpr unsigned int kEventUIAutoMenuRunUp = 0x6E1BC788;
constexpr unsigned int kEventUIAutoMenuRunDown = 0x21EB5E47;
constexpr unsigned int kEventUIAutoMenuRunLeft = 0x22FB2418;
constexpr unsigned int kEventUIAutoMenuRunRight = 0x505F31D3;
