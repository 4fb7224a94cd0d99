#pragma once
// The effects' own per-frame step at the end of the scene update.

/// Updates the trail ribbons, then the script spawn-point pool.
void xFXUpdate(float dt);
