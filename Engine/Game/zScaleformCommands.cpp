// The movie's command calls: the call name picks the sub-type's list, and the first name of that list
// that matches acts on the game.
#include "Engine/Game/zScaleformCommands.h"

#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zSoundsNamed.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Game/zSaveLoad.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned int kEventPlayMovie = 0xEC3F0680;
constexpr uint32_t kAttractMovie = 950;
constexpr uint32_t kMovieSkippable = 2;
constexpr uint16_t kLanguageDutch = 0x13;
constexpr uint16_t kPrimaryLanguageBits = 0x3FF;
// Characters of a subtitle reference name; longer names are cut.
constexpr int kSubtitleNameChars = 28;
constexpr int kRemotePorts = 4;

/// "Play Movie": the movie number, whether it may be skipped, the widget (none) and the subtitles.
struct PlayMovieParams : Zozu::EventAny {
    BE<uint32_t> param0;
    BE<uint32_t> paramSkippable;
    BE<uint64_t> paramWidgetAssetID;
    BE<uint64_t> paramSubtitles;
};
// The fields take 4 + 4 + 8 + 8 = 24 bytes, so this proves that neither the base nor padding adds
// any and the subtitle id sits at offset 16.
static_assert(sizeof(PlayMovieParams) == 24);

/// The parameter of a pointer event: one word.
struct OneWord : Zozu::EventAny {
    BE<uint32_t> value;
};

// A subtitle id 0x12345678 is sent as 0x0000001200345678: the top byte moves to the high word and
// the other 24 bits stay. An id that already uses the high word passes unchanged, and 0, for no
// subtitles, stays 0.
void TellPlayMovie(zScaleform* movie, uint32_t number, uint64_t subtitles) {
    // A subtitle id of one word keeps its top byte in the high word, as the movie player reads it.
    if ((subtitles >> 32) == 0) subtitles = (subtitles >> 24) << 32 | (subtitles & 0xFFFFFF);
    PlayMovieParams params;
    params.param0 = number;
    params.paramSkippable = kMovieSkippable;
    params.paramWidgetAssetID = 0;
    params.paramSubtitles = subtitles;
    zScaleformTellDispatcher(movie, kEventPlayMovie, &params);
}

uint64_t SubtitleOf(const char* params) {
    // The mask keeps the primary language and drops the regional bits, so 0x0413 and 0x0813 both
    // reduce to 0x13 and match. Other languages play without subtitles.
    if ((xSTGetLocalizationEnum() & kPrimaryLanguageBits) != kLanguageDutch) return 0;
    char name[kSubtitleNameChars + 1];
    // The fixed text takes 25 characters, which leaves room for three: "950" gives
    // "movie_950_subtitle_reference", exactly 28. With a four-digit number the final "e" is cut,
    // and the hash is that of the cut name.
    std::snprintf(name, sizeof name, "movie_%s_subtitle_reference", params);
    return xUIDMgrFindUID(xStrHash(name));
}

// The lowest port of a pad mask (0x80: the UI's active pads), or -1 when it has none of 0 to 3.
int LowestPort(unsigned int mask) {
    // The active-pads bit replaces the whole mask, so ports set beside it are ignored. A resulting
    // mask of 0x0A, bits 1 and 3, gives port 1.
    if (mask & kScaleformUseActivePads) mask = zUIMgrGetActivePadMask();
    for (int port = 0; port < kRemotePorts; ++port)
        if (mask & (1u << port)) return port;
    return -1;
}

// Bit n of a port number: none for a number outside 0 to 31.
unsigned int PortBit(int n) { return n >= 0 && n < 32 ? 1u << n : 0u; }

// The sound name as the named sounds take it: the engine address of a copy the object keeps. Null
// when the object itself lies outside the engine's memory (an object made without the heap).
Zozu::EventAny* SoundNameParam(zScaleform* movie, const char* name, OneWord& word) {
    // The event carries an address instead of text, so the name needs storage that outlasts this
    // call. It is cut to 63 characters and a terminator, and the next name sent overwrites it.
    std::snprintf(movie->soundName, sizeof movie->soundName, "%s", name);
    if (!Console::RegionContains(movie->soundName, sizeof movie->soundName)) return nullptr;
    word.value = Console::EngineAddressOf(movie->soundName);
    // The parameter is the caller's own word, which must stay alive until the event has been sent.
    return &word;
}

// A language code names pack files: only "XX_YY" in capitals, and only a code the game lists.
bool LanguageAllowed(const char* code) {
    // The length test comes first, so the indices 0 to 4 used below all lie inside the text.
    if (std::strlen(code) != 5 || code[2] != '_') return false;
    for (int i : {0, 1, 3, 4})
        if (code[i] < 'A' || code[i] > 'Z') return false;
    for (int i = 0; i < gLanguageCount && i < kMaxLanguages; ++i)
        if (std::strcmp(gLanguages[i], code) == 0) return true;
    return false;
}

void EnforcePad(TRC::TRCPadManager& pads, int port) {
    pads.EnforcePadActivity(port);
    pads.EnableAccessoryActivity(port, TRC::TRCPadManager::Accessory_Nunchuk);
}

void SetAutoSaveSlot(int slot) { globals.autoSaveSlot = slot; }

} // namespace

MovieCallName zScaleformSplitCallName(const char* callName) {
    MovieCallName call;
    if (!callName) return call;
    // The name starts after the sub-type and separator; a shorter call name holds none.
    for (int i = 0; i < kMovieCallPrefixBytes; ++i)
        if (callName[i] == '\0') return call;
    // Packs the first four characters into one word, first character highest: "ABCD" gives
    // 0x41424344. The unsigned cast keeps a character above 0x7F from spreading its sign into the
    // bytes already packed.
    for (int i = 0; i < 4; ++i) call.subType = call.subType << 8 | static_cast<unsigned char>(callName[i]);
    // Points into the caller's text and is valid only as long as that is. A call name of just the
    // prefix gives an empty name, which matches no command.
    call.name = callName + kMovieCallPrefixBytes;
    return call;
}

int zScaleformParseInt(const char* text) {
    if (!text) return 0;
    // Reads a leading number and ignores what follows: "12abc" gives 12, and text without a number
    // gives 0, which callers can't tell from a real "0". Where long is wider than int, the tests
    // below clamp: 3000000000 becomes 2147483647.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void zScaleformTellDispatcher(zScaleform* movie, unsigned int event, void* params) {
    // The cast from void* adjusts nothing, so params must point at a struct that begins with its
    // EventAny base. Without a dispatcher the event is dropped silently.
    if (movie->dispatcher) zEntEvent(movie->dispatcher->id.Get(), event, static_cast<Zozu::EventAny*>(params));
}

zScaleform* zScaleformFromId(uint64_t id) {
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    // The type test guards the cast: an object of another type gives null, as does an id that is 0
    // or not found.
    return xBaseIsA(object, kScaleformTypeIndex) ? static_cast<zScaleform*>(object) : nullptr;
}

zScaleform* zScaleformFind(const char* referenceName) {
    xBase* object = zSceneFindEntity(referenceName);
    return xBaseIsA(object, kScaleformTypeIndex) ? static_cast<zScaleform*>(object) : nullptr;
}

void zScaleformSendCount(zScaleform* movie, const char* referenceName, unsigned int event) {
    xBase* counter = zSceneFindEntity(referenceName);
    if (!counter) return;
    Zozu::EventActionOneInt one;
    one.param0 = 1;
    zEntEvent(movie, 0, counter, event, &one, FE_YES);
}

void zScaleform::sendEvent(void*, const char* command, const char* args) {
    const MovieCallName call = zScaleformSplitCallName(command);
    if (!call.name) return;
    // Missing arguments become empty text, so the handlers can compare and parse without null
    // tests.
    const char* params = args ? args : "";
    switch (call.subType) {
    case kMovieSubTypeMenu: zScaleformMenuCommand(this, call.name, params); break;
    case kMovieSubTypeCtrl: zScaleformCtrlCommand(this, call.name, params); break;
    case kMovieSubTypeGame: zScaleformGameCommand(this, call.name, params); break;
    case kMovieSubTypeMply: zScaleformMplyCommand(this, call.name, params); break;
    case kMovieSubTypeSave: zScaleformSaveCommand(this, call.name, params); break;
    case kMovieSubTypeSnds: zScaleformSndsCommand(this, call.name, params); break;
    // Takes each sub-type without a case of its own; the handler tests the sub-type again and
    // ignores those it doesn't know.
    default: zScaleformSystemCommand(call.subType, call.name, params); break;
    }
}

void zScaleformMenuCommand(zScaleform* movie, const char* name, const char* params) {
    if (std::strcmp(name, "Stop") == 0) {
        movie->Stop();
    } else if (std::strcmp(name, "Restart") == 0) {
        // Releases one request only. With a count of 1 the view ends, and Play may have to wait
        // for it to go; with 2, the count drops to 1 and returns to 2 without a new start. The
        // sounds are stopped in between, so those of the new run aren't cut off.
        movie->Stop();
        for (const char* category : {"UI", "UImusic", "UI_Dialog"}) zSoundModule::SoundCategoryStopAllEvents(category);
        movie->Play();
    } else if (std::strcmp(name, "AnimFinished") == 0) {
        if (std::strcmp(params, "MessageBoxOut") == 0) g_gameInterface.MessageBoxClosed();
        if (std::strcmp(params, "MessageBoxIn") == 0) g_gameInterface.MessageBoxOpened();
    } else if (std::strcmp(name, "PlayAttractVideo") == 0) {
        if (!g_gameInterface.IsMessageBoxVisible()) TellPlayMovie(movie, kAttractMovie, 0);
    } else if (std::strcmp(name, "PlayVideo") == 0) {
        // The same text serves twice: "950" plays movie 950 and is also built into the subtitle's
        // reference name.
        TellPlayMovie(movie, static_cast<uint32_t>(zScaleformParseInt(params)), SubtitleOf(params));
    } else if (std::strcmp(name, "EnableCheatEntry") == 0) {
        movie->enableCheatEntry = zScaleformParseInt(params) != 0;
        if (movie->enableCheatEntry) zCheatInitButtons();
    } else if (std::strcmp(name, "ShowSellScreen") == 0) {
        if (zScaleform* sell = zScaleformFind("DEMO_SellScreen_reference")) sell->Play();
    } else if (std::strcmp(name, "ExitDemo") == 0) {
        System::gSysForceExit = true;
    }
}

void zScaleformCtrlCommand(zScaleform* movie, const char* name, const char* params) {
    TRC::TRCPadManager& pads = TRC::trcModule->trcPadManager;
    const int n = zScaleformParseInt(params);
    if (std::strcmp(name, "GetPadLock") == 0) {
        // Mask 1 is bit 0, the same port that playerPort is set to below.
        zUIMgrSetActivePadMask(1);
        UIMgr::noPressStart = false;
        globals.playerPort = 0;
    } else if (std::strcmp(name, "ClearPadLock") == 0 || std::strcmp(name, "ClearTRC") == 0) {
        pads.DisableAllPadActivity();
    } else if (std::strcmp(name, "EnforceTRC") == 0) {
        EnforcePad(pads, globals.playerPort);
    } else if (std::strcmp(name, "EnableTRC") == 0) {
        EnforcePad(pads, n);
    } else if (std::strcmp(name, "DisableTRC") == 0) {
        pads.DisablePadActivity(n);
    } else if (std::strcmp(name, "SetRumbleState") == 0) {
        const bool on = std::strcmp(params, "true") == 0;
        unsigned int mask = movie->curPads;
        if (mask & kScaleformUseActivePads) mask = zUIMgrGetActivePadMask();
        for (int port = 0; port < kRemotePorts; ++port) {
            // Switched on every port, whatever the mask; only active ports in the mask also get
            // the emitter. With mask 0x05 that means ports 0 and 2. Text other than "true"
            // switches rumble off.
            xRumble::Manager::Get()->EnableRumbling(static_cast<unsigned int>(port), on);
            if (on && xTRCPadIsPort(port, TRC_PadActive) && movie->rumbleEmitter && (mask & (1u << port)))
                xRumble::Manager::Get()->Add(0, port, movie->rumbleEmitter);
        }
    } else if (std::strcmp(name, "EnablePointers") == 0 || std::strcmp(name, "DisablePointers") == 0 || std::strcmp(name, "HidePointers") == 0) {
        OneWord word;
        // Stored big-endian, the form in which CallPointerMask reads the first word of a pointer
        // event.
        word.value = static_cast<uint32_t>(n);
        // The first letter is enough, because the branch admits just three names and they start
        // differently.
        const unsigned int event = name[0] == 'E' ? kScaleformEventEnablePointers
                                   : name[0] == 'D' ? kScaleformEventDisablePointers
                                                    : kScaleformEventHidePointers;
        zScaleformTellDispatcher(movie, event, &word);
    } else if (std::strcmp(name, "AddInput") == 0) {
        // Number 2 sets 0x04 in both masks. Number 7 sets 0x80, which in the pad mask stands for
        // the UI's active pads.
        movie->curPads |= PortBit(n);
        movie->curPointers |= PortBit(n);
    } else if (std::strcmp(name, "RemoveInput") == 0) {
        movie->curPads &= ~PortBit(n);
        movie->curPointers &= ~PortBit(n);
    } else if (std::strcmp(name, "ClearInput") == 0) {
        movie->curPads = 0;
        movie->curPointers = 0;
    } else if (std::strcmp(name, "ResetInput") == 0) {
        movie->curPads = movie->Record().padInput;
        movie->curPointers = movie->Record().pointerInput;
    }
}

void zScaleformSaveCommand(zScaleform* movie, const char* name, const char* params) {
    const int n = zScaleformParseInt(params);
    if (std::strcmp(name, "SaveData") == 0) {
        // Without this test empty text would parse as 0 and replace the current slot with the
        // value that ClearAutoSaveSlot sets.
        if (params[0] != '\0') SetAutoSaveSlot(n);
        // Nothing is saved here: the command only raises the request and records this movie as the
        // one that asked.
        globals.needAutoSave = true;
        globals.autoSaveRequestor = movie;
    } else if (std::strcmp(name, "LoadData") == 0) {
        globals.forceSelectDevice = false;
        // Set before the load event, which carries no parameter: the slot travels in the globals.
        SetAutoSaveSlot(n);
        zSaveLoadEventCB(movie, movie, kEventSaveLoadLoad, nullptr);
        zCheatInit();
    } else if (std::strcmp(name, "SaveReset") == 0) {
        zSaveReset();
    } else if (std::strcmp(name, "SetAutoSaveSlot") == 0) {
        SetAutoSaveSlot(n);
    } else if (std::strcmp(name, "ClearAutoSaveSlot") == 0 || std::strcmp(name, "DisableSave") == 0) {
        SetAutoSaveSlot(0);
    } else if (std::strcmp(name, "DeleteData") == 0) {
        Zozu::EventActionOneInt slot;
        // Unlike a load, a delete carries its slot in the event and leaves the current auto-save
        // slot alone.
        slot.param0 = static_cast<int16_t>(n);
        zSaveLoadEventCB(movie, movie, kEventSaveLoadDelete, &slot);
    } else if (std::strcmp(name, "EnterLoadScreen") == 0) {
        zScaleformNS::firstBoot = false;
        zCheatInit();
        SetAutoSaveSlot(0);
        Graphics::ResetFirstTimeMovieStatus();
        // Sent last, when the cheats are initialised again and the slot is back to 0, so the check
        // starts from that state.
        zSaveLoadEventCB(movie, movie, kEventSaveLoadBootupCheck, nullptr);
    }
}

void zScaleformSndsCommand(zScaleform* movie, const char* name, const char* params) {
    zSoundModule* sound = GlobalGetSoundModule();
    OneWord word;
    if (std::strcmp(name, "PlaySoundFX") == 0) {
        if (std::strcmp(params, "music_titlesequence") == 0) sound->HackUIMusicFadeIn();
        else if (std::strcmp(params, "gentlewind_loop") == 0) sound->HackUIFadeIn();
        // The fades above are asked for before this event starts the sound. SoundNameParam can
        // return null, and the event then goes out without a name.
        if (movie->soundArray) zEntEvent(movie->soundArray, kEventPlaySoundByName, SoundNameParam(movie, params, word));
    } else if (std::strcmp(name, "StopSoundFX") == 0) {
        if (movie->soundArray) zEntEvent(movie->soundArray, kEventStopSoundByName, SoundNameParam(movie, params, word));
    } else if (std::strcmp(name, "SetSoundFXVolume") == 0) {
        sound->SetMasterVolumeSFX(xStrParseFloat(params));
    } else if (std::strcmp(name, "SetMusicVolume") == 0) {
        sound->SetMasterVolumeMusic(xStrParseFloat(params));
    } else if (std::strcmp(name, "SetCinematicVolume") == 0) {
        const float v = xStrParseFloat(params);
        sound->SetMasterVolumeCine(v);
        sound->SetMasterVolumeDialog(v);
    } else if (std::strcmp(name, "PlaySoundFXRemote") == 0) {
        // The port is -1 when the mask holds none of the four ports, and the sound is then
        // skipped.
        const int port = LowestPort(movie->curPads);
        if (std::strcmp(params, "buttonAccept") == 0 && port >= 0) zVyrnWiimoteSoundHelper::GetInstance()->Play(eButtonAccept, port);
    }
}

void zScaleformSystemCommand(uint32_t subType, const char* name, const char* params) {
    // These tests are independent, and a sub-type and name that match none of them have no effect.
    if (subType == kMovieSubTypeSysm && std::strcmp(name, "Yes") == 0) TRC::MsgBoxManager::Instance().Response(TRC::TRCMsgBox::Response_Yes);
    if (subType == kMovieSubTypeSysm && std::strcmp(name, "No") == 0) TRC::MsgBoxManager::Instance().Response(TRC::TRCMsgBox::Response_No);
    // A language code names pack files: only one the game lists is taken.
    if (subType == kMovieSubTypeSyst && std::strcmp(name, "SetLanguage") == 0 && LanguageAllowed(params)) xSTSetLocalizationCode(params);
}
