/*
 * Keeps up to eight sounds in arrival order and passes update and exit calls on to them.
 */
#include "Engine/Game/zSoundProgMgr.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundProgAsset.h"
#include "Source/Engine/System/Game.h"

void zSoundProgMgr::add(zSoundProgAsset* sound) {
    if (size == kQueueSize) {
        // In a full ring the oldest slot is also the next to fill: with first 3, slot 3 is
        // overwritten and first becomes 4.
        data[first] = sound;
        first = (first + 1) % kQueueSize;
        return;
    }
    data[(first + size++) % kQueueSize] = sound;
}

void zSoundProgMgr::updateSound() {
    if (globals.NoSoundFX || System::gSoundReadyToExit) return;
    for (int i = 0; i < size; ++i) at(i)->updateSound();
}

void zSoundProgMgr::releaseAll() {
    if (!globals.NoSoundFX && !System::gSoundReadyToExit)
        for (int i = 0; i < size; ++i) at(i)->sceneExit();
    first = 0;
    size = 0;
}
