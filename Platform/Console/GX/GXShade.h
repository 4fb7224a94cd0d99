#pragma once
// Shading a batch of one draw's pixels: depth, 1 / w, colours and texture coordinates
// interpolated from their triangles' planes (perspective-correct), the depth test,
// texturing, the TEV, the alpha compare and the write. Internal to GX.

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"
#include "Platform/Console/GX/GXVertex.h"

namespace GXInternal {

/// Shades the rows gathered in the batch by its draw's plan, then empties it; an empty batch is left as it is.
void ShadeBatch(PixelBatch& batch);

} // namespace GXInternal
