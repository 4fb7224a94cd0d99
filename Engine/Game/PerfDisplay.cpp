/*
 * Hands callers the current values of two plain global switches.
 */
#include "Engine/Game/PerfDisplay.h"

namespace PerfDisplay {
bool gSuperSlow = false;
int gFrameSkip = 0;
bool IsSuperSlowOn() { return gSuperSlow; }
int FrameSkip() { return gFrameSkip; }
} // namespace PerfDisplay
