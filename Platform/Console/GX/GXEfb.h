#pragma once
// The embedded frame buffer's memory: colour as (r, g, b, a) bytes and 24-bit depth, row by row,
// kEfbWidth pixels a row, and kEfbSlack pixels more after the last row: the pixel pipeline's
// four-pixel steps read, and write back unchanged, up to three pixels past a row's end. Internal to GX.

#include "Platform/Console/GX/GXState.h"

#include <cstdint>

namespace GXInternal {

constexpr int kEfbSlack = 4;

uint8_t* EfbColor();
uint32_t* EfbDepth();
/// Sets every pixel to the colour and depth.
void ClearEfb(GXColor color, uint32_t z);

} // namespace GXInternal
