#include "Engine/Game/zVyrnFloatingObjectGenerator.h"

namespace {

zVyrnFloatingObjectRelease gFloatingObjectRelease;

} // namespace

void zVyrnFloatingObjectGeneratorActivateNextAvailable(xBase* generator, const xVec3& position, const xVec3& direction) {
    const uint32_t count = gFloatingObjectRelease.count + 1;
    gFloatingObjectRelease = {generator, position, direction, count};
}

const zVyrnFloatingObjectRelease& zVyrnFloatingObjectGeneratorLatest() { return gFloatingObjectRelease; }

void zVyrnFloatingObjectGeneratorForget() { gFloatingObjectRelease = {}; }
