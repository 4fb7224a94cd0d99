#include "Engine/Game/zVyrnQuestCard.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Schema/QuestCard.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <algorithm>
#include <iterator>

int zVyrnQuestCard::CardCount() const { return asset ? static_cast<int>(std::min<uint32_t>(asset->QuestCard.count.Get(), kQuestCardCount)) : 0; }

const Zozu::QuestCardEntry* zVyrnQuestCard::Card(int card) const {
    if (card < 0 || card >= CardCount()) return nullptr;
    return reinterpret_cast<const Zozu::QuestCardEntry*>(asset->QuestCard.data.Get()) + card;
}

int zVyrnQuestCard::CheckCardUnlock() {
    int unlocked = 0;
    for (int i = 0; i < CardCount(); ++i) {
        if (cardStatus[i] != kLocked || zPlayer::inventory.totalBadgePoint < static_cast<int32_t>(Card(i)->word0.Get())) continue;
        cardStatus[i] = kUnlocked;
        statusChange[i] = true;
        ++unlocked;
    }
    return unlocked;
}

// Waits for Text, UI widgets and HUD: the cards' level, bug and collectible conditions and the
// achievements a completed card gives; until then no card completes by play.
int zVyrnQuestCard::CheckCardComplete() { return 0; }

int zVyrnQuestCard::GetChangedCardIndex() {
    for (int i = 0; i < kQuestCardCount; ++i) {
        if (!statusChange[i]) continue;
        statusChange[i] = false;
        return i;
    }
    return -1;
}

void zVyrnQuestCard::CheatAllQuestCard() {
    if (!globals.bAllowMasterCheats) return;
    for (int8_t& status : cardStatus) status = kComplete;
}

void zVyrnQuestCard::Save(xSerial* s) const {
    for (int8_t status : cardStatus) s->Write(static_cast<char>(status));
}

void zVyrnQuestCard::Load(xSerial* s) {
    for (int8_t& status : cardStatus) {
        char value = 0;
        s->Read(&value);
        status = static_cast<int8_t>(value);
    }
    if (TRC::trcModule && !TRC::trcModule->saveLoad.lastRequestSucceeded) Clear();
}

void zVyrnQuestCard::Clear() {
    for (int8_t& status : cardStatus) status = kLocked;
}

bool zVyrnQuestCard::StatusesValid() const {
    return std::all_of(std::begin(cardStatus), std::end(cardStatus), [](int8_t status) { return status >= kLocked && status <= kComplete; });
}
