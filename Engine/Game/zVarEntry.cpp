/*
 * Answers numbered questions about the game as unsigned 32-bit values. zVarEntryFind turns an id
 * into a table row, zVarEntryObjectFor picks the object for that row, and the row's callback takes
 * the object and returns the number. The callbacks share one signature so that one table can hold
 * them, and those that read global state ignore the argument. They store nothing, so a value is as
 * fresh as the call that read it.
 */
#include "Engine/Game/zVarEntry.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zReference.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zUI.h"

#include <algorithm>
#include <iterator>

namespace {

// Result for a player tag that is not in the list; no index into gPlayerTags comes near it.
constexpr uint32_t kNoPlayerTag = 0xFFFFFFFF;
// Mask that keeps the lowest bit of an option, so the read-out is 0 or 1 whatever the other bits
// hold.
constexpr uint32_t kBitOn = 1;
/// Hit points at or below which a player's health is low.
constexpr float kLowHealth = 2.0f;
/// An inventory count is full at this.
constexpr int8_t kInventoryFull = 5;

uint32_t Bool(bool b) { return b ? 1u : 0u; }

// The void pointer must have been made from an xBase pointer, as the result of zVarEntryObjectFor
// is. One made directly from a derived type could point elsewhere if xBase is not at its start.
const xBase* AsBase(void* object) { return static_cast<const xBase*>(object); }

/// The object when it is of exactly that type, else null: a variable naming an object of another
/// kind reads 0 instead of misreading it.
const xBase* OfType(void* object, uint32_t type) {
    const xBase* b = AsBase(object);
    return xBaseIsA(b, type) ? b : nullptr;
}

// The one timer state whose remaining time is reported; a timer in another state reads 0.
constexpr uint8_t kTimerRunning = 1;

/// Seconds as an unsigned number, truncated; what no such number holds saturates (below 0 and not a
/// number read 0).
uint32_t Truncate(float seconds) {
    // Written as a negated test because comparisons with not-a-number are false: it takes this
    // return, where `seconds <= 0.0f` would let it through to the conversion.
    if (!(seconds > 0.0f)) return 0;
    // The limit is 2 to the power 32, tested before the cast because converting a float that does
    // not fit is undefined. 2.9 gives 2.
    return seconds < 4294967296.0f ? static_cast<uint32_t>(seconds) : 0xFFFFFFFFu;
}

// With no current scene the id is 0, so the callbacks need no null test of their own.
uint32_t SceneId() { return globals.sceneCur ? globals.sceneCur->sceneID : 0; }

/// A scene-id character as a letter number: upper-cased, 'A' gives 1.
uint32_t LetterNumber(uint32_t c) {
    // Lower case lies 32 above upper case: 'c' (0x63) becomes 'C' (0x43), and taking off 0x40
    // leaves 3.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return c - 0x40;
}

// Matches either the whole language value or its low ten bits, so regional variants count as their
// primary language: 0x0409 & 0x3FF is 0x09, which matches a primary of 0x09.
bool LanguageIs(uint16_t primary) {
    const uint16_t language = xSTGetLocalizationEnum();
    return language == primary || (language & 0x3FF) == primary;
}

// The type test stands before the downcast, so zPlayer members are not read through an object of
// another kind.
zPlayer* AsPlayer(void* object) {
    auto* b = static_cast<xBase*>(object);
    return xBaseIsA(b, kPlayerTypeIndex) ? static_cast<zPlayer*>(b) : nullptr;
}

/// The player's current action id; what is no player, or a player in no action, counts as in none.
uint32_t PlayerAction(void* object) {
    const zPlayer* p = AsPlayer(object);
    return p ? p->actionManager.GetCurrentActionID() : kNoPlayerAction;
}

// Computer-controlled players add 0, so a person playing beside one such partner counts as 1.
uint32_t PlayersNotAI() {
    uint32_t count = 0;
    globals.players.ForEach([&](const zPlayer* p) { count += p->IsAI() ? 0 : 1; });
    return count;
}

uint32_t zVarEntryCB_VibrationOnP1(void*) { return static_cast<uint32_t>(globals.settings.option_vibration[0]) & kBitOn; }
uint32_t zVarEntryCB_SubtitlesOn(void*) { return static_cast<uint32_t>(globals.settings.option_subtitles) & kBitOn; }
uint32_t zVarEntryCB_CurrentSceneLetter(void*) { return LetterNumber(SceneId() >> 24); }
// Joins the letter and the last two digits of the scene id into one number and skips the second
// character: "BB12" gives 2 * 100 + 1 * 10 + 2 = 212.
uint32_t zVarEntryCB_CurrentRoom(void*) {
    const uint32_t id = SceneId();
    const uint32_t tens = ((id >> 8) & 0xFF) - '0';
    const uint32_t ones = (id & 0xFF) - '0';
    return LetterNumber(id >> 24) * 100 + tens * 10 + ones;
}
uint32_t zVarEntryCB_IsEnabled(void* object) { return Bool(AsBase(object) && AsBase(object)->IsEnabled()); }
// The entity flag is tested before the cast because visibility is asked of xEnt, not of xBase. An
// object that is no entity reads 0, as does a missing one.
uint32_t zVarEntryCB_IsVisible(void* object) {
    const xBase* b = AsBase(object);
    return Bool(b && (b->baseFlags & kBaseIsEntity) && static_cast<const xEnt*>(b)->IsVisible());
}
// The count passes through a signed 32-bit value, so a negative one keeps its bit pattern: -1
// reads as 0xFFFFFFFF. A comparison has to take that into account.
uint32_t zVarEntryCB_CounterValue(void* object) {
    const auto* counter = static_cast<const xCounter*>(OfType(object, kCounterTypeIndex));
    return counter ? static_cast<uint32_t>(static_cast<int32_t>(counter->count)) : 0;
}
// Whole seconds, rounded down: a running timer with 0.5 seconds left already reads 0, the same as
// one that is not running.
uint32_t zVarEntryCB_TimerSecondsLeftValue(void* object) {
    const auto* timer = static_cast<const xTimer*>(OfType(object, kTimerTypeIndex));
    return timer && timer->state == kTimerRunning ? Truncate(timer->secondsLeft) : 0;
}
// Multiplied before truncation so the fraction counts: 1.25 seconds reads 1250, where truncating
// first would give 1000.
uint32_t zVarEntryCB_TimerMilliSecondsLeftValue(void* object) {
    const auto* timer = static_cast<const xTimer*>(OfType(object, kTimerTypeIndex));
    return timer && timer->state == kTimerRunning ? Truncate(1000.0f * timer->secondsLeft) : 0;
}
// Reads 1 only for a real zReference that points at nothing. A missing object, or one of another
// type, reads 0 and so cannot be told from a reference that has a target.
uint32_t zVarEntryCB_IsReferenceNULL(void* object) {
    const auto* reference = static_cast<const zReference*>(OfType(object, kReferenceTypeIndex));
    return Bool(reference && !reference->current);
}
// Tests the signed count itself, so zero and negative counts both read 0, unlike the raw value
// from zVarEntryCB_CounterValue.
uint32_t zVarEntryCB_CheatMinigamesUnlocked(void* object) {
    const auto* counter = static_cast<const xCounter*>(OfType(object, kCounterTypeIndex));
    return Bool(counter && counter->count > 0);
}
uint32_t zVarEntryCB_IsMNUS(void*) { return Bool(SceneId() == SCENE_ID_MNU_START || SceneId() == zSceneIdOf("WMNS")); }
uint32_t zVarEntryCB_DemoType(void*) { return static_cast<uint32_t>(globals.demoType); }
uint32_t zVarEntryCB_PauseType(void*) { return static_cast<uint32_t>(zUIGetPauseType()); }
// The value is the position of the first player's tag in gPlayerTags, so reordering that list
// changes what conditionals compare against.
uint32_t zVarEntryCB_PlayerType(void*) {
    const uint32_t* at = std::find(std::begin(gPlayerTags), std::end(gPlayerTags), globals.playerTag[0]);
    return at == std::end(gPlayerTags) ? kNoPlayerTag : static_cast<uint32_t>(at - std::begin(gPlayerTags));
}
// Both fields have to be 0; a demo type or a first scene that is set makes this read 0.
uint32_t zVarEntryCB_StriaghtToMainMenuOnXbox(void*) { return Bool(globals.demoType == 0 && globals.sceneFirst == 0); }
uint32_t zVarEntryCB_IsSceneUnlocked(void*) { return 1; }
uint32_t zVarEntryCB_IsSceneCompleted(void*) { return 1; }
uint32_t zVarEntryCB_ShowHints(void*) { return Bool(globals.enableHUD); }
// The limit itself counts as low: 2.0 hit points read 1 and 2.5 read 0. An object that is no
// player reads 0, the same as a healthy one.
uint32_t zVarEntryCB_IsPlayersHealthLow(void* object) {
    zPlayer* p = AsPlayer(object);
    return Bool(p && p->GetCurrentHitPoints() <= kLowHealth);
}
uint32_t zVarEntryCB_IsPlayerFalling(void* o) { return Bool(PlayerAction(o) == 6 || PlayerAction(o) == 14); }
uint32_t zVarEntryCB_IsPlayerDashing(void* o) { return Bool(PlayerAction(o) == 15); }
uint32_t zVarEntryCB_IsPlayerIdling(void* o) { return Bool(PlayerAction(o) == 0); }
// A range test, so it depends on action ids 1, 2 and 3 staying next to each other; both ends are
// included.
uint32_t zVarEntryCB_IsPlayerRunning(void* o) { return Bool(PlayerAction(o) >= 1 && PlayerAction(o) <= 3); }
uint32_t zVarEntryCB_IsPlayerSlipping(void* o) { return Bool(PlayerAction(o) == 4); }
uint32_t zVarEntryCB_SubGameType(void*) { return static_cast<uint32_t>(globals.subGameType); }
// Needs two players who are not computer-controlled; the size of the party alone does not decide
// it.
uint32_t zVarEntryCB_IsCoOp(void*) { return Bool(PlayersNotAI() >= 2); }
// The inventory is a static member of zPlayer, so this and the other item tests speak for the
// whole party and need no object. The match is exact: 4 reads 0 and 5 reads 1.
uint32_t zVarEntryCB_IsTankFull(void*) { return Bool(zPlayer::inventory.numTank == kInventoryFull); }
uint32_t zVarEntryCB_IsBatteryFull(void*) { return Bool(zPlayer::inventory.numBattery == kInventoryFull); }
uint32_t zVarEntryCB_IsCanteenFull(void*) { return Bool(zPlayer::inventory.numCanteen == kInventoryFull); }
uint32_t zVarEntryCB_IsSheetMusicFull(void*) { return Bool(zPlayer::inventory.numSheetMusic == kInventoryFull); }
/// The variables that always read 0.
uint32_t zVarEntryCB_False(void*) { return 0; }
// The same test as zVarEntryCB_IsEnglish under an id of its own, so the choice of videos can
// change without touching the language variable.
uint32_t zVarEntryCB_ShowEnglishVideos(void*) { return Bool(LanguageIs(English)); }
uint32_t zVarEntryCB_IsEnglish(void*) { return Bool(LanguageIs(English)); }
uint32_t zVarEntryCB_IsJapanese(void*) { return Bool(LanguageIs(Japanese)); }
uint32_t zVarEntryCB_IsKorean(void*) { return Bool(LanguageIs(Korean)); }
uint32_t zVarEntryCB_IsDutch(void*) { return Bool(LanguageIs(Dutch)); }
uint32_t zVarEntryCB_IsGerman(void*) { return Bool(LanguageIs(German)); }
uint32_t zVarEntryCB_IsChinese(void*) { return Bool(LanguageIs(Chinese)); }
uint32_t zVarEntryCB_IsDanish(void*) { return Bool(LanguageIs(Danish)); }
uint32_t zVarEntryCB_IsFinnish(void*) { return Bool(LanguageIs(Finnish)); }
uint32_t zVarEntryCB_IsFrench(void*) { return Bool(LanguageIs(French)); }
uint32_t zVarEntryCB_IsGreek(void*) { return Bool(LanguageIs(Greek)); }
uint32_t zVarEntryCB_IsItalian(void*) { return Bool(LanguageIs(Italian)); }
uint32_t zVarEntryCB_IsNorwegian(void*) { return Bool(LanguageIs(Norwegian)); }
uint32_t zVarEntryCB_IsPolish(void*) { return Bool(LanguageIs(Polish)); }
uint32_t zVarEntryCB_IsPortuguese(void*) { return Bool(LanguageIs(Portuguese)); }
uint32_t zVarEntryCB_IsRussian(void*) { return Bool(LanguageIs(Russian)); }
uint32_t zVarEntryCB_IsSpanish(void*) { return Bool(LanguageIs(Spanish)); }
uint32_t zVarEntryCB_IsSwedish(void*) { return Bool(LanguageIs(Swedish)); }
uint32_t zVarEntryCB_IsUkranian(void*) { return Bool(LanguageIs(Ukrainian)); }

} // namespace

// The ids have gaps, so an id is not an index: id 25 sits at index 19. Keep the closing row with
// entry 0 last, since the search stops there, and raise kVarEntryCount with each added row, or the
// initialisers no longer fit the array.
const zVarEntry zVarEntryTable[kVarEntryCount + 1] = {
    {1, &zVarEntryCB_VibrationOnP1, VAR_OBJECT_NONE},
    {2, &zVarEntryCB_SubtitlesOn, VAR_OBJECT_NONE},
    {3, &zVarEntryCB_CurrentSceneLetter, VAR_OBJECT_NONE},
    {4, &zVarEntryCB_CurrentRoom, VAR_OBJECT_NONE},
    {5, &zVarEntryCB_CounterValue, VAR_OBJECT_NAMED},
    {6, &zVarEntryCB_IsEnabled, VAR_OBJECT_NAMED},
    {7, &zVarEntryCB_IsVisible, VAR_OBJECT_NAMED},
    {8, &zVarEntryCB_TimerSecondsLeftValue, VAR_OBJECT_NAMED},
    {9, &zVarEntryCB_TimerMilliSecondsLeftValue, VAR_OBJECT_NAMED},
    {10, &zVarEntryCB_IsMNUS, VAR_OBJECT_NONE},
    {11, &zVarEntryCB_DemoType, VAR_OBJECT_NONE},
    {12, &zVarEntryCB_IsReferenceNULL, VAR_OBJECT_NAMED},
    {13, &zVarEntryCB_PauseType, VAR_OBJECT_NONE},
    {14, &zVarEntryCB_PlayerType, VAR_OBJECT_NONE},
    {15, &zVarEntryCB_StriaghtToMainMenuOnXbox, VAR_OBJECT_NONE},
    {16, &zVarEntryCB_ShowEnglishVideos, VAR_OBJECT_NONE},
    {17, &zVarEntryCB_IsSceneUnlocked, VAR_OBJECT_NAMED},
    {18, &zVarEntryCB_IsSceneCompleted, VAR_OBJECT_NONE},
    {19, &zVarEntryCB_ShowHints, VAR_OBJECT_NONE},
    {25, &zVarEntryCB_IsPlayersHealthLow, VAR_OBJECT_PLAYER},
    {26, &zVarEntryCB_IsPlayerFalling, VAR_OBJECT_PLAYER},
    {27, &zVarEntryCB_IsPlayerDashing, VAR_OBJECT_PLAYER},
    {29, &zVarEntryCB_IsPlayerIdling, VAR_OBJECT_PLAYER},
    {30, &zVarEntryCB_IsPlayerRunning, VAR_OBJECT_PLAYER},
    {31, &zVarEntryCB_IsPlayerSlipping, VAR_OBJECT_PLAYER},
    {32, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {33, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {34, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {35, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {36, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {37, &zVarEntryCB_CheatMinigamesUnlocked, VAR_OBJECT_NAMED},
    {38, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {39, &zVarEntryCB_False, VAR_OBJECT_PLAYER},
    {40, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {41, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {42, &zVarEntryCB_IsEnglish, VAR_OBJECT_NONE},
    {43, &zVarEntryCB_IsJapanese, VAR_OBJECT_NONE},
    {44, &zVarEntryCB_IsKorean, VAR_OBJECT_NONE},
    {45, &zVarEntryCB_IsDutch, VAR_OBJECT_NONE},
    {46, &zVarEntryCB_IsGerman, VAR_OBJECT_NONE},
    {47, &zVarEntryCB_IsChinese, VAR_OBJECT_NONE},
    {48, &zVarEntryCB_IsDanish, VAR_OBJECT_NONE},
    {49, &zVarEntryCB_IsFinnish, VAR_OBJECT_NONE},
    {50, &zVarEntryCB_IsFrench, VAR_OBJECT_NONE},
    {51, &zVarEntryCB_IsGreek, VAR_OBJECT_NONE},
    {52, &zVarEntryCB_IsItalian, VAR_OBJECT_NONE},
    {53, &zVarEntryCB_IsNorwegian, VAR_OBJECT_NONE},
    {54, &zVarEntryCB_IsPolish, VAR_OBJECT_NONE},
    {55, &zVarEntryCB_IsPortuguese, VAR_OBJECT_NONE},
    {56, &zVarEntryCB_IsRussian, VAR_OBJECT_NONE},
    {57, &zVarEntryCB_IsSpanish, VAR_OBJECT_NONE},
    {58, &zVarEntryCB_IsSwedish, VAR_OBJECT_NONE},
    {59, &zVarEntryCB_IsUkranian, VAR_OBJECT_NONE},
    {60, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {61, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {62, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {63, &zVarEntryCB_SubGameType, VAR_OBJECT_NONE},
    {64, &zVarEntryCB_IsCoOp, VAR_OBJECT_NONE},
    {65, &zVarEntryCB_IsTankFull, VAR_OBJECT_NONE},
    {66, &zVarEntryCB_IsBatteryFull, VAR_OBJECT_NONE},
    {67, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {68, &zVarEntryCB_IsCanteenFull, VAR_OBJECT_NONE},
    {69, &zVarEntryCB_False, VAR_OBJECT_NONE},
    {70, &zVarEntryCB_IsSheetMusicFull, VAR_OBJECT_NONE},
    {0, nullptr, VAR_OBJECT_NONE},
};

// Walks to the closing row, which is tested before the ids are compared, so asking for id 0 finds
// nothing.
const zVarEntry* zVarEntryFind(uint32_t entry) {
    for (const zVarEntry* row = zVarEntryTable; row->entry != 0; ++row)
        if (row->entry == entry) return row;
    return nullptr;
}

// A row of global state ignores the widget even when one is named. Otherwise a named widget
// decides alone: when the scene lookup finds nothing, that result is returned, and the first
// player does not step in.
xBase* zVarEntryObjectFor(const zVarEntry& row, uint64_t widget) {
    if (row.object == VAR_OBJECT_NONE) return nullptr;
    if (widget != 0) return zSceneFindObject(widget);
    // Reached only when no widget is named. The player pointer becomes an xBase pointer on return,
    // which is the form the callbacks expect.
    if (row.object == VAR_OBJECT_PLAYER) return globals.players.playerArray[0];
    return nullptr;
}
