#pragma once
// The quest cards: up to fifteen long-term goals, each unlocked by badge points and completed by its
// conditions (levels reached, bugs caught of a kind and colour, unique collectibles found). The
// object keeps each card's status with a mark on every card whose status changed until its
// announcement takes it, answers the menu movie's questions about the conditions, awards the
// achievements of some completions and saves the statuses (one byte per card).

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class xSerial;
namespace Zozu {
struct zVyrnQuestCardAsset;
struct QuestCardEntry;
} // namespace Zozu

constexpr int kQuestCardCount = 15;
/// Type index of the quest-card objects.
constexpr uint32_t kQuestCardTypeIndex = 178;

/// What the menu movie shows for a condition.
enum eQuestCardConditionType : int {
    eQCCT_LevelRequiredSKA1 = 0,
    eQCCT_Cockroach = 1,
    eQCCT_DioRed = 2,      ///< to eQCCT_DioYellowStriped 8: bugs of kind 0
    eQCCT_ButterflyRed = 9, ///< to eQCCT_ButterflyYellowStriped 15: bugs of kind 1
    eQCCT_MuseumSilver1 = 16,
    eQCCT_MuseumGold1 = 23,
    eQCCT_Memento1 = 30,
    eQCCT_MuseumBronze1 = 37,
    eQCCT_Dirigible1 = 44,
    eQCCT_Dirigible3 = 46,
    eQCCT_Unknown = 47,
};

class zVyrnQuestCard : public World::xOGEntity {
public:
    enum : int8_t { kLocked = 0, kUnlocked = 1, kComplete = 2 };

    /// "Reset" and the debug reset put the object back as its asset made it.
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    /// Unlocks every locked card whose badge threshold the party's badge value has reached and marks
    /// it changed; the number unlocked.
    int CheckCardUnlock();
    /// Completes every unlocked card whose conditions all hold, marks it changed and gives its
    /// achievements; the number completed.
    int CheckCardComplete();
    /// The lowest card marked changed, its mark cleared; -1 when none is.
    int GetChangedCardIndex();
    int IsFirstCardUnlocked() const { return cardStatus[0] == kUnlocked && statusChange[0] ? 1 : 0; }
    int IsCardComplete(unsigned int card) const { return card < kQuestCardCount && cardStatus[card] >= kComplete ? 1 : 0; }
    /// Complete cards out of the asset's cards, in whole percent; 0 without cards.
    int GetCardCompletePercentage() const;
    /// The kind, tally and total of condition `n` of a card (its levels, then bugs, then
    /// collectibles): 47, -1 and -1 past its last condition.
    int GetConditionType(unsigned int card, unsigned int n) const;
    int GetConditionTally(unsigned int card, unsigned int n) const;
    int GetConditionTotal(unsigned int card, unsigned int n) const;
    /// The tally and total of a condition kind over all cards.
    int GetCollectibleTally(unsigned int type) const;
    int GetCollectibleTotal(unsigned int type) const;
    /// With master cheats allowed, every card complete.
    void CheatAllQuestCard();
    void Save(xSerial* s) const;
    /// A load the save service reports as failed leaves every card locked.
    void Load(xSerial* s);
    /// Every card locked.
    void Clear();
    /// Every status is one a card can have.
    bool StatusesValid() const;
    /// The card records of the asset; 0 without an asset.
    int CardCount() const;
    const Zozu::QuestCardEntry* Card(int card) const;

    const Zozu::zVyrnQuestCardAsset* asset = nullptr; ///< the definition; null for none
    int8_t cardStatus[kQuestCardCount] = {};
    bool statusChange[kQuestCardCount] = {};

private:
    /// Every condition of the card holds, checked in order up to the first that does not.
    bool ConditionsMet(const Zozu::QuestCardEntry& card) const;
};
