/*
 * Picks the scene the game loads, by running the front-end menu or by skipping it once.
 * zMainLoopBodyFirst is called on successive updates, and gStatus remembers how far the menu has
 * come: loading its scene, setting up, then looping until a choice is made. The choice arrives in
 * newGameSceneID and newGameScene and is copied to gameSceneID and gameScene, from which the
 * application loads. Leaving the menu puts the status back at its start, so the front end can be
 * entered again.
 */
#include "Engine/Game/zMainBootMenu.h"

#include "Engine/Core/Wii/iSystem.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zMainScene.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Scaleform/SFWrap.h"

int sInMenu = 0;
const char* const kBootMenuScenePath = "/vyrn/levels/level_mnus/mnus";

namespace {

// Sent to the players once the front end has chosen their scene.
constexpr unsigned int kPlayersSceneChosenEvent = 0x27858BA2;

BootMenuEnum gStatus = BootMenu_Start;
bool gMenuIdTaken = false;
uint32_t gMenuSceneId = 0;
bool gBootMenuFirstRun = true;

// The first-run handling and the menu scene's load step of BootMenu_Start and BootMenu_Init.
bool InitMenuScene() {
    if (gBootMenuFirstRun) {
        sInMenu = 1;
        gBootMenuFirstRun = false;
    }
    const bool done = zGameInit(gMenuSceneId, kBootMenuScenePath);
    // Armed again once the load is done, so the next entry into the menu sets sInMenu anew.
    if (done) gBootMenuFirstRun = true;
    return done;
}

void SkipMenuOnce() {
    // Skipping works once: with this set to 1, a later return to the front end runs the menu.
    sShowMenuOnBoot = 1;
    globals.firstStartPressed = true;
    zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    if (first && first->playerInput) {
        const uint32_t port = zPlayerInputNS::GetGamePort(first->playerInput);
        globals.playerPort = port == zPlayerInputNS::kNoPort ? -1 : static_cast<int>(port);
        globals.player2Port = -1;
    }
    // Without a known port the first one is used. The mask has one bit per port: port 0 gives 1,
    // port 2 gives 4.
    if (globals.playerPort == -1) globals.playerPort = 0;
    zUIMgrSetActivePadMask(1u << globals.playerPort);
    zGameStateSwitch(eGameState_FirstTime);
}

// Runs the menu by its status; true once a scene has been chosen.
bool RunMenu() {
    switch (gStatus) {
    case BootMenu_Start:
        // The result is not used here; BootMenu_Init calls the step again on the next update and
        // waits for it to succeed.
        InitMenuScene();
        gStatus = BootMenu_Init;
        // Wiped only while no scene has been chosen or menu skipped yet, so coming back from a
        // game does not clear the buffer.
        if (!globals.firstStartPressed) xSerialWipeMainBuffer();
        return false;
    case BootMenu_Init:
        if (!InitMenuScene()) return false;
        zViewportSceneEnter(globals.sceneCur);
        zGameStateSwitch(eTitleState_Start);
        gStatus = BootMenu_Setup;
        // Falling through lets setup, and then the loop, start in the same update that finishes
        // the load.
        [[fallthrough]];
    case BootMenu_Setup:
        if (!zMenuSetup()) return false;
        gStatus = BootMenu_Loop;
        [[fallthrough]];
    case BootMenu_Loop: {
        const char* path = nullptr;
        newGameSceneID = zMenuLoop(0, path);
        // Zero means no choice yet; the menu loop runs again on the next update.
        if (newGameSceneID == 0) return false;
        globals.firstStartPressed = true;
        zMainCopyScenePath(newGameScene, path);
        globals.players.ForEach([](zPlayer* p) { zEntEvent(nullptr, 0, p, kPlayersSceneChosenEvent, nullptr, FE_NO); });
        xRumble::Manager::Get()->Reset();
        zViewportSceneExit();
        Graphics::SceneGraph::ToggleRendering(true);
        zSceneExit(0);
        Scaleform::SFWrap_DisableExtendedMemAllocator();
        sInMenu = 0;
        gStatus = BootMenu_Start;
        return true;
    }
    default: return false;
    }
}

} // namespace

BootMenuEnum zMainBootMenuStatus() { return gStatus; }

void zMainBootMenuShutdown() {
    // A menu that set itself up after the program's first turned the game's rendering off, and only
    // a choice turns it on again: a menu left without one gives it back here.
    if (sInMenu) Graphics::SceneGraph::ToggleRendering(true);
    sInMenu = 0;
    gStatus = BootMenu_Start;
    gMenuIdTaken = false;
    gMenuSceneId = 0;
    gBootMenuFirstRun = true;
}

bool zMainLoopBodyFirst() {
    if (!gMenuIdTaken) {
        gMenuIdTaken = true;
        // Taken on the first call rather than at static initialisation, so that an id read from
        // the INI file counts. Later changes are ignored until zMainBootMenuShutdown.
        gMenuSceneId = SCENE_ID_MNU_START;
    }
    if (sShowMenuOnBoot == 0) SkipMenuOnce();
    else if (!RunMenu()) return false;
    // RunMenu succeeds only after a nonzero choice, so the start scene from the INI file serves
    // the skipped menu.
    if (newGameSceneID != 0) {
        gameSceneID = newGameSceneID;
        zMainCopyScenePath(gameScene, newGameScene);
    } else {
        gameSceneID = globals.sceneStartID;
        zMainCopyScenePath(gameScene, globals.sceneStart);
    }
    iTimeSetGame(0.0f);
    return true;
}
