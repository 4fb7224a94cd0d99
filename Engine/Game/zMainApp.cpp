/*
 * Drives the application one step per update through a switch on mainOGMod.gameState. Start-up and
 * loading states call a resumable step and stay where they are until it reports that it is done.
 * Gameplay then runs a frame per update until the game loop asks for another scene or for the
 * front end. A state set here takes effect on the next update, except that closing the loading
 * screen runs the first game frame at once.
 */
#include "Engine/Game/zMainApp.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xUtil.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zMainBootMenu.h"
#include "Engine/Game/zMainInit.h"
#include "Engine/Game/zMainOGModule.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"

#include <iterator>

int FB_XRES = 640;
int FB_YRES = 480;

namespace {

// Updates of the loading-screen wind-down after the one that prepares its stop.
constexpr int kWindDownUpdates = 3;

bool gameInitDone = false;
// Stands at 0 outside a wind-down. The first update takes it to -1, which prepares the stop and
// reloads 3; the next three count 2, 1, 0, and 0 moves on, leaving the counter ready for the next
// scene.
int gWindDown = 0;
bool gMainShutdownDone = false;

const char* const kMainStateNames[] = {"eNoState", "eMainInit", "eGameInit", "eSceneInit", "eScenePostInit",
                                   "eScenePostLoadScreen", "eSceneGameplay", "eSceneExit", "eGameShutdown", "eMainShutdown"};
// The names are indexed by state, so a state added before eMainShutdown needs its name at the same
// place.
static_assert(std::size(kMainStateNames) == eMainShutdown + 1);

void Gameplay() {
    switch (zGameLoopBody()) {
    case UNLOADSCENE_SCENESWITCH: zMainSetGameState(eSceneExit); break;
    case UNLOADSCENE_QUITGAME: zMainSetGameState(eGameShutdown); break;
    // Another result keeps the state, so the next update runs another frame.
    default: break;
    }
}

} // namespace

const char* zMainGameStateName(eModGameState state) { return state >= eNoState && state <= eMainShutdown ? kMainStateNames[state] : "?"; }

eModGameState zMainGetGameState() { return mainOGMod.gameState; }

void zMainSetGameState(eModGameState state) {
    mainOGMod.gameState = state;
    Host::TracePrint(Host::Trace::State, "state app %s", zMainGameStateName(state));
}

void zMainAppShutdown() {
    mainOGMod.gameState = eMainInit;
    gameInitState = eInit;
    gameInitDone = false;
    // A leftover count would spoil the next wind-down: from 2 it would run 1, 0 and move on
    // without calling PreStop.
    gWindDown = 0;
    gMainShutdownDone = false;
    zMainBootMenuShutdown();
}

void UpdateGameApp() {
    switch (mainOGMod.gameState) {
    case eNoState: break;
    case eMainInit:
        gNGLoadingScreen.Step();
        FB_XRES = Graphics::Display::GetScreenWidth();
        FB_YRES = Graphics::Display::GetScreenHeight();
        if (zMainInit()) zMainSetGameState(eGameInit);
        break;
    case eGameInit:
        gNGLoadingScreen.Step();
        if (!zMainLoopBodyFirst()) break;
        zMainSetGameState(eSceneInit);
        zViewportDisableSplitScreens();
        zViewportSetSplitScreenMode(1, HORIZONTAL);
        break;
    case eSceneInit:
        gNGLoadingScreen.Step();
        // Loading and setup can each take several updates. The flag keeps a finished zGameInit
        // from being run again while zGameSetup is still working, and is cleared afterwards so
        // that the next scene loads.
        if (!gameInitDone) {
            if (!zGameInit(gameSceneID, gameScene)) break;
            gameInitDone = true;
        }
        if (!zGameSetup()) break;
        gameInitDone = false;
        zMainSetGameState(eScenePostInit);
        zGameLoopStartup();
        zViewportEnableSplitScreens();
        break;
    case eScenePostInit:
        gNGLoadingScreen.Step();
        if (--gWindDown < 0) {
            gNGLoadingScreen.PreStop();
            gWindDown = kWindDownUpdates;
        } else if (gWindDown == 0) {
            zMainSetGameState(eScenePostLoadScreen);
        }
        break;
    case eScenePostLoadScreen:
        // The state is set before Gameplay runs, because that first frame may already ask to
        // leave; setting it afterwards would overwrite the request.
        zMainSetGameState(eSceneGameplay);
        gNGLoadingScreen.Stop();
        gNGLoadingScreen.Cleanup();
        Gameplay();
        break;
    case eSceneGameplay: Gameplay(); break;
    case eSceneExit:
        zGameExit();
        zViewportDisableSplitScreens();
        // Back to loading without the boot menu: eSceneInit loads whatever gameSceneID and
        // gameScene now name.
        zMainSetGameState(eSceneInit);
        break;
    case eGameShutdown:
        zGameExit();
        zMainSetGameState(eGameInit);
        break;
    case eMainShutdown:
        // The state stays, but the services are released only once.
        if (gMainShutdownDone) break;
        gMainShutdownDone = true;
        xMemPopBase(-1);
        XOrdDone(&g_modlistRenderSort, 0);
        XOrdDone(&g_modlistUpdateSort, 0);
        XOrdDone(&g_modlist, 0);
        xSTShutdown();
        xSerialShutdown();
        xUtilShutdown();
        break;
    }
}
