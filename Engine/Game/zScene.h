#pragma once
// The current scene: its record, the scene-id rule, the pack operations, lookups and events, and the
// scene's life steps as the game module runs them.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemPool.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/Scene.h"
#include "Source/Engine/TRC/SaveDataHeader.h"
#include "Source/Engine/Util/NodeList.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Shared/FourCC.h"

#include <cstdint>

/// Bytes of a scene path the game keeps, terminator included.
constexpr int kScenePathBytes = 128;

class zPortal;
class zPlayer;
struct zPlayerCheckPoint;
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
    /// The camera the portal starts the view with; 0 for none and for a scene path.
    uint64_t GetCameraID() const;
    /// A switch is waiting.
    bool IsPending() const { return assetPortal || manualPortal; }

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
    uint16_t flags = 0;
    float gravity = 0.0f;
    BaseInfo baseInfo[Util::kRTTIDTypeCount];
    /// Objects walked by the scene update, linked through their update nodes.
    Util::NodeListBase update_list;
    /// The "BULK" objects flagged global persistent, in that scene's asset order.
    uint32_t num_global_persistant = 0;
    xBase** global_persistant = nullptr;
    /// The scene's last settings record, or the built-in defaults.
    const Zozu::Scene* parameters = nullptr;
    zPortalPending pendingPortal;
    zScriptEndLevelPending pendingScriptEndLevel;
    zEnv* env = nullptr; ///< the scene's first environment object
    xMemPool mempool{};  ///< the animation players of the scene's objects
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
/// A restart keeps the third and fourth players in play: the scenes whose id begins "DG0", the
/// chase scenes and the biplane scenes.
bool zSceneKeepsExtraPlayers(uint32_t id);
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
/// Sets the fog's distances, mode and colour together: one change, traced once.
void zSceneSetFog(float start, float end, uint32_t mode, float r, float g, float b);
/// Forgets the fog a scene set, so that the next scene's first fog is told whatever its values.
void zSceneForgetFog();
void zSceneToggleLOD(bool on);

/// Calls `visit` for each object of exactly one type, in list order; a visited object may leave.
template <typename Visit>
void zSceneForEachOfType(zScene* scene, uint32_t typeIndex, Visit visit) {
    Util::NodeListBase& list = scene->baseInfo[typeIndex].entz;
    for (Util::NodeHeader* n = list.First(); n != list.End();) {
        Util::NodeHeader* next = n->next;
        visit(zSceneObjectOfNode(n));
        n = next;
    }
}
/// The same for every type that is `baseType` or derives from it, in type-index order.
template <typename Visit>
void zSceneForEachDerived(zScene* scene, uint32_t baseType, Visit visit) {
    for (uint32_t t = 0; t < Util::kRTTIDTypeCount; ++t)
        if (Util::RTTID_DerivesFrom(t, baseType)) zSceneForEachOfType(scene, t, visit);
}
/// The object whose update node this is.
xBase* zSceneObjectOfUpdateNode(Util::NodeHeader* node);

/// Makes a new, empty scene record of that id the current scene.
zScene* zSceneOpen(uint32_t sceneId);
/// Prints one `scene` trace line: "scene XXXX " and the rest, XXXX the current scene's id.
void zSceneTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// True while a reset or an init runs, and while the set-up runs.
extern bool gInSceneResetOrInit;
extern bool gInSceneSetup;
/// Completed resets of the scene.
extern int numResets;
/// The scene id last passed to zSceneInit; the destination of the pending switch (0: none); 1 when
/// that switch leaves the current level.
extern uint32_t gTransitionSceneID;
extern uint32_t gNextSceneID;
extern int gLevelChanged;

/// One step of loading a scene; true when it is ready for set-up.
bool zSceneInit(uint32_t sceneId, int reloadInProgress, const char* fullSceneName);
/// Prepares the loaded scene.
void zSceneSetup();
/// The scene's frame update.
void zSceneUpdate(float dt);
/// The scene's frame update after the players.
void zSceneUpdate_AfterPlayerUpdate(float dt);
/// Leaves the current scene; `beginReload` when the same scene is loaded again at once.
void zSceneExit(int beginReload);
/// Puts every object of the current scene back to its start state.
void zSceneReset();
/// Takes a player out of play: hidden, its proxy's phantom colliding with nothing, not drawn (its
/// model leaves the graphics scene) and not visible to the game.
void zSceneSwitchOffPlayer(zPlayer* player);
/// Acts on the pending portal: moves the players within the scene, or leaves the portal for the
/// next update to switch scenes.
void zSceneSwitch(int forceSameScene, bool sameScene, int playerNum);
/// Puts the first players at the direction markers of the ids, one each (at most one per player),
/// facing the marker's yaw; a player whose id names no marker stays where it is, with a report.
void zScenePlacePlayers(const uint64_t* markerIds, int count);
/// Starts the loading screen between two scenes (0: none).
void zSceneStartLoadingScreen(uint32_t fromId, uint32_t toId);
/// Performs a pending autosave.
void zSceneSaveGameIfPossible();
/// Restores the scene state from the serializer's backup buffer.
void zSaveReset();
/// Switches the screen-position adjustment on or off.
void zSceneEnableScreenAdj(uint32_t on);
/// The time step of the last scene update, seconds.
extern float gSceneUpdateTime;
/// Not 0 after a sudden camera or player move: update culling then tests every object this frame.
extern uint32_t sSuddenMove;
/// Stores each player's checkpoint where it stands, facing where its frame faces, and the camera
/// to start from.
void zSceneStoreCheckPoint(uint64_t initialCameraID);
/// The same with the players' checkpoints given, one per listed player in list order.
void zSceneStoreCheckPoint(const zPlayerCheckPoint* checkpoints, uint64_t initialCameraID);

class xSerial;
/// Writes the current scene's flagged objects and the game's global state into the serializer.
void zSceneSave(zScene* scene, bool unused);
/// Reads them back in the same order.
void zSceneLoad(zScene* scene, bool unused);
/// Called for each serializer client after a load: marks the level-select object of a visited
/// scene enabled. Returns 1.
int zSceneSetup_serialTraverseCB(uint32_t clientID, xSerial* serializer);
/// Runs that over every client, after a load.
void zSceneMarkVisited();

/// Characters of a save slot's description and details, terminator included.
constexpr int kSaveHeaderTextBytes = 128;
/// Fills a save header's level (the furthest reached), completion and progress bytes.
void zSceneSaveHeader(zScene* scene, TRC::SaveDataHeader* header);
/// The description ("=SAVE_EMPTY_PLACEHOLDER", or the level's last four characters and the
/// completion) and the details of a save header into the buffers given (kSaveHeaderTextBytes each,
/// either may be null); returns the header's level.
int zSceneReadHeader(const TRC::SaveDataHeader* header, char* desc, char* details);
