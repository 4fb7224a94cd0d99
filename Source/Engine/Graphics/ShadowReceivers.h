#pragma once
// The pipe state that multiplies the frame buffer by a bucket's projected shadow: the tile channel
// picked by a swap table, faded along the depth by the step lookup, in the bucket's colour.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Math/Vector.h"

namespace Graphics {

/// Blend, swap tables, two stages and two coordinates of the receiver passes, with an unlit
/// colour channel.
void ApplyMaterialForReceivedShadow();
/// The colour channel lit from far below instead: surfaces facing down escape the shadow colour.
void ApplyMaterialForReceivedShadowWithNormals(GXColor color);
/// White blended toward the shadow colour by its alpha, from (r - 1, g - 1, b - 1, a); each channel
/// truncated toward zero.
GXColor ReceivedShadowColor(const Math::Vector4& receiveColor);
/// Which of the 2 x 2 tile textures a tile origin selects (0 to 3); -1 for any other origin.
int ShadowTileTexture(const Math::Vector4& castRange);

} // namespace Graphics
