#pragma once
// The end of the pixel pipeline: the alpha compare, the depth test, blending (or the logic op) and
// the write into the embedded frame buffer in its format. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"

#include <cstdint>

namespace GXInternal {

/// Clears the batch's `alive` where the alpha compare fails the pixel's colour.
void AlphaTestBatch(PixelBatch& batch, const Plan& plan, const Lanes* color);
/// The colours as the frame buffer keeps them (its bits of each lane, the written alpha), one word a pixel.
void PackColors(const Plan& plan, const Lanes* color, int n, uint32_t* packed);
/// Writes the batch's live pixels, row by row: their colours (packed already, or without blending
/// off, `color` blended with the frame buffer and packed) and depths.
void WriteBatch(const Plan& plan, PixelBatch& batch, const Lanes* color);

} // namespace GXInternal
