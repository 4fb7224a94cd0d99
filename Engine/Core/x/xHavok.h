#pragma once
// The game's physics glue, as the game frame steps the physics world.

/// One physics step of the frame time.
void xHavok_UpdateSimWorld(float dt);
