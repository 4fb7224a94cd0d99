#pragma once
// The quest cards as the party inventory uses them: fifteen cards, each locked, unlocked or
// complete, with a mark on every card whose status changed until its announcement takes it, and
// their save record (one byte per card).

#include "Engine/Core/x/xBase.h"

#include <cstdint>

class xSerial;
namespace Zozu {
struct zVyrnQuestCardAsset;
struct QuestCardEntry;
} // namespace Zozu

constexpr int kQuestCardCount = 15;
/// Type index of the quest-card objects.
constexpr uint32_t kQuestCardTypeIndex = 178;

class zVyrnQuestCard : public xBase {
public:
    enum : int8_t { kLocked = 0, kUnlocked = 1, kComplete = 2 };

    /// Unlocks every locked card whose badge threshold the inventory's total has reached and marks
    /// it changed; the number unlocked.
    int CheckCardUnlock();
    /// Completes every unlocked card whose levels are finished, whose bugs are caught and whose
    /// collectibles are found, and marks it changed; the number completed.
    int CheckCardComplete();
    /// The lowest card marked changed, its mark cleared; -1 when none is.
    int GetChangedCardIndex();
    bool IsFirstCardUnlocked() const { return cardStatus[0] == kUnlocked && statusChange[0]; }
    bool IsCardComplete(int card) const { return card >= 0 && card < kQuestCardCount && cardStatus[card] >= kComplete; }
    /// With master cheats allowed, every card complete.
    void CheatAllQuestCard();
    void Save(xSerial* s) const;
    /// A load the save service reports as failed leaves every card locked.
    void Load(xSerial* s);
    /// Every card locked.
    void Clear();
    /// Every status is one a card can have.
    bool StatusesValid() const;
    /// The card records of the definition asset, at most fifteen; 0 without an asset.
    int CardCount() const;
    const Zozu::QuestCardEntry* Card(int card) const;

    const Zozu::zVyrnQuestCardAsset* asset = nullptr; ///< the definition; null for none
    int8_t cardStatus[kQuestCardCount] = {};
    bool statusChange[kQuestCardCount] = {};
};
