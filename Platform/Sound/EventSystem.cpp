/*
 * Creates the single event system, loads projects into it and moves playback on. The order of
 * calls is create, init, then load and update; the last two refuse to run before init. Each update
 * finishes pending loads, mixes the time since the previous update, and then ages the playing
 * instances by that same time. Releasing takes the projects down first, then the kit they refer
 * to, and its memory pool last.
 */
#include "Platform/Sound/EventSystem.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Sound/KitMixer.h"
#include "Platform/Sound/KitObjects.h"

#include <cstdio>
#include <cstring>

using namespace Sound;

namespace {

KitEventSystem& Self(FMOD::EventSystem* s) { return *static_cast<KitEventSystem*>(s); }

} // namespace

FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventsystem) {
    KIT_CALL("FMOD_EventSystem_Create");
    if (!eventsystem) return FMOD_ERR_INVALID_PARAM;
    *eventsystem = nullptr;
    // There is one kit at a time; another can be created only after release has cleared it.
    if (Kit()) return FMOD_ERR_INITIALIZED;
    KitEventSystem* kit = KitNew<KitEventSystem>(1);
    if (!kit) return FMOD_ERR_MEMORY;
    kit->system.speakerMode = FMOD_SPEAKERMODE_STEREO;
    kit->system.streamBufferBytes = 0x4000;
    kit->system.listenerCount = 1;
    for (auto& l : kit->system.listener) l[2] = {0, 0, 1}, l[3] = {0, 1, 0};
    // Slot 0 must be "master": project loading uses categories[0] as the parent of root categories
    // and as the category of events that name none.
    KitCategory& master = kit->categories[0];
    std::strcpy(master.name, "master");
    master.volume = 1.0f;
    kit->categoryCount = 1;
    // Published only once it is filled in, so Kit() does not give out a half-made system.
    SetKit(kit);
    *eventsystem = kit;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::init(int maxchannels, FMOD_INITFLAGS, void*, FMOD_EVENT_INITFLAGS) {
    KIT_CALL("EventSystem::init");
    KitEventSystem& kit = Self(this);
    if (kit.initialised) return FMOD_ERR_INITIALIZED;
    if (maxchannels <= 0) return FMOD_ERR_INVALID_PARAM;
    kit.maxChannels = maxchannels;
    kit.initialised = true;
    // Starts the clock here, so the first update counts from init and not from zero.
    kit.lastUpdate = OSGetTime();
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::getSystemObject(System** system) {
    KIT_CALL("EventSystem::getSystemObject");
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = &Self(this).system;
    // The low-level system is a member of the kit, so this pointer dies with the kit in release.
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::setMediaPath(const char* path) {
    KIT_CALL("EventSystem::setMediaPath");
    if (!path || std::strlen(path) >= sizeof Self(this).mediaPath) return FMOD_ERR_INVALID_PARAM;
    std::strcpy(Self(this).mediaPath, path);
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::load(const char* name, void* loadinfo, EventProject** project) {
    KIT_CALL("EventSystem::load");
    // Cleared before the checks, so a failed load leaves the caller with null and not an old
    // handle.
    if (project) *project = nullptr;
    KitEventSystem& kit = Self(this);
    if (!kit.initialised) return FMOD_ERR_UNINITIALIZED;
    if (!name || loadinfo) return FMOD_ERR_INVALID_PARAM;
    KitProject* loaded = nullptr;
    const FMOD_RESULT r = KitLoadProject(kit, name, &loaded);
    // The caller may pass no project pointer; the project stays loaded and can be fetched with
    // getProject.
    if (r == FMOD_OK && project) *project = loaded;
    return r;
}

FMOD_RESULT FMOD::EventSystem::getProject(const char* name, EventProject** project) {
    KIT_CALL("EventSystem::getProject");
    if (!name || !project) return FMOD_ERR_INVALID_PARAM;
    *project = nullptr;
    // Released projects leave null gaps in the list, so the whole list is searched and empty slots
    // are skipped.
    for (KitProject* p : Self(this).projects)
        if (p && std::strcmp(p->name, name) == 0) {
            *project = p;
            return FMOD_OK;
        }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::EventSystem::getNumProjects(int* count) {
    KIT_CALL("EventSystem::getNumProjects");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = 0;
    for (KitProject* p : Self(this).projects) *count += p ? 1 : 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::getCategory(const char* name, EventCategory** category) {
    KIT_CALL("EventSystem::getCategory");
    if (!name || !category) return FMOD_ERR_INVALID_PARAM;
    *category = KitFindCategory(Self(this), name);
    return *category ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::EventSystem::update() {
    KIT_CALL("EventSystem::update");
    KitEventSystem& kit = Self(this);
    if (!kit.initialised) return FMOD_ERR_UNINITIALIZED;
    const int64_t now = OSGetTime();
    // A clock that stands still or runs backwards gives a step of 0, so playing time never
    // shrinks.
    const int64_t step = now > kit.lastUpdate ? now - kit.lastUpdate : 0;
    kit.lastUpdate = now;
    // Data asked for without blocking arrives now (a stream whose reads fail tries again next time).
    for (KitProject* p : kit.projects) {
        if (!p) continue;
        for (uint32_t e = 0; e < p->view.header->eventCount; ++e)
            if (p->events[e].data == DataState::Loading) KitLoadEventData(p->events[e]);
    }
    // The window hears the time just passed from where each event stood; headless nothing is mixed.
    KitMix(kit, step);
    KitForEachInstance(kit, [step](KitInstance& i) {
        if (!i.playing || i.def->data != DataState::Loaded) return;
        // The first update that finds the instance playing with its data loaded only marks it
        // started and reports that. No time is added, so the time spent waiting for the data does
        // not count as played.
        if (!i.started) {
            i.started = true;
            if (i.callback) i.callback(&i, FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START, nullptr, nullptr, i.userdata);
            return;
        }
        // An instance that is not audible keeps its place: its playing time stands still until it
        // is audible again.
        if (!i.Audible()) return;
        i.playedTicks += step;
        const int32_t length = i.def->LengthMs();
        // A negative length never runs out. Otherwise the instance ends at the first update that
        // reaches its length: with steps of 16 ms, a 1000 ms event stops on the 63rd counted step,
        // at 1008 ms.
        if (length >= 0 && i.playedTicks >= OSMillisecondsToTicks(length)) i.Stop();
    });
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::unload() {
    KIT_CALL("EventSystem::unload");
    KitEventSystem& kit = Self(this);
    // Only the projects go. The kit stays initialised and keeps its categories with their
    // settings, so load can be called again straight away.
    for (KitProject*& p : kit.projects)
        if (p) KitReleaseProject(kit, p), p = nullptr;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventSystem::release() {
    KIT_CALL("EventSystem::release");
    KitEventSystem& kit = Self(this);
    for (KitProject*& p : kit.projects)
        if (p) KitReleaseProject(kit, p), p = nullptr;
    // The projects are released while Kit() still returns the system, and the global pointer is
    // cleared before the memory is freed, so it never points at a dead kit.
    SetKit(nullptr);
    FMOD::Memory::free(&kit);
    // The kit is done with its pool: the program may give that memory back now, so nothing may
    // read the heap laid over it afterwards.
    KitPoolForget();
    return FMOD_OK;
}
