#pragma once
// Video interface: the retrace the frame loop waits for, and blanking. Headless: no picture leaves
// the program until the renderer and the optional window exist.

#include <cstdint>

enum VITVFormat : uint32_t { VI_NTSC = 0, VI_PAL = 1 };

/// Waits for the next vertical retrace: the console clock advances by one frame (see the harness)
/// and due alarms fire, and the controller script plays up to the next frame.
void VIWaitForRetrace();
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
