/*
 * Looks up groups and events in the tables built when the project was loaded, and hands out event
 * instances. Both event lookups end in Open, which first sees to the event's sample data and then
 * picks an instance. Loading and freeing for a whole group go through ForEachDef, which also
 * descends into subgroups, while lookups by name or index see only the group's direct children.
 * Non-blocking requests merely mark the data as Loading; EventSystem::update does the work later.
 */
#include "Platform/Sound/EventGroup.h"

#include "Platform/Sound/KitObjects.h"

#include <cstring>

using namespace Sound;

namespace {

KitGroup& Self(FMOD::EventGroup* g) { return *static_cast<KitGroup*>(g); }

// An instance of `def` opened in `mode` (see EventGroup::getEventByIndex).
FMOD_RESULT Open(KitEventDef& def, FMOD_EVENT_MODE mode, FMOD::Event** event) {
    // The information handle is returned before data or instances are touched, so asking for it
    // neither loads anything nor stops a playing instance.
    if (mode & FMOD_EVENT_INFOONLY) {
        *event = &def.info;
        return FMOD_OK;
    }
    // Failed data is treated like data never asked for, so opening the event again is also how a
    // load is retried.
    if (def.data == DataState::None || def.data == DataState::Failed) {
        if (mode & FMOD_EVENT_NONBLOCKING) def.data = DataState::Loading;
        else if (const FMOD_RESULT r = KitLoadEventData(def); r != FMOD_OK) return r;
    } else if (def.data == DataState::Loading && !(mode & FMOD_EVENT_NONBLOCKING)) {
        // A blocking open does not wait for the next update: it completes the pending load here,
        // and an error leaves the caller's event null.
        if (const FMOD_RESULT r = KitLoadEventData(def); r != FMOD_OK) return r;
    }
    KitInstance* chosen = nullptr;
    // Takes the first instance that is not playing. Nothing here reserves it, so two opens with no
    // start between them can return the same instance.
    for (uint32_t i = 0; i < def.instanceCount && !chosen; ++i)
        if (!def.instances[i].playing) chosen = &def.instances[i];
    if (!chosen) {
        // Every instance plays: the one started longest ago is taken over.
        chosen = &def.instances[0];
        // The lowest startOrder is the oldest: orders 7, 4, 9 choose the second instance. Its
        // earlier holder has the same pointer and from now on shares it with the new one.
        for (uint32_t i = 1; i < def.instanceCount; ++i)
            if (def.instances[i].startOrder < chosen->startOrder) chosen = &def.instances[i];
        chosen->Stop();
    }
    *event = chosen;
    return FMOD_OK;
}

// Visits a group's own events first, then each subgroup in depth. The callable is passed on by
// reference, so state it captures, such as the last error, carries through the whole walk.
template <typename F>
void ForEachDef(KitGroup& g, F&& f) {
    for (int32_t e = 0; e < g.eventCount; ++e) f(*g.events[e]);
    for (int32_t s = 0; s < g.subgroupCount; ++s) ForEachDef(*g.subgroups[s], f);
}

} // namespace

FMOD_RESULT FMOD::EventGroup::getNumGroups(int* count) {
    KIT_CALL("EventGroup::getNumGroups");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = Self(this).subgroupCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventGroup::getGroupByIndex(int index, bool, EventGroup** group) {
    KIT_CALL("EventGroup::getGroupByIndex");
    if (!group) return FMOD_ERR_INVALID_PARAM;
    KitGroup& g = Self(this);
    *group = index >= 0 && index < g.subgroupCount ? g.subgroups[index] : nullptr;
    return *group ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::EventGroup::getGroup(const char* name, bool, EventGroup** group) {
    KIT_CALL("EventGroup::getGroup");
    if (!group || !name) return FMOD_ERR_INVALID_PARAM;
    *group = nullptr;
    KitGroup& g = Self(this);
    for (int32_t i = 0; i < g.subgroupCount && !*group; ++i)
        if (std::strcmp(g.subgroups[i]->name, name) == 0) *group = g.subgroups[i];
    return *group ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::EventGroup::getNumEvents(int* count) {
    KIT_CALL("EventGroup::getNumEvents");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = Self(this).eventCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventGroup::getEventByIndex(int index, FMOD_EVENT_MODE mode, Event** event) {
    KIT_CALL("EventGroup::getEventByIndex");
    if (!event) return FMOD_ERR_INVALID_PARAM;
    *event = nullptr;
    KitGroup& g = Self(this);
    if (index < 0 || index >= g.eventCount) return FMOD_ERR_EVENT_NOTFOUND;
    return Open(*g.events[index], mode, event);
}

FMOD_RESULT FMOD::EventGroup::getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event) {
    KIT_CALL("EventGroup::getEvent");
    if (!event || !name) return FMOD_ERR_INVALID_PARAM;
    *event = nullptr;
    KitGroup& g = Self(this);
    for (int32_t i = 0; i < g.eventCount; ++i)
        if (std::strcmp(g.events[i]->name, name) == 0) return Open(*g.events[i], mode, event);
    return FMOD_ERR_EVENT_NOTFOUND;
}

// One event's failure does not end the walk: the others are still loaded and the last error is
// returned. A non-blocking call returns FMOD_OK, since its loads have not been tried yet.
FMOD_RESULT FMOD::EventGroup::loadEventData(FMOD_EVENT_RESOURCE, FMOD_EVENT_MODE mode) {
    KIT_CALL("EventGroup::loadEventData");
    FMOD_RESULT last = FMOD_OK;
    ForEachDef(Self(this), [mode, &last](KitEventDef& def) {
        if (def.data == DataState::Loaded) return;
        if (mode & FMOD_EVENT_NONBLOCKING) def.data = DataState::Loading;
        else if (const FMOD_RESULT r = KitLoadEventData(def); r != FMOD_OK) last = r;
    });
    return last;
}

FMOD_RESULT FMOD::EventGroup::freeEventData(Event* event, bool) {
    KIT_CALL("EventGroup::freeEventData");
    KitGroup& g = Self(this);
    if (event) {
        // An information handle works here too, because it is a KitInstance whose def is set like
        // the others.
        KitEventDef& def = *static_cast<KitInstance*>(event)->def;
        // The event must sit directly in this group; one from a subgroup is refused, although
        // freeing the whole group does reach subgroups.
        if (def.group != &g) return FMOD_ERR_INVALID_PARAM;
        KitFreeEventData(def);
        return FMOD_OK;
    }
    ForEachDef(g, [](KitEventDef& def) { KitFreeEventData(def); });
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventGroup::getParentProject(EventProject** project) {
    KIT_CALL("EventGroup::getParentProject");
    if (!project) return FMOD_ERR_INVALID_PARAM;
    *project = Self(this).project;
    return FMOD_OK;
}
