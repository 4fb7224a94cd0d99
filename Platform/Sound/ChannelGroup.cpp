/*
 * Presents an event instance as one flat channel group: no subgroups, and at most one channel,
 * which is reported only while the instance is both playing and started. The calls read the
 * instance behind the group or channel, so each answer holds for that moment only.
 */
#include "Platform/Sound/ChannelGroup.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Sound/KitObjects.h"

using namespace Sound;

FMOD_RESULT FMOD::ChannelGroup::getNumGroups(int* count) {
    KIT_CALL("ChannelGroup::getNumGroups");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = 0;
    return FMOD_OK;
}

// With no subgroups every index is invalid, but the output is still cleared when given.
FMOD_RESULT FMOD::ChannelGroup::getGroup(int, ChannelGroup** group) {
    KIT_CALL("ChannelGroup::getGroup");
    if (group) *group = nullptr;
    return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD::ChannelGroup::getNumChannels(int* count) {
    KIT_CALL("ChannelGroup::getNumChannels");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    // An instance can be playing but not started while its sample data loads; it then counts 0
    // channels.
    const KitInstance& i = *static_cast<KitChannelGroup*>(this)->instance;
    *count = i.playing && i.started ? 1 : 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD::ChannelGroup::getChannel(int index, Channel** channel) {
    KIT_CALL("ChannelGroup::getChannel");
    if (!channel) return FMOD_ERR_INVALID_PARAM;
    KitInstance& i = *static_cast<KitChannelGroup*>(this)->instance;
    *channel = index == 0 && i.playing && i.started ? &i.channel : nullptr;
    return *channel ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD::Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit) {
    KIT_CALL("Channel::getPosition");
    if (!position || unit != FMOD_TIMEUNIT_MS) return FMOD_ERR_INVALID_PARAM;
    const KitInstance& i = *static_cast<KitChannel*>(this)->instance;
    int64_t ms = i.playedTicks / OSMillisecondsToTicks(1);
    const int32_t length = i.def->LengthMs();
    if (length < 0) {
        // Samples take two bytes: 96000 bytes at 48000 Hz loop every 1000 ms, so 2500 ms played
        // reads as 500. The check below avoids dividing by zero for loops shorter than 1 ms.
        const uint64_t loopMs = uint64_t(i.def->record->sampleBytes / 2) * 1000 / i.def->record->sampleRate;
        if (loopMs > 0) ms %= int64_t(loopMs);
    }
    *position = uint32_t(ms);
    return FMOD_OK;
}

FMOD_RESULT FMOD::Channel::isPlaying(bool* playing) {
    KIT_CALL("Channel::isPlaying");
    if (!playing) return FMOD_ERR_INVALID_PARAM;
    *playing = static_cast<KitChannel*>(this)->instance->playing;
    return FMOD_OK;
}
