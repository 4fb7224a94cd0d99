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
class zEnv;
class zScaleform;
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
    zEnv* env = nullptr; ///< the scene's first environment object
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
/// The object that the loaded UID reference records name by the name's hash, or null.
xBase* zSceneFindEntity(const char* name);
/// Files an object at the tail of its type's list.
void zSceneAddObject(zScene* scene, xBase* object);
/// Takes an object off its type's list.
void zSceneRemoveObject(zScene* scene, xBase* object);
/// The object whose scene node this is.
xBase* zSceneObjectOfNode(Util::NodeHeader* node);

// Level tables: the current scene's id, or the id given.
/// The front-end menu ("MNUS").
bool zSceneInMainMenu();
/// A story level.
bool zSceneIsVyrnGameLevel();
/// A level where Osric likes Quib ("DG01", "JU04", "PF01").
bool zSceneInOsricLikesQuib();
bool zSceneIsChaseScene(uint32_t id);
/// Any scene whose id begins "SK", and "AARO".
bool zSceneIsBiplaneScene(uint32_t id);
bool zSceneIsBiplaneStoryScene(uint32_t id);
bool zSceneInAnyBiplaneScene();
bool zSceneIsDirigible();
bool zSceneIsBossLevel();
/// "SKM1" to "SKM4"; false without a current scene.
bool zSceneIsMultiplayerLevel();
bool zSceneIsMultiplayerLevel(uint32_t id);
/// The sub-game type is a team match.
bool zSceneIsTeamMatch();

/// The screen fade: its movie, what to call once the screen is black, and its one-second timer.
struct SceneFade {
    enum State : uint32_t { kIdle = 0, kFadingOut = 1, kBlack = 2, kFadingIn = 3 };
    zScaleform* movie = nullptr;
    void (*fadeOutCB)() = nullptr;
    float timer = 0.0f; ///< seconds
    uint32_t state = kIdle;
};
extern SceneFade sceneFade;

/// Finds the scene's fade movie, starts it and fades in from black.
void zScreenFadeSetup();
/// Fades in, unless a fade-in runs.
void zSceneFadeIn();
/// Fades to black and then calls `cb` (may be null); already black, calls it at once; while fading
/// out, `cb` (when given) replaces the callback. Fades the sound too when asked.
void zSceneFadeOut(void (*cb)(), bool isFadeOutSound);
/// Turns black at the next update and resets the scene then.
void zSceneBlackAndResetRightAway();
/// The fade's frame step.
void zSceneFadeUpdate(float dt);
/// No screen fade is running.
bool zSceneIsNotFading();
/// The current scene's row in the level progression; -1 when it has none or no scene is current.
int16_t zSceneGetLevelIndex();

/// The black-and-white fade: its length, the time left, and whether it goes back to colour.
extern float BWSwitchTime;
extern float BWSwitchTimerTick;
extern bool BWSwitchReversed;
/// Switches the renderer's black-and-white effect off and clears the fade.
void zSceneResetBWSwitch();
/// Starts a fade of `time` seconds to black and white, or back to colour when `reversed`; only when
/// it changes something (to grey while the effect is off, to colour while it is on).
void zSceneSetBWSwitchParams(float time, bool reversed);

/// The 3-D viewports of the screen view: depth planes, fog and level of detail.
void zSceneSetZPlaneParams(float nearPlane, float farPlane);
void zSceneSetFogStartEnd(float start, float end, uint32_t mode);
void zSceneSetFogColor(float r, float g, float b);
void zSceneToggleLOD(bool on);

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
