#pragma once
// A category of events: volume, pause and mute, applied to its events and its subcategories.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// A category; "master" is the root of every category tree.
class EventCategory {
public:
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    /// Stops every playing event of the category and its subcategories.
    FMOD_RESULT stopAllEvents();

protected:
    EventCategory() = default;
};

} // namespace FMOD
