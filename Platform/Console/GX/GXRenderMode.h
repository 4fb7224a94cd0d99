#pragma once
// The standard render modes and their adjustment for overscan.

#include "Platform/Console/GX/GXTypes.h"

extern const GXRenderModeObj GXNtsc480IntDf;
extern const GXRenderModeObj GXNtsc480ProgSoft;
extern const GXRenderModeObj GXPal528IntDf;
extern const GXRenderModeObj GXMpal480IntDf;
extern const GXRenderModeObj GXMpal480ProgSoft;
extern const GXRenderModeObj GXEurgb60Hz480IntDf;

/// Copies `in` to `out` with `horizontal` pixels and `vertical` lines cut off each edge (0, 0 copies).
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t horizontal, uint16_t vertical);
