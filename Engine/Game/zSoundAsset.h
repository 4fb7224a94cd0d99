#pragma once
// A sound reference and its running event. The audio kit is not in yet: an event is a record of a
// small fixed table that remembers whether it plays, whether it loops and where it sounds, so that
// the callers' bookkeeping (start, stop, follow a position) is real and can be checked.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace FMOD {
struct Event {
    bool playing;
    bool looping;
    xVec3 position;
};
} // namespace FMOD

struct zSoundAsset {
    const char* soundSourceName;
    int indicesCount;
    const int* indicesTree; ///< the index path; bit 0x20000 of the last entry marks a surface-dependent sound
    FMOD::Event* event;     ///< the running event, or null
    const xVec3* pos;       ///< the position the sound follows
    bool streamed;
    bool stopOnAnimEnd;
    bool loops; ///< stands in for the sound bank's loop mark until the banks are read
    float max3Ddistance;

    /// Makes the event sound at `position` and follow it.
    void SetPosition(const xVec3* position);
    /// Moves the event to the tracked position.
    void Update3DPosition();
    bool IsLoopingEvent() const;
};

/// The sound's identity in traces: the hash of its source name.
uint32_t zSoundAssetTraceID(const zSoundAsset& asset);
