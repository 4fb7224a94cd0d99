#pragma once
// One line of the display copy: (r, g, b, a) pixels of the embedded frame buffer into the external
// frame buffer's Y Cb Y Cr pairs. Internal to GX.

#include <cstdint>

namespace GXInternal {

/// Writes `pairs` pixel pairs of `rgba` (8 bytes a pair) as 4 bytes each to `yuyv`: each pixel's luma
/// (16 + (66 r + 129 g + 25 b + 128) >> 8), the pair's mean colour's blue and red differences
/// (128 + (-38 r - 74 g + 112 b + 128) >> 8, 128 + (112 r - 94 g - 18 b + 128) >> 8).
void ConvertLineToYuv(const uint8_t* rgba, int pairs, uint8_t* yuyv);

} // namespace GXInternal
