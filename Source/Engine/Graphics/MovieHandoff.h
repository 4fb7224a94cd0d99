#pragma once
// The renderer's hand-off to a full-screen movie, as the console rules ask about it.

namespace Graphics {

/// A full-screen movie is queued or playing.
bool HasMovie();
/// It covers the screen.
bool IsMovieFullScreen();
/// The movie player announces (true) and ends (false) a full-screen movie.
void SetMovieHandoff(bool playing);

} // namespace Graphics
