// The least of the game's scene entry until the scenes, players, sound and saves arrive: a load
// starts the loading screen and installs the shut-down consent once, then steps the scene's load and
// waits out the save system; set-up prepares the scene and stores the first checkpoint; play starts
// as it should; leaving resets rumble and lets the cameras and the scene go. Player binding, the
// players' entry and placement at markers, sound preloading and the start events wait for their
// subsystems.
#include "Engine/Game/zGameScene.h"

#include "Engine/Core/x/xRumble.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/TRCModule.h"

bool g_debugReloadScene = false;
bool g_debugForcePortal = false;

namespace {

bool gSceneFirstRun = true;
int gCurStage = 0;
bool gSaveBeforeShutdown = true;

bool InitGuts(uint32_t sceneId, const char* path) {
    switch (gCurStage) {
    case 0:
        xRumble::Manager::Get()->Reset();
        gCurStage = 1;
        [[fallthrough]];
    case 1:
        if (!zSceneInit(sceneId, g_debugReloadScene ? 1 : 0, path)) return false;
        g_debugReloadScene = false;
        g_debugForcePortal = false;
        for (zViewport& v : zViewportNS::viewports)
            if (v.zcam) v.zcam->SceneEnter(globals.sceneCur);
        gCurStage = 2;
        return false;
    default:
        if (TRC::trcModule->saveLoad.IsSaveSystemBusy()) return false;
        gCurStage = 0;
        return true;
    }
}

} // namespace

bool zGameInit(uint32_t sceneId, const char* path) {
    if (gSceneFirstRun) {
        zSceneStartLoadingScreen(0, 0);
        globals.players.ClearPlayStats();
        globals.LoadingScene = true;
        gSceneFirstRun = false;
        TRC::SetShutdownCallback(ShutdownCB);
    } else {
        gNGLoadingScreen.Step();
    }
    if (!InitGuts(sceneId, path)) return false;
    globals.LoadingScene = false;
    gSceneFirstRun = true;
    return true;
}

bool zGameSetup() {
    if (TRC::IsShutdownInProgress()) return false;
    globals.beforeFirstFrame = true;
    zSceneSetup();
    zSceneStoreCheckPoint(0);
    for (zViewport& v : zViewportNS::viewports)
        if (v.zcam) v.zcam->zCamSceneSetup();
    globals.beforeFirstFrame = false;
    return true;
}

void zGameLoopStartup() {
    ostrich_delay = kOstrichDelayFrames;
    if (globals.timeGameAfterPortal) {
        globals.lastGameTick = OSGetTime();
        globals.timingGame = true;
    }
    zGameStateSwitch(eGameState_Playing);
    gSceneFrameCount = 0;
    globals.fmvJustFinished = false;
}

void zGameExit() {
    xRumble::Manager::Get()->Reset();
    for (zViewport& v : zViewportNS::viewports)
        if (v.zcam) v.zcam->SceneExit();
    zSceneExit(g_debugReloadScene ? 1 : 0);
}

void zGameResetPlayerToSceneStart() {
    if (sPlayerMarkerStartID[0] == 0) {
        if (zScene* scene = globals.sceneCur) scene->ClearPendingSwitch();
        zSceneReset();
        return;
    }
    // The markers are found once direction markers exist; until then no player moves.
    for (uint64_t& id : sPlayerMarkerStartID) id = 0;
}

bool ShutdownCB() {
    System::gSysForceExit = true;
    TRC::SaveLoad& saves = TRC::trcModule->saveLoad;
    if (gSaveBeforeShutdown && saves.saveEnabled) {
        if (saves.IsSaveSystemBusy()) return false;
        if (globals.autoSaveSlot != 0) zSceneSaveGameIfPossible();
        gSaveBeforeShutdown = false;
    }
    saves.Update();
    return !saves.IsSaveSystemBusy() && System::gSoundReadyToExit;
}
