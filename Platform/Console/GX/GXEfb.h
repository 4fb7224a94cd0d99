#pragma once
// The embedded frame buffer's memory: colour as (r, g, b, a) bytes and 24-bit depth, row by row,
// kEfbWidth pixels a row. Internal to GX.

#include "Platform/Console/GX/GXState.h"

#include <cstdint>

namespace GXInternal {

uint8_t* EfbColor();
uint32_t* EfbDepth();
/// Sets every pixel to the colour and depth.
void ClearEfb(GXColor color, uint32_t z);

} // namespace GXInternal
