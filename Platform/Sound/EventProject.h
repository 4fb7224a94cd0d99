#pragma once
// One loaded event project: its top-level groups.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// A project loaded by FMOD::EventSystem::load.
class EventProject {
public:
    FMOD_RESULT getInfo(FMOD_EVENT_PROJECTINFO* info);
    FMOD_RESULT getNumGroups(int* count);
    /// Top-level group `index` (FMOD_ERR_EVENT_NOTFOUND past the last). `cacheevents` is accepted.
    FMOD_RESULT getGroupByIndex(int index, bool cacheevents, EventGroup** group);
    FMOD_RESULT getGroup(const char* name, bool cacheevents, EventGroup** group);
    /// Stops its events, frees its data and forgets it (the handle is dead afterwards).
    FMOD_RESULT release();

protected:
    EventProject() = default;
};

} // namespace FMOD
