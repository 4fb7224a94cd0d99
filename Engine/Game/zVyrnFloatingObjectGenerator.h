#pragma once
// The generator of floating objects that the old man's helium tank lets go in front of him, one at
// a time from its pool.
// Waits for Interactive devices: the generator's pool of ten floating objects and their flight;
// until then a release is only noted as the latest, which is all anyone can learn of it.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;

/// What the generator was last asked to release, and how many releases it has been asked for.
struct zVyrnFloatingObjectRelease {
    const xBase* generator = nullptr;
    xVec3 position{0.0f, 0.0f, 0.0f};
    xVec3 direction{0.0f, 0.0f, 0.0f};
    uint32_t count = 0;
};

/// Releases the generator's next available floating object at the position, heading along the direction.
void zVyrnFloatingObjectGeneratorActivateNextAvailable(xBase* generator, const xVec3& position, const xVec3& direction);
const zVyrnFloatingObjectRelease& zVyrnFloatingObjectGeneratorLatest();
/// Forgets every release (a new scene, a test).
void zVyrnFloatingObjectGeneratorForget();
