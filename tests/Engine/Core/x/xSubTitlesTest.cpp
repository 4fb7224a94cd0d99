/*
 * Runs the subtitle player over small hand-built lists and reads the outcome from the global
 * gSubTitles. List writes the blob, Load puts it in the test world and returns a pointer to the
 * record's data, xSubTitlesRender makes that list current, and Play steps xSubTitlesUpdate while
 * noting the shown text. The subtitle option has to be on both when a list starts and when it
 * advances, so the fixture switches it on first.
 */
#include "Engine/Core/x/xSubTitles.h"

#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Schema/Subtitles.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <string>
#include <vector>

namespace xSubTitlesTest {

constexpr uint64_t kList = 0x00000046000F0300;

// A subtitle list: its entries (start, end, key) and, when `cutLastKey`, the last key without its
// terminator at the blob's end.
std::vector<unsigned char> List(const std::vector<std::pair<std::pair<float, float>, std::string>>& entries, bool cutLastKey = false) {
    RecordBytes r;
    const uint32_t n = static_cast<uint32_t>(entries.size());
    // The header is 24 bytes (8 + 4 + 2 + 2 + 4 + 4), and its last two words are the entry count
    // and the offset of the entries.
    r.U64(kList).U32(xStrHash("Subtitles")).U16(0).U16(0).U32(n).U32(24);
    // Keys follow the 12-byte entries, and their offsets count from the blob's start. Two entries
    // put the first key at 24 + 24 = 48; "SUB_ONE" with its terminator takes 8 bytes, so the
    // second is at 56.
    uint32_t key = 24 + 12 * n;
    for (const auto& [times, name] : entries) {
        r.F(times.first).F(times.second).U32(key);
        key += static_cast<uint32_t>(name.size()) + 1;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        for (char c : entries[i].second) r.U8(static_cast<uint8_t>(c));
        // A cut terminator makes the blob end right on the key's last character; the offsets do
        // not change.
        if (!(cutLastKey && i + 1 == entries.size())) r.U8(0);
    }
    return r.b;
}

class xSubTitlesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gSubTitles = {};
        globals.settings.option_subtitles = 1;
    }
    // The player state is cleared before the world goes down, because m_pCurrentAsset may still
    // point at a record's data.
    void TearDown() override {
        xSubTitlesRender(nullptr, false);
        gSubTitles = {};
        globals.settings.option_subtitles = 0;
        WorldTest::TearDown();
    }
    Zozu::xSubtitlesAsset* Load(const std::vector<unsigned char>& bytes) {
        World::EntityHandleBase* h = Put(kList, "Subtitles", bytes);
        // The result points at the record's own data, so it must not be used once the record is
        // gone.
        return reinterpret_cast<Zozu::xSubtitlesAsset*>(h->Record().data);
    }
    // What the string lookup gives for a key (the test loads no string table).
    static std::string Text(const char* key) {
        uint32_t length = 0;
        const char* found = NGStrings::findString(key, &length);
        return found ? found : key;
    }
    // The text shown after each update of `dt` seconds.
    static std::vector<std::string> Play(int frames, float dt) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            xSubTitlesUpdate(dt);
            shown.push_back(gSubTitles.displayed);
        }
        return shown;
    }
};

TEST_F(xSubTitlesTest, TwoEntriesShowFromTheirStartsAnEmptyTextBetweenAndStopAtTheLastEnd) {
    Zozu::xSubtitlesAsset* list = Load(List({{{1.0f, 3.0f}, "SUB_ONE"}, {{5.0f, 6.0f}, "SUB_TWO"}}));
    xSubTitlesRender(list, false);
    EXPECT_EQ(gSubTitles.m_pCurrentAsset, list);
    // Each update looks at the time before its step: 0, 0.5, 1, ... 6.
    const std::vector<std::string> shown = Play(13, 0.5f);
    const std::string one = Text("SUB_ONE"), two = Text("SUB_TWO");
    // A start time belongs to its entry and an end time does not: SUB_ONE shows at 1, 1.5, 2 and
    // 2.5 but not at 3. At t = 6 the list ends while the last text stays in displayed.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "", one, one, one, one, "", "", "", "", two, two, two}));
    EXPECT_EQ(gSubTitles.m_pCurrentAsset, nullptr); // t = 6 ended it
    // Stopped: the time no longer advances.
    const float t = gSubTitles.runningTime;
    xSubTitlesUpdate(1.0f);
    EXPECT_EQ(gSubTitles.runningTime, t);
}

TEST_F(xSubTitlesTest, AFrameThatJumpsOverAWholeEntrySkipsIt) {
    Zozu::xSubtitlesAsset* list = Load(List({{{1.0f, 3.0f}, "SUB_ONE"}, {{5.0f, 6.0f}, "SUB_TWO"}}));
    xSubTitlesRender(list, false);
    xSubTitlesUpdate(0.5f);
    // This update still looks at 0.5 and then steps to 5.2, so no update sees a time between 1 and
    // 3.
    xSubTitlesUpdate(4.7f);
    EXPECT_STREQ(gSubTitles.displayed, "");
    xSubTitlesUpdate(0.1f); // at 5.2
    EXPECT_EQ(gSubTitles.displayed, Text("SUB_TWO"));
    EXPECT_EQ(gSubTitles.m_uLastTimeKey, 1u);
}

TEST_F(xSubTitlesTest, SwitchedOffSubtitlesNeitherStartNorAdvance) {
    Zozu::xSubtitlesAsset* list = Load(List({{{0.0f, 3.0f}, "SUB_ONE"}}));
    globals.settings.option_subtitles = 0;
    xSubTitlesRender(list, false);
    EXPECT_EQ(gSubTitles.m_pCurrentAsset, nullptr);
    globals.settings.option_subtitles = 1;
    // Now the list does start; switching the option off afterwards has to hold the clock at 0.
    xSubTitlesRender(list, false);
    globals.settings.option_subtitles = 0;
    xSubTitlesUpdate(1.0f);
    EXPECT_STREQ(gSubTitles.displayed, "");
    EXPECT_EQ(gSubTitles.runningTime, 0.0f);
}

TEST_F(xSubTitlesTest, AKeyWithoutItsTerminatorInTheBlobShowsNothingAndIsReported) {
    // The one key starts at 24 + 12 = 36 and its 7 characters run to the blob's end at 43.
    Zozu::xSubtitlesAsset* list = Load(List({{{0.0f, 3.0f}, "SUB_ONE"}}, true));
    xSubTitlesRender(list, false);
    xSubTitlesUpdate(0.5f);
    EXPECT_STREQ(gSubTitles.displayed, "");
    EXPECT_NE(Captured().find("key runs past the list's blob"), std::string::npos) << Captured();
}

TEST_F(xSubTitlesTest, TheSizeIsAnEighteenthOfTheScreenRounded) {
    // 480 / 18 = 26.67 goes up to 27, 528 / 18 = 29.33 down to 29, and 576 / 18 is exactly 32.
    EXPECT_EQ(xSubTitlesFontSizeFor(480), 27.0f);
    EXPECT_EQ(xSubTitlesFontSizeFor(528), 29.0f);
    EXPECT_EQ(xSubTitlesFontSizeFor(576), 32.0f);
    // Until laid out, 40; the box spans 1/13 to 12/13 across and 0.70 to 0.95 down.
    EXPECT_EQ(gSubTitles.fontSize, 40.0f);
    EXPECT_FLOAT_EQ(gSubTitles.textBoxPosX2 - gSubTitles.textBoxPosX, 11.0f / 13.0f);
}

} // namespace xSubTitlesTest
