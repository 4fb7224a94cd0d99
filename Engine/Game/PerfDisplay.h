#pragma once
// The debug performance display's overrides of the frame time. Nothing in the game sets its
// switches: frames keep their own time.

namespace PerfDisplay {
/// Super-slow is on: frames take 0.000001 s.
bool IsSuperSlowOn();
/// Frames between real-time frames (0: none are skipped).
int FrameSkip();

/// The display's switches.
extern bool gSuperSlow;
extern int gFrameSkip;
} // namespace PerfDisplay
