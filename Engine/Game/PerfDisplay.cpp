// Waits for the debug display: its switches are plain values that no menu sets yet.
#include "Engine/Game/PerfDisplay.h"

namespace PerfDisplay {
bool superSlow = false;
int frameSkip = 0;
bool IsSuperSlowOn() { return superSlow; }
int FrameSkip() { return frameSkip; }
} // namespace PerfDisplay
