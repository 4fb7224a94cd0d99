#pragma once
// Draws recorded for the workers. While more than one worker draws, the calling thread sets each
// triangle up in submission order, keeps it with a copy of its draw's plan and bins it to the screen
// tiles it covers: bands of kTileRows lines across the whole width, so that every row's span and
// pixels come out exactly as when the triangle is drawn at once. When something waits for the draws
// (a copy, a clear, a read of the frame buffer, GXDrawDone), the workers draw the tiles, each tile by
// one worker, its triangles in submission order. Internal to GX.

#include "Platform/Console/GX/GXRaster.h"

namespace GXInternal {

constexpr int kTileRows = 8;
constexpr int kTileCount = (kEfbHeight + kTileRows - 1) / kTileRows;

/// The plan of the triangles recorded next has been worked out anew.
void NewDrawPlan();
/// Records a set-up triangle of the draw whose plan is `plan`; false when there is no room for it
/// (nothing is recorded then).
bool RecordTriangle(const Plan& plan, const TriangleRows& t, const Planes& planes);
/// Draws every triangle recorded and returns when all are written; at once when there are none.
void FinishDraws();

} // namespace GXInternal
