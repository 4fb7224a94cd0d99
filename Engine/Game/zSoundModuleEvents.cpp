// The sound module's lookups in the event projects: an asset's event along its index path, the
// sequential walk through nested groups, events by user property, the projects' data, the listeners.
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Game/zSoundKitResult.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/EventGroup.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/System.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cstring>

// Turns a sound asset's index path into an FMOD event and starts it, then looks after events that
// are loading or placed in the world. Play resolves the project, follows the path down from the
// project's group 0, and falls back on one of the two GetEvent overloads when the path ends on a
// group. Streamed events start paused in loadingEventList until UpdateLoadingEvents lets them go,
// so that has to be called regularly. The sequential walk keeps its cursor in the asset, so
// successive plays continue from it.
FMOD::Event* eventLastMusic = nullptr;

namespace {

// Marks carried by the entries of an index path beside the index itself. With the subgroup bit the
// rest is a group index, without it an event index: 0x18002 is music plus subgroup and selects
// subgroup 2, while 0x1000005 selects event 5.
constexpr int32_t kSubgroupBit = 0x8000;
constexpr int32_t kMusicBit = 0x10000;
constexpr int32_t kSurfaceBit = 0x20000;
constexpr int32_t kEventEntryBit = 0x1000000;
// Steps of the sequential walk before it gives up on a project without events.
constexpr int kSoundWalkSteps = 256;

const char* const kSurfaceNames[15] = {"default", "metal", "dirt", "water", "rubber", "", "", "", "", "", "", "", "", "", ""};

// Null on a null parent, a negative index or a failed lookup; the walk relies on that null to
// notice the last subgroup.
FMOD::EventGroup* SubGroup(FMOD::EventGroup* group, int32_t index) {
    FMOD::EventGroup* sub = nullptr;
    if (!group || index < 0 || !zSoundKitResultOK(group->getGroupByIndex(index, true, &sub))) return nullptr;
    return sub;
}

FMOD::Event* EventByIndex(FMOD::EventGroup* group, int32_t index, unsigned flags) {
    FMOD::Event* event = nullptr;
    if (!group || !zSoundKitResultOK(group->getEventByIndex(index, flags, &event))) return nullptr;
    return event;
}

FMOD::EventProject* Project(const char* name) {
    FMOD::EventProject* project = nullptr;
    if (System::gSysForceExit || !zGetFMODEventSystem() || !zSoundKitResultOK(zGetFMODEventSystem()->getProject(name, &project))) return nullptr;
    return project;
}

void TraceEvent(const char* what, const char* project, FMOD::Event* event) {
    if (!Host::TraceOn(Host::Trace::Sound)) return;
    char* name = nullptr;
    event->getInfo(nullptr, &name, nullptr);
    Host::TracePrint(Host::Trace::Sound, "sound %s %s %s", what, project, name ? name : "?");
}

const char* ProjectNameOf(FMOD::Event* event, FMOD_EVENT_PROJECTINFO& info) {
    FMOD::EventGroup* group = nullptr;
    FMOD::EventProject* project = nullptr;
    if (event->getParentGroup(&group) != FMOD_OK || !group || group->getParentProject(&project) != FMOD_OK || !project ||
        project->getInfo(&info) != FMOD_OK)
        return "?";
    return info.name;
}

} // namespace

// An event found by the path wins over surface and mode, but a given eventName replaces it with a
// lookup in the last group reached. Surface -1 means no surface, and then mode and index choose
// the event. Null comes back when the project, a group on the path or the event cannot be had.
FMOD::Event* zSoundModule::Play(zSoundAsset* asset, int mode, int index, const char* eventName, int surface) {
    if (System::gSysForceExit || !asset || asset->indicesCount <= 0) return nullptr;
    if (asset->rootGroupName[0] == '\0') {
        if (!zSoundAsset_ProjectName(asset->soundSourceName, asset->rootGroupName)) return nullptr;
        FMOD::EventProject* named = Project(asset->rootGroupName);
        FMOD_EVENT_PROJECTINFO info{};
        const int32_t projectIndex = named && named->getInfo(&info) == FMOD_OK ? info.index : 0;
        // Only the low 12 bits of entry 0 take the project index, the rest stays: 0x5001 with
        // project 3 becomes 0x5003.
        asset->indicesTree[0] = (asset->indicesTree[0] & ~0xFFF) | (projectIndex & 0xFFF);
    }
    FMOD::EventProject* project = Project(asset->rootGroupName);
    FMOD::EventGroup* group = nullptr;
    if (!project || !zSoundKitResultOK(project->getGroupByIndex(0, true, &group)) || !group) return nullptr;
    const unsigned flags = asset->streamed ? FMOD_EVENT_NONBLOCKING : FMOD_EVENT_DEFAULT;
    FMOD::Event* event = nullptr;
    // Starts at 1 because entry 0 holds the project index. Each subgroup entry moves group one
    // level down: 0x8001 followed by 0x1000004 gives event 4 of subgroup 1.
    for (int32_t k = 1; k < asset->indicesCount; ++k) {
        const int32_t entry = asset->indicesTree[k] & ~(kMusicBit | kSurfaceBit);
        if (entry & kSubgroupBit) {
            group = SubGroup(group, entry & ~kSubgroupBit);
            if (!group) return nullptr;
        } else {
            event = EventByIndex(group, entry & ~kEventEntryBit, flags);
            if (!event) return nullptr;
        }
    }
    const bool music = std::strcmp(asset->rootGroupName, "MUSCs") == 0;
    if (eventName) {
        event = nullptr;
        if (!zSoundKitResultOK(group->getEvent(eventName, flags, &event))) event = nullptr;
    } else if (!event) {
        if (surface != -1) {
            const char* name = kSurfaceNames[surface >= 0 && surface < 15 ? surface : 0];
            event = GetEvent(group, "SURFACE", name, "default", flags);
        } else {
            event = GetEvent(group, mode, asset->levelDyn, asset->indicesTreeDyn, flags, index);
        }
    }
    if (!event) return nullptr;
    // With music switched off the caller still gets the event, but it is neither started nor given
    // the callback.
    if (globals.NoMusic && music) return event;
    event->setCallback(asset->userCallback, asset->userCallbackData);
    const char* anim = nullptr;
    // True unless the event carries an ANIM property of noStop; a missing or unreadable property
    // also gives true.
    asset->stopOnAnimEnd = !(event->getProperty("ANIM", &anim) == FMOD_OK && anim && std::strcmp(anim, "noStop") == 0);
    if (asset->streamed) {
        // Streamed events were opened non-blocking and may still be loading, so they are held
        // paused until UpdateLoadingEvents sees the load end.
        event->setPaused(true);
        // A full ring lets its oldest stream play now rather than leave it paused for good.
        if (FMOD::Event* oldest = loadingEventList.Push(event)) oldest->setPaused(false);
    }
    event->start();
    TraceEvent("play", asset->rootGroupName, event);
    // The count is tested first because entry 1 belongs to the path only when there is more than
    // one entry. Music started while CameraFlyHasMusic holds is paused and remembered in
    // eventLastMusic.
    if (asset->indicesCount > 1 && (asset->indicesTree[1] & kMusicBit) && CameraFlyHasMusic()) {
        eventLastMusic = event;
        event->setPaused(true);
    }
    return event;
}

void zSoundModule::Stop(FMOD::Event* event) {
    if (System::gSysForceExit || !event) return;
    if (Host::TraceOn(Host::Trace::Sound)) {
        FMOD_EVENT_PROJECTINFO info{};
        TraceEvent("stop", ProjectNameOf(event, info), event);
    }
    event->stop(false);
}

// Mode 2 takes index directly in top; mode 0 walks, with level and path as the cursor between
// calls; other modes give null. For a top group with three events and no subgroups, and level and
// path[0] at -1, successive calls return events 0, 1, 2 and then 0 again: index 3 fails, the
// cursor is reset and the same call descends afresh.
FMOD::Event* zSoundModule::GetEvent(FMOD::EventGroup* top, int mode, int32_t& level, int32_t* path, unsigned flags, int index) {
    if (mode == 2) return EventByIndex(top, index, flags);
    if (mode != 0) return nullptr;
    for (int step = 0; step < kSoundWalkSteps; ++step) {
        if (level < 0) {
            FMOD::EventGroup* group = top;
            for (;;) {
                // Tested before level grows so that path[level] stays inside the array; the reset
                // lets the next call begin at the top again.
                if (level + 1 >= zSoundAsset::kMaxWalkDepth) {
                    OSReport("sound: a group walk deeper than %d levels; no event\n", zSoundAsset::kMaxWalkDepth);
                    level = -1;
                    for (int32_t j = 0; j < zSoundAsset::kMaxWalkDepth; ++j) path[j] = -1;
                    return nullptr;
                }
                ++level;
                ++path[level];
                FMOD::EventGroup* sub = SubGroup(group, path[level]);
                if (!sub) break;
                group = sub;
            }
            // No subgroup was found at this depth, so path[level] turns from a group index into an
            // event index, starting at event 0.
            path[level] = 0;
            return EventByIndex(group, 0, flags);
        }
        if (level == 0) {
            ++path[0];
            if (FMOD::Event* event = EventByIndex(top, path[0], flags)) return event;
            path[0] = -1;
            level = -1;
            continue;
        }
        FMOD::EventGroup* group = top;
        int32_t missing = 0;
        for (int32_t j = 1; j <= level && !missing; ++j) {
            group = SubGroup(group, path[j - 1]);
            if (!group) missing = j;
        }
        if (missing) {
            ++path[missing - 1];
            path[missing] = -1;
            --level;
            continue;
        }
        ++path[level];
        if (FMOD::Event* event = EventByIndex(group, path[level], flags)) return event;
        path[level] = -1;
        --level;
    }
    return nullptr;
}

// The first event whose property equals wanted is returned at once; failing that, the last one
// equal to fallback. With values default, metal, default and the fallback default, wanting metal
// gives event 1 and wanting water gives event 2.
FMOD::Event* zSoundModule::GetEvent(FMOD::EventGroup* group, const char* property, const char* wanted, const char* fallback, unsigned flags) {
    int count = 0;
    if (!group || group->getNumEvents(&count) != FMOD_OK) return nullptr;
    int32_t remembered = -1;
    for (int32_t i = 0; i < count; ++i) {
        // An information-only handle is enough to read a property and creates no playable
        // instance; the chosen event is opened again with the caller's flags.
        FMOD::Event* info = EventByIndex(group, i, FMOD_EVENT_INFOONLY);
        const char* value = nullptr;
        if (!info || info->getProperty(property, &value) != FMOD_OK || !value) continue;
        if (std::strcmp(value, wanted) == 0) return EventByIndex(group, i, flags);
        if (std::strcmp(value, fallback) == 0) remembered = i;
    }
    return remembered >= 0 ? EventByIndex(group, remembered, flags) : nullptr;
}

void zSoundModule::FreeEventData(const char* name) {
    FMOD::EventProject* project = Project(name);
    int groups = 0;
    if (!project || project->getNumGroups(&groups) != FMOD_OK) return;
    for (int i = 0; i < groups; ++i)
        if (FMOD::EventGroup* group = nullptr; zSoundKitResultOK(project->getGroupByIndex(i, false, &group)) && group)
            group->freeEventData(nullptr, true);
}

bool zSoundModule::LoadGroupData(const char* name, bool nonBlocking) {
    if (TRC::IsShutdownInProgress()) return false;
    FMOD::EventProject* project = Project(name);
    int groups = 0;
    if (!project || project->getNumGroups(&groups) != FMOD_OK) return false;
    bool loaded = false;
    for (int i = 0; i < groups; ++i) {
        FMOD::EventGroup* group = nullptr;
        if (!zSoundKitResultOK(project->getGroupByIndex(i, false, &group)) || !group) continue;
        loaded = zSoundKitResultOK(group->loadEventData(FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES,
                                                        nonBlocking ? FMOD_EVENT_NONBLOCKING : FMOD_EVENT_DEFAULT));
    }
    return loaded;
}

void zSoundModule::Set3DListenerAttributes(int count, int index, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward,
                                           const FMOD_VECTOR* upward) {
    if (System::gSysForceExit || !zGetFMODSystem()) return;
    int current = 0;
    // FMOD takes one to four listeners; a count outside that range leaves the current number in
    // place, and an unchanged count is not set again.
    if (zGetFMODSystem()->get3DNumListeners(&current) == FMOD_OK && current != count && count >= 1 && count <= 4) zGetFMODSystem()->set3DNumListeners(count);
    zGetFMODSystem()->set3DListenerAttributes(index, pos, vel, forward, upward);
    // Traced when the listener moves, not every frame it stays.
    static FMOD_VECTOR traced[4] = {};
    if (pos && index >= 0 && index < 4 && (traced[index].x != pos->x || traced[index].y != pos->y || traced[index].z != pos->z)) {
        traced[index] = *pos;
        Host::TracePrint(Host::Trace::Sound, "sound listener %d %.9g %.9g %.9g", index, pos->x, pos->y, pos->z);
    }
}

void zSoundModule::UpdateLoadingEvents() {
    for (int32_t k = 0; k < loadingEventList.size;) {
        FMOD::Event* event = loadingEventList.At(k);
        FMOD_EVENT_STATE state = 0;
        // Only a confirmed loading state keeps an event waiting. A failed getState counts as
        // finished, so a dead handle leaves the list instead of staying in it.
        if (event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_LOADING)) {
            ++k;
            continue;
        }
        event->setPaused(false);
        loadingEventList.RemoveAt(k); // the moved-in entry is looked at next
    }
}

void zSoundModule::UpdateRegistered3DSounds() {
    zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
    for (int32_t k = 0; k < registry.Size(); ++k) {
        zSoundAsset* asset = registry.At(k);
        if (asset->event && asset->pos) asset->Update3DPosition();
    }
}

bool zSoundModule::AnyStreamStarving() const {
    const zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
    for (int32_t k = 0; k < registry.Size(); ++k) {
        FMOD::Event* event = registry.At(k)->event;
        FMOD_EVENT_STATE state = 0;
        // A state that cannot be read does not count as starving.
        if (event && event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_STARVING)) return true;
    }
    return false;
}
