#pragma once
// Video interface: the retrace the frame loop waits for, the render mode, the external frame buffer
// (XFB) on the screen, and blanking. The picture shown leaves the program as frame dumps
// (--dump-frames) and, in a build with the window, in the window (--window), both in YUV converted
// back to RGB by fixed coefficients:
//   C = Y - 16, D = U - 128, E = V - 128; R = (298 C + 409 E + 128) >> 8,
//   G = (298 C - 100 D - 208 E + 128) >> 8, B = (298 C + 516 D + 128) >> 8, each clamped to 0..255.
//
// Trace `video`: "video mode NAME fb WxH retraces R" at VIConfigure (R the retraces the output takes
// to settle: 100 when the scan the settings choose, progressive when `progressive` and `dtv` are both
// on, differs from the scan in force, else 2 for an interlaced and 1 for a progressive mode), "video flip N xfb 1|2" when a flush puts another buffer on the screen
// (N the frame; buffers are numbered in the order they are first given, the first after VIConfigure
// being the start picture, not a flip), "video black 0|1" when a flush changes blanking.

#include "Platform/Console/GX/GXTypes.h"

#include <cstdint>

enum VITVFormat : uint32_t { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_DEBUG = 3, VI_DEBUG_PAL = 4, VI_EURGB60 = 5 };
enum VIScanMode : uint32_t { VI_INTERLACE = 0, VI_NON_INTERLACE = 1, VI_PROGRESSIVE = 2 };
/// The kind of a TV mode: interlaced modes have odd values.
enum VITVKind : uint32_t { VI_TVKIND_INTERLACED = 1, VI_TVKIND_PROGRESSIVE = 2 };
constexpr uint32_t VI_TVMODE(uint32_t format, VITVKind kind) { return format * 4 + kind; }

/// Called after each retrace with the retraces counted so far.
using VIRetraceCallback = void (*)(uint32_t retraceCount);

/// Starts the video interface: the scan mode in force is the console's (settings `scan`, else
/// progressive when the settings choose it and the cable carries it).
void VIInit();
/// Sets the render mode the output scans out.
void VIConfigure(const GXRenderModeObj* mode);
/// Waits for the next vertical retrace: the console clock advances by one frame (see the harness),
/// due alarms fire, the picture shown is dumped when asked (a later retrace of the same frame writes
/// that frame's file again), then the post-retrace callback runs.
void VIWaitForRetrace();
/// Installs the callback that runs after each retrace (null: none); returns the one it replaces.
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
/// The XFB to show from the next flush on.
void VISetNextFrameBuffer(void* xfb);
/// Blanks or unblanks the picture at the next flush.
void VISetBlack(bool black);
/// Applies the pending frame buffer and blanking.
void VIFlush();
/// True while the picture is blank.
bool VIIsBlack();
/// The television format of the console's settings.
VITVFormat VIGetTvFormat();
/// 1 when the cable carries progressive scan (settings `dtv`, default 1).
uint32_t VIGetDTVStatus();
VIScanMode VIGetScanMode();
/// The field the next retrace shows: 0 and 1 in turn.
uint32_t VIGetNextField();
/// Retraces waited for since start.
uint32_t VIGetRetraceCount();
/// The XFB on the screen (null before the first).
const void* VIGetCurrentFrameBuffer();
