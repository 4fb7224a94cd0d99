#pragma once
// A sound for a remote's speaker: the samples of one blob, played on remote channel 0 by events or on
// any remote through the named remote sounds.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/SoundWiimoteSpeaker.h"

#include <cstdint>

/// Plays the sound on remote channel 0.
constexpr unsigned int kEventWiimoteSpeakerPlay = 0x09FF6C82;
/// Stops remote channel 0.
constexpr unsigned int kEventWiimoteSpeakerStop = 0x1A7F1C90;
/// Binds the sample blob, then resets the object.
constexpr unsigned int kEventWiimoteSpeakerBind = 0x389E01C0;
constexpr unsigned int kEventWiimoteSpeakerReset = 0xA8B93047;

class zSoundWiimoteSpeaker : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 177;

    /// The scene's speaker sound of that name, or null.
    static zSoundWiimoteSpeaker* FindByName(const char* name);
    /// Takes the samples of the record's blob; a missing blob or one of another type leaves it silent.
    void BindSamples();
    /// Queues the samples on remote channel `remote`.
    void PlayOn(int remote) const;
    void HandleEvent(unsigned int toEvent);

    const Zozu::zSoundWiimoteSpeakerAsset* asset = nullptr;
    const uint8_t* rawSoundData = nullptr;
    int32_t soundSize = 0;
};

/// The scene set-up of type 177: every speaker sound takes its samples.
void zSoundWiimoteSpeaker_Setup(xBase* object);
