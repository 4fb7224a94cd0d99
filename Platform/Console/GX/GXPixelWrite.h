#pragma once
// The end of the pixel pipeline: the alpha compare, the depth test, blending (or the logic op) and
// the write into the embedded frame buffer in its format. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"

#include <cstdint>

namespace GXInternal {

/// Clears `alive` where the depth test fails against the row's depth buffer `zbuf`.
void DepthTestRow(int n, const uint32_t* z, const uint32_t* zbuf, uint32_t* alive);
/// Clears the batch's `alive` where the alpha compare fails the pixel's colour.
void AlphaTestBatch(PixelBatch& batch, const Plan& plan, const Lanes* color);
/// Blends one row's colours with the frame buffer and writes the live pixels' colour and depth.
void WriteRow(const Plan& plan, int n, const Lanes* color, const uint32_t* z, const uint32_t* alive, uint8_t* dst, uint32_t* zbuf);

} // namespace GXInternal
