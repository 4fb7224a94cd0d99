#pragma once
// The sounds of an animation list's entries as sound effects of the list's states.

#include "Engine/Core/x/xAnim.h"

namespace World {
class EntityHandleBase;
}

/// For each entry of the list (the blob of `listHandle`) that names a sound with an index path, one
/// sound effect shared by the entry's stop and loop states of `table`. A list whose states have
/// their effects already (another entity took the same list) is left alone; an index path that runs
/// past the blob is reported and the entry gets no sound.
void zEntAnimEffectsCreate(xAnimTable* table, const World::EntityHandleBase* listHandle);
