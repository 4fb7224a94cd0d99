#pragma once
// The TEV stages over a batch of pixels: each stage's four inputs are read (or gathered lane by lane
// when a swap or an alpha-only input asks for it), combined two pixels at a time, and written to the
// stage's registers. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"

namespace GXInternal {

/// Runs every stage over the batch's pixels (their textures and colours already in place) and returns
/// the pixels' colours, each lane clamped to 0..255.
Lanes* CombineTev(PixelBatch& batch, const Plan& plan);

} // namespace GXInternal
