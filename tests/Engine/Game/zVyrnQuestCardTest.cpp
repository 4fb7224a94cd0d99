// Quest cards made from their record: unlocking by badge points, completing by levels, bugs and
// collectibles, the achievements of some completions, the menu's condition questions, the
// completion percentage, and records of more cards than the object holds.
#include "Engine/Game/zVyrnQuestCard.h"

#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zQuestCardTests {

// Runs a quest-card object against hand-built records and watches the globals it reads. Card specs
// become record text in QuestCardRecord, Load turns that text into the object, and the tests then
// set badge points, bugs, collectibles and the level table before asking for checks.
// CheckCardUnlock has to run before CheckCardComplete, because a locked card is passed over even
// when its conditions hold. Results come back through cardStatus, the changed-card queue and the
// pending achievements. Inventory, level table and achievements are process-wide, so the fixture
// saves or clears them around each test.
constexpr uint64_t kCards = 0xCA4D;

// One bug condition, written to the record as eight bytes: kind, variant, two zero bytes and a
// 32-bit count. The pair {0, 1} is counted in bugList[1].
struct CardBug {
    int kind, variant, count;
};
// A default spec has threshold 0 and no conditions, so its card unlocks with no badge points and
// completes at the first check after that. Tests that only need a number of cards rely on this.
struct CardSpec {
    int threshold = 0;
    int kind = 0;
    std::vector<std::string> levels;
    std::vector<CardBug> bugs;
    std::vector<uint32_t> items;
};

// Spells a level id as byte values for the record text, so "SKA1" becomes "u8 83 75 65 49". No
// terminating zero is written.
std::string Chars(const std::string& id) {
    std::string out = "u8";
    for (char c : id) out += " " + std::to_string(static_cast<int>(c));
    return out;
}

// Builds two texts side by side: tail holds the fixed-size card entries, arrays the lists they
// point to. Keeping them apart leaves the card entries contiguous under the label "cards"; the
// lists are appended after the last entry.
TestRecord QuestCardRecord(const std::vector<CardSpec>& cards) {
    std::string tail = "label cards";
    std::string arrays;
    for (size_t i = 0; i < cards.size(); ++i) {
        const CardSpec& c = cards[i];
        // The card index in the prefix keeps labels unique, such as "c0levels" and "c1levels",
        // when several cards have lists.
        const std::string t = "c" + std::to_string(i);
        tail += "\n  s32 " + std::to_string(c.threshold) + "\n  u32 " + std::to_string(c.kind);
        // An empty list becomes count 0 and a plain zero instead of a ptr, because no label is
        // written for it below. The bug and item lists follow the same rule.
        tail += "\n  u32 " + std::to_string(c.levels.size()) + "\n  " + (c.levels.empty() ? "u32 0" : "ptr " + t + "levels");
        tail += "\n  u32 " + std::to_string(c.bugs.size()) + "\n  " + (c.bugs.empty() ? "u32 0" : "ptr " + t + "bugs");
        tail += "\n  u32 " + std::to_string(c.items.size()) + "\n  " + (c.items.empty() ? "u32 0" : "ptr " + t + "items");
        if (!c.levels.empty()) {
            arrays += "\n  label " + t + "levels";
            // The pointers are written in a loop of their own before the strings, so that the
            // level list is an unbroken table of pointers.
            for (size_t l = 0; l < c.levels.size(); ++l) arrays += "\n  ptr " + t + "id" + std::to_string(l);
            for (size_t l = 0; l < c.levels.size(); ++l) arrays += "\n  label " + t + "id" + std::to_string(l) + "\n  " + Chars(c.levels[l]);
        }
        if (!c.bugs.empty()) {
            arrays += "\n  label " + t + "bugs";
            for (const CardBug& b : c.bugs)
                arrays += "\n  u8 " + std::to_string(b.kind) + " " + std::to_string(b.variant) + " 0 0\n  s32 " + std::to_string(b.count);
        }
        if (!c.items.empty()) {
            arrays += "\n  label " + t + "items";
            for (uint32_t item : c.items) arrays += "\n  u32 " + std::to_string(item);
        }
    }
    // With no cards the root is a zero count and a zero pointer, and the body stays empty so that
    // no unused "cards" label is written.
    return {kCards, "VyrnQuestCard", 1, "u32 " + std::to_string(cards.size()) + "\n  " + (cards.empty() ? "u32 0" : "ptr cards"), "", {},
            cards.empty() ? "" : tail + arrays};
}

class zVyrnQuestCardTest : public LogicTest {
protected:
    // The base class is set up first, then the globals are copied before they are overwritten. A
    // test may therefore change them freely as long as TearDown runs.
    void SetUp() override {
        LogicTest::SetUp();
        savedInventory_ = zPlayer::inventory;
        // A fresh inventory starts the badge points, bugs and collectibles at zero, so thresholds
        // and tallies depend on the test alone.
        zPlayer::inventory = zPlayerInventory{};
        savedMaxLevel_ = zDispatcherNS::maxLevel;
        std::memcpy(savedLevels_, zDispatcherNS::levels, sizeof savedLevels_);
        savedUnlocked_ = globals.maxLevelUnlocked;
        // Empties the pending achievements, so that Awards sees just what this test caused.
        gAchievementsMgr.ModulePrepUse();
        achievmentsAllowed = true;
    }
    // Undoes SetUp in reverse order, with the base class last. The achievement queue is emptied
    // again so that awards don't leak into the next test.
    void TearDown() override {
        gAchievementsMgr.ModulePrepUse();
        globals.maxLevelUnlocked = savedUnlocked_;
        std::memcpy(zDispatcherNS::levels, savedLevels_, sizeof savedLevels_);
        zDispatcherNS::maxLevel = savedMaxLevel_;
        zPlayer::inventory = savedInventory_;
        LogicTest::TearDown();
    }
    // Returns null when the record is refused, which lets a test check for refusal as well as
    // success. Callers assert on the pointer before using it.
    zVyrnQuestCard* Load(const std::vector<CardSpec>& cards) {
        if (!LoadRecords({QuestCardRecord(cards)})) return nullptr;
        return Find<zVyrnQuestCard>(kCards);
    }
    /// The achievements waiting, in order.
    static std::vector<int> Awards() {
        // Reads the queue without consuming it, so a later call returns the earlier awards again
        // plus the new ones.
        std::vector<int> ids;
        for (int i = 0; i < gAchievementsMgr.PendingCount(); ++i) ids.push_back(gAchievementsMgr.Pending(i));
        return ids;
    }
    /// The level progression holds these ids in order.
    static void Levels(const std::vector<std::string>& ids) {
        // A level's place in the list is the index that maxLevelUnlocked is compared with: for
        // {"JU01", "SKA1"}, SKA1 is 1. Ids need four characters, and there may be no more of them
        // than the table has rows. Rows past the list keep their old content, so maxLevel has to
        // shrink with it.
        zDispatcherNS::maxLevel = static_cast<int16_t>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            // Read as unsigned so that a character above 127 would not sign-extend into the higher
            // bytes when shifted.
            const auto* c = reinterpret_cast<const unsigned char*>(ids[i].c_str());
            // Packs the id with its first character in the top byte: "SKA1" becomes 0x534B4131.
            zDispatcherNS::levels[i].levelID = uint32_t{c[0]} << 24 | uint32_t{c[1]} << 16 | uint32_t{c[2]} << 8 | c[3];
        }
    }

    zPlayerInventory savedInventory_;
    int16_t savedMaxLevel_ = 0;
    LevelType savedLevels_[kLevelProgressionRows] = {};
    int savedUnlocked_ = 0;
};

// Fifty points meet a threshold of 50 but not 51, so the comparison includes the threshold itself.
TEST_F(zVyrnQuestCardTest, ABadgeValueAtTheThresholdUnlocksAndACardWithoutConditionsCompletesAtItsFirstCheck) {
    zVyrnQuestCard* cards = Load({{50, 0, {}, {}, {}}, {51, 0, {}, {}, {}}});
    ASSERT_NE(cards, nullptr);
    zPlayer::inventory.totalBadgePoint = 50;
    EXPECT_EQ(cards->CheckCardUnlock(), 1);
    EXPECT_EQ(cards->cardStatus[0], zVyrnQuestCard::kUnlocked);
    EXPECT_EQ(cards->cardStatus[1], zVyrnQuestCard::kLocked);
    EXPECT_EQ(cards->IsFirstCardUnlocked(), 1);
    // Asking for the changed card also clears its mark. That is why IsFirstCardUnlocked turns to 0
    // on the next line although the card stays unlocked.
    EXPECT_EQ(cards->GetChangedCardIndex(), 0);
    EXPECT_EQ(cards->IsFirstCardUnlocked(), 0) << "only until its change is reported";
    EXPECT_EQ(cards->GetChangedCardIndex(), -1);
    EXPECT_EQ(cards->CheckCardComplete(), 1);
    EXPECT_EQ(cards->IsCardComplete(0), 1);
    // Card 1 has no conditions either; it stays incomplete because it is still locked.
    EXPECT_EQ(cards->IsCardComplete(1), 0);
}

// One CheckCardUnlock marks the three cards together, and each query then takes one mark off,
// until -1 says none is left.
TEST_F(zVyrnQuestCardTest, ChangedCardsAreReportedOnceEachLowestFirst) {
    zVyrnQuestCard* cards = Load({{}, {}, {}});
    ASSERT_NE(cards, nullptr);
    cards->CheckCardUnlock();
    EXPECT_EQ(cards->GetChangedCardIndex(), 0);
    EXPECT_EQ(cards->GetChangedCardIndex(), 1);
    EXPECT_EQ(cards->GetChangedCardIndex(), 2);
    EXPECT_EQ(cards->GetChangedCardIndex(), -1);
}

TEST_F(zVyrnQuestCardTest, FifteenCardsWithFiveCompleteAreThirtyThreePercentAndNoCardsAreNone) {
    zVyrnQuestCard* cards = Load(std::vector<CardSpec>(15));
    ASSERT_NE(cards, nullptr);
    // Writes the states directly, bypassing the checks, for cards 0, 3, 6, 9 and 12. 5 * 100 / 15
    // is 33.3, reported as 33.
    for (int i = 0; i < 5; ++i) cards->cardStatus[i * 3] = zVyrnQuestCard::kComplete;
    EXPECT_EQ(cards->GetCardCompletePercentage(), 33);
    // An object that never loaded a record has no cards, and the percentage must not divide by
    // that zero.
    zVyrnQuestCard empty;
    EXPECT_EQ(empty.GetCardCompletePercentage(), 0);
}

// Sixteen is the first count past the limit; the percentage test above loads fifteen and succeeds.
TEST_F(zVyrnQuestCardTest, AnAssetOfMoreThanFifteenCardsIsRefused) {
    EXPECT_EQ(Load(std::vector<CardSpec>(16)), nullptr);
}

// Award 40 belongs to the set of cards 3, 7, 11 and 14, award 41 appears once the fifteen cards
// are complete, and 14 comes from the card of kind 12. CheckCardComplete returns just the newly
// completed cards, 4 and later 11, while the set awards are asked for even when that number is 0.
TEST_F(zVyrnQuestCardTest, CompletionsAwardFourteenForKindTwelveAndFortyAndFortyOneAtEveryCheck) {
    std::vector<CardSpec> specs(15);
    specs[2].kind = 12;
    // Only the four cards of the set unlock at zero points. The other eleven wait until the test
    // grants 1000.
    for (int i = 0; i < 15; ++i) specs[i].threshold = i == 3 || i == 7 || i == 11 || i == 14 ? 0 : 1000;
    zVyrnQuestCard* cards = Load(specs);
    ASSERT_NE(cards, nullptr);
    cards->CheckCardUnlock();
    EXPECT_EQ(cards->CheckCardComplete(), 4);
    EXPECT_EQ(Awards(), (std::vector<int>{40}));
    EXPECT_EQ(cards->CheckCardComplete(), 0);
    EXPECT_EQ(Awards(), (std::vector<int>{40, 40})) << "asked for again while the set stays complete";
    // Drops the two 40s already queued, so that the last expectation shows a single check's
    // awards.
    gAchievementsMgr.ModulePrepUse();
    zPlayer::inventory.totalBadgePoint = 1000;
    cards->CheckCardUnlock();
    EXPECT_EQ(cards->CheckCardComplete(), 11);
    EXPECT_EQ(Awards(), (std::vector<int>{14, 40, 41}));
}

// Each failing check breaks one condition while the other two hold, so a 0 can be traced to that
// condition. A failed check leaves the card unlocked, and the next one can try again.
TEST_F(zVyrnQuestCardTest, ACardCompletesOnlyWhenItsLevelsBugsAndCollectiblesAllHold) {
    Levels({"JU01", "SKA1", "RG01"});
    zVyrnQuestCard* cards = Load({{0, 0, {"SKA1", "ZZZZ"}, {{0, 1, 5}}, {8}}});
    ASSERT_NE(cards, nullptr);
    cards->CheckCardUnlock();
    // SKA1 is at index 1 in the progression, so 0 leaves it out of reach and 1 reaches it. ZZZZ is
    // not in the progression at all.
    globals.maxLevelUnlocked = 0;
    zPlayer::inventory.bugList[1] = 5;
    zPlayer::inventory.uniqueCollectibleList[8] = 1;
    EXPECT_EQ(cards->CheckCardComplete(), 0) << "SKA1 is not reached; an unknown level never blocks";
    globals.maxLevelUnlocked = 1;
    zPlayer::inventory.bugList[1] = 4;
    EXPECT_EQ(cards->CheckCardComplete(), 0) << "too few bugs";
    zPlayer::inventory.bugList[1] = 5;
    zPlayer::inventory.uniqueCollectibleList[8] = 0;
    EXPECT_EQ(cards->CheckCardComplete(), 0) << "the collectible is missing";
    zPlayer::inventory.uniqueCollectibleList[8] = 1;
    EXPECT_EQ(cards->CheckCardComplete(), 1);
}

// Conditions are numbered straight through the three lists: the first card has levels 0 and 1,
// bugs 2 and 3, and collectibles 4 to 10. Number 11 is past the end and answers unknown, -1 and
// -1.
TEST_F(zVyrnQuestCardTest, TheMenuLearnsEachConditionsTypeTallyAndTotal) {
    Levels({"SKA1"});
    globals.maxLevelUnlocked = 0;
    // The two cards ask for 5 and 10 of the same bug, which lets the total below show that the
    // first card asking is the one that counts.
    zVyrnQuestCard* cards = Load({{0, 0, {"SKA1", "JU01"}, {{0, 1, 5}, {1, 2, 3}}, {8, 14, 13, 0, 27, 9, 12}},
                                  {0, 0, {}, {{0, 1, 10}}, {}}});
    ASSERT_NE(cards, nullptr);
    zPlayer::inventory.bugList[1] = 2;
    zPlayer::inventory.uniqueCollectibleList[14] = 1;
    const struct {
        // JU01 is missing from the progression, so condition 1 has no known type yet counts as
        // met, 1 of 1. Condition 2 shows the raw tally, 2 of 5. Item 12 in condition 10 has no
        // type of its own but still needs one piece.
        unsigned int n;
        int type, tally, total;
    } cases[] = {{0, eQCCT_LevelRequiredSKA1, 1, 1}, {1, eQCCT_Unknown, 1, 1}, {2, 3, 2, 5},  {3, 9 + 5, 0, 3},  {4, eQCCT_Cockroach, 0, 1},
                 {5, eQCCT_MuseumSilver1, 1, 1},   {6, eQCCT_MuseumGold1, 0, 1}, {7, eQCCT_Memento1, 0, 1}, {8, eQCCT_MuseumBronze1, 0, 1},
                 {9, eQCCT_Dirigible1, 0, 1},      {10, eQCCT_Unknown, 0, 1},   {11, eQCCT_Unknown, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(cards->GetConditionType(0, c.n), c.type) << c.n;
        EXPECT_EQ(cards->GetConditionTally(0, c.n), c.tally) << c.n;
        EXPECT_EQ(cards->GetConditionTotal(0, c.n), c.total) << c.n;
    }
    EXPECT_EQ(cards->GetConditionType(5, 0), eQCCT_Unknown) << "no such card";
    EXPECT_EQ(cards->GetCollectibleTotal(3), 5) << "blue kind-0 bugs: the first card's count";
    EXPECT_EQ(cards->GetCollectibleTotal(2), -1) << "no card asks for red kind-0 bugs";
    EXPECT_EQ(cards->GetCollectibleTotal(9 + 5), 3) << "yellow butterflies";
    EXPECT_EQ(cards->GetCollectibleTotal(eQCCT_Memento1), 1);
    EXPECT_EQ(cards->GetCollectibleTally(3), 2);
    EXPECT_EQ(cards->GetCollectibleTally(eQCCT_MuseumSilver1), 1);
    EXPECT_EQ(cards->GetCollectibleTally(eQCCT_LevelRequiredSKA1), 1);
    // A type without a tally gives 0 here, unlike GetConditionTally, which gives -1 past the last
    // condition.
    EXPECT_EQ(cards->GetCollectibleTally(47), 0);
    EXPECT_EQ(cards->GetCollectibleTally(1000), 0);
}

} // namespace zQuestCardTests
