#pragma once
// The current scene: its record, the scene-id rule, the pack operations, lookups and events, and the
// scene's life steps as the game module runs them.

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zEntEvent.h"
#include "Source/Engine/Util/NodeList.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Shared/FourCC.h"

#include <cstdint>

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

/// The objects of exactly one type, in load order, linked through their scene nodes.
struct BaseInfo {
    Util::NodeListBase entz;
    uint32_t size = 0;
};

/// The current scene's record.
struct zScene {
    zScene() = default;
    zScene(const zScene&) = delete;
    zScene& operator=(const zScene&) = delete;

    /// Forgets the pending portal and the pending end-of-level script.
    void ClearPendingSwitch() {
        pendingPortal = zPortalPending{};
        pendingScriptEndLevel = zScriptEndLevelPending{};
    }

    uint32_t sceneID = 0; ///< four characters packed big-endian
    BaseInfo baseInfo[Util::kRTTIDTypeCount];
    /// Objects walked by the scene update, linked through their update nodes.
    Util::NodeListBase update_list;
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

/// The object of the entity handle registered under that id, or null (also when the handle's type is
/// not a game object type or it has no entity).
xBase* zSceneFindObject(uint64_t id);
/// Files an object at the tail of its type's list.
void zSceneAddObject(zScene* scene, xBase* object);
/// Takes an object off its type's list.
void zSceneRemoveObject(zScene* scene, xBase* object);
/// The object whose scene node this is.
xBase* zSceneObjectOfNode(Util::NodeHeader* node);
/// The current scene is the front-end menu ("MNUS").
bool zSceneInMainMenu();
/// No screen fade is running.
bool zSceneIsNotFading();
/// The current scene's row in the level progression; -1 when it has none or no scene is current.
int16_t zSceneGetLevelIndex();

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
