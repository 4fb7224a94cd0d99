#pragma once
// The loading screen's full-screen movie callback, as far as its answer to the movie queue goes.

/// The end code the callback (`PlayMovieTemp`) returns for what the video player reported: 0
/// (played to its end) gives `eMovieEnd` (0), 4 (abort every queued movie) gives `eMovieAbortAll`
/// (2), anything else `eMovieAborted` (1).
int PlayMovieTempEndCode(int playerResult);
