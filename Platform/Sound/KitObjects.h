#pragma once
// The audio kit's own objects behind the handles the engine holds (not for engine code). Every object
// lives in the kit's pool; the event system is the root that holds the projects and the categories.

#include "Platform/Sound/ChannelGroup.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/EventCategory.h"
#include "Platform/Sound/EventGroup.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/SoundProject.h"
#include "Platform/Sound/System.h"

#include <cstdint>
#include <new>

namespace Sound {

constexpr int kKitMaxProjects = 64;
constexpr int kKitMaxCategories = 128;
constexpr int kKitMaxListeners = 4;
constexpr int kKitPathBytes = 320;

struct KitEventDef;
struct KitGroup;
struct KitProject;

/// A category of the event system (shared by every project that names it).
struct KitCategory : FMOD::EventCategory {
    char name[32];
    KitCategory* parent; ///< null for "master"
    float volume;
    bool paused, muted;
    uint64_t pausedAfter; ///< the kit's start counter when it was paused
    bool Within(const KitCategory* ancestor) const;
    /// Whether an event started as `startOrder` is held by a pause here or above. As the console's
    /// kit pauses the channels playing when a category is paused, events started after the pause play.
    bool EffectivelyPaused(uint64_t startOrder) const;
    /// Volume through the tree, 0 when muted anywhere on the way.
    float EffectiveVolume() const;
};

struct KitChannel : FMOD::Channel {
    struct KitInstance* instance;
};
struct KitChannelGroup : FMOD::ChannelGroup {
    struct KitInstance* instance;
};
/// Parameters of every event: a music event's layers use ten.
constexpr int kKitEventParameters = 10;
struct KitParameter : FMOD::EventParameter {
    const char* name; ///< null for an index the project names no parameter for
    float minimum, maximum;
    float value;
    bool keyedOff;
};

/// One instance of an event (or the definition's information-only handle).
struct KitInstance : FMOD::Event {
    KitEventDef* def;
    bool infoOnly;
    bool playing, paused, started; ///< started: its start callback has run since `start`
    float volume, pitch, minDistance, maxDistance;
    FMOD_VECTOR position, velocity, orientation;
    FMOD_EVENT_CALLBACK callback;
    void* userdata;
    int64_t playedTicks; ///< console time it has played unpaused since `start`
    uint64_t startOrder;
    KitParameter parameters[kKitEventParameters]; ///< index 0 is also the primary parameter
    KitChannelGroup channels;
    KitChannel channel;
    /// Plays audibly now: started, its data loaded, neither it nor its category paused.
    bool Audible() const;
    void Stop();
};

enum class DataState : uint8_t { None, Loading, Loaded, Failed };

/// An event of a project with its instances and its sample data.
struct KitEventDef {
    const ProjectEvent* record;
    const char* name;
    KitGroup* group;
    int32_t index; ///< in its group
    KitCategory* category;
    KitInstance* instances;
    uint32_t instanceCount;
    KitInstance info;
    DataState data;
    bool starving;
    int16_t* samples; ///< native order, `sampleCount` of them, while loaded
    uint32_t sampleCount;
    int32_t LengthMs() const; ///< -1 when it loops
};

struct KitGroup : FMOD::EventGroup {
    KitProject* project;
    const char* name;
    KitGroup** subgroups;
    int32_t subgroupCount;
    KitEventDef** events;
    int32_t eventCount;
};

struct KitProject : FMOD::EventProject {
    char name[32];
    char path[kKitPathBytes]; ///< the folder it was loaded from and its file name
    int32_t index;
    uint8_t* tables; ///< the file's header and tables (pool)
    ProjectView view;
    KitGroup* groups;
    KitGroup** topGroups;
    int32_t topGroupCount;
    KitEventDef* events;
};

struct KitSystem : FMOD::System {
    FMOD_SPEAKERMODE speakerMode;
    uint32_t streamBufferBytes;
    FMOD_FILE_OPENCALLBACK open;
    FMOD_FILE_CLOSECALLBACK close;
    FMOD_FILE_READCALLBACK read;
    FMOD_FILE_SEEKCALLBACK seek;
    int32_t listenerCount;
    FMOD_VECTOR listener[kKitMaxListeners][4]; ///< position, velocity, forward, up
};

struct KitEventSystem : FMOD::EventSystem {
    KitSystem system;
    bool initialised;
    int32_t maxChannels;
    char mediaPath[256];
    KitProject* projects[kKitMaxProjects];
    KitCategory categories[kKitMaxCategories];
    int32_t categoryCount;
    int64_t lastUpdate; ///< console time of the last update
    uint64_t startCounter;
};

/// The one event system, or null.
KitEventSystem* Kit();
void SetKit(KitEventSystem* kit);
/// Whether the test switch fails the call now.
bool KitCallFails(const char* call, FMOD_RESULT* result);
/// Returns the test switch's result from a kit call when it fails the call `name`.
#define KIT_CALL(name)                                                                                                 \
    FMOD_RESULT kitFailed_;                                                                                            \
    if (::Sound::KitCallFails(name, &kitFailed_)) return kitFailed_

/// Forgets the pool: at the event system's release and at a test reset.
void KitPoolForget();
/// Pool blocks as typed arrays, zeroed (null when the pool has no room).
void* KitAllocZeroed(uint32_t bytes);
template <typename T>
T* KitNew(uint32_t count) {
    T* block = static_cast<T*>(KitAllocZeroed(uint32_t(sizeof(T) * (count ? count : 1))));
    if (block)
        for (uint32_t i = 0; i < count; ++i) new (&block[i]) T();
    return block;
}

/// Loads (reads and converts) an event's sample data through the file callbacks.
FMOD_RESULT KitLoadEventData(KitEventDef& def);
void KitFreeEventData(KitEventDef& def);
/// Reads `bytes` at `offset` of the file `path` into a new pool block through the callbacks; the
/// block is 32-byte aligned and `bytes` rounded up to 32. `fileSize` gets the size open reported.
FMOD_RESULT KitReadFile(const char* path, uint32_t offset, uint32_t bytes, uint8_t** block, uint32_t* got,
                        uint32_t* fileSize);
/// Reads, checks and builds the project file `name` from the media path.
FMOD_RESULT KitLoadProject(KitEventSystem& kit, const char* name, KitProject** project);
/// Stops a project's events, frees its data and its objects.
void KitReleaseProject(KitEventSystem& kit, KitProject* project);
/// A category by name, or null.
KitCategory* KitFindCategory(KitEventSystem& kit, const char* name);
/// Every instance of every loaded project, in order.
template <typename F>
void KitForEachInstance(KitEventSystem& kit, F&& f) {
    for (KitProject* p : kit.projects) {
        if (!p) continue;
        for (uint32_t e = 0; e < p->view.header->eventCount; ++e)
            for (uint32_t i = 0; i < p->events[e].instanceCount; ++i) f(p->events[e].instances[i]);
    }
}

} // namespace Sound
