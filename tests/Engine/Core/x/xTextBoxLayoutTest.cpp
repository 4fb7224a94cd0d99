#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xString.h"
#include "tests/Engine/Core/x/TextBoxTestSupport.h"

#include <string>
#include <vector>

namespace xTextBoxLayoutTest {

using namespace xTextBoxTest;

class xTextBoxLayoutTest : public TextBoxTest {};

TEST_F(xTextBoxLayoutTest, LinesWrapAsTheirFlagsSay) {
    const std::string thirty(30, 'a');
    struct Case {
        const char* text;
        float chars;
        uint32_t flags;
        std::vector<std::string> lines;
    } cases[] = {
        // The 21st character passes the edge and stays; the rest goes on.
        {thirty.c_str(), 20.5f, 0, {std::string(21, 'a'), std::string(9, 'a')}},
        {thirty.c_str(), 20.5f, 0x30, {std::string(21, 'a'), std::string(9, 'a')}},
        // Wrapping none lays out only the first line, ending with the character that overflowed.
        {thirty.c_str(), 20.5f, kTextBoxWrapNone, {std::string(21, 'a')}},
        // The blank stays on the first line and is trimmed from its end.
        {"Hello world", 7.5f, 0, {"Hello", "world"}},
        // A hyphen may end a line and stays on it.
        {"well-known fact", 6.5f, 0, {"well-", "known", "fact"}},
        // By characters the overflowing one moves on, never the only one of its line.
        {"abcdef", 3.5f, kTextBoxWrapChars, {"abc", "def"}},
        {"abc", 0.5f, kTextBoxWrapChars, {"a", "b", "c"}},
        // A line exactly as wide as the box is not broken, but the next character starts a new one.
        {"abcde", 4.0f, 0, {"abcd", "e"}},
        // A line feed ends its line (and joins its run); a final one leaves no empty line behind.
        {"ab\ncd\n", 20.0f, 0, {"ab\n", "cd\n"}},
        {"", 20.0f, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.chars));
        const xtextbox box = Box(c.text, c.chars, c.flags);
        EXPECT_EQ(Lines(box.temp_layout(false)), c.lines);
    }
}

TEST_F(xTextBoxLayoutTest, AWordWiderThanTheBoxIsCutAfterTheCharacterThatOverflowed) {
    const xtextbox box = Box("ab cdefgh", 4.5f);
    EXPECT_EQ(Lines(box.temp_layout(false)), (std::vector<std::string>{"ab", "cdefg", "h"}));
}

TEST_F(xTextBoxLayoutTest, TwoSegmentsGetAMarkerJotBetweenThem) {
    const char* segments[] = {"ab", "cd"};
    xtextbox box = Box(nullptr, 20.0f);
    box.set_text(segments, nullptr, 2);
    const xtextbox::layout& l = box.temp_layout(false);
    ASSERT_EQ(l.jots_size(), 3u);
    const xtextbox::jot& marker = l.jot_at(1);
    EXPECT_EQ(marker.s.text, nullptr);
    EXPECT_EQ(marker.flag[0], kJotFlag0Ethereal | kJotFlag0Invisible);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"abcd"}));
}

TEST_F(xTextBoxLayoutTest, SegmentSizesCutTheirSegments) {
    const char* segments[] = {"abXX", "cdYY"};
    const unsigned long sizes[] = {2, 2};
    xtextbox box = Box(nullptr, 20.0f);
    box.set_text(segments, sizes, 2);
    EXPECT_EQ(Visible(box), "abcd");
}

TEST_F(xTextBoxLayoutTest, RunsOfCharactersMergeUnlessTheBoxSaysNot) {
    const xtextbox merged = Box("ab cd", 20.0f);
    EXPECT_EQ(merged.temp_layout(false).jots_size(), 1u);
    const xtextbox apart = Box("ab cd", 20.0f, kTextBoxNoMerge);
    const xtextbox::layout& l = apart.temp_layout(false);
    EXPECT_EQ(l.jots_size(), 5u);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"abcd"}));
}

TEST_F(xTextBoxLayoutTest, LinesStackDownwardsByTheirHeights) {
    const xtextbox box = Box("ab cd ef", 2.5f);
    const xtextbox::layout& l = box.temp_layout(false);
    ASSERT_EQ(l.lines_size(), 3u);
    for (unsigned long n = 0; n < 3; ++n) {
        EXPECT_FLOAT_EQ(l.line_at(n).bounds.y, kCharHeight * static_cast<float>(n));
        EXPECT_FLOAT_EQ(l.line_at(n).bounds.w, 2.0f * kCharWidth);
        EXPECT_FLOAT_EQ(l.line_at(n).bounds.h, kCharHeight);
    }
}

TEST_F(xTextBoxLayoutTest, JapaneseBreakingLetsALineBreakBeforeAWideCharacterUnlessItIsGlued) {
    const std::string a = "\xE3\x81\x82";
    const std::string glue = "\xEE\x80\x80";
    const std::string text = a + a + a + glue + a;
    xtextbox::japanese_word_breaking = true;
    const std::vector<std::string> on = Lines(Box(text.c_str(), 2.5f).temp_layout(false));
    xtextbox::japanese_word_breaking = false;
    EXPECT_EQ(on, (std::vector<std::string>{a, a + a + glue + a}));
    const std::string plain = a + a + a;
    EXPECT_EQ(Lines(Box(plain.c_str(), 2.5f).temp_layout(false)), (std::vector<std::string>{plain}));
}

TEST_F(xTextBoxLayoutTest, ASequenceRunningPastTheEndEndsTheText) {
    const char cut[] = {'a', 'b', '\xE3', '\x81', '\0'};
    EXPECT_EQ(Visible(Box(cut, 20.0f)), "ab");
    const char* segments[] = {"ab\xE3\x81\x82"};
    const unsigned long sizes[] = {4};
    xtextbox box = Box(nullptr, 20.0f);
    box.set_text(segments, sizes, 1);
    EXPECT_EQ(Visible(box), "ab");
}

TEST_F(xTextBoxLayoutTest, SetTextHashesEverySegment) {
    const char* segments[] = {"ab", "cd"};
    xtextbox box;
    box.set_text(segments, nullptr, 2);
    EXPECT_EQ(box.texts_size, 2u);
    EXPECT_EQ(box.text_hash, xStrHash("ab") * 131u + xStrHash("cd"));
    box.set_text(nullptr);
    EXPECT_EQ(box.texts_size, 0u);
    EXPECT_EQ(box.text_hash, 0u);
}

} // namespace xTextBoxLayoutTest
