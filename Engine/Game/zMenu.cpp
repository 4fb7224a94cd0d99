/*
 * Prepares the menu scene over repeated calls and then runs it one frame per call. zMenuSetup
 * returns false until the sound preload has finished, then builds the scene, poses the players and
 * takes their controls in a single call. zMenuLoop follows: it reads the clock, updates input,
 * scene, rumble and drawing, and picks the next scene, which it returns once the game mode is
 * Game. Progress between calls lives in the zMenuNS variables. Both functions set their first-run
 * flag again on finishing, so the menu can be entered anew.
 */
#include "Engine/Game/zMenu.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainBootMenu.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUpdateCull.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/World/xOGModel.h"

float time_last = 0.0f;

bool zFrontEndMenuRunning() { return sInMenu != 0; }

namespace zMenuNS {
bool setupFirstRun = true;
bool threadInProgress = false;
bool dontClearScreenFirstTime = true;
bool loopFirstRun = true;
int waitCounter = 0;
uint32_t nextSceneID = 0;
int attractsPlayed = 0;
float time_current = 0.0f;
float time_elapsed = 0.01f;
bool sFirstBoot = true;
} // namespace zMenuNS

namespace {

using namespace zMenuNS;

// The pair of events a starting scene sends to all its objects.
constexpr unsigned int kEventSceneBegin = 0xD576CA21;
constexpr unsigned int kEventSceneBegin2 = 0xD9B20356;
constexpr unsigned int kEventControlOff = 0xDE7BABDE;
constexpr const char* kMenuPoseState = "Menu01";
constexpr int kMenuPorts = 4;
constexpr int kLoadingScreenWindDownFrames = 3;

// Korean glyphs of the save-creation text need a larger cell than the menu's other texts.
constexpr const char* kCreateSaveTextName = "UI CREATESAVE TEXT";
// The four bytes lie at offsets 184 to 187, so a record needs at least 188 bytes to hold them.
constexpr unsigned int kTextFontBytesOffset = 184; // fontSizeW, fontSizeH, fontSpacingX, fontSpacingY
constexpr uint8_t kKoreanLanguage = 0x12;
constexpr uint8_t kLatinCreateSaveSize = 16;
constexpr uint8_t kKoreanCreateSaveSize = 21;

float Now() { return static_cast<float>(System::GetStartupTime().GetSeconds()); }

// The low ten bits of a Windows-style language id hold the primary language, so regional forms
// match too: 0x0412 & 0x3FF = 0x12.
bool LanguageIsKorean() {
    const uint16_t language = xSTGetLocalizationEnum();
    return language == kKoreanLanguage || (language & 0x3FF) == kKoreanLanguage;
}

// Changes the loaded asset record in place. The test for the Latin size 16 also makes a second run
// do nothing, since the first has already written 21 there.
void EnlargeKoreanCreateSaveText() {
    unsigned int size = 0;
    auto* record = static_cast<uint8_t*>(xUIDMgrFindAsset(xStrHash(kCreateSaveTextName), &size));
    // A record too short to hold the font bytes is not a text widget's: it is left alone.
    if (!record || size < kTextFontBytesOffset + 4 || record[kTextFontBytesOffset] != kLatinCreateSaveSize) return;
    for (unsigned int i = 0; i < 4; ++i) record[kTextFontBytesOffset + i] = kKoreanCreateSaveSize;
}

// The pose needs a model, a running animation, a table and the named state. A player lacking one
// of these keeps his animation but is still sent the invisible event.
void PosePlayerForMenu(zPlayer* player) {
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    if (play && play->NumSingle > 0 && play->Table) {
        if (xAnimState* pose = xAnimTableGetState(play->Table, kMenuPoseState)) xAnimPlaySetState(&play->Single[0], pose, 0.0f);
    }
    zEntEvent(nullptr, 0, player, kEventUIInvisible, nullptr, FE_YES);
}

void TakePlayerControl(zPlayer* player) {
    zEntEvent(nullptr, 0, player, kEventControlOff, nullptr, FE_YES);
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
}

// Steps the loading screen left up by the set-up and stops it on the fourth menu frame.
void WindDownLoadingScreen() {
    if (!gNGLoadingScreen.IsActive()) return;
    gNGLoadingScreen.Step();
    // waitCounter rests at 0 between uses. The first frame takes it to -1 and reloads it with 3,
    // the next two leave 2 and 1, and the fourth reaches 0 and stops the screen. That leaves 0
    // again for the next wind-down.
    if (--waitCounter < 0) {
        waitCounter = kLoadingScreenWindDownFrames;
    } else if (waitCounter == 0) {
        gNGLoadingScreen.Stop();
    }
}

void RestartClockIfFirst() {
    if (!loopFirstRun) return;
    // Setting the clock back one vblank gives the first frame a normal step instead of the whole
    // time since the menu last ran.
    time_last = Now() - SECS_PER_VBLANK;
    nextSceneID = 0;
    attractsPlayed = 0;
    ostrich_delay = kOstrichDelayFrames;
    loopFirstRun = false;
}

// The attract state never lasts into the next menu frame before Start has been pressed.
void LeaveAttract() {
    if (gGameMode != eGameMode_Title || gGameState != eTitleState_Attract || globals.firstStartPressed) return;
    sFirstBoot = false;
    zGameStateSwitch(eTitleState_Start);
}

void UpdateRumble() {
    const bool paused = gGameMode == eGameMode_Save || gGameMode == eGameMode_Pause;
    globals.players.ForEach([paused](zPlayer* p) {
        if (p->playerInput && !p->playerInput->IsPadDisabled())
            xRumble::Manager::Get()->Update(p->playerInput, p->Position(), time_elapsed, paused);
    });
    // Comes after the update, so that clearing has the last word on a port whose pad went missing.
    for (int port = 0; port < kMenuPorts; ++port)
        if (xTRCPadGetPadStatePort(port) == TRC_PadStateMissingDuringGameplay) xRumble::Manager::Get()->ClearRumbling(port);
}

// Handles one missing pad per call, the first found; the search fills slot, which the message then
// uses.
void PauseForMissingPad() {
    int slot = 0;
    if (!xTRCPadFindFirstPadState(slot, TRC_PadStateMissingDuringGameplay)) return;
    zGamePauseIfPossible(ePauseState_Pause);
    xTRCPadDisplayMessage(slot, TRC_PadMissing);
}

// Load and Save modes clear the scene id; other modes offer the start scene. zMenuLoop returns
// that choice only in Game mode.
void ChooseScene() {
    if (gGameMode == eGameMode_Load) {
        nextSceneID = 0;
        // The next frame's elapsed time leaves out what this frame spent since its clock reading.
        const float spent = Now() - time_last;
        time_last = Now() + spent;
    } else if (gGameMode == eGameMode_Save) {
        nextSceneID = 0;
    } else {
        nextSceneID = globals.sceneStartID;
    }
}

// Runs after ChooseScene so that a pending portal overrides its scene id. While the save system is
// busy the portal is left pending, and a later frame tries again.
void TakePendingPortal(const char*& scenePath) {
    const zScene* scene = globals.sceneCur;
    if (!scene || !scene->pendingPortal.IsPending() || TRC::trcModule->saveLoad.IsSaveSystemBusy()) return;
    zGameStateSwitch(eGameState_FirstTime);
    nextSceneID = scene->pendingPortal.GetSceneID();
    scenePath = scene->pendingPortal.GetScenePath();
}

} // namespace

// Has to be called again until it returns true. A shutdown also gives false, but by then the
// preload flags are cleared, so the next call goes straight back to the shutdown test without
// preloading again.
bool zMenuSetup() {
    if (setupFirstRun) {
        zSoundAsset_Fix();
        zSoundAsset_Preload_Start();
        threadInProgress = true;
        setupFirstRun = false;
    }
    if (threadInProgress) {
        if (!zSoundAsset_Preload_Step()) return false;
        threadInProgress = false;
    }
    if (TRC::IsShutdownInProgress()) return false;
    // The screen goes on showing until the loop has stepped it a few frames more; its cleanup does
    // not end it.
    gNGLoadingScreen.Step();
    gNGLoadingScreen.PreStop();
    zUISetPauseType(PAUSE_MAINMENU);
    zSceneSetup();
    if (dontClearScreenFirstTime) dontClearScreenFirstTime = false;
    else Graphics::SceneGraph::ToggleRendering(false);
    gNGLoadingScreen.Cleanup();
    globals.players.ForEach(PosePlayerForMenu);
    zViewportReset();
    Scaleform::SFWrap_LoadTextures();
    // The scene-begin events reach all objects before the update cull runs and before the players
    // lose their controls.
    zEntEventAll(nullptr, 0, kEventSceneBegin, nullptr);
    zEntEventAll(nullptr, 0, kEventSceneBegin2, nullptr);
    if (globals.updateMgr) xUpdateCull_Update(globals.updateMgr, kUpdateCullAllPercent);
    globals.players.ForEach(TakePlayerControl);
    if (LanguageIsKorean()) EnlargeKoreanCreateSaveText();
    zSoundModule::SoundCategorySetMute("master", false);
    // Arms the preload again for the next time the menu is set up.
    setupFirstRun = true;
    return true;
}

uint32_t zMenuLoop(int, const char*& scenePath) {
    WindDownLoadingScreen();
    scenePath = nullptr;
    // The request stays set while the save system is busy or a movie exists. It is cleared after
    // one attempt, whether or not a save was possible.
    if (globals.needAutoSave && !TRC::trcModule->saveLoad.IsSaveSystemBusy() && !Graphics::HasMovie()) {
        zSceneSaveGameIfPossible();
        globals.needAutoSave = false;
    }
    RestartClockIfFirst();
    time_current = Now();
    time_elapsed = time_current - time_last;
    // The clock can lie behind time_last after a frame in Load mode. If that frame was read at
    // 10.0 and spent 0.3, ChooseScene sets time_last to 10.6; a next frame at 10.4 would get -0.2
    // and takes one vblank instead.
    if (time_elapsed < 0.0f) time_elapsed = SECS_PER_VBLANK;
    LeaveAttract();
    time_last = time_current;

    zPlayerInputPadMgr::zPlayerInputUpdate();
    for (int slot = 0; slot < kMenuPorts; ++slot) xTRCUpdate(slot);
    // Read before the scene update, so a pause that begins during this frame holds back the
    // viewport from the next frame on.
    const bool paused = zGameIsPaused();
    zSceneUpdate(time_elapsed);
    UpdateRumble();
    if (!paused) zViewportUpdate(time_elapsed);
    zUIMgrRender();
    PauseForMissingPad();

    ChooseScene();
    TakePendingPortal(scenePath);
    ++gFrameCount;
    // Counts down the frames set by RestartClockIfFirst; from zero on, the in-scene state is set
    // again on each frame.
    if (ostrich_delay > 0) --ostrich_delay;
    else zGameSetOstrich(eGameOstrich_InScene);
    if (gGameMode != eGameMode_Game) return 0;
    // Reached only when the menu is being left, so the next visit restarts its clock and clears
    // the scene id.
    loopFirstRun = true;
    return nextSceneID;
}
