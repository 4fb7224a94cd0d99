#pragma once
// The embedded frame buffer's memory: colour as (r, g, b, a) bytes and 24-bit depth, line by line,
// kEfbStride pixels a line of which the first kEfbWidth are the picture's. The pixel pipeline's
// four-pixel steps read, and write back unchanged, up to three pixels past a row's end: the slack
// keeps those within the row's own line, for the next line may be another worker's (GXTiles.h).
// Internal to GX.

#include "Platform/Console/GX/GXState.h"

#include <cstdint>

namespace GXInternal {

constexpr int kEfbStride = kEfbWidth + 4;

uint8_t* EfbColor();
uint32_t* EfbDepth();
/// Sets every pixel to the colour and depth (after the draws given before).
void ClearEfb(GXColor color, uint32_t z);

} // namespace GXInternal
