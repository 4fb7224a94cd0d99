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
/// The queued movie's playback: sound paused, the movie played, the UI movies told the outcome.
Graphics::movieEndCode PlayMovieTemp(Graphics::MovieData* m);
