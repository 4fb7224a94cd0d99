#pragma once
// Texture sampling over a batch of pixels: from each pixel's coordinates in texels (in the batch's u
// and v) to the texel it shows, nearest or bilinear, through the wrap modes. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"

namespace GXInternal {

/// Fills `out` with the batch's texels (white for a map without a texture).
void SampleTexture(PixelBatch& batch, const TexPlan& plan, Lanes* out);

} // namespace GXInternal
