#pragma once
// Fog, worked out once per draw and applied to each pixel after the alpha compare. A pixel's depth z
// (0 at the viewport's near depth, 1 at its far) under a perspective projection from `near` to `far`
// gives ze, its eye distance's place between the fog's start (0) and end (1):
//   ze = A / (B - z) - C, A = far near / ((far - near)(end - start)), B = far / (far - near),
//   C = start / (end - start); with range adjustment A is first scaled by the factor of the pixel's
//   column (GXFogAdjTable: kFogAdjBands bands of kFogAdjBand columns from the centre outwards, columns
//   beyond the last band taking its factor).
// The fraction of fog f is then, by type: linear ze; exponential 1 - 2^(-8 ze), squared 1 - 2^(-8 ze^2);
// reverse exponential 2^(-8 (1 - ze)), squared 2^(-8 (1 - ze)^2); where ze (or 1 - ze for the reverse
// forms) is below 0 it counts as 0, and f is kept within 0..1. Taken in 256ths, f mixes each colour
// lane c into (c (256 - f) + fog f + 128) >> 8; alpha is left as it is. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXTypes.h"

#include <cstdint>

namespace GXInternal {

constexpr int kFogAdjBands = 10;
constexpr int kFogAdjBand = 32;
static_assert(sizeof(GXFogAdjTable::r) / sizeof(GXFogAdjTable::r[0]) == kFogAdjBands);

struct FogPlan {
    bool on;
    bool range; ///< fog by the distance along each pixel's ray
    uint8_t fn; ///< GX_FOG_LIN .. GX_FOG_REVEXP2
    float a, b, c;
    int center; ///< the range adjustment's centre column
    float adj[kFogAdjBands];
    int16_t color[3];
};

/// The draw's fog from the pipe's state: off for no type or a start, end, near and far that give no
/// fraction (a range of no length, planes that are not numbers).
void PlanFog(FogPlan& plan);
/// Mixes the fog into the colours of the batch's pixels.
void FogBatch(const PixelBatch& batch, const FogPlan& plan, Lanes* color);

} // namespace GXInternal
