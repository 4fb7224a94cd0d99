#pragma once
// Waits for Text, UI widgets and HUD: the fonts; until then the glue already measures every character
// one font width, so the fixture that makes "DebugFont" such a font has nothing to do.

/// Makes "DebugFont" a fixed-width font for as long as it lives.
struct FixedWidthFontFixture {
    FixedWidthFontFixture() = default;
    FixedWidthFontFixture(const FixedWidthFontFixture&) = delete;
    FixedWidthFontFixture& operator=(const FixedWidthFontFixture&) = delete;
};
