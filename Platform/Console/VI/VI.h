#pragma once
// Video interface: the retrace the frame loop waits for, and blanking. Headless: no picture leaves
// the program until the renderer and the optional window exist.

#include <cstdint>

enum VITVFormat : uint32_t { VI_NTSC = 0, VI_PAL = 1 };

/// Called after each retrace with the retraces counted so far.
using VIRetraceCallback = void (*)(uint32_t retraceCount);

/// Waits for the next vertical retrace: the console clock advances by one frame (see the harness),
/// due alarms fire, then the post-retrace callback runs.
void VIWaitForRetrace();
/// Installs the callback that runs after each retrace (null: none); returns the one it replaces.
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
/// Blanks or unblanks the picture at the next flush.
void VISetBlack(bool black);
/// Applies the pending video settings.
void VIFlush();
/// True while the picture is blank.
bool VIIsBlack();
/// The television format of the console's settings.
VITVFormat VIGetTvFormat();
/// Retraces waited for since start.
uint32_t VIGetRetraceCount();
