#pragma once
// A sound reference of a game object: a sound source name and index path, resolved against the
// loaded sound banks, played as a running event that follows a position.
//
// Sound output is a stand-in until the audio kit's event layer arrives: a named sound with an index
// path counts as loaded, and playing it gives an event that only records what it is told.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

/// The running event of a played sound.
struct zSoundEvent {
    unsigned int variation = 0;
    float volume = 1.0f;
    xVec3 position{};
    bool stopping = false;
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
    /// Starts the sound with the variation; `event` is the running event after it, or null.
    void Play(unsigned int variation);
    /// Stops the running event (at once when `immediate`, else it ends on its own).
    void Stop(bool immediate);
    /// The running event follows this position.
    void SetPosition(const xVec3* position);

    const char* soundSourceName = nullptr;
    int32_t indicesCount = 0;
    int32_t indicesTree[kMaxIndices] = {};
    zSoundEvent* event = nullptr;
    const xVec3* pos = nullptr;
    bool streamed = false;
    bool stopOnAnimEnd = false;
    float max3Ddistance = 0.0f;

private:
    zSoundEvent running_;
};
