// The movie's game and multiplayer commands: pause, quit, scene switches, the sub-game type, the HUD
// and the aerial battle's match.
#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScaleformCommands.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cstring>

namespace {

// Carries out commands that change game state, mostly by setting globals, posting events or naming
// a pending scene. The game entry point covers pausing, scene switches and the sub-game type; the
// multiplayer one sets up, starts and repeats a match and links the quad movies. A match is
// prepared by SetSettings, which fills the shared mpStats and the biplanes slot by slot and then
// goes through StartMatch, the path Rematch also takes. The quad links made here carry the
// messages between movies.
constexpr unsigned int kCounterIncrement = 0x27A20803;
constexpr unsigned int kCounterDecrement = 0x77B7EB7B;
constexpr unsigned int kEventShowHud = 0xC99468AA;
constexpr unsigned int kEventGameStart = 0x25460B68;
// Added to globals.subGameType for the weather, leaving 0 to 3 for the mode: mode 2 with weather
// is 6.
constexpr int kWeatherBit = 4;
constexpr int kMatchSlots = 4;
constexpr int kSettingsCharsPerSlot = 3;
constexpr float kBlackAndWhiteSeconds = 0.67f;
constexpr float kMatchColourSeconds = 0.1f;
constexpr float kMatchEngineValue = 0.45f;
constexpr int kAerialBattleAchievement = 42;
const char kUICounter[] = "MNUB_Menu_UI_Counter_reference";

void SwitchToPlaying() { zGameSwitchGameState(eGameState_Playing); }

// Switches state only out of the pause mode, so a scene command sent from elsewhere does not force
// the game into the playing state.
void LeavePause() {
    if (zGameModeGet() == eGameMode_Pause) SwitchToPlaying();
}

// An index must lie below both limits. KnownScenePath also relies on this test to end its walk
// over the table.
bool LevelInRange(int i) { return i >= 0 && i < zDispatcherNS::maxLevel && i < kLevelProgressionRows; }

// The level table's own copy of a scene path a movie names; null for a path the game does not know.
const char* KnownScenePath(const char* path) {
    for (int i = 0; LevelInRange(i); ++i)
        if (std::strcmp(zDispatcherNS::levels[i].levelName, path) == 0) return zDispatcherNS::levels[i].levelName;
    // Both results point to the game's own strings, not to the movie's text, so they do not depend
    // on how long the command text lives.
    return std::strcmp(path, kScaleformMenuScenePath) == 0 ? kScaleformMenuScenePath : nullptr;
}

void TellHuds(zScaleform* movie, unsigned int event) { zEntEventAllOfType(movie, 0, event, nullptr, kHudBaseType, FE_YES); }

// The biplane of a player slot, or null when the slot holds another kind of player or none.
zBiplanePlayer* BiplaneAt(int slot) {
    // There is no lower bound test, so callers must pass a slot of 0 or more. The name check has
    // to precede the cast, as the array holds other kinds of player too.
    zPlayer* player = slot < globals.players.numPlayers ? globals.players.playerArray[slot] : nullptr;
    return player && player->eName == PLAYER_BIPLANE ? static_cast<zBiplanePlayer*>(player) : nullptr;
}

void StartMatch(zScaleform* movie) {
    if (!gGameCheats.vyrnBlackWhiteMPLevel) zSceneSetBWSwitchParams(kMatchColourSeconds, true);
    zEntEventAllOfType(movie, 0, kEventGameStart, nullptr, kDispatcherTypeIndex, FE_YES);
    // Engine sounds start only for biplanes that are not run by the AI.
    for (int slot = 0; slot < kMatchSlots; ++slot)
        if (zBiplanePlayer* plane = BiplaneAt(slot); plane && !plane->IsAI()) plane->engineSound.Play(kMatchEngineValue);
}

void ClearScores() {
    for (int32_t& score : zHudVyrnNS::mpStats.score) score = 0;
}

// A settings character as a digit; any other character reads as 0, as number text does.
int DigitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The match settings: three characters per slot, a slot playing when its first is '1'; a slot whose
// group is missing, or whose plane model is none the game has, does not play.
void ApplySettings(zScaleform* movie, const char* settings) {
    zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager();
    for (int slot = 0; slot < kMatchSlots; ++slot) {
        zPlayer* player = slot < globals.players.numPlayers ? globals.players.playerArray[slot] : nullptr;
        // Drops the players on other ports before the scene reset, keeping the one on the primary
        // port.
        if (pads && player && zPlayerInputNS::GetGamePort(player->pad) != static_cast<uint32_t>(globals.playerPort)) pads->MultiplayerDrop(player);
    }
    zSceneReset();
    MultiplayerStats& stats = zHudVyrnNS::mpStats;
    const size_t length = std::strlen(settings);
    // Counts the playing slots and packs mpStats without gaps, while playing[] stays indexed by
    // slot. With "121000132", and both models within range, slots 0 and 2 play: playerNum becomes
    // 0, 2, charType 1, 2 and team 0, 1, and k ends at 2.
    int k = 0;
    bool playing[kMatchSlots] = {};
    for (int slot = 0; slot < kMatchSlots; ++slot) {
        const char* group = settings + slot * kSettingsCharsPerSlot;
        // Slot 2 needs 9 characters and slot 3 needs 12. The group's characters are read only when
        // this holds, so short text never leads to a read past its end.
        const bool whole = length >= static_cast<size_t>((slot + 1) * kSettingsCharsPerSlot);
        const int model = whole ? DigitOf(group[1]) : 0;
        zBiplanePlayer* plane = BiplaneAt(slot);
        if (!whole || group[0] != '1' || model >= kBiplaneModelTypes) {
            // A biplane left over from earlier settings has to be taken out explicitly when its
            // slot does not play.
            if (plane) plane->SetJoined(false);
            continue;
        }
        const int team = DigitOf(group[2]) - 1;
        stats.playerNum[k] = slot;
        stats.charType[k] = model - 1;
        stats.team[k] = team;
        if (plane) {
            plane->SetModelType(static_cast<eBiplaneModelType>(model));
            plane->teamNumber = static_cast<uint32_t>(team);
            plane->SetJoined(true);
        }
        playing[slot] = true;
        ++k;
    }
    ClearScores();
    zHudVyrnSetActivePlayersAll(playing);
    stats.numPlayers = k;
    // Comes last, so that the start event goes out with the models, teams, scores and player count
    // already in place.
    StartMatch(movie);
}

void PlayQuadMovies(zScaleform* movie) {
    char name[] = "MNUB_Quad_P1";
    for (int i = 0; i < kMatchSlots; ++i) {
        // The array includes the terminating zero, so the character before it is the final digit;
        // the loop gives P1 to P4.
        name[sizeof name - 2] = static_cast<char>('1' + i);
        zScaleform* quad = zScaleformFind(name);
        // Stored even when null, so no pointer from an earlier run survives in the list.
        movie->quadMovies[i] = quad;
        // A movie that is itself one of the quads must not become its own parent or be started
        // again.
        if (!quad || quad == movie) continue;
        // Linked before Play, so the quad can already reach its parent while it starts.
        quad->parentMovie = movie;
        quad->Play();
        const int slot = i;
        Scaleform::SFWrap_InvokeASFunc(quad, "_root.Initialize", 1, &slot);
    }
}

} // namespace

void zScaleformGameCommand(zScaleform* movie, const char* name, const char* params) {
    // Parsed for every command, though only some use it; text such as a scene path simply reads as
    // 0.
    const int n = zScaleformParseInt(params);
    if (std::strcmp(name, "Unpause") == 0) {
        if (!g_gameInterface.IsMessageBoxVisible()) SwitchToPlaying();
    } else if (std::strcmp(name, "Quit") == 0) {
        LeavePause();
        zPortalPending::Set(kScaleformMenuScenePath);
        TRC::TRCPadManager& pads = TRC::trcModule->trcPadManager;
        // Everything is switched off first and then only the primary port is enabled again; the
        // reverse order would silence that port too.
        pads.DisableAllPadActivity();
        pads.EnforcePadActivity(globals.playerPort);
        pads.EnableAccessoryActivity(globals.playerPort, TRC::TRCPadManager::Accessory_Nunchuk);
        globals.player2Port = -1;
        // Must precede the save call below, as it applies to the next save.
        TRC::trcModule->saveLoad.ForceNextSave();
        zSceneSaveGameIfPossible();
    } else if (std::strcmp(name, "Portal") == 0) {
        // The path names the packs to load: only a scene the game knows is taken.
        const char* path = KnownScenePath(params);
        // Leaves before anything changes, so an unknown path does not even end the pause.
        if (!path) return;
        LeavePause();
        zPortalPending::Set(path);
        zScaleformNS::firstBoot = false;
    } else if (std::strcmp(name, "PortalToIndex") == 0) {
        LeavePause();
        // An index outside the table sets a null pending scene.
        zPortalPending::Set(LevelInRange(n) ? zDispatcherNS::levels[n].levelName : nullptr);
        // Choosing the level already being played drops the active checkpoint, provided
        // maxLevelUnlocked is not 0.
        if (n == zSceneGetLevelIndex() && globals.maxLevelUnlocked) zCheckpoint::currentActivePtr = nullptr;
        globals.loadSavedCheckpoint = false;
        if (LevelInRange(n) && globals.sceneCur && globals.sceneCur->sceneID == zDispatcherNS::levels[n].levelID) zCheckpoint::SceneInit(globals.sceneCur);
        zScaleformNS::firstBoot = false;
    } else if (std::strcmp(name, "Start") == 0) {
        int level = -1;
        // Resumes at the highest unlocked level and asks for its saved checkpoint. If that index
        // is outside the table, level 0 is used without touching the checkpoint flag; with no
        // levels at all the pending scene is null.
        if (LevelInRange(globals.maxLevelUnlocked)) {
            level = globals.maxLevelUnlocked;
            globals.loadSavedCheckpoint = true;
        } else if (LevelInRange(0)) {
            level = 0;
        }
        zPortalPending::Set(level >= 0 ? zDispatcherNS::levels[level].levelName : nullptr);
        zScaleformNS::firstBoot = false;
    } else if (std::strcmp(name, "SetSubGameType") == 0) {
        // Replaces the whole value, weather included, so the weather has to be set after the type.
        globals.subGameType = n;
    } else if (std::strcmp(name, "SetSubGameWeather") == 0) {
        // The comparisons make repeats harmless: type 2 becomes 6 once and stays 6 on a second
        // request, and switching off returns it to 2.
        if (n != 0 && globals.subGameType < kWeatherBit) globals.subGameType += kWeatherBit;
        else if (n == 0 && globals.subGameType >= kWeatherBit) globals.subGameType -= kWeatherBit;
    } else if (std::strcmp(name, "EnableUICamera") == 0) {
        zScaleformSendCount(movie, kUICounter, kCounterIncrement);
    } else if (std::strcmp(name, "DisableUICamera") == 0) {
        zScaleformSendCount(movie, kUICounter, kCounterDecrement);
    } else if (std::strcmp(name, "HideHud") == 0) {
        TellHuds(movie, kScaleformEventUIInvisible);
    } else if (std::strcmp(name, "ShowHud") == 0) {
        TellHuds(movie, kScaleformEventUIVisible);
    } else if (std::strcmp(name, "ResetHUDTimer") == 0) {
        TellHuds(movie, kEventShowHud);
    } else if (std::strcmp(name, "SetBlackAndWhite") == 0) {
        // The flag is inverted: "1" passes false and "0" passes true, the value StartMatch uses to
        // bring colour back. The cheat suppresses both.
        if (!gGameCheats.vyrnBlackWhiteMPLevel) zSceneSetBWSwitchParams(kBlackAndWhiteSeconds, n == 0);
    }
}

void zScaleformMplyCommand(zScaleform* movie, const char* name, const char* params) {
    if (std::strcmp(name, "StartGame") == 0) {
        zScaleformSendCount(movie, kUICounter, kCounterDecrement);
        zHudVyrnNS::mpStats.gameStarted = true;
    } else if (std::strcmp(name, "Rematch") == 0) {
        zSceneReset();
        // AI biplanes leave before the restart; the others keep their joined state, so the same
        // people play again.
        for (int slot = 0; slot < kMatchSlots; ++slot)
            if (zBiplanePlayer* plane = BiplaneAt(slot); plane && plane->IsAI()) plane->SetJoined(false);
        StartMatch(movie);
        ClearScores();
    } else if (std::strcmp(name, "PlayQuadMovies") == 0) {
        PlayQuadMovies(movie);
    } else if (std::strcmp(name, "StopQuadMovies") == 0) {
        // Iterates by reference so that the entries themselves are cleared. The movie may be in
        // its own list and must not stop itself.
        for (zScaleform*& quad : movie->quadMovies) {
            if (quad && quad != movie) quad->Stop();
            quad = nullptr;
        }
    } else if (std::strcmp(name, "SetSettings") == 0) {
        ApplySettings(movie, params);
    } else if (std::strcmp(name, "EnterBattleModeMenu") == 0) {
        gAchievementsMgr.Award(kAerialBattleAchievement, nullptr);
    }
}
