#pragma once
// The mix of the audible events that the window's front end plays (nothing is mixed headless).

#include "Platform/Sound/KitObjects.h"

namespace Sound {

/// Mixes `ticks` of console time of every audible event, from where each stands now, and hands it
/// to the open front end's sound; does nothing without one.
void KitMix(KitEventSystem& kit, int64_t ticks);

} // namespace Sound
