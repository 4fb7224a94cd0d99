/*
 * Moves each card from locked to unlocked to complete and answers questions about its conditions.
 * The unlock check compares badge value with the card's threshold, and the completion check tests
 * the conditions against inventory and level progress. Both set a change mark that
 * GetChangedCardIndex later takes. Conditions are read straight from the asset record by one
 * running number, so the completion check and the per-condition queries agree on their order. Only
 * the statuses are saved.
 */
#include "Engine/Game/zVyrnQuestCard.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Schema/QuestCard.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned int kEventQuestCardReset = 0xA8B93047;
// A card's `kind` value in the record, whereas the three constants after the next are achievement
// numbers or card slots.
constexpr uint32_t kCardKindWithAchievement = 12;
constexpr int kCardKindAchievement = 14;
constexpr int kCardSetAchievement = 40;
constexpr int kAllCardsAchievement = 41;
// Zero-based card slots, used directly as indices into cardStatus.
constexpr int kCardSet[] = {3, 7, 11, 14};
constexpr uint32_t kLevelSKA1 = 0x534B4131; // "SKA1"
constexpr int kBugVariants = 7;
// Bug condition types run red, blue, green, orange, purple, yellow, yellow striped; variants are
// numbered red 0, blue 1, yellow 2, green 3, purple 4, orange 5, yellow striped 6.
constexpr int kVariantOfType[kBugVariants] = {0, 1, 3, 5, 4, 2, 6};
// The inverse of kVariantOfType: yellow is variant 2 and type offset 5, and kVariantOfType[5] is 2
// again. Change both tables together.
constexpr int kTypeOfVariant[kBugVariants] = {0, 1, 5, 2, 4, 3, 6};
constexpr uint32_t kCockroach = 8;

// One condition of a card, by its number among the card's levels, bugs and collectibles.
struct Condition {
    enum Kind { kNone, kLevel, kBug, kCollectible } kind = kNone;
    uint32_t level = 0;                  ///< packed four-character id
    const Zozu::QuestCardBug* bug = nullptr;
    uint32_t item = 0;
};

// Maps a running number onto the three lists in turn. With 1 level, 2 bugs and 1 collectible, n =
// 0 is the level, 1 and 2 the bugs, 3 the collectible, and 4 gives kNone. The subtractions cannot
// wrap, because each branch is reached only when n is past the lists before it. The bug pointer
// refers into the asset record and lasts no longer than it.
Condition ConditionOf(const Zozu::QuestCardEntry& card, unsigned int n) {
    Condition c;
    const uint32_t levels = card.levels.count.Get();
    const uint32_t bugs = card.bugs.count.Get();
    const uint32_t items = card.items.count.Get();
    if (n < levels) {
        const auto* ids = reinterpret_cast<const Pointer32<const unsigned char>*>(card.levels.data.Get());
        // Each list entry points to the four characters of an id; loading them big-endian makes
        // "SKA1" equal kLevelSKA1.
        c.kind = Condition::kLevel;
        c.level = Shared::LoadBE<uint32_t>(ids[n].Get());
    } else if (n - levels < bugs) {
        c.kind = Condition::kBug;
        c.bug = reinterpret_cast<const Zozu::QuestCardBug*>(card.bugs.data.Get()) + (n - levels);
    } else if (n - levels - bugs < items) {
        c.kind = Condition::kCollectible;
        c.item = Shared::LoadBE<uint32_t>(card.items.data.Get() + 4 * (n - levels - bugs));
    }
    return c;
}

uint32_t ConditionCount(const Zozu::QuestCardEntry& card) {
    return card.levels.count.Get() + card.bugs.count.Get() + card.items.count.Get();
}

// A level missing from the progression counts as reached, so it never blocks a card.
bool LevelUnlocked(uint32_t level) { return zDispatcher_FindLevelIndex(level) <= globals.maxLevelUnlocked; }

int BugCount(int kind, int variant) { return zPlayer::inventory.QueryBug(kind, variant); }

bool Found(uint32_t item) { return zPlayer::inventory.IsThisCollected(static_cast<int>(item)) != 0; }

// Kind 0, variant 2 gives 2 + 5 = 7; kind 1 with the same variant gives 9 + 5 = 14. The range test
// keeps the table lookup in bounds.
int BugType(const Zozu::QuestCardBug& bug) {
    if (bug.kind > 1 || bug.variant >= kBugVariants) return eQCCT_Unknown;
    return (bug.kind == 0 ? eQCCT_DioRed : eQCCT_ButterflyRed) + kTypeOfVariant[bug.variant];
}

int CollectibleType(uint32_t item) {
    if (item == kCockroach) return eQCCT_Cockroach;
    if (item <= 6) return eQCCT_Memento1 + static_cast<int>(item);
    if (item >= 9 && item <= 11) return eQCCT_Dirigible1 + static_cast<int>(item - 9);
    // Gold and silver alternate from 13: 13 is the first gold, 14 the first silver, and 26 the
    // seventh silver, since (26 - 13) / 2 is 6.
    if (item >= 13 && item <= 26) return (item % 2 ? eQCCT_MuseumGold1 : eQCCT_MuseumSilver1) + static_cast<int>((item - 13) / 2);
    if (item >= 27 && item <= 33) return eQCCT_MuseumBronze1 + static_cast<int>(item - 27);
    return eQCCT_Unknown;
}

// The collectible a type counts; -1 for the types that count no collectible.
int CollectibleOfType(unsigned int type) {
    if (type == eQCCT_Cockroach) return kCockroach;
    if (type >= eQCCT_MuseumSilver1 && type < eQCCT_MuseumGold1) return 14 + 2 * static_cast<int>(type - eQCCT_MuseumSilver1);
    if (type >= eQCCT_MuseumGold1 && type < eQCCT_Memento1) return 13 + 2 * static_cast<int>(type - eQCCT_MuseumGold1);
    if (type >= eQCCT_Memento1 && type < eQCCT_MuseumBronze1) return static_cast<int>(type - eQCCT_Memento1);
    if (type >= eQCCT_MuseumBronze1 && type < eQCCT_Dirigible1) return 27 + static_cast<int>(type - eQCCT_MuseumBronze1);
    if (type >= eQCCT_Dirigible1 && type <= eQCCT_Dirigible3) return 9 + static_cast<int>(type - eQCCT_Dirigible1);
    return -1;
}

// Must hold before the next two functions are asked, since neither checks its range.
bool IsBugType(unsigned int type) { return type >= eQCCT_DioRed && type < eQCCT_MuseumSilver1; }
int BugKindOfType(unsigned int type) { return type < eQCCT_ButterflyRed ? 0 : 1; }
// The modulo folds both kinds onto one table, as the kind 1 types start exactly seven after those
// of kind 0: type 14 gives (14 - 2) % 7 = 5, variant 2.
int BugVariantOfType(unsigned int type) { return kVariantOfType[(type - eQCCT_DioRed) % kBugVariants]; }

// The cast relies on this function being installed on quest-card objects, as Create does. The
// sender is dropped because HandleEvent does not use it.
void QuestCardEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zVyrnQuestCard*>(to)->HandleEvent(nullptr, event, params);
}

} // namespace

World::Entity* Zozu::zVyrnQuestCardAsset::Create(World::EntityHandleBase* handle, zVyrnQuestCardAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    // The status and mark arrays have a fixed size, so a record with more cards is refused before
    // anything is made.
    if (record->QuestCard.count.Get() > kQuestCardCount) {
        Util::ReportDamagedField("quest card", record->base.id.Get(), "QuestCard", "%u cards, more than the %d a quest card holds; not made",
                                 record->QuestCard.count.Get(), kQuestCardCount);
        return nullptr;
    }
    zVyrnQuestCard* cards = World::xOGEntityNew<zVyrnQuestCard>(handle);
    if (!cards) return nullptr;
    xBaseInit(cards, &record->base);
    cards->asset = record;
    cards->linkArray = &record->EventLinksNew;
    cards->eventFunc = QuestCardEventWrapper;
    return cards;
}

void zVyrnQuestCard::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (event == kEventDebugReset) {
        const World::EntityManager* manager = World::GetEntityManager();
        auto* again = manager ? static_cast<const Zozu::zVyrnQuestCardAsset*>(manager->FindAsset(id)) : nullptr;
        // The link array lies inside the record, so it has to move together with the asset
        // pointer. If the lookup finds nothing, the old record stays in use and the reset still
        // runs.
        if (again) {
            asset = again;
            linkArray = &again->EventLinksNew;
        }
    } else if (event != kEventQuestCardReset) {
        return;
    }
    if (asset) xBaseReset(this, &asset->base);
}

int zVyrnQuestCard::CardCount() const { return asset ? static_cast<int>(std::min<uint32_t>(asset->QuestCard.count.Get(), kQuestCardCount)) : 0; }

// The queries cast an unsigned card number to int; one too large for int turns negative and is
// refused here.
const Zozu::QuestCardEntry* zVyrnQuestCard::Card(int card) const {
    if (card < 0 || card >= CardCount()) return nullptr;
    return reinterpret_cast<const Zozu::QuestCardEntry*>(asset->QuestCard.data.Get()) + card;
}

// A badge value equal to the threshold is enough. Locked cards are the only ones considered, so a
// card is unlocked and marked once, however often this runs.
int zVyrnQuestCard::CheckCardUnlock() {
    int unlocked = 0;
    for (int i = 0; i < CardCount(); ++i) {
        if (cardStatus[i] != kLocked || zPlayer::inventory.GetCurrentBadgeValue() < Card(i)->threshold.Get()) continue;
        cardStatus[i] = kUnlocked;
        statusChange[i] = true;
        ++unlocked;
    }
    return unlocked;
}

// A card with no conditions passes at once. The last arm of the choice can assume a collectible,
// since n stays below the condition count and kNone cannot occur.
bool zVyrnQuestCard::ConditionsMet(const Zozu::QuestCardEntry& card) const {
    for (uint32_t n = 0; n < ConditionCount(card); ++n) {
        const Condition c = ConditionOf(card, n);
        const bool met = c.kind == Condition::kLevel ? LevelUnlocked(c.level)
                         : c.kind == Condition::kBug ? BugCount(c.bug->kind, c.bug->variant) >= c.bug->count.Get()
                                                     : Found(c.item);
        if (!met) return false;
    }
    return true;
}

// A card still locked is passed over even when its conditions hold, so calling CheckCardUnlock
// first lets it go through both steps in one round. The mark is a single flag, so such a card is
// then reported once, as complete.
int zVyrnQuestCard::CheckCardComplete() {
    int completed = 0;
    for (int i = 0; i < CardCount(); ++i) {
        if (cardStatus[i] != kUnlocked || !ConditionsMet(*Card(i))) continue;
        cardStatus[i] = kComplete;
        statusChange[i] = true;
        ++completed;
        // Asked for only at the moment of completion, unlike the two awards below.
        if (Card(i)->kind.Get() == kCardKindWithAchievement) gAchievementsMgr.Award(kCardKindAchievement);
    }
    // These are asked for again at every check while their cards stay complete.
    if (std::all_of(std::begin(kCardSet), std::end(kCardSet), [&](int card) { return cardStatus[card] == kComplete; }))
        gAchievementsMgr.Award(kCardSetAchievement);
    // Looks at all fifteen slots, not just the asset's cards, so one slot still locked holds this
    // award back.
    if (std::all_of(std::begin(cardStatus), std::end(cardStatus), [](int8_t status) { return status == kComplete; }))
        gAchievementsMgr.Award(kAllCardsAchievement);
    return completed;
}

// Each call takes one mark, so a caller that wants every change repeats it until -1.
int zVyrnQuestCard::GetChangedCardIndex() {
    for (int i = 0; i < CardCount(); ++i) {
        if (!statusChange[i]) continue;
        statusChange[i] = false;
        return i;
    }
    return -1;
}

int zVyrnQuestCard::GetCardCompletePercentage() const {
    const auto cards = static_cast<unsigned int>(CardCount());
    if (cards == 0) return 0;
    const auto complete = static_cast<unsigned int>(std::count(std::begin(cardStatus), std::end(cardStatus), kComplete));
    // Rounds down: 4 of 15 cards give 400 / 15 = 26.
    return static_cast<int>(complete * 100u / cards);
}

int zVyrnQuestCard::GetConditionType(unsigned int card, unsigned int n) const {
    const Zozu::QuestCardEntry* entry = Card(static_cast<int>(card));
    const Condition c = entry ? ConditionOf(*entry, n) : Condition{};
    switch (c.kind) {
    case Condition::kLevel: return c.level == kLevelSKA1 ? eQCCT_LevelRequiredSKA1 : eQCCT_Unknown;
    case Condition::kBug: return BugType(*c.bug);
    case Condition::kCollectible: return CollectibleType(c.item);
    default: return eQCCT_Unknown;
    }
}

// A bug tally is the inventory's count, not capped at the total, so it can exceed what the card
// asks for.
int zVyrnQuestCard::GetConditionTally(unsigned int card, unsigned int n) const {
    const Zozu::QuestCardEntry* entry = Card(static_cast<int>(card));
    const Condition c = entry ? ConditionOf(*entry, n) : Condition{};
    switch (c.kind) {
    case Condition::kLevel: return LevelUnlocked(c.level) ? 1 : 0;
    case Condition::kBug: return BugCount(c.bug->kind, c.bug->variant);
    case Condition::kCollectible: return Found(c.item) ? 1 : 0;
    default: return -1;
    }
}

int zVyrnQuestCard::GetConditionTotal(unsigned int card, unsigned int n) const {
    const Zozu::QuestCardEntry* entry = Card(static_cast<int>(card));
    const Condition c = entry ? ConditionOf(*entry, n) : Condition{};
    switch (c.kind) {
    case Condition::kLevel:
    case Condition::kCollectible: return 1;
    case Condition::kBug: return c.bug->count.Get();
    default: return -1;
    }
}

// Types that stand for no collectible, eQCCT_Unknown among them, give 0.
int zVyrnQuestCard::GetCollectibleTally(unsigned int type) const {
    if (type == eQCCT_LevelRequiredSKA1) return LevelUnlocked(kLevelSKA1) ? 1 : 0;
    if (IsBugType(type)) return BugCount(BugKindOfType(type), BugVariantOfType(type));
    const int item = CollectibleOfType(type);
    return item >= 0 && Found(static_cast<uint32_t>(item)) ? 1 : 0;
}

int zVyrnQuestCard::GetCollectibleTotal(unsigned int type) const {
    if (!IsBugType(type)) return 1;
    const int kind = BugKindOfType(type), variant = BugVariantOfType(type);
    // The first card that asks for this bug decides: if card 2 wants 5 and card 6 wants 10, the
    // total is 5. A bug no card asks for gives -1.
    for (int i = 0; i < CardCount(); ++i) {
        const Zozu::QuestCardEntry& card = *Card(i);
        const auto* bugs = reinterpret_cast<const Zozu::QuestCardBug*>(card.bugs.data.Get());
        for (uint32_t b = 0; b < card.bugs.count.Get(); ++b)
            if (bugs[b].kind == kind && bugs[b].variant == variant) return bugs[b].count.Get();
    }
    return -1;
}

// Sets no change marks and awards nothing itself, but the next CheckCardComplete finds every slot
// complete and asks for both set awards.
void zVyrnQuestCard::CheatAllQuestCard() {
    if (!globals.bAllowMasterCheats) return;
    for (int8_t& status : cardStatus) status = kComplete;
}

// Writes one byte for each of the fifteen slots, whatever the asset's card count; Load must read
// the same number in the same order.
void zVyrnQuestCard::Save(xSerial* s) const {
    for (int8_t status : cardStatus) s->Write(static_cast<char>(status));
}

void zVyrnQuestCard::Load(xSerial* s) {
    for (int8_t& status : cardStatus) {
        char value = 0;
        s->Read(&value);
        status = static_cast<int8_t>(value);
    }
    // The outcome is tested only after all the bytes are read, so a failed request's values are
    // overwritten here. Without a TRC module the values read are kept.
    if (TRC::trcModule && !TRC::trcModule->saveLoad.lastRequestSucceeded) Clear();
}

void zVyrnQuestCard::Clear() {
    for (int8_t& status : cardStatus) status = kLocked;
}

// Load accepts any byte value, so this is the test for a status outside 0 to 2.
bool zVyrnQuestCard::StatusesValid() const {
    return std::all_of(std::begin(cardStatus), std::end(cardStatus), [](int8_t status) { return status >= kLocked && status <= kComplete; });
}
