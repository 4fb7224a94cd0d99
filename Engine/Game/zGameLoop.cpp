/*
 * Runs one frame of the game and answers whether play may be paused. zGameLoopBody works out a
 * frame time, polls the pads, steps the scene, players, combat and physics, then draws the
 * overlays and the UI and tells its caller to stay, load another scene or quit. The helpers share
 * the global sTimeElapsed, so it has to be set before they run. One reading of zGameIsPaused
 * governs the whole simulation part, and zGameUpdateMode handles the game state after it, a
 * pending portal included.
 */
#include "Engine/Game/zGameLoop.h"

#include "Engine/Core/Wii/iSystem.h"
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/PerfDisplay.h"
#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zLensFlare.h"
#include "Engine/Game/zMainApp.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cmath>

float sTimeElapsed = 0.0f;
float gRealTimeElapsed = 0.0f;
System::Time sTimeCurrent{0};
int gloop_ct = 0;
int64_t gloop_time = 0;
int64_t gwait_time = 0;
float gloop_time_secs = 0.0f;
float gloop_net_time_secs = 0.0f;
float gwait_time_secs = 0.0f;
unsigned int gFrameCount = 0;
unsigned int gSceneFrameCount = 0;
int ostrich_delay = 0;
bool gExitAfterPause = false;
// A zero in slot 0 means that no markers are pending; zGameResetPlayerToSceneStart then resets the
// scene instead of placing the players.
uint64_t sPlayerMarkerStartID[kPlayerMarkerStartCount] = {};
int sPlayerMarkerStartTotal = 0;
float sGameOverTimer = 0.0f;

namespace {

// Smaller than kGameFrameTimeMin, so FrameTime raises it to 0.00001 for the game while
// gRealTimeElapsed keeps 0.000001.
constexpr float kDebugFrameTime = 0.000001f;
constexpr int kGamePorts = 4;

int gFrameSkipCount = 0;
// False until a first frame start is stored; without it the first interval would be measured from
// time zero.
bool gHaveLastFrameStart = false;
System::Time gLastFrameStart{0};
bool gAttractTimerSet = false;
float gAttractTimer = 0.0f;

// Builds the frame time in layers: the engine's or a debug step, the bounds, the value after a
// movie, then the scaling. The scaling comes after the bounds, so the result can lie outside them:
// 0.00001 at slowdown 1 gives 0.000005.
float FrameTime() {
    float dt = Globals::dt;
    if (PerfDisplay::IsSuperSlowOn()) {
        dt = kDebugFrameTime;
    } else if (const int skip = PerfDisplay::FrameSkip(); skip > 0) {
        // With a skip of 3, the counter reaches 1 and 2 on frames that get the tiny step, then 3
        // on a frame that keeps the engine's step and starts the count again.
        if (++gFrameSkipCount < skip) dt = kDebugFrameTime;
        else gFrameSkipCount = 0;
    }
    // Stored before the bounds, so it still shows a long hitch that the game itself sees as 0.1
    // seconds.
    gRealTimeElapsed = dt;
    // The upper bound first, so that a value that is not a number ends at the bound.
    if (!(dt < kGameFrameTimeMax)) dt = kGameFrameTimeMax;
    if (dt < kGameFrameTimeMin) dt = kGameFrameTimeMin;
    if (globals.fmvJustFinished) {
        dt = kGameFrameTimeAfterMovie;
        globals.fmvJustFinished = false;
    }
    // While a cinematic runs zGameIsPaused is true, so this factor and the slowdown below never
    // both apply.
    if (globals.runningCinematic) dt *= globals.runningCinematic->gameTimeMultiplier;
    // Each slowdown step halves the time: 2 divides by 4, while -1 divides by 0.5 and so doubles
    // it.
    if (globals.slowdown != 0 && !zGameIsPaused()) dt /= std::ldexp(1.0f, globals.slowdown);
    return dt;
}

// The totals are not reset here, so the averages cover all counted frames, not recent ones.
// gwait_time grows later in the frame, so at this point it holds the waits of just the intervals
// counted so far.
void UpdateStatistics() {
    if (gHaveLastFrameStart) {
        gloop_time += (sTimeCurrent - gLastFrameStart).ticks;
        ++gloop_ct;
    }
    gHaveLastFrameStart = true;
    gLastFrameStart = sTimeCurrent;
    // The first frame has no finished interval, and the division below would be by zero.
    if (gloop_ct == 0) return;
    const double seconds = System::TimePrivate::secondsPerTick / gloop_ct;
    gloop_time_secs = static_cast<float>(static_cast<double>(gloop_time) * seconds);
    gloop_net_time_secs = static_cast<float>(static_cast<double>(gloop_time - gwait_time) * seconds);
    gwait_time_secs = static_cast<float>(static_cast<double>(gwait_time) * seconds);
}

// A port without an input object counts as idle. Either stick counts as soon as its offset differs
// from exactly zero; no dead zone is applied here.
bool PadShowsInput(zPlayerInput* input) {
    if (!input) return false;
    if (input->On(zPlayerInputNS::MISCACTION_ALL, true, true)) return true;
    for (unsigned int stick = 0; stick < 2; ++stick) {
        const xVec2 offset = input->GetStickOffset(stick, zPlayerInputNS::PADTYPE_GAME);
        if (offset.x != 0.0f || offset.y != 0.0f) return true;
    }
    return false;
}

// Counts down idle play and leaves for the main menu when it runs out. A setting of 30 starts the
// timer at 30 seconds, input on an active pad puts it back to 30, and the exit needs a value below
// zero.
void UpdateAttractTimer() {
    const int setting = globals.settings.AttractModeDuringGameplay;
    if (setting == 0) return;
    if (!gAttractTimerSet) {
        gAttractTimerSet = true;
        gAttractTimer = static_cast<float>(setting);
    }
    // The letter box holds the countdown but does not restore it, so idle time gathered before it
    // still counts.
    if (!zUIMgrGetScreenLetterBox()) gAttractTimer -= sTimeElapsed;
    for (int port = 0; port < kGamePorts; ++port)
        if (xTRCPadIsPort(port, TRC_PadActive) && PadShowsInput(zPlayerInputNS::GetPadAtGamePort(port))) gAttractTimer = static_cast<float>(setting);
    if (gAttractTimer >= 0.0f) return;
    for (int port = 0; port < kGamePorts; ++port) {
        if (xTRCPadIsPort(port, TRC_PadActive)) {
            xTRCPadSetStatePadPort(port, TRC_PadInserted);
        } else if (xTRCPadIsPort(port, TRC_PadMissing)) {
            xTRCPadSetStatePadPort(port, TRC_Unknown);
            xTRCPadSetPadStatePort(port, TRC_PadStateUnknown);
        }
        // Comes after the port changes above, so a pad just taken from active to inserted can also
        // lose its missing-during-gameplay state.
        if (xTRCPadGetPadStatePort(port) == TRC_PadStateMissingDuringGameplay && xTRCPadIsPort(port, TRC_PadInserted))
            xTRCPadSetPadStatePort(port, TRC_PadStatePresent);
    }
    xTRCClearPadMsg();
    globals.firstStartPressed = false;
    if (zScene* scene = globals.sceneCur) scene->ClearPendingSwitch();
    zUISetPauseType(PAUSE_MAINMENU);
    zGameSwitchGameState(eGameState_Exit);
    gAttractTimer = static_cast<float>(setting);
}

void UpdatePlayers() {
    globals.players.ForEach([](zPlayer* p) {
        if (!p->hidden && p->update) p->update(p, nullptr, sTimeElapsed);
    });
    zVYRNPlayer::PickACombatPlayer();
    zVYRNPlayer::PickASlidePlayer();
    zPlayerSwitcher::Update(sTimeElapsed, 0);
    xSubTitlesUpdate(sTimeElapsed);
}

void UpdateRumble() {
    // Narrower than zGameIsPaused: a cinematic alone freezes the players, but rumble is still
    // updated as unpaused.
    const bool paused = gGameMode == eGameMode_Pause || gGameMode == eGameMode_Save;
    globals.players.ForEach([paused](zPlayer* p) {
        if (p->playerInput && !p->playerInput->IsPadDisabled())
            xRumble::Manager::Get()->Update(p->playerInput, p->Position(), sTimeElapsed, paused);
    });
}

void UpdateCameras(bool frozen) {
    if (!frozen) {
        for (int i = 0; i < zViewportNS::splitscreenCount && i < kViewportCount; ++i) {
            const zViewport& v = zViewportNS::viewports[i];
            if (v.isActive && v.zcam) v.zcam->zCamUpdate(sTimeElapsed);
        }
        return;
    }
    const xCamGroup& cam = zViewportNS::viewports[0].zcam->camGroup;
    if (!cam.iCam) return;
    if (cam.iCam->fov != cam.fov) cam.iCam->SetFOV(cam.fov);
    // A shake active at the freeze keeps its shaken matrix, so the picture does not jump to the
    // unshaken view.
    cam.iCam->SetMatrix(cam.shake.isActive ? cam.shake.mat : cam.mat);
}

void DrawOverlays() {
    if (globals.FlashWIP) PrintWIPText();
    if (!globals.watermark[0]) return;
    xtextbox box;
    // Sizes are fractions of a 640 by 480 screen: a watermarkSize of 24 gives a width of 0.0375, a
    // height of 0.05 and a last bound of 0.075.
    box.font.width = globals.watermarkSize / 640.0f;
    box.font.height = globals.watermarkSize / 480.0f;
    box.font.space = 0.0f;
    box.font.color = {255, 255, 255, globals.watermarkAlpha};
    box.font.shadowColor = {0, 0, 0, globals.watermarkAlpha};
    box.font.shadowOffsetX = 2.0f;
    box.font.shadowOffsetY = 2.0f;
    box.font.clip = {0.0f, 0.0f, 1.0f, 1.0f};
    box.bounds = {0.0f, 0.05f, 0.95f, 1.5f * box.font.height};
    box.flags = 1;
    box.set_text(globals.watermark);
    box.temp_layout(true).render(box, false, 0, -1);
}

unsigned int SceneSwitch() {
    // The game state is left as it is, so the next frame tries again until the save and the movie
    // are over.
    if (TRC::trcModule->saveLoad.IsSaveSystemBusy() || Graphics::HasMovie()) return 0;
    // One side of the choice is a temporary, so the reference binds to a copy that lives until the
    // function returns.
    const zPortalPending& portal = globals.sceneCur ? globals.sceneCur->pendingPortal : zPortalPending{};
    const uint32_t id = portal.GetSceneID();
    const uint32_t current = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    if (id != current || g_debugReloadScene || g_debugForcePortal) {
        // Cleared first because a portal without directions writes no slot, and an old id in slot
        // 0 would pass for a pending marker.
        sPlayerMarkerStartID[0] = 0;
        // A portal names at most as many markers as there are players to place; more are not kept.
        const int count = portal.GetDirectionIDCount();
        sPlayerMarkerStartTotal = count < kPlayerMarkerStartCount ? count : kPlayerMarkerStartCount;
        for (int i = 0; i < sPlayerMarkerStartTotal; ++i) sPlayerMarkerStartID[i] = portal.GetDirectionID(i);
        zMainSetNextScene(id, portal.GetScenePath());
        return 1;
    }
    // For a portal within the scene the players go back without a load, and switching to Playing
    // keeps this from running again next frame.
    zGameResetPlayerToSceneStart();
    zSceneStoreCheckPoint(0);
    zGameStateSwitch(eGameState_Playing);
    globals.players.ClearPlayStats();
    return 0;
}

} // namespace

bool zGameIsPaused() {
    switch (gGameMode) {
    case eGameMode_Pause:
    case eGameMode_Save:
    case eGameMode_Title:
    case eGameMode_Load:
    case eGameMode_Boot: return true;
    default: return globals.runningCinematic != nullptr;
    }
}

unsigned int zGameUpdateMode() {
    if (gGameMode != eGameMode_Game) return 0;
    switch (gGameState) {
    case eGameState_Playing:
        iTimeGameAdvance(sTimeElapsed);
        for (int slot = 0; slot < kTRCPadSlots; ++slot) {
            if (xTRCPadGetPadStateIdx(slot) != TRC_PadStatePresent || zUIGetTimer() != 0.0f) continue;
            const int gamePort = xTRCPadGetPortPlayerMapOfPort(xTRCPadGetPadPort(slot));
            if (zPlayerInput* input = zPlayerInputNS::GetPadAtGamePort(gamePort)) input->Pressed(zPlayerInputNS::GAMEACTION_PAUSE, false, true);
        }
        if (zPlayerInputNS::UserSceneReset()) {
            globals.resetOnly = false;
            zSceneReset();
        }
        return 0;
    case eGameState_SceneSwitch: return SceneSwitch();
    // The last lines of zGameLoopBody report the quit, so 0 is enough here.
    case eGameState_Exit: sGameOverTimer = 0.0f; return 0;
    default: return 0;
    }
}

UnloadSceneEnum zGameLoopBody() {
    // The request stays set until the save system and the movie are out of the way, and is dropped
    // after one attempt.
    if (globals.needAutoSave && !TRC::trcModule->saveLoad.IsSaveSystemBusy() && !Graphics::HasMovie()) {
        zSceneSaveGameIfPossible();
        globals.needAutoSave = false;
    }

    sTimeCurrent = System::GetStartupTime();
    sTimeElapsed = FrameTime();
    UpdateStatistics();

    zPlayerInputPadMgr::zPlayerInputUpdate();
    for (int slot = 0; slot < kTRCPadSlots; ++slot) xTRCUpdate(slot);
    UpdateAttractTimer();

    globals.update_dt = sTimeElapsed;
    // Taken once before the scene update, so a pause that the scene starts reaches the players,
    // physics and cameras together on the next frame.
    const bool frozen = zGameIsPaused();
    zSceneUpdate(sTimeElapsed);
    if (!frozen) UpdatePlayers();
    zModule::Mgr_PostPlayerTimestep(sTimeElapsed);
    if (!frozen) {
        zCombatSystemUpdate(sTimeElapsed);
        gBombManager.UpdateInUpdate();
        xHavok_UpdateSimWorld(sTimeElapsed);
        gBombManager.UpdateInHavok();
    }
    UpdateRumble();
    UpdateCameras(frozen);

    zLensFlareSpawnPt::UpdateAll(sTimeElapsed);
    zSceneUpdate_AfterPlayerUpdate(sTimeElapsed);
    // Just the pre-render step is timed; its ticks enter the averages at the next frame's
    // UpdateStatistics.
    const System::Time waitStart = System::GetBaseTime();
    xParticleBatchPreRender();
    gwait_time += (System::GetBaseTime() - waitStart).ticks;

    DrawOverlays();
    const unsigned int modeResult = zGameUpdateMode();

    ++gFrameCount;
    ++gSceneFrameCount;
    // From a delay of 10, ten frames count down to 0 and the eleventh reports InScene, which
    // zGamePauseIfPossible requires.
    if (ostrich_delay > 0) --ostrich_delay;
    else zGameSetOstrich(eGameOstrich_InScene);

    zUIMgrRender();
    if (!zGameIsPaused() && gExitAfterPause) {
        zGameSwitchGameState(eGameState_Exit);
        gExitAfterPause = false;
    }

    // Quitting outranks a scene switch: in mode Game every state but Playing and SceneSwitch ends
    // the loop, eGameState_FirstTime included.
    if (gGameMode == eGameMode_Game && gGameState != eGameState_Playing && gGameState != eGameState_SceneSwitch) return UNLOADSCENE_QUITGAME;
    return modeResult != 0 ? UNLOADSCENE_SCENESWITCH : UNLOADSCENE_NONE;
}

namespace {

// A pause movie of the scene already shows.
bool PauseMovieShows() {
    bool shows = false;
    if (zScene* scene = globals.sceneCur) {
        zSceneForEachOfType(scene, kScaleformTypeIndex, [&](xBase* object) {
            const auto* movie = static_cast<zScaleform*>(object);
            // Combined with or, since the walk goes on after a match and a later movie must not
            // undo it.
            shows = shows || (movie->moviePlaying && movie->Record().movieType.Get() == MovieTypePause);
        });
    }
    return shows;
}

} // namespace

// The missing controller is tested before the pause movie and the fade, so 2 is returned even when
// one of those would forbid an ordinary pause.
int zGameOkToPause() {
    if (zGameIsPaused() || zPlayer::AllControlOff()) return 0;
    int slot = 0;
    if (xTRCPadFindFirstPadState(slot, TRC_PadStateMissingDuringGameplay)) return 2;
    if (PauseMovieShows()) return 0;
    return zSceneIsNotFading() ? 1 : 0;
}

void zGamePause(eGameState state) {
    if (gGameMode == eGameMode_Pause) return;
    zUIMgrSetScreenLetterBox(false);
    zGameStateSwitch(state);
    xRumble::Manager::Get()->StopRumbling();
}

bool zGamePauseIfPossible(eGameState state) {
    if (zGameGetOstrich() != eGameOstrich_InScene || zFrontEndMenuRunning()) return false;
    if (gGameMode == eGameMode_Save || gGameMode == eGameMode_Load) return false;
    if (gGameMode == eGameMode_Game && (gGameState == eGameState_SceneSwitch || gGameState == eGameState_FirstTime)) return false;
    const zUIPauseType type = zUIGetPauseType();
    // A join or upgrade pause type chosen before the call is kept; any other type becomes the
    // normal pause.
    if (type != PAUSE_JOIN && type != PAUSE_UPGRADE) zUISetPauseType(PAUSE_NORMAL);
    zGamePause(state);
    return true;
}
