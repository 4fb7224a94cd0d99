#pragma once
// The rasteriser: clipping, triangle set-up and the pixel pipeline (texturing, TEV, alpha compare,
// depth, blending) into the embedded frame buffer. Internal to GX.
//
// Triangles are walked row by row; each row's covered span comes from the three edge functions in
// 28.4 fixed point (pixel centres sampled, shared edges owned by one triangle). Colours and texture
// coordinates are interpolated perspective-correct; depth is interpolated linearly and stored in 24 bits.
// Rows are gathered into batches (GXPixelBatch.h) whose pixels each step of the pipeline works
// through at once, its choices made once per draw (GXPixelPlan.h). When the calling thread draws
// alone it sets each triangle up and shades a primitive's rows before the primitive's call returns;
// else its draws are recorded, and the workers set them up and bin them to screen tiles (GXTiles.h),
// each tile's batch drawn before the tile is done.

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

/// What a draw's triangles are set up by, taken from the pipe's state when the draw begins, so that
/// a worker can set them up while the calling thread goes on changing the state.
struct SetUpState {
    int cullMode;
    Viewport viewport;
    float zScale, zOffset;
    int minX, minY, maxX, maxY; ///< the scissor within the frame buffer
    int lineWidth, pointSize;   ///< sixths of a pixel
};

struct SetUpChunk;

/// Where a draw's set-up triangles go: recorded in `chunk` for the tiles, or (chunk null) shaded at
/// once into `batch`.
struct DrawTarget {
    const Plan* plan;
    const SetUpState* setUp;
    SetUpChunk* chunk;
    PixelBatch* batch;
};

/// Prepares the pixel pipeline and the set-up from the current state; called before the primitives of one draw.
void BeginDraw();
/// The next draw works its plan out whatever the state: the pipe is back to its first state, and what
/// a plan reports is reported again.
void ForgetDrawPlan();
/// The draw's plan and set-up state, as BeginDraw made them, with the calling thread's batch.
DrawTarget CallerTarget();
/// The pieces (triangles, quads, lines, points) a primitive of `count` vertices is assembled into.
uint32_t PiecesOf(uint32_t prim, uint32_t count);
/// Assembles pieces first .. end - 1 of a primitive from its transformed vertices, in order.
void DrawPieces(const DrawTarget& target, uint32_t prim, const ClipVertex* v, uint32_t first, uint32_t end);
/// Shades rows rowFirst .. rowLast (within first .. last) of a triangle into `batch`.
void RasteriseRows(PixelBatch& batch, const Plan& plan, const TriangleRows& t, const Planes& planes, int rowFirst, int rowLast);

} // namespace GXInternal
