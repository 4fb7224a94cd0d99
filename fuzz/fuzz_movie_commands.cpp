// A UI movie's calls into the game: command calls with any name and argument text, and
// ExternalInterface calls with any name and up to four script values of any type, through the movie
// object's handlers in a multiplayer scene. The first byte picks the kind of call, whether the name
// comes from the list of known names (by the second byte) or from the input, and the scene.
// Input after it: the name (when not picked) up to a zero, then the argument text, or the values:
// a type byte (0 number of 8 bytes, 1 string up to a zero, 2 boolean of 1 byte, else undefined) each.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "FuzzBlobs.h"
#include "Platform/UIMovie/GFxValue.h"
#include "Source/Engine/System/Game.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

const char* const kKnownNames[] = {
    "MENU_Stop", "MENU_Restart", "MENU_AnimFinished", "MENU_PlayAttractVideo", "MENU_PlayVideo", "MENU_EnableCheatEntry",
    "MENU_ShowSellScreen", "MENU_IsFirstBoot", "MENU_GetString", "CTRL_GetPadLock", "CTRL_ClearPadLock", "CTRL_EnforceTRC",
    "CTRL_ClearTRC", "CTRL_EnableTRC", "CTRL_DisableTRC", "CTRL_SetRumbleState", "CTRL_EnablePointers", "CTRL_DisablePointers",
    "CTRL_HidePointers", "CTRL_AddInput", "CTRL_RemoveInput", "CTRL_ClearInput", "CTRL_ResetInput", "CTRL_GetRumbleState",
    "CTRL_GetPrimaryController", "GAME_Unpause", "GAME_Portal", "GAME_PortalToIndex", "GAME_Start", "GAME_SetSubGameType",
    "GAME_SetSubGameWeather", "GAME_EnableUICamera", "GAME_DisableUICamera", "GAME_HideHud", "GAME_ShowHud", "GAME_ResetHUDTimer",
    "GAME_SetBlackAndWhite", "GAME_IsBiplane", "GAME_GetSubGameType", "PROF_IgnoreSignIn", "MPLY_StartGame", "MPLY_PlayQuadMovies",
    "MPLY_StopQuadMovies", "MPLY_SetSettings", "MPLY_EnterBattleModeMenu", "MPLY_MsgToParent", "MPLY_MsgToQuads", "MPLY_MsgToSiblings",
    "MPLY_IsTeamMatch", "MPLY_IsGameOver", "MPLY_GetGameMode", "MPLY_GetGameLevel", "SYSM_Yes", "SYSM_No", "SYST_SetLanguage",
    "SYST_IsWii", "SYST_IsWideScreen", "SYST_GetLanguage", "SYST_IsNunchukConnected", "SAVE_SetAutoSaveSlot", "SAVE_ClearAutoSaveSlot",
    "SAVE_DisableSave", "SAVE_GetSlotStr", "SAVE_IsSlotEmpty", "SAVE_GetSceneIdx", "SAVE_GetGamePercentage", "SAVE_GetBugsPercentage",
    "SNDS_SetSoundFXVolume", "SNDS_SetMusicVolume", "SNDS_SetCinematicVolume", "SNDS_PlaySoundFXRemote", "SNDS_GetMusicVolume",
    "GLOB_GetMaxLevelUnlocked", "GLOB_GetLevelIndex", "SCEN_GetMultiplayerLevelIndex", "COLL_GetCurrentBadgeValue",
    "COLL_GetConditionType", "COLL_GetConditionCount", "COLL_IsQuestCardUnlocked", "COLL_IsQuestCardComplete",
    "COLL_IsMultiPlayerLevelUnlocked", "COLL_GetQuestCardCount"};
const uint32_t kScenes[] = {zSceneIdOf("SKM2"), zSceneIdOf("JU01"), zSceneIdOf("MNUS"), zSceneIdOf("SKM4")};
constexpr int kMaxValues = 4;

zScaleform* gMovie = nullptr;
Zozu::zScaleformAsset gRecord{};

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    void* block = Memory::AllocGlobalHeap(sizeof(zScaleform), Memory::GlobalHeapMain, eMemMgrTag_EntityMisc, false);
    if (!block) return false;
    gRecord.padInput = 0x1;
    gRecord.pointerInput = 0x1;
    gMovie = new (block) zScaleform();
    zScaleform_Init(gMovie, &gRecord);
    gMovie->DoSetup();
    return true;
}

// The text from `at` up to a zero or the end, and the place after it.
std::string TakeText(const uint8_t* data, size_t size, size_t& at) {
    std::string text;
    while (at < size && data[at] != 0) text.push_back(static_cast<char>(data[at++]));
    if (at < size) ++at;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 4096) return 0;
    const uint8_t how = data[0];
    size_t at = 1;
    std::string name;
    if (how & 0x2) name = kKnownNames[data[at++] % std::size(kKnownNames)];
    else name = TakeText(data, size, at);
    zSceneOpen(kScenes[(how >> 2) & 3]);
    globals.subGameType = (how >> 4) & 7;
    if (!(how & 0x1)) {
        const std::string params = TakeText(data, size, at);
        gMovie->sendEvent(nullptr, name.c_str(), params.c_str());
    } else {
        std::vector<std::string> texts(kMaxValues);
        GFxValue values[kMaxValues];
        unsigned int count = 0;
        while (at < size && count < kMaxValues) {
            const uint8_t type = data[at++];
            GFxValue& v = values[count];
            if (type == 0 && at + sizeof(double) <= size) {
                double number;
                std::memcpy(&number, data + at, sizeof number);
                at += sizeof number;
                v.SetNumber(number);
            } else if (type == 1) {
                texts[count] = TakeText(data, size, at);
                v.SetString(texts[count].c_str());
            } else if (type == 2 && at < size) {
                v.SetBoolean(data[at++] != 0);
            }
            ++count;
        }
        GFxValue result;
        gMovie->externalInterface(&result, nullptr, name.c_str(), count ? values : nullptr, count);
    }
    // What the calls leave that would end the run or hold the next input's state.
    System::gSysForceExit = false;
    globals.autoSaveRequestor = nullptr;
    for (zScaleform*& quad : gMovie->quadMovies) quad = nullptr;
    return 0;
}
