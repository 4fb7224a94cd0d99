#pragma once
// A sound reference of a game object: an event project and an index path into its groups, the audio
// kit's event while it plays, and the position it follows. Every initialised asset is registered, so
// that the preload, the module's 3-D update and the release of a bank find it.

#include "Engine/Core/x/xVec3.h"
#include "Platform/Sound/Event.h"

#include <cstdint>

/// The running event of a played sound.
using zSoundEvent = FMOD::Event;

class zSoundAsset {
public:
    /// Longest index path a record may give (the count word not included).
    static constexpr int kMaxIndices = 16;
    /// Depth of the sequential walk through nested groups.
    static constexpr int kMaxWalkDepth = 16;

    /// Takes the source name and the index list (a count, then that many entries) and returns the
    /// address just past the list, or null. An empty name (or sound effects off) leaves the asset silent
    /// and registers nothing; a count of 0 or less, or over kMaxIndices, is refused.
    const int32_t* Init(const char* source, const int32_t* indices, bool streamed);
    /// Starts the event of the index path (explicit index with mode 2, by name when `eventName`).
    void Play(int mode, int index, const char* eventName);
    /// Starts the sound's variant for a surface (0 is "default").
    void Play(unsigned int surface);
    /// Stops the event (not at once) and, when `release`, frees its data; forgets it.
    void Stop(bool release = false);
    void Pause();
    /// For a 3-D event: follows `position` (which must outlive the sound) and places the event there.
    void SetPosition(const xVec3* position);
    /// Places a 3-D event at its followed position when it moved a unit or more and a listener can hear it.
    void Update3DPosition();
    void SetPrimaryParameter(float value);
    /// The event never ends on its own.
    bool IsLoopingEvent() const;
    bool IsPlaying() const;
    bool IsInitialized() const;

    const char* soundSourceName = nullptr;
    int32_t indicesCount = 0;
    /// The index path; entry 0's low 12 bits hold the project's index.
    int32_t indicesTree[kMaxIndices] = {};
    zSoundEvent* event = nullptr;
    const xVec3* pos = nullptr;
    xVec3 current3Dpos{};
    FMOD_EVENT_CALLBACK userCallback = nullptr;
    void* userCallbackData = nullptr;
    int32_t levelDyn = -1;
    int32_t indicesTreeDyn[kMaxWalkDepth] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    char rootGroupName[6] = {};
    bool streamed = false;
    bool stopOnAnimEnd = true;
    float max3Ddistance = 0.0f;
};

/// Stops and releases the asset's event and takes it out of the registry.
void zSoundAsset_Unregister(zSoundAsset* asset);
/// Releases every registered asset whose source name is exactly `bankName`.
void zSoundAsset_UnregisterBank(const char* bankName);
/// Binds every registered asset to its event project.
void zSoundAsset_Fix();
/// Starts the thread that loads the data of every registered project.
void zSoundAsset_Preload_Start();
/// True once the preload has ended (the module runs again).
bool zSoundAsset_Preload_Step();
/// The project name of a source name (before its first '.'), at most 5 characters; false (reported)
/// for a name without '.' or a longer project name.
bool zSoundAsset_ProjectName(const char* source, char (&project)[6]);

/// The sound's identity in traces: the hash of its source name.
uint32_t zSoundAssetTraceID(const zSoundAsset& asset);
