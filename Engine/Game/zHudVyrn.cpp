/*
 * Drives the HUD movie by calling its script functions by name, and opens the pause menu. Flags
 * and countdowns mirror what the movie shows, so a show or hide is sent when the state changes and
 * not on every request. Setup finds the movie; until then the Call helpers do nothing. Update then
 * reads the players' buttons and runs the time-outs, while UpdatePaused handles the one case where
 * the game is paused with no menu to resume it.
 */
#include "Engine/Game/zHudVyrn.h"

#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScaleformCommands.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Source/Engine/Scaleform/SFWrap.h"

namespace {

// The pause menu of a scene whose settings name none.
constexpr uint64_t kHudDefaultPauseMenuId = (uint64_t{6} << 32) | 0x3077;

bool HudSwitchPending() { return globals.sceneCur && globals.sceneCur->pendingPortal.IsPending(); }

// The controller port a player reads: its frame input in biplane scenes, its pad elsewhere.
uint32_t HudInputPort(zPlayer* p) {
    // The same choice of input has to serve for pausing and for the menu mask, so both go through
    // this function. A player without that input gets kNoPort.
    zPlayerInput* input = zHudVyrnNS::InBiplaneScene() ? p->playerInput : p->pad;
    return input ? input->GetPlayerInputPort() : zPlayerInputNS::kNoPort;
}

// The prompt icon of a context action: 1 shake or struggle, 2 press, 3 saw, 0 none.
int HudContextIcon(uint8_t action) {
    using namespace Zozu;
    switch (action) {
    case eContextActionID_FightTrap:
    case eContextActionID_Dig:
    case eContextActionID_CaveWormStruggle:
    case eContextActionID_WiiShake: return 1;
    case eContextActionID_BugSquish:
    case eContextActionID_BugCatch:
    case eContextActionID_OsricBlowBalloon_Bridge:
    case eContextActionID_LedgeHoist:
    case eContextActionID_Pry:
    case eContextActionID_RopeCut:
    case eContextActionID_JoryRope: return 2;
    case eContextActionID_WiiSaw: return 3;
    default: return 0;
    }
}

// Guards the index into contextActions, which is kept by character and not by HUD slot.
bool HudValidCharacter(int character) { return character >= 0 && character < kHudCharacters; }

// A person playing: not driven by the AI, not in cheat mode, with an input.
bool PlaysHimself(const zPlayer* p) { return p && !p->IsAI() && !p->cheatMode && p->playerInput; }

// A Pause press that pauses (or resumes) the game: no scene switch pending, and in a story level only
// the primary controller's.
bool PausePressed(zPlayer* p) {
    // Reads playerInput without a test, so callers check PlaysHimself first. In a multiplayer
    // level the port is not compared, and any player who passes that check can pause.
    return p->playerInput->Pressed(zPlayerInputNS::GAMEACTION_PAUSE, false, true) && !HudSwitchPending() &&
           (zSceneIsMultiplayerLevel() || HudInputPort(p) == static_cast<uint32_t>(globals.playerPort));
}

} // namespace

bool zHudVyrnNS::InBiplaneScene() { return globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID); }
bool zHudVyrnNS::InBiplaneStoryScene() { return globals.sceneCur && zSceneIsBiplaneStoryScene(globals.sceneCur->sceneID); }

void zHudVyrnEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zHudVyrn*>(to)->HandleEvent(from, event, params);
}

World::Entity* Zozu::HudVyrn::Create(World::EntityHandleBase* handle, HudVyrn* record) {
    // The record's size is checked before the HUD is made, because Init keeps a pointer to the
    // record and reads fields from it.
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the HUD record is short"));
    zHudVyrn* hud = World::xOGEntityNew<zHudVyrn>(handle);
    if (hud) hud->Init(record);
    return hud;
}

void zHudVyrn::Init(const Zozu::HudVyrn* record) {
    asset = record;
    eventFunc = &zHudVyrnEventWrapper;
    xBaseInit(this, &record->base);
    // Whatever type the record claims, the scene files and casts this object as a HUD.
    baseType = kHudVyrnTypeIndex;
    linkArray = &record->EventLinksNew;
}

zHudVyrn::~zHudVyrn() { RadarCleanUp(); }

// A HUD without a record has no features, so callers need no test of their own.
bool zHudVyrn::HasFeature(uint32_t bit) const { return asset && (asset->features.Get() & bit) != 0; }

void zHudVyrn::Call(const char* function) {
    if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, function, 0, nullptr);
}
void zHudVyrn::Call(const char* function, float a) {
    if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, function, 1, &a);
}
void zHudVyrn::Call(const char* function, float a, float b) {
    const float args[] = {a, b};
    if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, function, 2, args);
}
void zHudVyrn::Call(const char* function, float a, float b, float c) {
    const float args[] = {a, b, c};
    if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, function, 3, args);
}
void zHudVyrn::CallBool(const char* function, bool a) {
    if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, function, 1, &a);
}

// Does nothing until the movie is playing. A HUD already on screen is not shown again; its
// countdown just starts over.
void zHudVyrn::RevealHud() {
    if (!hudPlayer || !hudPlayer->moviePlaying) return;
    if (!hudShown) {
        Call("_root.ShowHud");
        hudShown = true;
    }
    hudCountdown = kHudShowSeconds;
}

// The variant names the movie function to call, which lets Reset and the time-out hide the HUD in
// different ways. The countdown is cleared even if the HUD was already hidden.
void zHudVyrn::HideHud(const char* variant) {
    if (hudShown) {
        Call(variant);
        hudShown = false;
    }
    hudCountdown = 0.0f;
}

// The flag covers both panels together, so the function is called for slot 0 and slot 1 in one go.
void zHudVyrn::ShowAbilities(const char* variant) {
    if (hudAbilitiesVisible) return;
    hudAbilitiesVisible = true;
    Call(variant, 0.0f);
    Call(variant, 1.0f);
}

void zHudVyrn::HideAbilities(const char* variant) {
    if (!hudAbilitiesVisible) return;
    hudAbilitiesVisible = false;
    Call(variant, 0.0f);
    Call(variant, 1.0f);
}

// Call this before ShowAbilities, since it reads the visible flag. A hidden panel gets a full
// countdown; if it were shown first with the countdown at 0, it would be taken for one that stays
// until hidden and would not time out.
void zHudVyrn::TimeAbilities() {
    // A panel shown until hidden stays so; any other show restarts the time-out.
    if (hudAbilitiesVisible && hudAbilitiesCountdown <= 0.0f) hudAbilitiesCountdown = 0.0f;
    else hudAbilitiesCountdown = kHudShowSeconds;
}

void zHudVyrn::SetActivePlayers(const bool* active) {
    // Four flags go over in one call, so the array must hold at least four.
    if (hudPlayer) Scaleform::SFWrap_InvokeASFunc(hudPlayer, "_root.SetActivePlayers", 4, active);
}

void zHudVyrnSetActivePlayersAll(const bool* active) {
    if (!globals.sceneCur) return;
    zSceneForEachOfType(globals.sceneCur, kHudVyrnTypeIndex, [active](xBase* hud) { static_cast<zHudVyrn*>(hud)->SetActivePlayers(active); });
}

void zHudVyrn::Setup() {
    const uint64_t movieId = asset ? asset->scaleformHud.Get() : 0;
    hudPlayer = static_cast<zScaleform*>(zRecordObject("HUD", id, "scaleformHud", movieId, kScaleformTypeIndex, "UI movie"));
    if (hudPlayer && globals.enableHUD) {
        hudPlayer->Play();
        // Both flags start false so that the next RevealHud or ShowAbilities really sends its call
        // to the movie.
        hudShown = false;
        hudAbilitiesVisible = false;
        // SetPlayerCharacter sends a slot's character just when it changes, so the values held so
        // far are sent here once the movie plays.
        Call("_root.SetPlayer", 0.0f, static_cast<float>(playerType[0]));
        Call("_root.SetPlayer", 1.0f, static_cast<float>(playerType[1]));
        Call("_root.ShowPlayer", 0.0f);
        Call("_root.ShowPlayer", 1.0f);
    }
    if (HasFeature(kHudFeatureRadar)) RadarInit();
    zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    if (HasFeature(kHudFeatureMaxHealth) && first) {
        // The fraction is dropped, so 4.9 counts as 4, and the movie hears of it when the whole
        // number differs from the last one.
        const int n = static_cast<int>(first->GetMaximumHitPoints());
        if (n != maxHealth) {
            maxHealth = n;
            Call("_root.SetMaxHealth", static_cast<float>(n));
            RevealHud();
        }
    }
}

void zHudVyrn::Reset() {
    for (int i = 0; i < kRadarObjects; ++i) blueObjects[i] = yellowObjects[i] = grayObjects[i] = nullptr;
    numGrayPlayers = numBluePlayers = numYellowPlayers = 0;
    numGrayObjects = numBlueObjects = numYellowObjects = 0;
    // The actions are cleared before the two updates below, which therefore send icon 0 and remove
    // any prompt left over.
    for (uint8_t& action : contextActions) action = 0;
    UpdateContextAction(0);
    UpdateContextAction(1);
    if (!zHudVyrnNS::InBiplaneScene()) HideHud("_root.HideHudNow");
    HideAbilities("_root.HideAbilitiesNow");
}

void zHudVyrn::Update(float dt) {
    // Cleared before the buttons are read, so that a pause started in the loop below keeps the
    // value PauseGame gives it.
    pausedWithoutMenu = false;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* p = globals.players.playerArray[i];
        if (!PlaysHimself(p)) continue;
        if (p->playerInput->Pressed(zPlayerInputNS::GAMEACTION_HUD, false, true)) {
            TimeAbilities();
            ShowAbilities("_root.ShowAbilities");
        }
        if (PausePressed(p)) PauseGame(i);
    }
    if (hudShown) {
        hudCountdown -= dt;
        // In a biplane scene the countdown still runs out, but the HUD stays up.
        if (hudCountdown <= 0.0f && !zHudVyrnNS::InBiplaneScene()) HideHud("_root.HideHud");
    }
    // A refresh takes two updates: 2 hides the panel and leaves 1, and the next update shows it
    // with a fresh countdown and leaves 0. The else keeps both steps from falling in the same
    // update.
    if (abilityRefresh == 2) {
        HideAbilities("_root.HideAbilitiesNow");
        abilityRefresh = 1;
    } else if (abilityRefresh == 1) {
        TimeAbilities();
        ShowAbilities("_root.ShowAbilities");
        abilityRefresh = 0;
    }
    // A countdown of 0 means the panel has no time-out and stays until something hides it.
    if (hudAbilitiesVisible && hudAbilitiesCountdown > 0.0f) {
        hudAbilitiesCountdown -= dt;
        if (hudAbilitiesCountdown <= 0.0f) HideAbilities("_root.HideAbilities");
    }
    if (HasFeature(kHudFeatureRadar)) RadarUpdate(dt);
}

void zHudVyrn::SetPlayerCharacter(int playerIdx, int characterID) {
    if (playerIdx < 0 || playerIdx >= kHudSlots || playerType[playerIdx] == characterID) return;
    const int old = playerType[playerIdx];
    playerType[playerIdx] = characterID;
    Call("_root.SetPlayer", static_cast<float>(playerIdx), static_cast<float>(characterID));
    // Prompts belong to characters, so a slot that changes character may need another icon. An
    // invalid character counts as action 0, and when both actions are equal the icon already shown
    // is kept.
    const int oldAction = HudValidCharacter(old) ? contextActions[old] : 0;
    const int newAction = HudValidCharacter(characterID) ? contextActions[characterID] : 0;
    if (oldAction != newAction) UpdateContextAction(playerIdx);
}

void zHudVyrn::UpdateContextAction(int playerIdx) {
    if (!HasFeature(kHudFeatureContext) || playerIdx < 0 || playerIdx >= kHudSlots) return;
    const int character = playerType[playerIdx];
    int icon = HudValidCharacter(character) ? HudContextIcon(contextActions[character]) : 0;
    zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager();
    // The slot's player is found through the pad manager, not by position in the player array. If
    // the AI drives that player the icon becomes 0, as there is nobody to prompt.
    globals.players.ForEach([&](zPlayer* p) {
        if (pads && pads->GetPlayerIndex(p) == playerIdx && p->IsAI()) icon = 0;
    });
    Call("_root.SetContextAction", static_cast<float>(playerIdx), static_cast<float>(icon));
}

void zHudVyrn::UpdatePaused() {
    // Acts just when PauseGame found no menu and the game is still paused. The first valid press
    // resumes and returns, so a second player's press in the same frame does not switch the state
    // again.
    if (!pausedWithoutMenu || zGameModeGet() != eGameMode_Pause) return;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* p = globals.players.playerArray[i];
        if (!PlaysHimself(p) || !PausePressed(p)) continue;
        pausedWithoutMenu = false;
        zGameSwitchGameState(eGameState_Playing);
        return;
    }
}

void zHudVyrn::PauseGame(int playerIdx) {
    if (!zGameOkToPause() || HudSwitchPending()) return;
    zPlayer* pausing = nullptr;
    if (playerIdx >= 0 && playerIdx < globals.players.numPlayers && playerIdx < kMaxPlayers) pausing = globals.players.playerArray[playerIdx];
    // A negative index means no particular player asked: the human on the primary port is taken,
    // or failing that the first player. An index past the end leaves pausing null; the game still
    // pauses, but the menu answers to no controller.
    if (playerIdx < 0) {
        globals.players.ForEach([&](zPlayer* p) {
            if (!pausing && !p->IsAI() && HudInputPort(p) == static_cast<uint32_t>(globals.playerPort)) pausing = p;
        });
        if (!pausing && globals.players.numPlayers > 0) pausing = globals.players.playerArray[0];
    }
    zGamePause(ePauseState_Pause);
    const zScene* scene = globals.sceneCur;
    // The scene's own menu is tried first, then the default one. The game is already paused by
    // now, whether or not either is found.
    zScaleform* menu = scene && scene->parameters ? zScaleformFromId(scene->parameters->pauseMenu.Get()) : nullptr;
    if (!menu) menu = zScaleformFromId(kHudDefaultPauseMenuId);
    // Without a menu nothing would ever leave the pause: Pause again does (UpdatePaused).
    pausedWithoutMenu = menu == nullptr;
    if (!menu) return;
    menu->Play();
    // Only the pausing controller drives the menu; a player without a port leaves it with none.
    const uint32_t port = pausing ? HudInputPort(pausing) : zPlayerInputNS::kNoPort;
    // One bit per port: port 2 gives 1 << 2 = 4. A shift by 32 or more is undefined for this type,
    // so such a port gives an empty mask.
    const unsigned int mask = port < 32 ? 1u << port : 0u;
    menu->curPads = mask;
    menu->curPointers = mask;
}
