#pragma once
// The game's drawing of a lens flare: its elements as camera-facing quads strung along the line from
// the source's screen point through the screen's centre, sized and turned by their curves over the
// flare's alpha and faded by it.

struct xVec2;
class zLensFlareSpawnPt;

/// Distance in front of the camera at which the elements are placed.
constexpr float kLensFlareDrawDepth = 1.0f;
/// Half-width of an element without a size curve, at that depth.
constexpr float kLensFlareDefaultHalfSize = 0.05f;

/// Draws the flare's elements in the viewport: the first at the source, the last mirrored through
/// the centre. An element without a prototype is skipped.
void zLensFlareDraw(const zLensFlareSpawnPt& flare, int viewport, const xVec2& screenPt, float alpha);
