#pragma once
// Calls from game code into UI movie scripts.

namespace Scaleform {

class Movie;

/// One argument of a script function.
struct ASValue {
    enum Type : int { None, Int, Float, String } type;
    int i;
    float f;
    const char* s;
};

/// Sets a variable of a UI movie.
void SFWrap_SetASVariable(Movie* movie, const char* name, int value);
/// Calls a function of a UI movie with `count` arguments.
void SFWrap_InvokeASFunc(Movie* movie, const char* name, unsigned int count, const ASValue* args);
/// Loads the textures of the UI movies.
void SFWrap_LoadTextures();
/// Switches the movie kit's extended memory allocator off.
void SFWrap_DisableExtendedMemAllocator();

} // namespace Scaleform
