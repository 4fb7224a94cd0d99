#pragma once
// Full-screen movies: the main thread plays a movie file of the disc in a loop of its own while the
// game's frame loop waits. The movie's memory is borrowed from the first asset memory volume (its
// contents parked in NAND when no free block is large enough) and given back afterwards. The HOME
// button stops a movie and opens the HOME button menu; a disc error stops it; a shut-down ends it.

#include "Engine/Core/Wii/BinkTextures.h"
#include "Platform/MovieDecoder/Bink.h"
#include "Source/Engine/Graphics/MovieQueue.h"

#include <cstdint>

/// Results of iFMVPlay.
enum : int {
    kFMVPlayed = 0,    ///< played to its end (or ended by a shut-down)
    kFMVNotPlayed = 1, ///< no such file, it could not be opened, or it could not be shown
    kFMVStopped = 2,   ///< stopped early: skipped, HOME or a disc error
};

/// Bytes of movie memory borrowed from asset memory volume 0.
constexpr int kMovieMemoryBytes = 0x240000;
/// Longest movie name, ".BIK" included.
constexpr int kMovieNameMax = 63;

/// Plays the disc file `filename` + ".BIK" with the sound track of the current language; the
/// unsigned and float arguments are not used. A name that does not fit with ".BIK" is refused (1).
int iFMVPlay(const char* filename, unsigned int, float, bool skippable);
/// The player itself, with sound track `localRegion`; a null name gives 1.
int iFMVPlay(const char* filename, unsigned int, float, bool skippable, unsigned int localRegion);
/// The callback of movies shown inside the user interface: nothing is played there.
Graphics::movieEndCode iFMV_Play(Graphics::MovieData*);
/// Opens a movie, retrying (at most 100 times, with a forced test read of the disc in between) while
/// it fails and no shut-down is pending; null when the disc has no such file or it never opened.
HBINK iFMVOpen(const char* name, unsigned int flags);

/// The open movie; null when none.
extern HBINK hBinkCurrMovie;
/// The movie's frame-buffer textures.
extern BinkTextureSet texture_set;
/// Placement: the scale that fits the movie into 640 x 480, the extra scales and the offsets (in
/// parts of the picture's size) from the centre.
extern float Video_adjust, Width_scale, Height_scale, X_adjust, Y_adjust;
/// Pauses (true) and resumes (false) the game's sound around a movie; its answer is not used.
extern bool (*sxFMVPauseSoundCB)(bool pause);
