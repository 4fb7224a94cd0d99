// The save header's summary and the text a save slot shows for it.
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class zSceneSaveHeaderTest : public ::testing::Test {
protected:
    // The level table and the furthest level reached are globals, so a count of zero is set both
    // before and after each case, leaving later tests no levels from here.
    void SetUp() override { SetLevels(0); }
    void TearDown() override {
        SetLevels(0);
        globals.maxLevelUnlocked = 0;
    }
    // Fills the first `count` entries, at most the five names here. Entries past it keep older
    // names, so `maxLevel` alone marks where the table ends.
    static void SetLevels(int count) {
        const char* names[] = {"/vyrn/levels/level_ju01/ju01", "/vyrn/levels/level_ju02/ju02", "jua", "/vyrn/levels/level_rg01/rg01",
                               "/vyrn/levels/level_rg02/rg02"};
        for (int i = 0; i < count; ++i) std::strcpy(zDispatcherNS::levels[i].levelName, names[i]);
        zDispatcherNS::maxLevel = static_cast<int16_t>(count);
    }
};

TEST_F(zSceneSaveHeaderTest, TheHeaderHoldsTheFurthestLevelAndItsShareOfTheProgression) {
    struct Case {
        int levels;
        int reached;
        // The share is reached * 100 / levels, rounded down: 1 of 3 gives 33. It stops at 100 when
        // 7 of 2 is reached, and is 0 when there are no levels to divide by.
        int percent;
    } cases[] = {{5, 2, 40}, {5, 0, 0}, {3, 1, 33}, {2, 7, 100}, {0, 3, 0}};
    for (const Case& c : cases) {
        SetLevels(c.levels);
        globals.maxLevelUnlocked = c.reached;
        TRC::SaveDataHeader header = TRC::EmptySaveDataHeader();
        // With every byte set beforehand, a zero found afterwards must have been written by the
        // call.
        std::memset(header.data, 0xFF, sizeof header.data);
        zSceneSaveHeader(nullptr, &header);
        EXPECT_EQ(header.sceneIdx, c.reached);
        EXPECT_EQ(header.percentComplete, c.percent) << c.levels << " levels, reached " << c.reached;
        EXPECT_EQ(header.data[0] | header.data[1] | header.data[2], 0);
        EXPECT_EQ(header.data[3], 0xFF) << "the last byte is not the scene's";
    }
}

TEST_F(zSceneSaveHeaderTest, ASlotShowsItsLevelsLastFourCharactersAndCompletion) {
    SetLevels(5);
    struct Case {
        bool empty;
        int level;
        int percent;
        const char* desc;
    } cases[] = {{true, 0, 0, "=SAVE_EMPTY_PLACEHOLDER"}, {false, 1, 40, "ju02 - 40%"}, {false, 2, 60, "jua - 60%"}, {false, 20, 60, "N/A - 60%"}};
    for (const Case& c : cases) {
        TRC::SaveDataHeader header = TRC::EmptySaveDataHeader();
        header.empty = c.empty;
        header.sceneIdx = static_cast<uint8_t>(c.level);
        header.percentComplete = static_cast<uint8_t>(c.percent);
        char desc[kSaveHeaderTextBytes];
        char details[kSaveHeaderTextBytes];
        EXPECT_EQ(zSceneReadHeader(&header, desc, details), c.level);
        EXPECT_STREQ(desc, c.desc);
        EXPECT_STREQ(details, "PLACEHOLDER - Various details");
        // Both text buffers may be null; the level is still returned.
        EXPECT_EQ(zSceneReadHeader(&header, nullptr, nullptr), c.level);
    }
}

} // namespace
