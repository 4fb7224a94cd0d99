// The movie's ExternalInterface calls: questions about the game, the controllers, the collection, the
// save slots and the match, each answered with one script value. Arguments that are missing, not
// numbers or outside what they index are refused, and the result stays as the caller set it.
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScaleformCommands.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zVyrnQuestCard.h"
#include "Engine/Schema/QuestCard.h"
#include "Platform/UIMovie/GFxValue.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cmath>
#include <cstring>

namespace {

// Turns a movie's call name into at most one write to the caller's result value. externalInterface
// splits the name, bundles the result and arguments in an ExternalCall and picks a handler by
// sub-type; the handler compares the command name and reads live state such as globals, the player
// inventory, save headers or sound volumes. Handlers refuse by returning early, so the caller has
// to give the result a meaningful value beforehand. The multiplayer messages differ: they forward
// their arguments to other movies over the parent and quad links and write no result.
constexpr int kAllLevelsUnlocked = 11;
constexpr int kPercentMax = 100;

/// One call: its arguments and where its answer goes.
struct ExternalCall {
    // Not null inside the handlers, because externalInterface returns before building the call
    // when there is no result; the setters below rely on that.
    GFxValue* result;
    const GFxValue* args;
    // Is 0 whenever args is null, so a test of the count alone is enough to tell that there are no
    // arguments.
    unsigned int argCount;

    /// Argument i as an integer (truncated); false when it is missing, not a number or outside the
    /// range [lo, hi].
    bool Int(unsigned int i, double lo, double hi, long long& out) const {
        if (!args || i >= argCount || args[i].GetType() != GFxValue::VT_Number) return false;
        const double v = args[i].GetNumber();
        // NaN passes both comparisons, so without isfinite it would reach the integer conversion,
        // which is undefined for it. The upper test uses hi + 1 because the conversion truncates:
        // with lo 0 and hi 3, 3.9 is accepted as 3 and 4.0 is refused, while -0.5 is refused
        // rather than becoming 0.
        if (!std::isfinite(v) || v < lo || v >= hi + 1.0) return false;
        out = static_cast<long long>(v);
        return true;
    }
    // Limits the value to the 32-bit signed range, so callers can cast the result to int without
    // losing anything.
    bool Int(unsigned int i, long long& out) const { return Int(i, -2147483648.0, 2147483647.0, out); }
    void Bool(bool v) const { result->SetBoolean(v); }
    void Number(double v) const { result->SetNumber(v); }
    void String(const char* v) const { result->SetString(v); }
};

// May be null, so callers test it before use; a non-null result from CardArg already proves that
// it is set.
const zVyrnQuestCard* QuestCards() { return zPlayer::inventory.QuestCard; }

// The card of a card argument, or null when the argument or the card is none.
const Zozu::QuestCardEntry* CardArg(const ExternalCall& call, long long& card) {
    const zVyrnQuestCard* cards = QuestCards();
    // Two limits apply: the fixed kQuestCardCount and the count that is actually loaded. If the
    // second test fails, card has already been written, so callers must go by the returned pointer
    // and not by card.
    if (!cards || !call.Int(0, 0.0, kQuestCardCount - 1, card) || card >= cards->CardCount()) return nullptr;
    return cards->Card(static_cast<int>(card));
}

// Conditions are numbered across the three lists together. A card with 2 levels, 3 bugs and 1 item
// has 6 conditions, and the valid indices are 0 to 5.
uint32_t ConditionCount(const Zozu::QuestCardEntry& card) { return card.levels.count.Get() + card.bugs.count.Get() + card.items.count.Get(); }

// The slot's save header from its argument, or from the auto-save slot when `optional` and there is
// no argument; null when the slot holds none.
const TRC::SaveDataHeader* SlotArg(const ExternalCall& call, bool optional) {
    long long slot = globals.autoSaveSlot;
    // The auto-save slot stands in only when no argument was passed at all. An argument that is
    // present but unusable gives null instead of quietly answering for another slot.
    if (!(optional && call.argCount == 0) && !call.Int(0, slot)) return nullptr;
    return TRC::trcModule->saveLoad.GetSaveDesc(static_cast<int>(slot));
}

// The current scene id's last character.
int LastSceneCharacter() { return globals.sceneCur ? static_cast<int>(globals.sceneCur->sceneID & 0xFF) : 0; }

void SendMessage(zScaleform* to, const ExternalCall& call) {
    // Passes the arguments on unchanged to the target's _root.Message; a null target, such as an
    // unfilled quad entry, is skipped.
    if (to) Scaleform::SFWrap_InvokeASFunc(to, "_root.Message", call.args ? call.argCount : 0, call.args);
}

void MenuCall(const char* name, const ExternalCall& call) {
    if (std::strcmp(name, "IsFirstBoot") == 0) {
        call.Bool(zScaleformNS::firstBoot);
    } else if (std::strcmp(name, "GetString") == 0) {
        if (!call.args || call.argCount < 1 || call.args[0].GetType() != GFxValue::VT_String) return;
        const char* key = call.args[0].GetString();
        const char* text = NGStrings::findString(key, nullptr);
        // An unknown key is answered with the key itself, so the movie still gets text to show.
        call.String(text ? text : key);
    }
}

void CtrlCall(const zScaleform* movie, const char* name, const ExternalCall& call) {
    if (std::strcmp(name, "GetRumbleState") == 0) {
        // The port is checked against the number of rumble ports before it indexes rumbleEnabled;
        // a movie with a port beyond that leaves the result alone.
        if (movie->playerPort < static_cast<unsigned int>(xRumble::kRumblePorts)) call.Bool(xRumble::Manager::Get()->rumbleEnabled[movie->playerPort]);
    } else if (std::strcmp(name, "GetPrimaryController") == 0) {
        call.Number(globals.playerPort);
    }
}

void SceneCall(const char* name, const ExternalCall& call) {
    if (std::strcmp(name, "GetLevelIndex") == 0) {
        // The cast keeps the low 16 bits as a signed number, so an index of 0xFFFF reaches the
        // movie as -1 and not as 65535.
        call.Number(static_cast<int16_t>(zSceneGetLevelIndex()));
    } else if (std::strcmp(name, "GetMultiplayerLevelIndex") == 0) {
        // The digit at the end of the scene id is the index: a scene id ending in '3' gives 3.
        // Outside multiplayer levels the answer is -1.
        call.Number(zSceneIsMultiplayerLevel() ? LastSceneCharacter() - '0' : -1);
    }
}

void SystCall(const char* name, const ExternalCall& call) {
    long long port = 0;
    if (std::strcmp(name, "IsWii") == 0) call.Bool(true);
    else if (std::strcmp(name, "IsX360") == 0 || std::strcmp(name, "IsPS3") == 0) call.Bool(false);
    else if (std::strcmp(name, "IsWideScreen") == 0) call.Bool(Scaleform::SFWrap_IsWidescreen());
    else if (std::strcmp(name, "IsDemo") == 0) call.Bool(globals.demoType != 0);
    else if (std::strcmp(name, "GetDemoType") == 0) call.Number(globals.demoType);
    else if (std::strcmp(name, "GetLanguage") == 0) call.String(xSTGetLocalizationCode());
    else if (std::strcmp(name, "IsNunchukConnected") == 0) {
        // The range is that of uint32_t, so the cast below is exact. A number for which no pad is
        // found answers false, while a missing or non-numeric argument gives no answer.
        if (!call.Int(0, 0.0, 4294967295.0, port)) return;
        zPlayerInput* pad = zPlayerInputNS::GetPadAtGamePort(static_cast<uint32_t>(port));
        call.Bool(pad && pad->NunchukConnected());
    }
}

void CollCall(const char* name, const ExternalCall& call) {
    long long card = 0;
    long long value = 0;
    if (std::strcmp(name, "GetCurrentBadgeValue") == 0) {
        call.Number(zPlayer::inventory.GetCurrentBadgeValue());
    } else if (std::strcmp(name, "GetConditionType") == 0 || std::strcmp(name, "GetTally") == 0 || std::strcmp(name, "GetTotal") == 0) {
        const Zozu::QuestCardEntry* entry = CardArg(call, card);
        // The condition index is checked against this card's own total, so the three queries below
        // are only made for a condition the card has. The && and || order also keeps
        // ConditionCount from being reached with a null entry.
        if (!entry || !call.Int(1, 0.0, 4294967295.0, value) || value >= ConditionCount(*entry)) return;
        const auto c = static_cast<unsigned int>(card), n = static_cast<unsigned int>(value);
        if (std::strcmp(name, "GetConditionType") == 0) call.Number(QuestCards()->GetConditionType(c, n));
        else if (std::strcmp(name, "GetTally") == 0) call.Number(QuestCards()->GetConditionTally(c, n));
        else call.Number(QuestCards()->GetConditionTotal(c, n));
    } else if (std::strcmp(name, "GetConditionCount") == 0) {
        if (const Zozu::QuestCardEntry* entry = CardArg(call, card)) call.Number(ConditionCount(*entry));
    } else if (std::strcmp(name, "IsQuestCardUnlocked") == 0 || std::strcmp(name, "IsQuestCardComplete") == 0) {
        const zVyrnQuestCard* cards = QuestCards();
        if (!cards || !call.Int(0, 0.0, kQuestCardCount - 1, card)) return;
        // Both questions are one strict comparison with a different threshold: a status above
        // kLocked counts as unlocked, and one above kUnlocked counts as complete.
        const int above = std::strcmp(name, "IsQuestCardUnlocked") == 0 ? zVyrnQuestCard::kLocked : zVyrnQuestCard::kUnlocked;
        call.Bool(cards->cardStatus[card] > above);
    } else if (std::strcmp(name, "IsMultiPlayerLevelUnlocked") == 0) {
        if (call.Int(0, value)) call.Bool(zPlayer::inventory.IsMultiPlayerLevelUnlocked(static_cast<int>(value)) != 0);
    } else if (std::strcmp(name, "GetCollectibleTally") == 0 || std::strcmp(name, "GetCollectibleTotal") == 0) {
        const zVyrnQuestCard* cards = QuestCards();
        if (!cards || !call.Int(0, 0.0, 4294967295.0, value)) return;
        const auto type = static_cast<unsigned int>(value);
        call.Number(std::strcmp(name, "GetCollectibleTally") == 0 ? cards->GetCollectibleTally(type) : cards->GetCollectibleTotal(type));
    } else if (std::strcmp(name, "GetQuestCardCount") == 0) {
        // Without an inventory of cards this answers 0, unlike the other card queries, which leave
        // the result untouched.
        call.Number(QuestCards() ? QuestCards()->CardCount() : 0);
    }
}

void SaveCall(const char* name, const ExternalCall& call) {
    // Static so that the text handed to the result outlives this call. The next GetSlotStr
    // overwrites it, so the text must be consumed or copied before then.
    static char slotText[kSaveHeaderTextBytes];
    // These two names need an explicit slot; the others may fall back on the auto-save slot.
    const bool optional = std::strcmp(name, "GetSlotStr") != 0 && std::strcmp(name, "IsSlotEmpty") != 0;
    // Unknown names have to be turned away here, because the last branch below takes whatever is
    // left and would answer them with the bugs percentage.
    const bool known = !optional || std::strcmp(name, "GetSceneIdx") == 0 || std::strcmp(name, "GetGamePercentage") == 0 ||
                       std::strcmp(name, "GetQuestCardsPercentage") == 0 || std::strcmp(name, "GetCollectiblesPercentage") == 0 ||
                       std::strcmp(name, "GetBugsPercentage") == 0;
    if (!known) return;
    const TRC::SaveDataHeader* header = SlotArg(call, optional);
    if (!header) return;
    const bool empty = header->empty != 0;
    if (std::strcmp(name, "GetSlotStr") == 0) {
        zSceneReadHeader(header, slotText, nullptr);
        call.String(slotText);
    } else if (std::strcmp(name, "IsSlotEmpty") == 0) {
        call.Bool(empty);
    } else if (std::strcmp(name, "GetSceneIdx") == 0) {
        // The stored scene index is capped at the last level: with maxLevel 12, a stored 15 is
        // reported as 11.
        const int last = zDispatcherNS::maxLevel - 1;
        call.Number(header->sceneIdx > last ? last : header->sceneIdx);
    } else if (std::strcmp(name, "GetGamePercentage") == 0) {
        // An empty slot reports 0 whatever its header holds, and a stored value above 100 is shown
        // as 100.
        call.Number(empty ? 0 : (header->percentComplete > kPercentMax ? kPercentMax : header->percentComplete));
    } else {
        // The position in the header's data array: 0 for quest cards, 1 for collectibles, 2 for
        // bugs.
        const int index = std::strcmp(name, "GetQuestCardsPercentage") == 0 ? 0 : std::strcmp(name, "GetCollectiblesPercentage") == 0 ? 1 : 2;
        call.Number(empty ? 0 : header->data[index]);
    }
    return;
}

void SndsCall(const char* name, const ExternalCall& call) {
    const zSoundModule* sound = GlobalGetSoundModule();
    if (std::strcmp(name, "GetSoundFXVolume") == 0) call.Number(sound->masterVolumeSFX);
    else if (std::strcmp(name, "GetMusicVolume") == 0) call.Number(sound->masterVolumeMusic);
    else if (std::strcmp(name, "GetCinematicVolume") == 0) call.Number(sound->masterVolumeCine);
}

void MplyCall(zScaleform* movie, const char* name, const ExternalCall& call) {
    const int subGameType = globals.subGameType;
    if (std::strcmp(name, "MsgToParent") == 0) {
        SendMessage(movie->parentMovie, call);
    } else if (std::strcmp(name, "MsgToQuads") == 0) {
        // Entries stay null for quads that were not found or have been stopped; SendMessage skips
        // those.
        for (zScaleform* quad : movie->quadMovies) SendMessage(quad, call);
    } else if (std::strcmp(name, "MsgToSiblings") == 0) {
        // Siblings are reached through the parent's quad list, so a movie that was never started
        // as a quad has none and the message goes nowhere.
        if (!movie->parentMovie) return;
        for (zScaleform* quad : movie->parentMovie->quadMovies)
            if (quad != movie) SendMessage(quad, call);
    } else if (std::strcmp(name, "IsTeamMatch") == 0) {
        call.Bool(zSceneIsTeamMatch());
    } else if (std::strcmp(name, "IsGameOver") == 0) {
        call.Bool(zHudVyrnNS::mpStats.gameStarted);
    } else if (std::strcmp(name, "GetGameMode") == 0) {
        // The low two bits hold the mode and the weather adds 4, so a sub-game type of 6 gives
        // mode 2.
        call.Number(zSceneIsMultiplayerLevel() ? (subGameType & 3) : 0);
    } else if (std::strcmp(name, "GetGameLevel") == 0) {
        // Each scene covers two levels, one per weather: a scene id ending in '2' with sub-game
        // type 5 gives 2 * 1 + 5 / 4 = 3.
        call.Number(2 * (LastSceneCharacter() - '1') + subGameType / 4);
    }
}

} // namespace

void zScaleform::externalInterface(GFxValue* result, void*, const char* methodName, const GFxValue* args, unsigned int argCount) {
    const MovieCallName callName = zScaleformSplitCallName(methodName);
    if (!callName.name || !result) return;
    // The count is forced to 0 when the array is null, which lets the handlers trust argCount on
    // its own.
    const ExternalCall call{result, args, args ? argCount : 0};
    const char* name = callName.name;
    switch (callName.subType) {
    case kMovieSubTypeMenu: MenuCall(name, call); break;
    case kMovieSubTypeCtrl: CtrlCall(this, name, call); break;
    case kMovieSubTypeGame:
        if (std::strcmp(name, "IsBiplane") == 0) {
            // Only the first player decides, and with no players the answer is false.
            const zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
            call.Bool(first && first->eName == PLAYER_BIPLANE);
        } else if (std::strcmp(name, "GetSubGameType") == 0) {
            call.Number(static_cast<unsigned int>(globals.subGameType));
        }
        break;
    case kMovieSubTypeGlob:
        // The cheat replaces the stored progress in the answer only; globals.maxLevelUnlocked
        // itself is not changed. Other names of this sub-type go to the same handler as the scene
        // sub-type.
        if (std::strcmp(name, "GetMaxLevelUnlocked") == 0) call.Number(gGameCheats.vyrnUnlockAllLevel ? kAllLevelsUnlocked : globals.maxLevelUnlocked);
        else SceneCall(name, call);
        break;
    case kMovieSubTypeScen: SceneCall(name, call); break;
    case kMovieSubTypeSyst: SystCall(name, call); break;
    case kMovieSubTypeColl: CollCall(name, call); break;
    case kMovieSubTypeSave: SaveCall(name, call); break;
    case kMovieSubTypeSnds: SndsCall(name, call); break;
    case kMovieSubTypeMply: MplyCall(this, name, call); break;
    default: break;
    }
}
