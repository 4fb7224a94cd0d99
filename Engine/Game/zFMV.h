#pragma once
// Full-motion movies by number: the short name ('V' and the number in decimal), playback by short
// name with the language fallback, and the callback the renderer's movie queue calls when a queued
// full-screen movie comes up.

#include "Source/Engine/Graphics/MovieQueue.h"

/// Writes 'V' and the movie number in decimal, zero-terminated, into `buffer` (at least 12 bytes).
void zFMVFileGetName(char* buffer, unsigned int movie);
/// Plays "FMV/NAME_LOCALE", else "FMV/NAME"; the player's result (0 played, 1 not found, other
/// values interrupted). Nothing is played and 0 answered when movies are switched off.
unsigned int zFMVPlay(const char* name, unsigned int buttonMask, float, bool skippable);
/// Whether the scene is blacked out and reset after the movie: the short name's third character is
/// '3' or '9' and its fourth '1' to '4'.
bool zFMVBlacksOutTheScene(const char* name);
/// The end code for what the video player reported: 0 (played to its end) gives `eMovieEnd`, 4
/// (abort every queued movie) `eMovieAbortAll`, anything else `eMovieAborted`.
Graphics::movieEndCode PlayMovieTempEndCode(unsigned int playerResult);
/// The queued movie's playback: sound paused, rumble stopped, the movie played, the UI movies told
/// the outcome, and the scene blacked out and reset after the movies that ask for it.
Graphics::movieEndCode PlayMovieTemp(Graphics::MovieData* m);
