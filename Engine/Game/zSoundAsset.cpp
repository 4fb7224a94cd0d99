/*
 * Ties sound assets to FMOD events. Init reads an asset's source name and index path and enters it
 * in a shared registry; zSoundAsset_Fix then writes each registered asset's project name and
 * index, which the preload needs to load the right data. After that Play obtains an event from the
 * sound module, and the other methods steer it through the asset's `event` pointer. Two global
 * exit flags are tested along the way, so that FMOD is left alone during shutdown.
 */
#include "Engine/Game/zSoundAsset.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Game/zSoundKitResult.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/EventGroup.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Thread.h"

#include <cstring>

namespace {

// Set by zSoundAsset_Fix; until then Module() asks for the global module on each call.
zSoundModule* sMod = nullptr;

// The low 12 bits of an asset's first path index hold the project index; zSoundAsset_Fix replaces
// just these.
constexpr int32_t kProjectIndexMask = 0xFFF;
constexpr float kMinMoveSquared = 1.0f;

zSoundModule* Module() { return sMod ? sMod : GlobalGetSoundModule(); }

float DistanceSquared(const xVec3& a, const float (&b)[3]) {
    const float dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
    return dx * dx + dy * dy + dz * dz;
}

bool InSplitScreenScene() {
    const zScene* scene = globals.sceneCur;
    if (!scene) return false;
    // In these four scenes Update3DPosition checks four listener positions instead of one.
    static constexpr uint32_t kSplitScreenScenes[] = {zSceneIdOf("SKM1"), zSceneIdOf("SKM2"), zSceneIdOf("SKM3"), zSceneIdOf("SKM4")};
    for (uint32_t id : kSplitScreenScenes)
        if (scene->sceneID == id) return true;
    return false;
}

bool Is3D(FMOD::Event* event) {
    int32_t mode = 0;
    // A failed query counts as not 3D, so the callers then leave the position alone.
    return event->getPropertyByIndex(FMOD_EVENTPROPERTY_MODE, &mode) == FMOD_OK && mode == FMOD_3D;
}

// Stops the event (unless the program is being made to exit) and frees its data through its group.
void ReleaseEvent(zSoundAsset& asset) {
    // On a forced exit no FMOD call is made, but the pointer and distance are still cleared below.
    if (asset.event && !System::gSysForceExit) {
        asset.event->stop(false);
        FMOD::EventGroup* group = nullptr;
        if (asset.event->getParentGroup(&group) == FMOD_OK && group) group->freeEventData(asset.event, true);
    }
    asset.event = nullptr;
    asset.max3Ddistance = 0.0f;
}

int32_t ProjectIndexOf(const char* project) {
    FMOD::EventSystem* events = zGetFMODEventSystem();
    if (System::gSysForceExit || !events) return 0;
    FMOD::EventProject* found = nullptr;
    if (!zSoundKitResultOK(events->getProject(project, &found)) || !found) return 0;
    FMOD_EVENT_PROJECTINFO info{};
    // A result of 0 can mean a failed lookup as well as the project with index 0.
    return found->getInfo(&info) == FMOD_OK ? info.index : 0;
}

// The preload's work: the data of every registered sound's project, then the fixed projects.
class zSoundAssetPreloadRunnable : public System::Thread::Runnable {
public:
    void Run() override {
        zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
        // The count is read once, so no asset may be unregistered until zSoundAsset_Preload_Step
        // has waited for the thread.
        const int32_t count = registry.Size();
        for (int32_t k = 0; k < count && !System::gSysForceExit; ++k) {
            const zSoundAsset* asset = registry.At(k);
            Module()->LoadGroupData(asset->rootGroupName, asset->streamed);
        }
        Module()->LoadGroupData("MUSCs", true);
        Module()->LoadGroupData("MNUIs", false);
        Module()->LoadGroupData("DIALs", true);
    }
};

// Thread and runner are static because the work goes on after zSoundAsset_Preload_Start has
// returned.
System::Thread s_soundAssetPreloadThread;
zSoundAssetPreloadRunnable s_soundAssetPreloadRunner;
bool sPreloadRunning = false;

} // namespace

bool zSoundAsset_ProjectName(const char* source, char (&project)[6]) {
    project[0] = '\0';
    const char* dot = source ? std::strchr(source, '.') : nullptr;
    // The buffer holds 5 characters and the terminator. "DOORS.open" gives "DOORS"; a dot in first
    // place, no dot, or 6 characters before it is refused, and `project` is left empty.
    if (!dot || dot == source || dot - source > 5) {
        OSReport("sound: the source name \"%s\" names no event project (a name of 1 to 5 characters before a '.'); it stays silent\n",
                 source ? source : "");
        return false;
    }
    std::memcpy(project, source, static_cast<size_t>(dot - source));
    project[dot - source] = '\0';
    return true;
}

// The index path is a count followed by that many entries, and the result points just past it, so
// a caller can read several paths in a row. The path {2, 7, 9} stores 7 and 9 and returns indices
// + 3.
const int32_t* zSoundAsset::Init(const char* source, const int32_t* indices, bool isStreamed) {
    if (globals.NoSoundFX || !source || source[0] == '\0') {
        if (!indices) return nullptr;
        soundSourceName = nullptr;
        // Even a sound that is not set up skips its path, so the next one is read from the right
        // place. A count of 0 or less skips the count alone.
        return indices + 1 + (indices[0] > 0 ? indices[0] : 0);
    }
    if (!indices) return nullptr;
    if (indices[0] <= 0 || indices[0] > kMaxIndices) {
        OSReport("sound %s: an index path of %d entries (1 to %d allowed); it stays silent\n", source, indices[0], kMaxIndices);
        // With a count out of range the end of the path is unknown, hence null instead of a
        // position.
        return nullptr;
    }
    const int32_t* past = indices + 1 + indices[0];
    char project[6];
    if (!zSoundAsset_ProjectName(source, project)) {
        soundSourceName = nullptr;
        return past;
    }
    streamed = isStreamed;
    levelDyn = -1;
    for (int32_t& entry : indicesTreeDyn) entry = -1;
    // Only the pointer is kept, so the source text must live as long as the asset uses it.
    soundSourceName = source;
    indicesCount = indices[0];
    for (int32_t i = 0; i < indicesCount; ++i) indicesTree[i] = indices[1 + i];
    zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
    // The search keeps an asset that is initialised twice from being entered twice.
    if (!System::gSoundReadyToExit && registry.Find(this) < 0) registry.Add(this);
    return past;
}

void zSoundAsset::Play(int mode, int index, const char* eventName) {
    // A count of 0 means Init has not stored a path, so there is nothing to play.
    if (indicesCount == 0) return;
    // A looping event left running would play on unheard of, with no owner to stop it.
    if (IsLoopingEvent()) Stop(false);
    event = Module()->Play(this, mode, index, eventName, -1);
}

void zSoundAsset::Play(unsigned int surface) {
    if (indicesCount == 0) return;
    if (IsLoopingEvent()) Stop(false);
    event = Module()->Play(this, 0, -1, nullptr, static_cast<int>(surface));
}

// Without `release` the event's data stays loaded. Either way the asset lets go of the event,
// except once the sound system is ready to exit, when nothing is touched.
void zSoundAsset::Stop(bool release) {
    if (System::gSoundReadyToExit) return;
    if (event && !System::gSysForceExit) {
        event->stop(false);
        if (release) {
            FMOD::EventGroup* group = nullptr;
            if (event->getParentGroup(&group) == FMOD_OK && group) group->freeEventData(event, true);
        }
    }
    event = nullptr;
    max3Ddistance = 0.0f;
}

void zSoundAsset::Pause() {
    if (event && !System::gSysForceExit) event->setPaused(true);
}

void zSoundAsset::SetPosition(const xVec3* position) {
    if (!position || !IsInitialized() || !event || System::gSysForceExit || !Is3D(event)) return;
    // The address is kept, and Update3DPosition reads through it later, so the vector must outlive
    // its use here. An event must already exist, so Play comes first.
    pos = position;
    const FMOD_VECTOR at{position->x, position->y, position->z};
    event->set3DAttributes(&at, nullptr);
    current3Dpos = *position;
    event->getPropertyByIndex(FMOD_EVENTPROPERTY_3D_MAXDISTANCE, &max3Ddistance);
}

void zSoundAsset::Update3DPosition() {
    if (!event || !pos || System::gSysForceExit || !Is3D(event)) return;
    const xVec3 at = *pos;
    const float dx = at.x - current3Dpos.x, dy = at.y - current3Dpos.y, dz = at.z - current3Dpos.z;
    // Measured from the position last sent, so small steps add up. A move of 0.6 and 0.7 gives
    // 0.36 + 0.49 = 0.85 and is skipped; 0.8 and 0.7 gives 1.13 and goes on.
    if (dx * dx + dy * dy + dz * dz < kMinMoveSquared) return;
    const float reach = max3Ddistance * max3Ddistance;
    const int listeners = InSplitScreenScene() ? 4 : 1;
    bool heard = false;
    for (int i = 0; i < listeners && !heard; ++i) heard = DistanceSquared(at, globals.sound3DListenerPosition[i]) <= reach;
    // Out of every listener's range nothing is sent and `current3Dpos` stays, so the next call
    // tests again and catches up once a listener is near.
    if (!heard) return;
    const FMOD_VECTOR v{at.x, at.y, at.z};
    event->set3DAttributes(&v, nullptr);
    current3Dpos = at;
}

void zSoundAsset::SetPrimaryParameter(float value) {
    FMOD::EventParameter* parameter = nullptr;
    // FMOD takes the index -1 as the event's primary parameter.
    if (event && !System::gSysForceExit && event->getParameterByIndex(-1, &parameter) == FMOD_OK && parameter) parameter->setValue(value);
}

bool zSoundAsset::IsLoopingEvent() const {
    if (!event || System::gSoundReadyToExit) return false;
    FMOD_EVENT_INFO info{};
    // FMOD reports a length of -1 for an event that loops; a failed query counts as not looping.
    return event->getInfo(nullptr, nullptr, &info) == FMOD_OK && info.lengthms == -1;
}

bool zSoundAsset::IsPlaying() const {
    if (!event || System::gSoundReadyToExit) return false;
    FMOD_EVENT_STATE state = 0;
    // The state is a set of bits, so the playing bit is tested by itself.
    return event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING) != 0;
}

bool zSoundAsset::IsInitialized() const { return !globals.NoSoundFX && indicesCount != 0 && soundSourceName != nullptr; }

void zSoundAsset_Unregister(zSoundAsset* asset) {
    zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
    // At exit the whole registry is dropped, not just this asset, and no event is released.
    if (System::gSoundReadyToExit) {
        registry.Clear();
        return;
    }
    const int32_t k = registry.Find(asset);
    if (k < 0) return;
    ReleaseEvent(*asset);
    registry.RemoveAt(k);
}

void zSoundAsset_UnregisterBank(const char* bankName) {
    zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
    if (System::gSoundReadyToExit) {
        registry.Clear();
        return;
    }
    for (int32_t k = 0; k < registry.Size();) {
        zSoundAsset* asset = registry.At(k);
        // The name is compared with the whole source name, not with the project part before the
        // dot.
        if (asset->soundSourceName && std::strcmp(asset->soundSourceName, bankName) == 0) {
            ReleaseEvent(*asset);
            registry.RemoveAt(k); // the moved-in entry is looked at next
        } else {
            ++k;
        }
    }
}

void zSoundAsset_Fix() {
    sMod = GlobalGetSoundModule();
    zSoundAssetRegistry& registry = zSoundAssetRegistry::Get();
    if (System::gSoundReadyToExit) {
        registry.Clear();
        return;
    }
    for (int32_t k = 0; k < registry.Size(); ++k) {
        zSoundAsset* asset = registry.At(k);
        if (!zSoundAsset_ProjectName(asset->soundSourceName, asset->rootGroupName)) continue;
        // The upper bits are kept: 0x5003 with project index 7 becomes 0x5007. Running this again
        // gives the same result while the project index is unchanged.
        asset->indicesTree[0] = (asset->indicesTree[0] & ~kProjectIndexMask) | (ProjectIndexOf(asset->rootGroupName) & kProjectIndexMask);
    }
}

void zSoundAsset_Preload_Start() {
    zSoundModule* module = GlobalGetSoundModule();
    // The module stays disabled until zSoundAsset_Preload_Step, so that call must follow even when
    // the loads ran without a thread.
    module->enabled = false;
    sPreloadRunning = s_soundAssetPreloadThread.Create("zSoundAsset_Preload", 0, 0x20000, 0, 0, System::TP_BELOW_NORMAL) &&
                      s_soundAssetPreloadThread.Start(&s_soundAssetPreloadRunner);
    // Without a thread the loads run here, so that the game still starts.
    if (!sPreloadRunning) s_soundAssetPreloadRunner.Run();
}

bool zSoundAsset_Preload_Step() {
    // The frame that polls waits for the thread's work, never for host time, so every run reaches
    // the end of the preload on the same frame.
    if (sPreloadRunning) {
        // Blocks until the loads are done, so one call finishes the preload and the result is
        // true. The thread is destroyed only after it has stopped.
        s_soundAssetPreloadThread.WaitForStop();
        s_soundAssetPreloadThread.Destroy();
        sPreloadRunning = false;
    }
    GlobalGetSoundModule()->enabled = true;
    return true;
}

// An asset without a source name yields 0 instead of a hash.
uint32_t zSoundAssetTraceID(const zSoundAsset& asset) { return asset.soundSourceName ? xStrHash(asset.soundSourceName) : 0; }
