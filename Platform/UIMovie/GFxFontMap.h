#pragma once
// Replaces the font a movie's text names by another (per language), with a scale.

#include "Platform/UIMovie/GFxState.h"

class GFxFontMap : public GFxState {
public:
    enum MapFontFlags : unsigned { MFF_Original = 0, MFF_Normal = 1, MFF_Bold = 2, MFF_Italic = 3, MFF_BoldItalic = 4 };

    static constexpr int kMaxEntries = 32;
    static constexpr int kMaxNameLength = 63;

    struct MapEntry {
        char Name[kMaxNameLength + 1] = {};
        char NewName[kMaxNameLength + 1] = {};
        MapFontFlags Flags = MFF_Original;
        float ScaleFactor = 1.0f;
    };

    GFxFontMap() : GFxState(State_FontMap) {}

    /// Maps `fontName` to `newFontName`; false when either name is empty or too long, or the map is full.
    /// Mapping a font again replaces its entry.
    bool MapFont(const char* fontName, const char* newFontName, MapFontFlags flags = MFF_Original,
        float scaleFactor = 1.0f);
    /// The entry of `fontName`, or null.
    const MapEntry* GetFontMapping(const char* fontName) const;
    int GetCount() const { return count_; }

private:
    MapEntry entries_[kMaxEntries];
    int count_ = 0;
};
