#pragma once
// The game-level actions that devices, hazards and the summon start (push/pull, crank, untie,
// trapped, plant, cave worm, springboard, balloon bounce, summon, hidden, sinking surface, lever
// launch, ragdoll fall, house float), made for every character's table.

#include <cstdint>

class zPlayerAction;

/// Whether the id is one of those actions.
bool zVYRNIsDeviceAction(uint32_t id);
/// The action of the id, made on the main heap; null when the heap is full.
zPlayerAction* zVYRNDeviceActionNew(uint32_t id);
