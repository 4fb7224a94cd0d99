#pragma once
// What a failed lookup in the audio kit means to the game: the file results are the disc's fault and
// bring up the disc-error screen; every other failure only means "nothing there".

#include "Platform/Sound/SoundKit.h"

/// Whether `result` is a success; the kit's file results (19, 20, 22, 23, 24) show the disc-error
/// screen with the access type and file name given.
bool zSoundKitResultOK(FMOD_RESULT result, int access = 0, const char* file = nullptr);
