// Waits for the renderer: the hand-off is only the flag the movie player sets, and a movie always
// covers the screen.
#include "Source/Engine/Graphics/MovieHandoff.h"

namespace Graphics {

namespace {
bool gMovie = false;
}

bool HasMovie() { return gMovie; }
bool IsMovieFullScreen() { return gMovie; }
void SetMovieHandoff(bool playing) { gMovie = playing; }

} // namespace Graphics
