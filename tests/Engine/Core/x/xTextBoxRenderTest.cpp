/*
 * Checks where the parts of a layout land when drawn, which text can be read back from it, and
 * when the work-in-progress notice shows. Positions are seen through a {probe} tag, whose callback
 * adds each place it is drawn at to a global list. A test lays a box out, renders it and reads
 * that list in drawing order. The list only grows, so it has to be emptied before each further
 * render whose probes are counted.
 */
#include "Engine/Core/x/xFont.h"
#include "Engine/Game/zGameLoop.h"
#include "tests/Engine/Core/x/TextBoxTestSupport.h"
#include "tests/TraceLines.h"

#include <string>
#include <vector>

namespace xTextBoxRenderTest {

using namespace xTextBoxTest;

/// Where each probe jot was drawn.
struct Drawn {
    float x, y;
};
// Global because the render callback is a plain function and has no other place to put its
// results.
std::vector<Drawn> gDrawn;

void RenderProbe(const xtextbox::jot&, const xtextbox&, float x, float y) { gDrawn.push_back({x, y}); }
constexpr xtextbox::callback kProbeCb{&RenderProbe, nullptr, nullptr};

/// {probe}: a visible jot one character wide that records where it is drawn.
void ParseProbe(xtextbox::jot& j, const xtextbox& working, const xtextbox&, const xtextbox::split_tag&) {
    // With no flags set the jot is neither ethereal nor invisible, so it is drawn. Its width moves
    // the next jot on by one character, which is why a second probe is expected at kCharWidth
    // after the first.
    j.flag[0] = 0;
    j.cb = &kProbeCb;
    j.bounds = basic_rect{0.0f, 0.0f, working.font.width, working.font.height};
}

class xTextBoxRenderTest : public TextBoxTest {
protected:
    void SetUp() override {
        TextBoxTest::SetUp();
        static const xtextbox::tag_type probe{{"probe", 5}, &ParseProbe, nullptr, nullptr};
        xtextbox::register_tags(&probe, 1);
        gDrawn.clear();
    }
};

// The box is 10 characters wide and the probes take 2, so 8 characters, or 0.08, are left over:
// all of it goes before the text for flag 1 and half of it, 0.04, for flag 2. Flags 4 and 8 do the
// same with the height left over. Both bits of a pair together act as if neither were set.
TEST_F(xTextBoxRenderTest, LinesAreJustifiedAsTheBoxSays) {
    struct Case {
        uint32_t flags;
        float x, y;
    } cases[] = {
        {0, 0.1f, 0.2f},
        {1, 0.1f + 0.08f, 0.2f},
        {2, 0.1f + 0.04f, 0.2f},
        {3, 0.1f, 0.2f},
        {4, 0.1f, 0.2f + 0.5f - kCharHeight},
        {8, 0.1f, 0.2f + (0.5f - kCharHeight) / 2.0f},
        {0xC, 0.1f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        xtextbox box = Box("{probe}{probe}", 10.0f, c.flags);
        box.bounds = basic_rect{0.1f, 0.2f, 10.0f * kCharWidth, 0.5f};
        gDrawn.clear();
        box.render(box.temp_layout(true), false, 0, -1);
        ASSERT_EQ(gDrawn.size(), 2u);
        EXPECT_FLOAT_EQ(gDrawn[0].x, c.x);
        EXPECT_FLOAT_EQ(gDrawn[1].x, c.x + kCharWidth);
        EXPECT_FLOAT_EQ(gDrawn[0].y, c.y);
    }
}

// The first line keeps its old justification although the tag stands on it. The second line is one
// character wide in a box of 10, so it starts at 9. A tag in front of the first probe is also too
// late for that line.
TEST_F(xTextBoxRenderTest, AJustifyTagActsFromTheNextLine) {
    xtextbox box = Box("{probe}{xj=right}\n{probe}", 10.0f);
    box.render(box.temp_layout(true), false, 0, -1);
    ASSERT_EQ(gDrawn.size(), 2u);
    EXPECT_FLOAT_EQ(gDrawn[0].x, 0.0f);
    EXPECT_FLOAT_EQ(gDrawn[1].x, 9.0f * kCharWidth);
    gDrawn.clear();
    const xtextbox first = Box("{xj=center}{probe}", 10.0f);
    first.render(first.temp_layout(true), false, 0, -1);
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_FLOAT_EQ(gDrawn[0].x, 0.0f);
}

TEST_F(xTextBoxRenderTest, DrawingStopsAtAPageBreakAndALaterPageStartsAtTheTop) {
    xtextbox box = Box("{probe}{pb}{probe}{pb}{probe}", 10.0f);
    box.line_space = 0.01f;
    xtextbox::layout& l = box.temp_layout(true);
    ASSERT_EQ(l.lines_size(), 3u);
    box.render(l, false, 0, -1);
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_FLOAT_EQ(gDrawn[0].y, 0.0f);
    gDrawn.clear();
    box.render(l, false, static_cast<int>(l.line_at(1).first), -1);
    ASSERT_EQ(gDrawn.size(), 1u);
    // The page's first line sits at the top, plus its index in the whole text times the line space.
    EXPECT_FLOAT_EQ(gDrawn[0].y, 0.01f);
}

// The terminator counts as part of the room: 1 byte leaves an empty string and 6 bytes leave 5
// characters.
TEST_F(xTextBoxRenderTest, RenderToStringCopiesAsMuchAsTheRoomAllows) {
    const xtextbox box = Box("Hello world", 20.0f);
    EXPECT_EQ(Visible(box, 1), "");
    EXPECT_EQ(Visible(box, 6), "Hello");
    EXPECT_EQ(Visible(box, 64), "Hello world");
    char out[4] = "xyz";
    xtextbox::layout& l = box.temp_layout(true);
    EXPECT_STREQ(l.RenderToString(box, 0, -5, out, sizeof out), "Hel");
    // The text is a single merged jot with index 0, so a range from 1 on is empty, and the "Hel"
    // of the call before must be replaced.
    EXPECT_STREQ(l.RenderToString(box, 1, 1, out, sizeof out), "");
}

// Tags that only change the look or the line breaks vanish, as do unknown ones, while {nbsp}
// leaves a blank and {} a single brace. A brace that is never closed is ordinary text and stays.
TEST_F(xTextBoxRenderTest, StrippingKeepsOnlyTheVisibleText) {
    struct Case {
        const char* source;
        const char* visible;
    } cases[] = {
        // A texture tag is visible, so its source is kept, braces and all.
        {"a{tex:x}b", "a{tex:x}b"},
        {"a{c=FF0000}b", "ab"},
        {"a{}b", "a{b"},
        {"{{b}", "{"},
        {"a{unknown=1}b", "ab"},
        {"a{nbsp}b", "a b"},
        {"a{n}b{wb}c", "abc"},
        {"no tags", "no tags"},
        {"a{", "a{"},
        {"a{b=c", "a{b=c"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_STREQ(xTagParserKludgeParse(c.source, out, sizeof out), c.visible) << c.source;
    }
    char small[4];
    EXPECT_STREQ(xTagParserKludgeParse("abcdef", small, sizeof small), "abc");
    EXPECT_STREQ(xTagParserKludgeParse(nullptr, small, sizeof small), "");
    EXPECT_EQ(xTagParserKludgeHasTags("a{b}"), 1);
    // A closing brace alone makes no tag.
    EXPECT_EQ(xTagParserKludgeHasTags("ab}"), 0);
    EXPECT_EQ(xTagParserKludgeHasTags(nullptr), 0);
}

/// Whether the work-in-progress notice was drawn in a frame of that many seconds.
bool NoticeDrawn(float seconds) {
    gRealTimeElapsed = seconds;
    // Printing the notice asks the cache for a layout, so a hit and a miss both mean that it was
    // drawn.
    return !TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text cache", [] { PrintWIPText(); }).empty();
}

TEST_F(xTextBoxRenderTest, TheWorkInProgressNoticeBlinksEveryOneAndAHalfSeconds) {
    const float saved = gRealTimeElapsed;
    // Find the gap at the end of a blink, whatever the notice's clock says.
    int frames = 0;
    while (NoticeDrawn(0.01f) && frames < 200) ++frames;
    // 200 frames of 0.01 s are 2 s, longer than a full turn of 1.55 s, so reaching the limit means
    // the notice never went away.
    ASSERT_LT(frames, 200);
    // A blink that ends in the loop leaves the clock at most 0.01 s past 1.5. Adding 0.02 stays
    // below 1.55, and 0.04 more passes it. From there 1.45 s still fall within the new blink, and
    // another 0.05 s end it.
    EXPECT_FALSE(NoticeDrawn(0.02f)); // still in the 0.05 s gap
    EXPECT_TRUE(NoticeDrawn(0.04f));  // past 1.55 s: the next blink
    EXPECT_TRUE(NoticeDrawn(1.45f));
    EXPECT_FALSE(NoticeDrawn(0.05f));
    gRealTimeElapsed = saved;
}

} // namespace xTextBoxRenderTest
