#pragma once
// A group of events (and subgroups) of a project, and the loading of its sample data.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// A group of a project.
class EventGroup {
public:
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroupByIndex(int index, bool cacheevents, EventGroup** group);
    FMOD_RESULT getGroup(const char* name, bool cacheevents, EventGroup** group);
    FMOD_RESULT getNumEvents(int* count);
    /// An instance of event `index` of this group (not its subgroups). FMOD_EVENT_INFOONLY gives the
    /// definition only; otherwise an idle instance, or the one started longest ago when all play (it is
    /// stopped). FMOD_EVENT_DEFAULT loads the event's data at once; FMOD_EVENT_NONBLOCKING leaves it
    /// loading (state 0x02) until the next update. FMOD_ERR_EVENT_NOTFOUND past the last event.
    FMOD_RESULT getEventByIndex(int index, FMOD_EVENT_MODE mode, Event** event);
    FMOD_RESULT getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event);
    /// Loads the sample data of every event of the group and its subgroups (non-blocking: at the next update).
    FMOD_RESULT loadEventData(FMOD_EVENT_RESOURCE resource, FMOD_EVENT_MODE mode);
    /// Frees the data of one event (`event` non-null, stopping its instances) or of the whole group.
    FMOD_RESULT freeEventData(Event* event, bool waituntilready);
    FMOD_RESULT getParentProject(EventProject** project);

protected:
    EventGroup() = default;
};

} // namespace FMOD
