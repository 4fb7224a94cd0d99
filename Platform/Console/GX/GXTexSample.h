#pragma once
// Texture sampling over a batch of pixels: from each pixel's coordinates in texels of the base level
// (in the batch's u and v) to the texel it shows, nearest or bilinear, through the wrap modes; where
// the draw asks, from the levels and the filter each pixel's level of detail (the batch's lod)
// chooses. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"

namespace GXInternal {

/// Fills `out` with the batch's texels (white for a map without a texture).
void SampleTexture(PixelBatch& batch, const TexPlan& plan, Lanes* out);

} // namespace GXInternal
