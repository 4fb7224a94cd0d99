#pragma once
// Subtitles, as the start-up, the game frame and the movie player drive them.

namespace Zozu {
struct xSubtitlesAsset;
}

/// Starts the subtitles.
void xSubTitlesInit();
/// Advances the subtitle clock by `dt` seconds.
void xSubTitlesUpdate(float dt);
/// Shows the subtitles of a record; null with false clears them.
void xSubTitlesRender(Zozu::xSubtitlesAsset* subtitles, bool flag);
