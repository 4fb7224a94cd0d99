/*
 * Keeps the party's shared progress and passes changes on to the HUD, text boxes, quest cards and
 * achievements. Init has to run before Load, because its first call clears the saved fields and
 * gives the level entries their ids. Collect calls store the new amount first and then do the
 * follow-up work, so quest cards and awards are judged on the updated state. Collected badges
 * start as pooled flights that Update moves, while AddBadge and LostBadge change the point total.
 * Save and Load walk the same fields in the same order, with the quest card's own record last.
 */
#include "Engine/Game/zPlayerInventory.h"

#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnQuestCard.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Engine/Schema/QuestCard.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

zPlayerInventory zPlayer::inventory;

namespace {

// The characters and ability slots of the HUD's special-ability counters.
constexpr int kHudOsric = 0;
constexpr int kHudJory = 1;
constexpr int kAbilityBatteryOrMusic = 0;
constexpr int kAbilityTankOrCanteen = 2;
// These two numbers are cast to eVyrnWiimoteSoundName in UseItem, so they have to stay equal to
// the values of that enum.
constexpr int kRemoteBalloonBlow = 0;
constexpr int kRemoteHearingAid = 11;
// The drinks of the party's life that earn the canteen's achievement.
constexpr int kCanteenUsesForAward = 3;

constexpr uint32_t kGroupTypeIndex = 68;
constexpr float kAnnouncementSeconds = 5.0f;
constexpr float kInventoryTextSeconds = 2.0f;
// CheckAchievement compares this with the totals before and after an addition, so the award is
// asked for at the moment the total reaches it.
constexpr int kBadgeAchievementPoints = 6000;

// Four characters and the terminating zero for each level. Save writes only the finish counts, not
// these ids, so the order here decides which level a saved count belongs to; reordering would hand
// old counts to other levels.
constexpr char kLevelIDs[kInventoryLevels][5] = {"SKA0", "JU01", "JU02", "JUA3", "RG01", "RG02", "JU04", "CVA3",
                                                     "PF01", "DG01", "SKA1", "SKM1", "SKM2", "SKM3", "SKM4"};

// Indexed by the same item number as uniqueCollectibleList: 0 to 6 are the mementos, 8 to 12 the
// artifacts that do not count, 13 to 26 gold and silver in turn for each level, and 27 to 33
// bronze. Item 15, for example, is the gold artifact of JU02. The empty entries keep the later
// numbers in place.
constexpr const char* kItemText[kInventoryCollectibles] = {
    "=GLOBAL_MEMENTO_COLLECT_JU01", "=GLOBAL_MEMENTO_COLLECT_JU02", "=GLOBAL_MEMENTO_COLLECT_RG01", "=GLOBAL_MEMENTO_COLLECT_RG02",
    "=GLOBAL_MEMENTO_COLLECT_JU04", "=GLOBAL_MEMENTO_COLLECT_PF01", "=GLOBAL_MEMENTO_COLLECT_DG01", "",
    "=GLOBAL_ARTIFACTCOCKROACH_COLLECT_DG01", "=GLOBAL_ARTIFACTQUIB02_COLLECT_DG01", "=GLOBAL_ARTIFACTQUIB03_COLLECT_DG01",
    "=GLOBAL_ARTIFACTQUIB01_COLLECT_DG01", "", "=GLOBAL_ARTIFACTGOLD_COLLECT_JU01", "=GLOBAL_ARTIFACTSILVER_COLLECT_JU01",
    "=GLOBAL_ARTIFACTGOLD_COLLECT_JU02", "=GLOBAL_ARTIFACTSILVER_COLLECT_JU02", "=GLOBAL_ARTIFACTGOLD_COLLECT_RG01",
    "=GLOBAL_ARTIFACTSILVER_COLLECT_RG01", "=GLOBAL_ARTIFACTGOLD_COLLECT_RG02", "=GLOBAL_ARTIFACTSILVER_COLLECT_RG02",
    "=GLOBAL_ARTIFACTGOLD_COLLECT_JU04", "=GLOBAL_ARTIFACTSILVER_COLLECT_JU04", "=GLOBAL_ARTIFACTGOLD_COLLECT_PF01",
    "=GLOBAL_ARTIFACTSILVER_COLLECT_PF01", "=GLOBAL_ARTIFACTGOLD_COLLECT_DG01", "=GLOBAL_ARTIFACTSILVER_COLLECT_DG01",
    "=GLOBAL_ARTIFACTBRONZE_COLLECT_JU01", "=GLOBAL_ARTIFACTBRONZE_COLLECT_JU02", "=GLOBAL_ARTIFACTBRONZE_COLLECT_RG01",
    "=GLOBAL_ARTIFACTBRONZE_COLLECT_RG02", "=GLOBAL_ARTIFACTBRONZE_COLLECT_JU04", "=GLOBAL_ARTIFACTBRONZE_COLLECT_PF01",
    "=GLOBAL_ARTIFACTBRONZE_COLLECT_DG01"};

// The mementos, and the artifacts a level holds; the cockroach and the bird's artifacts do not count.
constexpr int kFirstMemento = 0, kLastMemento = 6, kSeparator1 = 7, kFirstLevelArtifact = 13, kLastCollectible = 33;
// The 7 mementos (0 to 6) plus the 21 level artifacts (13 to 33). It has to change with those
// ranges, or GetCollectiblePercentage no longer ends at 100.
constexpr int kCountedCollectibles = 28;

// The scene object a reference name names, or null.
xBase* FindReferenced(const char* name) {
    // An id of 0 is taken as an unknown name and never reaches the scene lookup.
    const uint64_t id = xUIDMgrFindUID(xStrHash(name));
    return id ? zSceneFindObject(id) : nullptr;
}

xGroup* FindGroup(const char* name) {
    xBase* object = FindReferenced(name);
    // static_cast does no check of its own, so the type index is tested first; an object of
    // another type gives null.
    return xBaseIsA(object, kGroupTypeIndex) ? static_cast<xGroup*>(object) : nullptr;
}

FX::zFXSpawn* FindEffect(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

// "Textbox On" with a text key for some seconds. The record carries the key as an engine address,
// so the key is copied into engine memory for the time of the send.
void TextboxOn(xBase* box, const char* key, float seconds) {
    // Callers pass the result of a lookup straight in, so a text box that the scene does not have
    // is skipped here.
    if (!box) return;
    const size_t bytes = std::strlen(key) + 1;
    auto* text = static_cast<char*>(xMemPushTemp(static_cast<unsigned int>(bytes)));
    if (!text) return;
    std::memcpy(text, key, bytes);
    Zozu::EventActionTextboxOn params{};
    params.Text.Set(text);
    params.DisplayTime = seconds;
    params.HighPriority = 1;
    zEntEvent(nullptr, 0, box, xStrHash("TextboxOn"), &params, FE_NO);
    // The copy is gone after this line, and params leaves with the function, so neither pointer
    // may be used once zEntEvent has returned.
    xMemPopTemp(text);
}

// Drains the card's pending changes, one index per call, until a negative index ends the loop.
// This depends on GetChangedCardIndex moving on with each call. Without a group, or with an index
// past its end, the change is still consumed but no box is shown.
void AnnounceChangedCards(zVyrnQuestCard* card, xGroup* group) {
    for (int index = card->GetChangedCardIndex(); index >= 0; index = card->GetChangedCardIndex()) {
        if (group && index < xGroupGetCount(group)) TextboxOn(xGroupGetItemPtr(group, static_cast<unsigned int>(index)), "", kAnnouncementSeconds);
    }
}

// A uniform draw in [0, 1) of one 32-bit output.
double Draw() { return static_cast<double>(xrand_GenRandInt32()) * 0x1p-32; }

// The collectible entries in [first, last] that are found.
int FoundIn(const int8_t* list, int first, int last) { return static_cast<int>(std::count_if(list + first, list + last + 1, [](int8_t e) { return e > 0; })); }

// Both ends belong to the range, so 13 to 33 needs 21 found entries.
bool AllFound(const int8_t* list, int first, int last) { return FoundIn(list, first, last) == last - first + 1; }

} // namespace

void zPlayerInventory::Init() {
    // Done once only. The pointers found here are kept and not looked up again, so the assets have
    // to outlive the inventory, and an effect that is not found now stays null; LostBadge then
    // skips that kind.
    if (!initialized) {
        // Without the scene's curve a badge flies linearly in time.
        const GradientCurve::zGradientCurve* curve = GradientCurve::zGradientCurve::Find(xUIDMgrFindUID(xStrHash("VyrnBadgeFlyingPathCurveRef")));
        const float multiplier = zViewportIsWidescreen() ? 1.0f : 0.75f;
        struct Pool {
            zBadgeAnimation* flights;
            int count;
            const char* model;
            int32_t value;
        };
        // The values 10, 5 and 1 appear again in CollectBadge and in the three-count AddBadge; all
        // three places have to agree. Health badges carry 0 points.
        const Pool pools[] = {{goldBadge, kBadgeFlights, "VyrnBadgeModelGoldRef", 10},
                              {silverBadge, kBadgeFlights, "VyrnBadgeModelSilverRef", 5},
                              {bronzeBadge, kBadgeFlights, "VyrnBadgeModelBronzeRef", 1},
                              {healthBadge, kHealthBadgeFlights, "VyrnBadgeModelHealthRef", 0}};
        for (const Pool& pool : pools)
            for (int i = 0; i < pool.count; ++i) pool.flights[i].Init(xStrHash(pool.model), pool.value, multiplier, curve);
        lostGoldFxAsset = FindEffect("VyrnPlayerLostBadgeGoldVFXRef");
        lostSilverFxAsset = FindEffect("VyrnPlayerLostBadgeSilverVFXRef");
        lostBronzeFxAsset = FindEffect("VyrnPlayerLostBadgeBronzeVFXRef");
        ClearSaved();
        // ClearSaved resets the finish counts but leaves the ids alone, so this one assignment is
        // enough for later clears and loads.
        for (int i = 0; i < kInventoryLevels; ++i) LevelFlag[i] = LevelFlagType{Shared::FourCC(kLevelIDs[i]), 0};
        questCardUnlockTextBoxGroup = FindGroup("QuestCard_Unlock_Group_reference");
        questCardCompleteTextBoxGroup = FindGroup("QuestCard_Complete_Group_reference");
        // The special-ability items are not part of the save record and ClearSaved does not touch
        // them, so they are set to 0 here and the HUD is told at once.
        numTank = numBattery = numCanteen = numSheetMusic = 0;
        UpdateHUDAllAbilities();
        initialized = true;
    }
    if (!soundInitialized) {
        // Without the scene's badge sound a collection is silent.
        zSoundFXInitNamed(soundSource, "VyrnBadgeSoundRef", false);
        soundInitialized = true;
    }
    // Looked up again on each call while still null, so a later Init can find a card that was not
    // there at first. Until then the methods that need the card skip that work or return 0.
    if (!QuestCard) {
        xBase* object = FindReferenced("VyrnQuestCardDefinitionRef");
        if (xBaseIsA(object, kQuestCardTypeIndex)) QuestCard = static_cast<zVyrnQuestCard*>(object);
    }
}

void zPlayerInventory::Update(float dt) {
    // A pointer to the first flight no longer knows its array's size, so the three pools in this
    // list must all have kBadgeFlights entries. The health pool is smaller and gets its own loop.
    for (zBadgeAnimation* pool : {goldBadge, silverBadge, bronzeBadge})
        for (int i = 0; i < kBadgeFlights; ++i)
            if (pool[i].isPlaying) pool[i].Update(dt);
    for (zBadgeAnimation& flight : healthBadge)
        if (flight.isPlaying) flight.Update(dt);
}

// The record has no tags or lengths of its own: the meaning of a value comes from its place. A
// field added, removed, widened or moved here needs the same change in Load.
void zPlayerInventory::Save(xSerial* s) const {
    s->Write(static_cast<int>(totalBadgePoint));
    for (int16_t counter : {DogKilled, FreeBuddyCount, DestroyDestructible, numUseCanteen, numUseSheetMusic, numSquishBug})
        s->Write(static_cast<short>(counter));
    for (int8_t found : uniqueCollectibleList) s->Write(static_cast<char>(found));
    for (int16_t bugs : bugList) s->Write(static_cast<short>(bugs));
    for (const LevelFlagType& level : LevelFlag) s->Write(static_cast<char>(level.finished));
    // Last in the record, and written only with a card present, so its absence does not shift the
    // fields before it.
    if (QuestCard) QuestCard->Save(s);
}

void zPlayerInventory::Load(xSerial* s) {
    int total = 0;
    s->Read(&total);
    totalBadgePoint = total;
    // The same order as the list in Save. Each value is read into a local of the type that Save
    // wrote and then copied to the field.
    for (int16_t* counter : {&DogKilled, &FreeBuddyCount, &DestroyDestructible, &numUseCanteen, &numUseSheetMusic, &numSquishBug}) {
        short value = 0;
        s->Read(&value);
        *counter = value;
    }
    for (int8_t& found : uniqueCollectibleList) {
        char value = 0;
        s->Read(&value);
        found = static_cast<int8_t>(value);
    }
    for (int16_t& bugs : bugList) {
        short value = 0;
        s->Read(&value);
        bugs = value;
    }
    for (LevelFlagType& level : LevelFlag) {
        char value = 0;
        s->Read(&value);
        level.finished = static_cast<int8_t>(value);
    }
    // Not in the record. The next AddBadge sets it from the loaded total before the badge
    // achievement is checked.
    lastBadgePoint = 0;
    if (QuestCard) QuestCard->Load(s);
    // The result is looked at after reading, so whatever a failed request left in the fields is
    // thrown away. Without the module the values read are kept.
    if (TRC::trcModule && !TRC::trcModule->saveLoad.lastRequestSucceeded) ClearSaved();
}

// Only judges the fields and repairs nothing. Collectibles must be exactly 0 or 1, although the
// rest of the code takes anything above 0 as found. Counters, bugs and finishes only have to be
// non-negative, which is why the counting methods stop at the type's limit instead of wrapping.
bool zPlayerInventory::SavedFieldsValid() const {
    const auto nonNegative = [](auto v) { return v >= 0; };
    const int16_t counters[] = {DogKilled, FreeBuddyCount, DestroyDestructible, numUseCanteen, numUseSheetMusic, numSquishBug};
    return totalBadgePoint >= 0 && totalBadgePoint <= kInventoryMaxBadgePoints &&
           std::all_of(std::begin(uniqueCollectibleList), std::end(uniqueCollectibleList), [](int8_t e) { return e == 0 || e == 1; }) &&
           std::all_of(std::begin(counters), std::end(counters), nonNegative) && std::all_of(std::begin(bugList), std::end(bugList), nonNegative) &&
           std::all_of(std::begin(LevelFlag), std::end(LevelFlag), [](const LevelFlagType& l) { return l.finished >= 0; }) &&
           (!QuestCard || QuestCard->StatusesValid());
}

void zPlayerInventory::ClearSaved() {
    totalBadgePoint = lastBadgePoint = 0;
    DogKilled = FreeBuddyCount = DestroyDestructible = numUseCanteen = numUseSheetMusic = numSquishBug = 0;
    for (int8_t& found : uniqueCollectibleList) found = 0;
    for (int16_t& bugs : bugList) bugs = 0;
    for (LevelFlagType& level : LevelFlag) level.finished = 0;
    if (QuestCard) QuestCard->Clear();
}

// Badges.

void zPlayerInventory::CollectBadge(const xVec3& position, int gold, int silver, int bronze, int health, float chance) {
    // One draw decides for the whole set, not for each badge. A chance of 1 always passes because
    // the draw stays below 1.
    if (Draw() > static_cast<double>(chance)) return;
    if (soundSource.IsInitialized()) soundSource.Play(0, -1, nullptr);
    struct Kind {
        zBadgeAnimation* pool;
        int size;
        int requested;
        int32_t value;
    };
    const Kind kinds[] = {{goldBadge, kBadgeFlights, gold, 10},
                          {silverBadge, kBadgeFlights, silver, 5},
                          {bronzeBadge, kBadgeFlights, bronze, 1},
                          {healthBadge, kHealthBadgeFlights, health, 0}};
    // The counts come from records and may be huge: wide enough for four of them.
    int64_t n = 0;
    // The number n runs on across the kinds, so badges leave one after another, 0.15 seconds
    // apart: 2 gold and 1 silver start after 0.15, 0.30 and 0.45 seconds. With 25 gold asked of an
    // idle pool of 20, the five dropped ones still count, and the first silver waits 26 * 0.15 =
    // 3.9 seconds.
    for (const Kind& kind : kinds) {
        for (int k = 0; k < kind.requested; ++k) {
            ++n;
            zBadgeAnimation* end = kind.pool + kind.size;
            zBadgeAnimation* flight = std::find_if(kind.pool, end, [](const zBadgeAnimation& f) { return !f.isPlaying; });
            if (flight == end) {
                // A full pool stays full for the rest of this kind: those drop at once, still counted.
                n += kind.requested - k - 1;
                break;
            }
            // Takes the flight out of the idle ones, so the next search in this loop finds
            // another.
            flight->isPlaying = true;
            flight->startPoint = position;
            flight->delayTime = 0.15f * static_cast<float>(n);
            flight->timer = 0.0f;
            // Spreads the draw from [0, 1) to [-1, 1), so that each flight gets its own path value
            // of either sign.
            flight->randomPathParameter = static_cast<float>(2.0 * (Draw() - 0.5));
            flight->value = kind.value;
        }
    }
}

void zPlayerInventory::AddBadge(int gold, int silver, int bronze) {
    // 2 gold, 1 silver and 3 bronze make 28 points.
    AddBadge(10 * gold + 5 * silver + bronze);
}

void zPlayerInventory::AddBadge(int points) {
    // Doubling comes before the cut, so the cheat cannot pass the maximum either. At 99,990
    // points, 10 doubled to 20 is cut to 9.
    if (gGameCheats.vyrnDoubleBadgePoints) points *= 2;
    if (totalBadgePoint + points > kInventoryMaxBadgePoints) points = kInventoryMaxBadgePoints - totalBadgePoint;
    // The total before the addition is kept for the CheckAchievement call below, which needs both
    // sides of the step. The HUD gets the points after doubling and cutting, so it moves by the
    // same amount as the total.
    lastBadgePoint = totalBadgePoint;
    totalBadgePoint += points;
    Host::TracePrint(Host::Trace::Inventory, "inventory badge %+d total=%d", points, totalBadgePoint);
    zPlayerHudIncrementBadgeCount(points);
    CheckQuestCardUnlock();
    CheckAchievement(eAchievementType_35);
}

bool zPlayerInventory::LostBadge(int amount, const xVec3& position) {
    // A negative loss would be a gain past the cap.
    if (amount < 0 || totalBadgePoint < amount) return false;
    zPlayerHudIncrementBadgeCount(-amount);
    totalBadgePoint -= amount;
    Host::TracePrint(Host::Trace::Inventory, "inventory lost %d total=%d", amount, totalBadgePoint);
    // Only half the loss is shown as badges. A loss of 100 gives half = 50 and q = 9, so 2 gold, 5
    // silver and 5 bronze, worth 50 together. One group of five is held back for bronze, which
    // gives 5 to 9 bronze from half = 5 up. Gold appears from a loss of 70.
    const int half = amount / 2;
    int q = half / 5 - 1;
    const int gold = std::max(q / 2 - 2, 0);
    // Below half = 5, q is -1; raising it to 0 keeps silver at 0 and shows the whole half in
    // bronze. A loss of 8 shows 4 bronze.
    q = std::max(q, 0);
    const int silver = q - 2 * gold;
    const int bronze = half - 5 * q;
    const struct {
        FX::zFXSpawn* asset;
        int count;
        const char* label;
    } shown[] = {{lostGoldFxAsset, gold, "Player_Lost_Gold_Badge"},
                 {lostSilverFxAsset, silver, "Player_Lost_Silver_Badge"},
                 {lostBronzeFxAsset, bronze, "Player_Lost_Bronze_Badge"}};
    for (const auto& kind : shown) {
        if (!kind.asset) continue;
        for (int i = 0; i < kind.count; ++i) {
            FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kind.label);
            // A null point means no spawn point was handed out; that badge is not shown, and the
            // points are gone all the same.
            if (point) point->Init(kind.asset, nullptr, nullptr, 0, nullptr, nullptr, &position, nullptr, false);
        }
    }
    return true;
}

void zPlayerInventory::CheckQuestCardUnlock() {
    // CheckCardUnlock does the unlocking and is reached only with a card and outside demo mode.
    // Nothing is announced unless it reports a change.
    if (!QuestCard || globals.demoType != 0 || QuestCard->CheckCardUnlock() <= 0) return;
    // Unlocks go first: the loop inside takes all pending changes out, so that the completion
    // check that follows does not show them in the completion boxes.
    AnnounceUnlocks();
    AnnounceCompletions();
}

void zPlayerInventory::AnnounceUnlocks() {
    if (!QuestCard) return;
    if (QuestCard->IsFirstCardUnlocked()) {
        if (xBase* script = FindReferenced("BOOT_First_QuestCard_Unlock_Script_UIDREF")) zEntEvent(nullptr, 0, script, kEventRun, nullptr, FE_NO);
    }
    AnnounceChangedCards(QuestCard, questCardUnlockTextBoxGroup);
}

void zPlayerInventory::AnnounceCompletions() {
    if (!QuestCard || QuestCard->CheckCardComplete() <= 0) return;
    AnnounceChangedCards(QuestCard, questCardCompleteTextBoxGroup);
}

void zPlayerInventory::Award(int type) {
    Host::TracePrint(Host::Trace::Inventory, "inventory award %d", type);
    gAchievementsMgr.Award(type);
}

// Unique collectibles.

void zPlayerInventory::CollectUniqueCollectible(int item) {
    if (item >= 0 && item <= kLastCollectible) {
        // A second pickup leaves the entry at 1 but still runs the card check, the awards and the
        // text box below.
        if (uniqueCollectibleList[item] == 0) {
            uniqueCollectibleList[item] = 1;
            Host::TracePrint(Host::Trace::Inventory, "inventory item %d", item);
        }
        AnnounceCompletions();
        if (AllFound(uniqueCollectibleList, kFirstLevelArtifact, kLastCollectible)) Award(eAchievementType_32);
        if (AllFound(uniqueCollectibleList, kFirstMemento, kLastMemento)) Award(eAchievementType_33);
    }
    if (item >= kFirstMemento && item <= kLastMemento) ShowInventoryTextBox("Memento_Found_Textbox_reference", item);
    else if (item > kSeparator1 && item <= kLastCollectible) ShowInventoryTextBox("Artifact_Found_Textbox_reference", item);
}

int zPlayerInventory::IsThisCollected(int item) const {
    return item >= 0 && item <= kLastCollectible && uniqueCollectibleList[item] > 0 ? 1 : 0;
}

int zPlayerInventory::GetCollectiblePercentage() const {
    const int found = FoundIn(uniqueCollectibleList, kFirstMemento, kLastMemento) + FoundIn(uniqueCollectibleList, kFirstLevelArtifact, kLastCollectible);
    // Integer division rounds down, so 27 of 28 gives 96 and 100 is reached only with all of them.
    return found * 100 / kCountedCollectibles;
}

const char* zPlayerInventory::GetMemorabiliaOrArtifactString(int item) {
    // An item number outside the table gives an empty text instead of reading past its ends.
    return item >= 0 && item < kInventoryCollectibles ? kItemText[item] : "";
}

void zPlayerInventory::ShowInventoryTextBox(const char* name, int item) {
    TextboxOn(FindReferenced(name), item == kInventoryOwnText ? "" : GetMemorabiliaOrArtifactString(item), kInventoryTextSeconds);
}

// Special abilities.

void zPlayerInventory::UpdateHUDAllAbilities() {
    zPlayerHudSetSpecialAbility(kHudOsric, kAbilityBatteryOrMusic, numBattery);
    zPlayerHudSetSpecialAbility(kHudOsric, kAbilityTankOrCanteen, numTank);
    zPlayerHudSetSpecialAbility(kHudJory, kAbilityBatteryOrMusic, numSheetMusic);
    zPlayerHudSetSpecialAbility(kHudJory, kAbilityTankOrCanteen, numCanteen);
}

void zPlayerInventory::CollectItem(int8_t& count, int n, int player, int ability) {
    // The sum is made as int and clamped before it is narrowed, so a large n cannot wrap the 8-bit
    // count: 4 + 3 becomes 5. A negative n takes items away, down to 0.
    count = static_cast<int8_t>(std::clamp(count + n, 0, static_cast<int>(kInventoryFull)));
    zPlayerHudSetSpecialAbility(player, ability, count);
    ShowInventoryTextBox("Special_Ability_Found_Textbox_reference", kInventoryOwnText);
}

void zPlayerInventory::CollectTank(int n) { CollectItem(numTank, n, kHudOsric, kAbilityTankOrCanteen); }
void zPlayerInventory::CollectBattery(int n) { CollectItem(numBattery, n, kHudOsric, kAbilityBatteryOrMusic); }
void zPlayerInventory::CollectCanteen(int n) { CollectItem(numCanteen, n, kHudJory, kAbilityTankOrCanteen); }
void zPlayerInventory::CollectSheetMusic(int n) { CollectItem(numSheetMusic, n, kHudJory, kAbilityBatteryOrMusic); }

// False means nothing was left, and then neither the count, the HUD nor the remote's sound is
// touched. With the cheat the count stays as it is, but the sound still plays. The sound goes to
// Osric whatever the player argument says, so this suits only his items.
bool zPlayerInventory::UseItem(int8_t& count, int player, int ability, int remoteSound) {
    if (gGameCheats.vyrnUnlimitedSpecialAbility) {
        zPlayerHudShowAbilities();
    } else {
        if (count < 1) return false;
        --count;
        zPlayerHudSetSpecialAbility(player, ability, count);
    }
    // The speaker helper keeps to the ports with a remote and to sound effects being on.
    if (zPlayer* osric = GetPlayerByName(nullptr, PLAYER_OSRIC))
        zVyrnWiimoteSoundHelper::GetInstance()->Play(static_cast<eVyrnWiimoteSoundName>(remoteSound), osric);
    return true;
}

bool zPlayerInventory::UseTank() { return UseItem(numTank, kHudOsric, kAbilityTankOrCanteen, kRemoteBalloonBlow); }
bool zPlayerInventory::UseBattery() { return UseItem(numBattery, kHudOsric, kAbilityBatteryOrMusic, kRemoteHearingAid); }

void zPlayerInventory::ReturnItem(int8_t& count, int player, int ability) {
    // Unlimited items were never taken.
    if (gGameCheats.vyrnUnlimitedSpecialAbility) return;
    // Capped as in CollectItem, since new items may have been collected between the use and the
    // return.
    count = static_cast<int8_t>(std::min(count + 1, static_cast<int>(kInventoryFull)));
    zPlayerHudSetSpecialAbility(player, ability, count);
}

void zPlayerInventory::ReturnTank() { ReturnItem(numTank, kHudOsric, kAbilityTankOrCanteen); }
void zPlayerInventory::ReturnBattery() { ReturnItem(numBattery, kHudOsric, kAbilityBatteryOrMusic); }

bool zPlayerInventory::UseCanteen() {
    if (gGameCheats.vyrnUnlimitedSpecialAbility) {
        zPlayerHudShowAbilities();
    } else {
        if (numCanteen < 1) return false;
        --numCanteen;
        zPlayerHudSetSpecialAbility(kHudJory, kAbilityTankOrCanteen, numCanteen);
        // Counted only when a canteen was really taken, so drinks under the cheat do not bring the
        // achievement nearer. From the third on, each drink asks for the award again.
        if (++numUseCanteen >= kCanteenUsesForAward) gAchievementsMgr.Award(eAchievementType_15);
    }
    if (zPlayer* jory = GetPlayerByName(nullptr, PLAYER_JORY)) zVyrnWiimoteSoundHelper::GetInstance()->Play(eBottledWater, jory);
    return true;
}

void zPlayerInventory::ReturnCanteen() {
    if (gGameCheats.vyrnUnlimitedSpecialAbility) return;
    // Undoes the count made by UseCanteen, so call this only after a drink that succeeded. An
    // unmatched return could take the counter below 0, which SavedFieldsValid rejects.
    --numUseCanteen;
    ReturnItem(numCanteen, kHudJory, kAbilityTankOrCanteen);
}

// Bugs.

void zPlayerInventory::CollectBug(int index, int n) {
    if (index < 0 || index >= kInventoryBugs) return;
    // Stored before the cards are checked, so a card asking for this bug sees the new count. It
    // stays within 0 and 32,767: 32,760 + 10 becomes 32,767.
    bugList[index] = static_cast<int16_t>(std::clamp(bugList[index] + n, 0, static_cast<int>(std::numeric_limits<int16_t>::max())));
    AnnounceCompletions();
    // One award needs at least one of each of the 14 bugs, the other 100 bugs in total of whatever
    // kind. Both are asked for again on later catches while they hold.
    if (std::all_of(std::begin(bugList), std::end(bugList), [](int16_t c) { return c != 0; })) Award(eAchievementType_22);
    int sum = 0;
    for (int16_t c : bugList) sum += c;
    if (sum >= 100) Award(eAchievementType_16);
}

int16_t zPlayerInventory::QueryBug(int group, int kind) const {
    // The groups lie one after another in the list, seven kinds each, so group 1, kind 3 is entry
    // 10.
    const int index = group * kInventoryBugKinds + kind;
    return index >= 0 && index < kInventoryBugs && group >= 0 && kind >= 0 ? bugList[index] : -1;
}

int zPlayerInventory::GetBugPercentage() const {
    if (!QuestCard) return 0;
    int target[kInventoryBugs] = {};
    for (int c = 0; c < QuestCard->CardCount(); ++c) {
        const Zozu::QuestCardEntry* card = QuestCard->Card(c);
        const uint8_t* bug = card->bugs.data.Get();
        // Each entry of a card is 8 bytes: group, kind, two bytes not read here, then the amount
        // with its highest byte first. The bytes 0, 0, 1, 44 make 300. Putting the amount together
        // by shifts gives the same number on a host of either byte order.
        for (uint32_t b = 0; bug && b < card->bugs.count.Get(); ++b, bug += 8) {
            const int index = bug[0] * kInventoryBugKinds + bug[1];
            const int32_t amount = static_cast<int32_t>(uint32_t{bug[4]} << 24 | uint32_t{bug[5]} << 16 | uint32_t{bug[6]} << 8 | bug[7]);
            // Cards asking for the same bug do not add up; the largest demand counts. Demands of 3
            // and 5 give a target of 5. Entries with a group or kind outside the list are skipped.
            if (bug[1] < kInventoryBugKinds && index < kInventoryBugs) target[index] = std::max(target[index], amount);
        }
    }
    long long caught = 0, wanted = 0;
    for (int i = 0; i < kInventoryBugs; ++i) {
        // Catches above a target do not make up for another bug. With targets 10 and 5 and catches
        // 20 and 0, 10 of 15 are caught, which gives 66.
        caught += std::min<int>(target[i], bugList[i]);
        wanted += target[i];
    }
    // No card asks for a bug: nothing to catch, nothing caught.
    return wanted > 0 ? static_cast<int>(caught * 100 / wanted) : 0;
}

// Levels and achievements.

void zPlayerInventory::FinishLevel(uint32_t levelID) {
    for (LevelFlagType& level : LevelFlag) {
        if (level.levelID != levelID) continue;
        // Stops at 127, because a wrapped negative count would look like a level never finished
        // and fail SavedFieldsValid. An id that is not in the list changes nothing.
        if (level.finished < std::numeric_limits<int8_t>::max()) ++level.finished;
        return;
    }
}

int zPlayerInventory::Count(int16_t& counter) {
    if (counter < std::numeric_limits<int16_t>::max()) ++counter;
    return counter;
}

// For the counted types (18, 37, 38 and 39) the call itself records one event, so call it exactly
// once per event and not just to test. The other types only look at state. Past its threshold a
// counted type asks for the award on each further event.
void zPlayerInventory::CheckAchievement(int type) {
    switch (type) {
    case eAchievementType_18:
        if (Count(DogKilled) >= 10) Award(type);
        break;
    case eAchievementType_28: {
        const uint32_t scene = globals.sceneCur ? globals.sceneCur->sceneID : 0;
        // Needs a finish already recorded for the current scene, so FinishLevel has to come before
        // this check if the present finish is to count.
        if (std::any_of(std::begin(LevelFlag), std::end(LevelFlag), [scene](const LevelFlagType& l) { return l.levelID == scene && l.finished >= 1; }))
            Award(type);
        break;
    }
    case eAchievementType_31:
        if (!EverDieInLevel) Award(type);
        break;
    case eAchievementType_35:
        // True only for the addition that crosses the mark: 5,990 to 6,010 awards, 6,010 to 6,030
        // does not.
        if (totalBadgePoint >= kBadgeAchievementPoints && lastBadgePoint < kBadgeAchievementPoints) Award(type);
        break;
    case eAchievementType_37:
        if (Count(FreeBuddyCount) >= 5) Award(type);
        break;
    case eAchievementType_38:
        if (Count(DestroyDestructible) >= 500) Award(type);
        break;
    case eAchievementType_39:
        if (Count(numSquishBug) >= 10) Award(type);
        break;
    default: break;
    }
}

int zPlayerInventory::IsMultiPlayerLevelUnlocked(int level) const {
    // Tested before the range check, so under the cheat every level number counts as unlocked,
    // even without a quest card.
    if (gGameCheats.vyrnUnlockAllLevel) return 1;
    // Levels count from 1, hence the level - 1 below: level 2 needs card 7 to be complete.
    constexpr int kCardOfLevel[] = {3, 7, 11, 14};
    if (!QuestCard || level < 1 || level > 4) return 0;
    return QuestCard->IsCardComplete(kCardOfLevel[level - 1]) ? 1 : 0;
}

void zPlayerInventory::CheatAllInventory() {
    if (!globals.bAllowMasterCheats) return;
    // Written directly and not through AddBadge, so neither the HUD counter nor the achievement
    // and unlock checks run for these points.
    totalBadgePoint = 10000;
    for (int8_t& found : uniqueCollectibleList) found = 1;
    for (int16_t& bugs : bugList) bugs = 100;
    if (QuestCard) QuestCard->CheatAllQuestCard();
    globals.maxLevelUnlocked = 11;
}
