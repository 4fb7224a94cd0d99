#pragma once
// Shading a batch of one triangle's pixels: depth, 1 / w, colours and texture coordinates
// interpolated from the triangle's planes (perspective-correct), the depth test,
// texturing, the TEV, the alpha compare and the write. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"
#include "Platform/Console/GX/GXVertex.h"

namespace GXInternal {

/// A triangle's attributes as planes over the screen: value = a0 + dx (px - x0) + dy (py - y0), for
/// each attribute over w, then 1 / w, then depth.
struct Planes {
    float x0, y0;
    float a0[kMaxAttrs + 2], dx[kMaxAttrs + 2], dy[kMaxAttrs + 2];
};

/// Shades the rows gathered in the batch by the draw's plan, then empties it.
void ShadeBatch(PixelBatch& batch, const Plan& plan, const Planes& planes);

} // namespace GXInternal
