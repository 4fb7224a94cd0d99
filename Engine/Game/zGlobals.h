#pragma once
// The game globals: the player list, the current scene, the INI options and debug switches, the game
// settings, autosave state, game timing, movie flags, the running cinematic and the start scene.

#include "Engine/Game/zPlayer.h"

#include <cstdint>

class zCameraFly;
class zCinematic;
struct xUpdateCullMgr;
struct zScene;
class xBase;

/// Characters kept of each profile function name, terminator included.
constexpr int kProfFuncBytes = 128;
/// Profile function keys.
constexpr int kProfFuncCount = 6;

/// The game settings that the INI file sets.
struct zGlobalSettings {
    int TakeDamage = 0;              ///< 1: players take damage
    float DamageInvincibility = 0.0f; ///< seconds of invulnerability after a hit
    float Gravity = 0.0f;
    float CameraFOV = 0.0f; ///< radians
    uint8_t DisableScaleformRenderingInMasterDuringCinematics = 0;
    uint8_t ShowTimecodeDuringCinematics = 0;
    uint8_t AttractModeDuringGameplay = 0; ///< idle seconds before gameplay returns to the front end; 0 never
    int option_vibration[kMaxPlayers] = {};
    int option_subtitles = 0;
};

/// The checkpoint state the globals keep beside the checkpoints themselves.
struct zCheckPoint {
    uint64_t initCamID = 0;     ///< the camera named when the players' checkpoints were last stored; 0 for none
    bool* jsp_active = nullptr; ///< cleared by the players' scene set-up; nothing in the game sets it
};

struct zGlobals {
    // Players and scenes.
    zPlayerContainer players;
    uint32_t playerTag[kMaxPlayers] = {}; ///< each party slot's player tag (scene id of its character)
    int firstPlayerAnimSetType = 0;       ///< the animation set type of the first player made for the scene
    int playerPort = -1;  ///< the main player's controller port, -1 when none
    int player2Port = -1; ///< the second player's controller port, -1 when none
    zScene* sceneCur = nullptr;
    xUpdateCullMgr* updateMgr = nullptr; ///< the current scene's update culling, null when none
    uint32_t sceneStartID = 0;
    char sceneStart[128] = {};
    int sceneFirst = 0;
    bool LoadingScene = false;
    bool beforeFirstFrame = false;
    float sound3DListenerPosition[4][3] = {};
    uint64_t gThisPlayer = 0; ///< the scripts' current-player id; 0 when none

    // Start-up and front end.
    bool showMenuOnBoot = false;
    bool firstStartPressed = false;
    bool forceSelectDevice = false;
    bool allowPadActiveOnStart = true;
    bool inSystemMessage = false;
    bool clearXSerializer = false;
    bool acceptButtonFlipped = false;
    bool allowDeviceLostTRC = false;
    bool unpauseFromSystem = false;
    int subGameType = 0;
    int maxLevelUnlocked = 0;

    // Saving and timing.
    bool needAutoSave = false;
    bool autoSaveFeature = false; ///< the game saves by itself at checkpoints and level ends
    bool AutoSaving = false;
    bool loadSavedCheckpoint = false;
    bool resettingSave = false;
    bool resetOnly = false; ///< cleared when a player restarts the scene
    int autoSaveSlot = 0;
    xBase* autoSaveRequestor = nullptr;
    uint64_t curCheckPointUID = 0;
    zCheckPoint checkPoint;
    bool timingGame = false;
    bool timeGameAfterPortal = false;
    int64_t gameTimer = 0;    ///< console ticks of timed play
    int64_t lastGameTick = 0; ///< console time when the timed play last resumed

    // Frame.
    float update_dt = 0.0f;
    uint32_t boundUpdateTime = 0; ///< frames in which the combat system ran an entity
    int slowdown = 0; ///< debug slow-down: the frame time is halved this many times
    bool fmvPlaying = false;
    bool fmvJustFinished = false;
    zCinematic* runningCinematic = nullptr; ///< non-null while a cinematic runs
    zCameraFly* runningCameraFly = nullptr; ///< the fly-through whose flight plays, or null

    // INI options and debug switches.
    zGlobalSettings settings;
    int dumpCinematics = 0;
    char dumpCinematicsFilePrefix[31] = {};
    float dumpCinematicsFrameRate = 0.0f; ///< frames per second of movie subtitle timing
    char profFunc[kProfFuncCount][kProfFuncBytes] = {};
    bool NoMusic = false;
    bool NoSoundFX = false;
    bool enableWireFrameDebugger = false;
    bool enableWireFrameDebuggerConvexShapes = false;
    float wireFrameDebuggerDrawDistance = 0.0f;
    bool NoCutscenes = false;
    bool NoPadCheck = false; ///< suppresses controller messages
    bool skippableCutscenes = false;
    bool wiiPerformanceWarnings = false;
    char watermark[127] = {}; ///< drawn every frame when not empty
    uint8_t watermarkAlpha = 0;
    float watermarkSize = 0.0f;
    bool realVine = false;
    bool enableFriendlyFly = false;
    bool enableHUD = false;
    int noMovies = 0;
    bool skipAsserts = false;
    int demoType = 0;
    bool bAllowMasterCheats = false;
    bool FlashWIP = false;
};

extern zGlobals globals;
