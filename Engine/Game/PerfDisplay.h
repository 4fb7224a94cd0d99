#pragma once
// The performance display's debug overrides of the frame time.

namespace PerfDisplay {
/// Super-slow is on: frames take 0.000001 s.
bool IsSuperSlowOn();
/// Frames between real-time frames (0: none are skipped).
int FrameSkip();

/// The display's switches, as its menu sets them.
extern bool superSlow;
extern int frameSkip;
} // namespace PerfDisplay
