/*
 * Holds one reference per added movie until its destructor, and asks the movies for a font name in
 * the order they were added.
 */
#include "Platform/UIMovie/GFxFontLib.h"

#include "Platform/UIMovie/GFxMovieDef.h"

GFxFontLib::~GFxFontLib()
{
    for (int i = 0; i < count_; ++i)
        movies_[i]->Release();
}

bool GFxFontLib::AddFontsFrom(GFxMovieDef* movie, bool)
{
    // A movie added twice takes two slots and two references, matching its two releases.
    if (movie == nullptr || count_ == kMaxMovies)
        return false;
    movie->AddRef();
    movies_[count_++] = movie;
    return true;
}

bool GFxFontLib::FindFont(const char* name, GFxMovieDef** movie, int* font) const
{
    for (int i = 0; i < count_; ++i) {
        const int index = movies_[i]->FindFont(name);
        if (index >= 0) {
            *movie = movies_[i];
            *font = index;
            return true;
        }
    }
    return false;
}
