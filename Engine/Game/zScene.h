#pragma once
// The current scene: its record, the scene-id rule, the pack operations, lookups and events, and the
// scene's life steps as the game module runs them.

#include "Engine/Core/x/xBase.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Shared/FourCC.h"

#include <cstdint>

/// Whether an event reaches a disabled receiver's callback.
enum ForceEvent : int { FE_YES = 0, FE_NO = 1 };

/// Bytes of a scene path the game keeps, terminator included.
constexpr int kScenePathBytes = 128;

class zPortal;
class zScript;

/// The scene switch waiting to happen: a portal object, or a scene path given directly.
struct zPortalPending {
    /// The destination's scene id by the scene-id rule; 0 when none is pending.
    uint32_t GetSceneID() const;
    /// The destination's scene path, or null.
    const char* GetScenePath() const;
    /// Direction markers at which the players arrive, and the index-th one's id.
    int GetDirectionIDCount() const;
    uint64_t GetDirectionID(int index) const;

    /// Makes a scene path the current scene's pending switch (nothing without a current scene).
    static void Set(const char* scenePath);
    /// The current scene's pending scene path, or null.
    static const char* Get();

    zPortal* assetPortal = nullptr;
    const char* manualPortal = nullptr;
};

/// The end-of-level script waiting to run.
struct zScriptEndLevelPending {
    zScript* assetScript = nullptr;
};

/// The current scene's record (the parts the game module reads).
struct zScene {
    /// Forgets the pending portal and the pending end-of-level script.
    void ClearPendingSwitch() {
        pendingPortal = zPortalPending{};
        pendingScriptEndLevel = zScriptEndLevelPending{};
    }

    uint32_t sceneID = 0; ///< four characters packed big-endian
    zPortalPending pendingPortal;
    zScriptEndLevelPending pendingScriptEndLevel;
};

/// Packs four characters big-endian, the first in the top byte.
constexpr uint32_t zSceneIdOf(const char (&id)[5]) {
    return Shared::FourCC(id);
}

/// The scene id of a scene path: the first four characters after the last '/', upper-cased, "WMNS"
/// read as "MNUS"; missing characters count as 0; null gives 0.
uint32_t zScenePathToID(const char* path);

/// Starts loading a scene's packs (an empty layer counts as none); false when the scene cannot be
/// preloaded and the options ask for it (bit 0 or 1).
bool zSceneLoadPackFile(uint32_t sceneId, int options, bool unused, const char* layer);
/// One step of a pack load; true once it has finished.
bool zSceneLoadPackFileStep(uint32_t sceneId, int options);

/// The current scene's object with that id, or null.
xBase* zSceneFindObject(uint64_t id);
/// The current scene is the front-end menu ("MNUS").
bool zSceneInMainMenu();
/// No screen fade is running.
bool zSceneIsNotFading();

/// Sends an event to one object.
void zEntEvent(xBase* from, unsigned int fromEvent, xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force);
/// Sends an event to every object of one type index in the current scene.
void zEntEventAllOfType(xBase* from, unsigned int fromEvent, unsigned int toEvent, Zozu::EventAny* params, unsigned int typeIndex,
                        ForceEvent force);
/// The same with no sender and no parameters, not forced.
void zEntEventAllOfType(unsigned int toEvent, unsigned int typeIndex);
/// The last broadcast to a type: its event, type index and the first parameter word (0 without
/// parameters); all 0 before any.
void zEntEventLastOfType(unsigned int& eventId, unsigned int& type, int& firstWord);

/// One step of loading a scene; true when it is ready for set-up.
bool zSceneInit(uint32_t sceneId, int reloadInProgress, const char* fullSceneName);
/// Prepares the loaded scene.
void zSceneSetup();
/// The scene's frame update.
void zSceneUpdate(float dt);
/// The scene's frame update after the players.
void zSceneUpdate_AfterPlayerUpdate(float dt);
/// Leaves the current scene.
void zSceneExit(int reload);
/// Resets the current scene.
void zSceneReset();
/// Starts the loading screen between two scenes (0: none).
void zSceneStartLoadingScreen(uint32_t fromId, uint32_t toId);
/// Saves the game when it may.
void zSceneSaveGameIfPossible();
/// Stores a checkpoint.
void zSceneStoreCheckPoint(uint64_t checkpointId);
