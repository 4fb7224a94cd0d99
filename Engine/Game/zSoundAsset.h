#pragma once
// A sound reference of a game object: a sound source name and index path, resolved against the
// loaded sound banks, played as a running event that follows a position.
//
// Sound output is a stand-in until the audio kit's event layer arrives: a named sound with an index
// path counts as loaded, and its event is a record of the sound module's small fixed table that
// remembers whether it plays, whether it loops and where it sounds, so that the callers' bookkeeping
// (start, stop, follow a position) is real and can be checked.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

/// The running event of a played sound.
struct zSoundEvent {
    unsigned int variation = 0;
    float volume = 1.0f;
    xVec3 position{};
    bool playing = false;
    bool looping = false;
    bool stopping = false; ///< asked to end on its own
    void setVolume(float v) { volume = v; }
};

class zSoundAsset {
public:
    static constexpr int kMaxIndices = 8;

    /// Takes the name and the index list (a count, then that many indices) and returns the address
    /// just past the list. An empty or null name only clears the name (null back for null indices);
    /// a count of 0 or less, or more than kMaxIndices, gives null.
    const int32_t* Init(const char* name, const int32_t* indices, bool streamed);
    bool IsInitialized() const;
    /// Starts the sound with the variation; `event` is the running event after it, or null. A
    /// one-shot sound played again restarts its own event.
    void Play(unsigned int variation);
    /// Stops the running event (at once when `immediate`, else it ends on its own).
    void Stop(bool immediate);
    /// The running event sounds at this position and follows it.
    void SetPosition(const xVec3* position);
    /// Moves the running event to the followed position.
    void Update3DPosition();
    bool IsLoopingEvent() const { return event && event->looping; }

    const char* soundSourceName = nullptr;
    int32_t indicesCount = 0;
    /// The index path; bit 0x20000 of the last entry marks a surface-dependent sound.
    int32_t indicesTree[kMaxIndices] = {};
    zSoundEvent* event = nullptr;
    const xVec3* pos = nullptr;
    bool streamed = false;
    bool stopOnAnimEnd = false;
    bool loops = false; ///< stands in for the sound bank's loop mark until the banks are read
    float max3Ddistance = 0.0f;
};

/// The sound's identity in traces: the hash of its source name.
uint32_t zSoundAssetTraceID(const zSoundAsset& asset);
