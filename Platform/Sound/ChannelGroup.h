#pragma once
// The channels behind a playing event: a group with subgroups and channels, and a channel's play position.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// The channels of one event instance.
class ChannelGroup {
public:
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getNumChannels(int* count);
    FMOD_RESULT getChannel(int index, Channel** channel);

protected:
    ChannelGroup() = default;
};

/// One playing channel.
class Channel {
public:
    /// The play position, in FMOD_TIMEUNIT_MS: console time since the start less paused time (wrapped
    /// by the length for a looping event).
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);
    FMOD_RESULT isPlaying(bool* playing);

protected:
    Channel() = default;
};

} // namespace FMOD
