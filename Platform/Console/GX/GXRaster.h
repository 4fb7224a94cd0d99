#pragma once
// The rasteriser: clipping, triangle set-up and the pixel pipeline (texturing, TEV, alpha compare,
// depth, blending) into the embedded frame buffer. Internal to GX.
//
// Triangles are walked row by row; each row's covered span comes from the three edge functions in
// 28.4 fixed point (pixel centres sampled, shared edges owned by one triangle). Colours and texture
// coordinates are interpolated perspective-correct; depth is interpolated linearly and stored in 24 bits.
// Rows are gathered into batches (GXPixelBatch.h) whose pixels each step of the pipeline works
// through at once, its choices made once per draw (GXPixelPlan.h). Triangles are set up on the
// calling thread; their rows are shaded there at once when it draws alone, else recorded for the
// workers (GXTiles.h).

#include "Platform/Console/GX/GXShade.h"
#include "Platform/Console/GX/GXVertex.h"

#include <cstdint>

namespace GXInternal {

/// A set-up triangle as its rows need it.
struct TriangleRows {
    int32_t x[3], y[3]; ///< the corners on the screen in 28.4 fixed point, clockwise
    int first, last;    ///< the rows it covers within the scissor
    int minX, maxX;     ///< the scissor's columns
};

/// Prepares the pixel pipeline from the current state; called before the primitives of one draw.
void BeginDraw();
/// One triangle in clip space; culled by the cull mode unless `noCull`.
void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool noCull = false);
/// A line of the current line width, a point of the current point size.
void DrawLine(const ClipVertex& a, const ClipVertex& b);
void DrawPoint(const ClipVertex& a);
/// Shades rows rowFirst .. rowLast (within first .. last) of a triangle into `batch`.
void RasteriseRows(PixelBatch& batch, const Plan& plan, const TriangleRows& t, const Planes& planes, int rowFirst, int rowLast);

} // namespace GXInternal
