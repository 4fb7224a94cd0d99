#pragma once
// The fifteen movement-tuning values every character reads from its model's parameters (turn
// factors, the ground and jump speed tables, the locomotion animation speeds, acceleration, the
// skid-stop and the minimum walk speed): their keys, each character's defaults and the trace line
// that shows what a character was given.

#include "Engine/Game/ePlayerName.h"

#include <cstddef>

class zCommonPlayer;

/// The longest tuning trace line, its end included.
constexpr size_t kTuningLineChars = 1024;

/// The default values of a float or float-list tuning key for the character (the boy's ground speed
/// table differs), or null for a key that is none of them.
const float* zCommonPlayerTuningDefault(ePlayerName name, const char* key);

/// "player S tuning KEY=V ..." for all fifteen keys in their reading order: numbers as %g, lists
/// comma-separated, the bool key as 1 or 0.
void zCommonPlayerTuningLine(const zCommonPlayer& p, char (&line)[kTuningLineChars]);

/// Prints the tuning line under the player trace.
void zCommonPlayerTraceTuning(const zCommonPlayer& p);
