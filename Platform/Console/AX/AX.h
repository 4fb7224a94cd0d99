#pragma once
// The console's audio interface and mixer as the engine reaches them: start-up and the master volume.
// The audio kit's mix (Platform/Sound, heard only with the window) goes out at this master volume.

#include <cstdint>

/// Full volume (unity gain) of the mixer's master volume.
constexpr uint16_t AX_MAX_VOLUME = 0x8000;

/// Starts the audio interface (the output under the mixer).
void AIInit();
/// Starts the mixer.
void AXInit();
/// Whether the mixer runs.
bool AXIsInit();

/// The mixer's master volume (0 silent .. AX_MAX_VOLUME unity).
uint16_t AXGetMasterVolume();
void AXSetMasterVolume(uint16_t volume);
