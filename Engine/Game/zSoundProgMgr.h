#pragma once
// The sound module's queue of programmatic sounds: a ring of 8 in which a ninth replaces the oldest.

#include <cstdint>

class zSoundProgAsset;

class zSoundProgMgr {
public:
    static constexpr int kQueueSize = 8;

    /// Appends the sound; a full queue drops its oldest.
    void add(zSoundProgAsset* sound);
    /// Refreshes every queued sound.
    void updateSound();
    /// Every queued sound leaves its scene; the queue is empty afterwards.
    void releaseAll();
    int count() const { return size; }
    zSoundProgAsset* at(int i) const { return data[(first + i) % kQueueSize]; }

private:
    zSoundProgAsset* data[kQueueSize] = {};
    int32_t first = 0;
    int32_t size = 0;
};
