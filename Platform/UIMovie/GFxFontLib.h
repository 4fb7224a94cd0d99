#pragma once
// The fonts that movies share: the fonts of font-library movies, found by name by every movie's text.

#include "Platform/UIMovie/GFxState.h"

class GFxMovieDef;

class GFxFontLib : public GFxState {
public:
    static constexpr int kMaxMovies = 8;

    GFxFontLib() : GFxState(State_FontLib) {}
    ~GFxFontLib() override;

    /// Adds the fonts of a movie (the library keeps a reference); false when it holds 8 movies.
    bool AddFontsFrom(GFxMovieDef* movie, bool pin);
    /// The first movie holding a font of that name and the font's index there; false when none does.
    bool FindFont(const char* name, GFxMovieDef** movie, int* font) const;

private:
    GFxMovieDef* movies_[kMaxMovies] = {};
    int count_ = 0;
};
