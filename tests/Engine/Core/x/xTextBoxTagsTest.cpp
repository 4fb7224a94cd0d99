/*
 * Checks the text box's format tags: how they are found, registered and split, what they do to a
 * box's font, colours, indents and flags, and what text they insert. The value tests go through
 * Apply, which parses a single tag, runs its update on a copy of a box and returns the copy. The
 * insertion tests lay out a whole box and read back the visible text. The tag table, the text
 * depot and the scene slots are global, so a test that changes one of them puts it back. Timer and
 * counter tags need loaded records and a scene slot that makes their names findable.
 */
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Source/Engine/World/EntityManager.h"
#include "Engine/Core/x/xTextBoxJots.h"
#include "Engine/Core/x/xTextDepot.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/TextBoxTestSupport.h"

#include <cstring>
#include <string>

namespace xTextBoxTagsTest {

using namespace xTextBoxTest;

// The size leaves out the terminator, and the result only points at the text, which must outlive
// it.
substr Text(const char* text) { return substr{text, std::strlen(text)}; }

/// The working box after a tag's update (the layout's, or the drawing's for a drawing-only tag).
xtextbox Apply(const char* tag, xtextbox working, const xtextbox& box) {
    xtextbox::jot j{};
    // Parsing and the update share this block through the jot's context, so it has to live until
    // the update has run. It starts out zeroed.
    char scratch[kContextBlockBytes] = {};
    j.context = scratch;
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a box.
    EXPECT_NE(parse_next_tag_jot(j, working, box, tag, std::strlen(tag)), nullptr) << tag;
    // Only one of the two updates runs, and the layout's comes first. A tag with neither leaves
    // the working box as it was passed in.
    if (j.cb && j.cb->layout_update) j.cb->layout_update(j, working, box);
    else if (j.cb && j.cb->render_update) j.cb->render_update(j, working, box);
    return working;
}
// One box serves both as the working state and as the original. This will not do for reset tags,
// which copy from the original; those tests pass two different boxes.
xtextbox Apply(const char* tag, const xtextbox& working) { return Apply(tag, working, working); }

class xTextBoxTagsTest : public TextBoxTest {};

TEST_F(xTextBoxTagsTest, TheSixtyBuiltInTagsAreSortedByName) {
    const char* names[] = {"",       "a",          "all",     "alpha",  "b",      "blue",     "c",      "color",  "counter",     "d",
                           "depot",  "f",          "font",    "g",      "green",  "h",        "height", "i",      "ih",          "insert",
                           "left_indent", "li",    "model",   "n",      "nbsp",   "newline",  "page_break", "pb", "pop",         "r",
                           "red",    "ri",         "right_indent", "sa", "salpha", "sb",      "sblue",  "sg",     "sgreen",      "sr",
                           "sred",   "t",          "tab",     "tab_stop", "tex",  "timer",    "ts",     "w",      "wb",          "width",
                           "word_break", "wrap",   "xj",      "xjustify", "xs",   "xspace",   "yj",     "yjustify", "ys",        "yspace"};
    ASSERT_EQ(std::size(names), 60u);
    // Each index must be greater than the one before, which proves both the order and that no two
    // names share an entry. Gaps are allowed, so further registered tags would not fail the test.
    int previous = -1;
    for (const char* name : names) {
        // Lower than the starting value of previous, so a look-up that leaves the index unwritten
        // fails the comparison even for the first name.
        int index = -2;
        const xtextbox::tag_type* tag = xtextbox::find_format_tag(Text(name), index);
        ASSERT_NE(tag, nullptr) << name;
        EXPECT_GT(index, previous) << name;
        EXPECT_EQ(icompare(tag->name, Text(name)), 0) << name;
        previous = index;
    }
}

TEST_F(xTextBoxTagsTest, AnyLetterCaseFindsATag) {
    int index = 0;
    EXPECT_EQ(xtextbox::find_format_tag(Text("COLOR"), index), xtextbox::find_format_tag(Text("color"), index));
    EXPECT_EQ(Apply("{COLOR=00FF00}", Box("", 1.0f)).font.color.r, 0);
    EXPECT_EQ(Apply("{COLOR=00FF00}", Box("", 1.0f)).font.color.g, 255);
    // The beginning of a name is not a match, and a failed look-up sets the index to -1.
    EXPECT_EQ(xtextbox::find_format_tag(Text("colo"), index), nullptr);
    EXPECT_EQ(index, -1);
}

// Only its address matters: the test recognises the replaced table entry by it.
void ParseNothing(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&) {}

// The index of "yspace", which sorts after "w", stands in for the table's size. If registering "w"
// again added a second entry, "yspace" would move up by one.
TEST_F(xTextBoxTagsTest, RegisteringANameAgainReplacesItWithoutGrowingTheTable) {
    int last = 0;
    ASSERT_NE(xtextbox::find_format_tag(Text("yspace"), last), nullptr);
    int index = 0;
    // A copy and not a pointer, because the registration below overwrites the entry. The copy is
    // what puts the built-in tag back at the end, as the table outlives this test.
    const xtextbox::tag_type builtIn = *xtextbox::find_format_tag(Text("w"), index);
    const xtextbox::tag_type replacement{Text("w"), &ParseNothing, nullptr, nullptr};
    xtextbox::register_tags(&replacement, 1);
    xtextbox::register_tags(&replacement, 1);
    EXPECT_EQ(xtextbox::find_format_tag(Text("W"), index)->parse_tag, &ParseNothing);
    int lastAfter = 0;
    xtextbox::find_format_tag(Text("yspace"), lastAfter);
    EXPECT_EQ(lastAfter, last);
    xtextbox::register_tags(&builtIn, 1);
    EXPECT_EQ(xtextbox::find_format_tag(Text("w"), index)->parse_tag, builtIn.parse_tag);
}

// The equals sign sets, plus adds and the star scales, and the result is then clamped. A width of
// 2 becomes 1 and -1 becomes 0, while the indent may go down to -1, and the spacing also takes
// negative values.
TEST_F(xTextBoxTagsTest, NumberTagsSetClampAddAndScale) {
    xtextbox box = Box("", 1.0f);
    box.font.width = 0.05f;
    EXPECT_FLOAT_EQ(Apply("{w=2}", box).font.width, 1.0f);
    EXPECT_FLOAT_EQ(Apply("{w+0.01}", box).font.width, 0.06f);
    EXPECT_FLOAT_EQ(Apply("{w*2}", box).font.width, 0.1f);
    EXPECT_FLOAT_EQ(Apply("{width=-1}", box).font.width, 0.0f);
    // A colon is no arithmetic action for a number tag, so the width stays at 0.05.
    EXPECT_FLOAT_EQ(Apply("{w:2}", box).font.width, 0.05f);
    EXPECT_FLOAT_EQ(Apply("{h=0.5}", box).font.height, 0.5f);
    EXPECT_FLOAT_EQ(Apply("{li=-3}", box).left_indent, -1.0f);
    EXPECT_FLOAT_EQ(Apply("{ri=0.25}", box).right_indent, 0.25f);
    EXPECT_FLOAT_EQ(Apply("{ts=2}", box).tab_stop, 1.0f);
    EXPECT_FLOAT_EQ(Apply("{xs=-0.5}", box).font.space, -0.5f);
    EXPECT_FLOAT_EQ(Apply("{ys=0.125}", box).line_space, 0.125f);
    // Text that is not a number counts as 0 and is still assigned.
    EXPECT_FLOAT_EQ(Apply("{w=abc}", box).font.width, 0.0f);
    xtextbox changed = box;
    changed.font.width = 0.3f;
    // A reset takes the value from the original box, not from the working one: 0.3 goes back to
    // 0.05. The tag to reset may be given by its long name and in any case.
    EXPECT_FLOAT_EQ(Apply("{reset=w}", changed, box).font.width, 0.05f);
    EXPECT_FLOAT_EQ(Apply("{~=WIDTH}", changed, box).font.width, 0.05f);
}

TEST_F(xTextBoxTagsTest, ColourTagsChangeRedGreenAndBlueAndKeepTheAlpha) {
    xtextbox box = Box("", 1.0f);
    box.font.color = xColor{10, 20, 30, 200};
    // Six or eight hex digits are accepted, five are refused. Of eight digits the first two are
    // dropped, so 11223344 gives 22, 33, 44 and leaves the alpha at 200. Multiplying treats FF as
    // one: 10 * 128 / 255 is 5 in whole numbers.
    struct Case {
        const char* tag;
        xColor colour;
    } cases[] = {
        {"{c=FF0000}", {255, 0, 0, 200}},
        {"{c=0x00FF00}", {0, 255, 0, 200}},
        {"{c=11223344}", {0x22, 0x33, 0x44, 200}},
        {"{c+010203}", {11, 22, 33, 200}},
        {"{c*808080}", {10 * 128 / 255, 20 * 128 / 255, 30 * 128 / 255, 200}},
        {"{c=FFFFF}", {10, 20, 30, 200}},
        {"{c:FF0000}", {10, 20, 30, 200}},
    };
    for (const Case& c : cases) {
        const xColor got = Apply(c.tag, box).font.color;
        EXPECT_EQ(xColorToU32(got), xColorToU32(c.colour)) << c.tag;
    }
    xtextbox red = Apply("{c=FF0000}", box);
    EXPECT_EQ(xColorToU32(Apply("{reset=c}", red, box).font.color), xColorToU32(box.font.color));
}

TEST_F(xTextBoxTagsTest, ChannelTagsWriteTheirOwnByte) {
    xtextbox box = Box("", 1.0f);
    box.font.color = xColor{200, 100, 50, 255};
    box.font.shadowColor = xColor{0, 0, 0, 255};
    // Channel values run from 0 to 1 and are scaled to a byte with rounding: 0.5 * 255 = 127.5
    // becomes 128, and adding 0.2 adds 51, so green goes from 100 to 151. A blue of 2 is clamped
    // to 255. The tags that begin with s touch the shadow colour alone.
    struct Case {
        const char* tag;
        xColor colour;
        xColor shadow;
    } cases[] = {
        // Half alpha keeps the text's colour.
        {"{a=0.5}", {200, 100, 50, 128}, {0, 0, 0, 255}},
        {"{alpha*0.5}", {200, 100, 50, 128}, {0, 0, 0, 255}},
        {"{r*0.5}", {100, 100, 50, 255}, {0, 0, 0, 255}},
        {"{g+0.2}", {200, 151, 50, 255}, {0, 0, 0, 255}},
        {"{b=2}", {200, 100, 255, 255}, {0, 0, 0, 255}},
        {"{sa=0}", {200, 100, 50, 255}, {0, 0, 0, 0}},
        {"{sred=1}", {200, 100, 50, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const xtextbox got = Apply(c.tag, box);
        EXPECT_EQ(xColorToU32(got.font.color), xColorToU32(c.colour)) << c.tag;
        EXPECT_EQ(xColorToU32(got.font.shadowColor), xColorToU32(c.shadow)) << c.tag;
    }
}

TEST_F(xTextBoxTagsTest, FontWrapAndJustifyTags) {
    // All six low flag bits start set, so a tag has to clear its own field before it writes, and a
    // tag that is refused is seen by the flags staying at 0x3F.
    const xtextbox box = Box("", 1.0f, 0x3F);
    EXPECT_EQ(Apply("{f=123}", box).font.id, 123u);
    EXPECT_EQ(Apply("{wrap=none}", box).flags & kTextBoxWrap, kTextBoxWrapNone);
    EXPECT_EQ(Apply("{wrap=CHAR}", box).flags & kTextBoxWrap, kTextBoxWrapChars);
    // An unknown word changes nothing. The value is "char", in any case, and not "chars"; "middle"
    // below is refused in the same way.
    EXPECT_EQ(Apply("{wrap=chars}", box).flags, 0x3Fu);
    EXPECT_EQ(Apply("{xj=right}", box).flags & kTextBoxJustifyX, 1u);
    EXPECT_EQ(Apply("{xjustify=center}", box).flags & kTextBoxJustifyX, 2u);
    EXPECT_EQ(Apply("{yj=bottom}", box).flags & kTextBoxJustifyY, 4u);
    EXPECT_EQ(Apply("{yj=middle}", box).flags, 0x3Fu);
    xtextbox changed = Apply("{f=7}", box);
    changed.flags = 0;
    EXPECT_EQ(Apply("{reset=all}", changed, box).flags, 0x3Fu);
    EXPECT_EQ(Apply("{reset=all}", changed, box).font.id, 0u);
}

TEST_F(xTextBoxTagsTest, TagSyntax) {
    // The length counts the characters used, braces included, so the x after "{w=0.5}" is not part
    // of the 7. Blanks around the pieces are dropped. Only the first action splits the tag, which
    // is why the later equals sign in the texture tag stays in its value. A tag that is not
    // closed, or that meets a second opening brace, gives 0.
    struct Case {
        const char* text;
        unsigned long length;
        const char* name;
        const char* action;
        const char* value;
    } cases[] = {
        {"{w=0.5}x", 7, "w", "=", "0.5"},
        {"{ w = 0.5 }", 11, "w", "=", "0.5"},
        {"{tex:name; dst=0,0,2,2}", 23, "tex", ":", "name; dst=0,0,2,2"},
        {"{}", 2, "", "", ""},
        {"{pb}", 4, "pb", "", ""},
        {"{w=0.5", 0, "", "", ""},
        {"{w", 0, "", "", ""},
        {"{{b}", 0, "", "", ""},
        {"{w {b}", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        xtextbox::split_tag t{Text(c.text), {}, {}, {}};
        ASSERT_EQ(parse_split_tag(t), c.length) << c.text;
        // After a refusal the pieces are not looked at; only the zero length counts.
        if (c.length == 0) continue;
        EXPECT_EQ(std::string(t.name.text, t.name.size), c.name) << c.text;
        EXPECT_EQ(std::string(t.action.text, t.action.size), c.action) << c.text;
        EXPECT_EQ(std::string(t.value.text, t.value.size), c.value) << c.text;
    }
}

TEST_F(xTextBoxTagsTest, ADepotTagInsertsItsSlotWrittenFromOne) {
    gTextDepot.SetString(0, "Depot");
    EXPECT_EQ(Visible(Box("a{d:1}b", 20.0f)), "aDepotb");
    // Tags count the slots from 1 to 32, so both 0 and 33 lie outside the depot and insert
    // nothing, while the text around them stays.
    EXPECT_EQ(Visible(Box("a{depot:0}b{d:33}c", 20.0f)), "abc");
    gTextDepot.Clear();
}

TEST_F(xTextBoxTagsTest, InsertionsNestAtMostSixteenDeep) {
    // A depot text that inserts itself.
    gTextDepot.SetString(0, "x{d:1}");
    // Each level writes one x and then inserts itself again. The nesting stops at sixteen, so
    // sixteen are left; without the limit the text would have no end. The box is wide enough to
    // keep them on one line.
    EXPECT_EQ(Visible(Box("{d:1}", 1000.0f), 64), std::string(16, 'x'));
    gTextDepot.Clear();
}

/// The scene-asset slot that lends the test's name reference to the look-ups.
constexpr int kReferenceSlot = kSTSlotCount - 1;
constexpr uint64_t kReferenceId = 0x90;

// Live tags find their record by name through the global scene table. The fixture borrows the
// table's last slot, fills it with one asset that refers to the loaded record, and gives the slot
// back afterwards.
class xTextBoxLiveTagsTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        savedSlot_ = g_xstdata.hipscn[kReferenceSlot];
        savedLock_ = g_xstdata.loadlock;
        xtextbox::clear_layout_cache();
        font_.emplace();
    }
    // The slot points at asset_ and type_, which are members of this fixture, so it has to be
    // restored before they are gone.
    void TearDown() override {
        font_.reset();
        xtextbox::clear_layout_cache();
        g_xstdata.hipscn[kReferenceSlot] = savedSlot_;
        g_xstdata.loadlock = savedLock_;
        LogicTest::TearDown();
    }
    /// Loads the record with a reference naming it, and lends the reference to the name look-ups.
    bool Load(const TestRecord& record, const char* name) {
        // Two objects are loaded: the record itself and a reference blob that ties the name's hash
        // to the record's id. If the scene does not load, the global slot is left untouched.
        if (!LoadScene("domain logic\nparcel P\n" + Describe(record) + "blob " + std::to_string(kReferenceId) + " UIDReference\n  hash " +
                       name + "\n  u32 0\n  u64 " + std::to_string(record.id) + "\n"))
            return false;
        asset_.goodie.Set(World::GetEntityManager()->FindHandle(kReferenceId));
        type_ = {kUIDReferenceTypeIndex, 0, 1};
        st_STRAN_SCENE& slot = g_xstdata.hipscn[kReferenceSlot];
        slot.numAssets = 1;
        slot.assetList = &asset_;
        slot.numTypes = 1;
        slot.typeList = &type_;
        slot.initialized = true;
        // Adds this slot's bit and keeps the others; TearDown restores the whole word.
        g_xstdata.loadlock |= 1u << kReferenceSlot;
        return true;
    }
    std::optional<FixedWidthFontFixture> font_;
    st_STRAN_SCENE savedSlot_{};
    uint32_t savedLock_ = 0;
    st_STRAN_ASSET asset_{};
    st_STRAN_TYPE type_{};
};

TEST_F(xTextBoxLiveTagsTest, ATimerTagInsertsItsMinutesAndSeconds) {
    // 125.7 seconds are 2 minutes and 5.7 seconds. The fraction is cut off and not rounded, and
    // the seconds have two digits, hence 2:05.
    ASSERT_TRUE(Load(Timer(0x10, "125.7", "0"), "Clock"));
    EXPECT_EQ(Visible(Box("{timer:Clock}", 20.0f)), "2:05");
    EXPECT_EQ(Visible(Box("[{timer:Nothing}]", 20.0f)), "[]");
}

TEST_F(xTextBoxLiveTagsTest, ACounterTagInsertsItsCount) {
    ASSERT_TRUE(Load(Counter(0x20, 42), "Count"));
    EXPECT_EQ(Visible(Box("n={counter:Count}", 20.0f)), "n=42");
    // A name that finds nothing inserts nothing.
    EXPECT_EQ(Visible(Box("n={counter:Nothing}", 20.0f)), "n=");
}

// The box and its text stay the same while the count grows from one digit to two, so only the
// layout's own check of the inserted value can tell that the cached layout is out of date.
TEST_F(xTextBoxLiveTagsTest, ACounterThatGainsADigitIsLaidOutAgain) {
    ASSERT_TRUE(Load(Counter(0x20, 9), "Count"));
    const xtextbox box = Box("{counter:Count}", 20.0f);
    char out[16];
    EXPECT_STREQ(box.temp_layout(true).RenderToString(box, 0, -1, out, sizeof out), "9");
    EXPECT_FALSE(box.temp_layout(true).changed(box));
    // Changed directly in the counter, so nothing tells the layout. The next temp_layout call has
    // to notice it and lay the text out again, after which changed() is false once more.
    Find<xCounter>(0x20)->count = 10;
    xtextbox::layout& cached = box.temp_layout(true);
    EXPECT_STREQ(cached.RenderToString(box, 0, -1, out, sizeof out), "10");
    EXPECT_FALSE(cached.changed(box));
}

} // namespace xTextBoxTagsTest
