#pragma once
// The end of the pixel pipeline: the alpha compare, the depth test, blending (or the logic op) and
// the write into the embedded frame buffer in its format. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"

#include <cstdint>

namespace GXInternal {

/// Clears the batch's `alive` where the alpha compare fails the pixel's colour.
void AlphaTestBatch(PixelBatch& batch, const Plan& plan, const Lanes* color);
/// Writes the batch's live pixels, row by row: their colours (`color`, or with blending on `color`
/// blended with the frame buffer's) as the frame buffer keeps them, and their depths.
void WriteBatch(const Plan& plan, PixelBatch& batch, const Lanes* color);
/// Writes the depths of the batch's live pixels, and the fixed alpha where the plan writes one, for
/// a plan that writes nothing else (`depthOnly`).
void WriteBatchDepth(const Plan& plan, PixelBatch& batch);

} // namespace GXInternal
