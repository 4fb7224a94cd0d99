#pragma once
// The players' adjustment of the picture's position on the television: its offsets, saved with the
// game, and the ones a restore goes back to.

/// Remembers the current screen offsets as the ones the adjustment's restore goes back to.
void zSceneSetOldScreenAdj();

extern float offsetx;
extern float offsety;
extern float oldOffsetx;
extern float oldOffsety;
