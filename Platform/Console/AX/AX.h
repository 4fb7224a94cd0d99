#pragma once
// The console's audio mixer as the engine reaches it: only the master volume for now; the sound
// kit's layer will put the mixer behind it.

#include <cstdint>

/// Full volume (unity gain) of the mixer's master volume.
constexpr uint16_t AX_MAX_VOLUME = 0x8000;

/// The mixer's master volume (0 silent .. AX_MAX_VOLUME unity).
uint16_t AXGetMasterVolume();
void AXSetMasterVolume(uint16_t volume);
