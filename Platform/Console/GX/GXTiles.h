#pragma once
// Draws recorded for the workers. While more than one worker draws, the calling thread records each
// primitive in submission order: its transformed vertices, its draw's plan and set-up state. The
// workers set the primitives up in chunks of consecutive pieces, posted while the calling thread
// goes on recording and the rest when something waits for the draws (a copy, a clear, a read of the
// frame buffer, GXDrawDone), each chunk binning its triangles to the screen tiles they cover: bands
// of kTileRows lines across the whole width, so that every row's span and pixels come out exactly as
// when the triangle is drawn at once. The workers draw the tiles, each tile by one worker at a time,
// its triangles chunk after chunk in submission order: runs of the chunks set up so far while the
// calling thread records, one run after the other, and the chunks left when something waits.
// Internal to GX.

#include "Platform/Console/GX/GXRaster.h"

namespace GXInternal {

constexpr int kTileRows = 8;
constexpr int kTileCount = (kEfbHeight + kTileRows - 1) / kTileRows;

/// The plan of the draws recorded next has been worked out anew.
void NewDrawPlan();
/// Room for the transformed vertices of a primitive of the draw `target` describes, recorded to be
/// set up by the workers; null when there is no room (the draws before it are finished then).
ClipVertex* RecordPrimitive(const DrawTarget& target, uint32_t prim, uint32_t count);
/// The primitive recorded last has its vertices transformed: the workers may set it up.
void PrimitiveTransformed();
/// Records a triangle a chunk's set-up made of a recorded primitive, whose plan is among the records; a chunk that cannot hold it is marked failed.
void RecordTriangle(SetUpChunk& chunk, const Plan& plan, const TriangleRows& t, const Planes& planes);
/// Draws every primitive recorded and returns when all are written; at once when there are none.
void FinishDraws();

} // namespace GXInternal
