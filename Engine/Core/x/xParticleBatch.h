#pragma once
// The shared particle block batch, as the game frame prepares it for rendering.

/// Prepares the frame's particles for rendering.
void xParticleBatchPreRender();
