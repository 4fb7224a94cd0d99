#pragma once
// The window's conversion of XFB lines into 32-bit 0x00RRGGBB words, in the builds the host's
// processor can run. Internal to VI; VIConvertFrameXrgb (VIFrameDump.h) is what the window calls.

#include <cstdint>

namespace VIInternal {

/// One line of `width` pixels: `yuyv` holds the line's pixel pairs (Y0 U Y1 V), `xrgb` receives
/// `width` words and nothing past them. Every build writes the same words.
using XrgbRowConverter = void (*)(const uint8_t* yuyv, uint32_t width, uint32_t* xrgb);

/// Eight pixels a step in SSE2's 128-bit registers (every x86-64 processor runs it).
void ConvertRowXrgbSse2(const uint8_t* yuyv, uint32_t width, uint32_t* xrgb);
/// Sixteen pixels a step in AVX2's 256-bit registers; only for a processor that runs AVX2.
void ConvertRowXrgbAvx2(const uint8_t* yuyv, uint32_t width, uint32_t* xrgb);

/// Whether the host's processor runs AVX2. VYRN_VI_AVX2=0 keeps the SSE2 build, so that a host
/// with AVX2 can compare the two.
bool HostRunsAvx2ForVI();

/// The fastest build the host runs (and VYRN_VI_AVX2 allows).
XrgbRowConverter BestXrgbRowConverter();

} // namespace VIInternal
