#pragma once
// The streamed events started paused until their data has loaded: a ring of 100 handles.

#include <cstdint>

namespace FMOD {
class Event;
}

struct zSoundEventRing {
    static constexpr int32_t kCapacity = 100;

    FMOD::Event*& At(int32_t k) { return data[(first + k) % kCapacity]; }
    /// Appends; a full ring hands back its oldest entry (which then leaves the ring), else null.
    FMOD::Event* Push(FMOD::Event* event) {
        FMOD::Event* oldest = nullptr;
        if (size == kCapacity) {
            oldest = At(0);
            first = (first + 1) % kCapacity;
            --size;
        }
        At(size) = event;
        ++size;
        return oldest;
    }
    /// Removes entry k: the last entry takes its place.
    void RemoveAt(int32_t k) {
        At(k) = At(size - 1);
        --size;
        if (size == 0) first = 0;
    }
    void Clear() { first = size = 0; }

    int32_t first = 0;
    int32_t size = 0;
    FMOD::Event* data[kCapacity] = {};
};
