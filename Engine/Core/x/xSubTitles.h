#pragma once
// The subtitles, as the movie player drives them.

namespace Zozu {
struct xSubtitlesAsset;
}

/// Advances the subtitle clock by `dt` seconds.
void xSubTitlesUpdate(float dt);
/// Shows the subtitles of a record; null with false clears them.
void xSubTitlesRender(Zozu::xSubtitlesAsset* subtitles, bool flag);
