#pragma once
// Subtitles, as the start-up and the game frame drive them.

/// Starts the subtitles.
void xSubTitlesInit();
/// Their frame step.
void xSubTitlesUpdate(float dt);
