#pragma once
// Subtitles: timed lines of localised text shown at the bottom of the screen while a cut-scene or a
// full-motion movie plays, drawn by the UI movie layer's custom texts with a drop shadow. The start-up
// lays them out, the dispatcher and the movie players start and stop them, the game frame and the
// movie player advance them.

#include <cstdint>

namespace Zozu {
struct xSubtitlesAsset;
}

/// The subtitle player's layout and playback. Positions and sizes are fractions of the screen, the
/// shadow offsets pixels.
struct xSubTitlesState {
    float fontSize = 40.0f;
    float horizontalSafeSpacing = 1.0f / 13.0f;
    float verticalSafeSpacing = 0.05f;
    float textBoxWidth = 11.0f / 13.0f;
    float textBoxHeight = 0.25f;
    float textBoxPosX = 1.0f / 13.0f;
    float textBoxPosY = 0.7f;
    float textBoxPosX2 = 12.0f / 13.0f;
    float textBoxPosY2 = 0.95f;
    float textBoxShadowOffsetX = 2.0f;
    float textBoxShadowOffsetY = 2.0f;

    const Zozu::xSubtitlesAsset* m_pCurrentAsset = nullptr; ///< the playing list, or null
    uint32_t m_uLastTimeKey = 0;                            ///< the entry last shown
    float runningTime = 0.0f;                               ///< seconds since the start
    bool hasStringChanged = false;
    bool hasSetFirstString = false;
    const char* displayed = ""; ///< the text now shown
};

extern xSubTitlesState gSubTitles;

/// The subtitles' size in pixels on a screen of `height` lines: 0.0555 of it, rounded.
float xSubTitlesFontSizeFor(int height);
/// Lays the subtitles out for the screen's height.
void xSubTitlesInit();
/// Advances the subtitles by `dt` seconds, showing the entry the time has reached.
void xSubTitlesUpdate(float dt);
/// Starts playing the list from time 0; null or a list without entries stops, clearing the texts
/// unless `keepText`. Nothing while subtitles are switched off.
void xSubTitlesRender(Zozu::xSubtitlesAsset* subtitles, bool keepText);
