// The text widget: its text box from the record and the pose, its string found by id and switched by
// events, shrink-to-fit, the languages' fixed glyph scale and when it draws.
#include "Engine/Game/zUIText.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/UITextTestSupport.h"
#include "tests/TraceLines.h"

#include <string>
#include <vector>

namespace zUITextTest {

using namespace UITextTest;

class zUITextTest : public TextWidgetTest {};

// Layout lengths are fractions of a screen 1280 units wide and 720 high, so a glyph of 16 units is
// 16 / 1280 = 0.0125 wide but 16 / 720 = 0.0222 high. A length on one axis cannot be compared with
// one on the other before it is scaled back.
constexpr float kGlyphW = kGlyphUnits / 1280.0f;
constexpr float kGlyphH = kGlyphUnits / 720.0f;

TEST_F(zUITextTest, JustificationGivesTheTextBoxFlags) {
    struct Case {
        uint8_t justifyX, justifyY;
        uint32_t flags;
    };
    // Justifications 1 and 3 give the same bit, 0x2 across and 0x8 down, while 2 gives 0x1 or 0x4
    // and 0 gives none. The axes do not affect each other and their bits are joined: {2, 2} is 0x1
    // | 0x4 = 0x5.
    const Case cases[] = {{0, 0, 0x0}, {1, 0, 0x2}, {2, 0, 0x1}, {3, 0, 0x2}, {0, 1, 0x8}, {0, 2, 0x4}, {0, 3, 0x8}, {2, 2, 0x5}};
    for (const Case& c : cases) {
        Zozu::UI_Text r = TextRecord("GREETING");
        r.textValues.justifyX = c.justifyX;
        r.textValues.justifyY = c.justifyY;
        TestText text(r);
        xtextbox box;
        text.setup_textbox(box, text.TextRecord());
        EXPECT_EQ(box.flags, c.flags) << int{c.justifyX} << " " << int{c.justifyY};
    }
}

TEST_F(zUITextTest, TheBoxTakesItsPlaceFromThePoseAndItsInsetsAndItsFontFromTheRecord) {
    Zozu::UI_Text r = TextRecord("GREETING", 0.0f, 0.0f, 640.0f, 360.0f);
    r.textValues.font = 0x46;
    r.textValues.fontSizeW = 32;
    r.textValues.fontSizeH = 36;
    // The record's spacing is the whole advance from one glyph to the next, while the box keeps
    // just the gap after the glyph: (40 - 32) / 1280 = 0.00625.
    r.textValues.fontSpacingX = 40;
    // The insets narrow the bounds but leave the clip at the whole widget. Across, 64 / 1280 =
    // 0.05 and 128 / 1280 = 0.1, so x moves from 0.25 to 0.3 and the width falls from 0.5 to 0.35.
    // Down, 36 and 72 of 720 give the same fractions.
    r.textValues.textBoxInsetLeft = 64;
    r.textValues.textBoxInsetRight = 128;
    r.textValues.textBoxInsetTop = 36;
    r.textValues.textBoxInsetBottom = 72;
    r.textValues.shadowColor = 0x10203040u;
    r.textValues.shadowOffsetX = 3.0f;
    r.textValues.shadowOffsetY = -1.0f;
    r.ui.Transform[11] = 7.0f;
    TestText text(r);
    xtextbox box;
    text.setup_textbox(box, text.TextRecord());
    EXPECT_EQ(box.font.id, 0x46u);
    EXPECT_FLOAT_EQ(box.font.width, 0.025f);
    EXPECT_FLOAT_EQ(box.font.height, 0.05f);
    EXPECT_FLOAT_EQ(box.font.space, 0.00625f);
    // The pose places the widget's centre relative to the middle of the screen, so a 640-unit
    // widget at 0 starts at 0.5 - 320 / 1280 = 0.25.
    EXPECT_FLOAT_EQ(box.font.clip.x, 0.25f);
    EXPECT_FLOAT_EQ(box.font.clip.y, 0.25f);
    EXPECT_FLOAT_EQ(box.font.clip.w, 0.5f);
    EXPECT_FLOAT_EQ(box.font.clip.h, 0.5f);
    EXPECT_FLOAT_EQ(box.bounds.x, 0.3f);
    EXPECT_FLOAT_EQ(box.bounds.y, 0.3f);
    EXPECT_FLOAT_EQ(box.bounds.w, 0.35f);
    EXPECT_FLOAT_EQ(box.bounds.h, 0.35f);
    EXPECT_EQ(xColorToU32(box.font.shadowColor), 0x10203040u);
    EXPECT_EQ(box.font.shadowOffsetX, 3.0f);
    EXPECT_EQ(box.font.shadowOffsetY, -1.0f);
    EXPECT_EQ(box.draw_depth, 7.0f);
    EXPECT_EQ(box.brightness, 0) << "not brightened";

    // Up is positive in the widget space and downwards in the layout.
    TestText moved(TextRecord("GREETING", 100.0f, -60.0f, 200.0f, 100.0f));
    moved.setup_textbox(box, moved.TextRecord());
    EXPECT_FLOAT_EQ(box.bounds.x, 0.5f);
    // The centre lies 60 units below the middle and the top edge half the height above that: (360
    // + 60 - 50) / 720 = 370 / 720, the same as 1 - 350 / 720.
    EXPECT_FLOAT_EQ(box.bounds.y, 1.0f - 350.0f / 720.0f);
}

TEST_F(zUITextTest, AnUpdateShowsTheRecordsStringAndAMissingOneShowsNothing) {
    TestText text(TextRecord("GREETING"));
    text.DoUpdate(0.0f);
    EXPECT_STREQ(text.text, "Hello");
    EXPECT_EQ(Shown(text), "Hello");
    // The sort key is the hash of the string's key, so two widgets showing the same string share
    // it.
    EXPECT_EQ(text.GetSortKey(), xTextKeyHash("GREETING"));
    EXPECT_TRUE(text.IsUIText());

    TestText missing(TextRecord("NO_SUCH_KEY"));
    missing.DoUpdate(0.0f);
    // An unknown id gives an empty string and not a null pointer, so readers of the text need no
    // extra check.
    EXPECT_STREQ(missing.text, "");
}

TEST_F(zUITextTest, SetTextIDShowsAnotherStringAndAResetGoesBackToTheRecordsOne) {
    TestText text(TextRecord("GREETING"));
    text.DoUpdate(0.0f);
    Zozu::EventActionLegacy params{};
    // The event carries the new id big-endian in the first four bytes of its parameters, so it is
    // stored over their start instead of through a named field.
    Shared::StoreBE<uint32_t>(reinterpret_cast<unsigned char*>(&params), xTextKeyHash("OTHER"));
    text.DoHandleEvent(nullptr, kEventSetTextID, &params);
    text.DoUpdate(0.0f);
    EXPECT_EQ(Shown(text), "Bye");
    EXPECT_EQ(text.textID, xTextKeyHash("GREETING")) << "the id stays";
    Shared::StoreBE<uint32_t>(reinterpret_cast<unsigned char*>(&params), xTextKeyHash("NO_SUCH_KEY"));
    text.DoHandleEvent(nullptr, kEventSetTextID, &params);
    // No update runs between the event and this check: the event itself replaces the string, and
    // an unknown id blanks it instead of leaving "Bye" in place.
    EXPECT_STREQ(text.text, "");
    // The events left textID alone, which is what lets the reset find the record's string again.
    text.DoReset();
    text.DoUpdate(0.0f);
    EXPECT_EQ(Shown(text), "Hello");
}

TEST_F(zUITextTest, ShrinkToFitHalvesTheGlyphsOfALineTwiceAsWideAsItsBoxAndKeepsTheirHeight) {
    // 19 glyphs of 16 units in a box 160 wide: 304 = 2 x 0.95 x 160.
    Zozu::UI_Text r = TextRecord("LONG", 0.0f, 0.0f, 160.0f, 100.0f);
    r.textValues.textFlags = Zozu::kUITextShrinkToFit;
    TestText text(r);
    text.DoUpdate(0.0f);
    // The line may fill 0.95 of the box, 152 of 160 units, so the factor is 152 / 304 = 0.5 and
    // the glyphs become 8 units wide.
    EXPECT_NEAR(text.tb.font.width, kGlyphW / 2.0f, 1e-7f);
    EXPECT_FLOAT_EQ(text.tb.font.height, kGlyphH);
    EXPECT_NEAR(text.tb.font.space, 0.0f, 1e-7f) << "the advance shrinks with the glyph";
    EXPECT_FLOAT_EQ(text.tb.bounds.w, 160.0f / 1280.0f) << "the bounds are restored";
    EXPECT_EQ(xTextBoxTest::Lines(text.tb.temp_layout(true)).size(), 1u);

    // A text that fits keeps its glyphs.
    Zozu::UI_Text fits = TextRecord("GREETING", 0.0f, 0.0f, 160.0f, 100.0f);
    fits.textValues.textFlags = Zozu::kUITextShrinkToFit;
    TestText small(fits);
    small.DoUpdate(0.0f);
    // "Hello" needs 5 x 16 = 80 units, below the 152 allowed, and is not stretched to fill the box
    // either.
    EXPECT_FLOAT_EQ(small.tb.font.width, kGlyphW);
    EXPECT_FLOAT_EQ(small.tb.font.height, kGlyphH);
}

TEST_F(zUITextTest, LanguagesWithAFixedScaleDrawTheirGlyphsAtItWithoutExtraSpace) {
    struct Case {
        const char* language;
        float scale;
    };
    for (const Case& c : {Case{"JA", 0.8f}, Case{"GR", 0.9f}, Case{"US", 1.0f}, Case{"KO", 1.0f}}) {
        UseLanguage(c.language);
        Zozu::UI_Text r = TextRecord("GREETING");
        r.textValues.fontSpacingX = 20;
        TestText text(r);
        // This box comes straight from the record, without the language's scale, and serves as the
        // reference for the shift checked below.
        xtextbox unscaled;
        text.setup_textbox(unscaled, text.TextRecord());
        text.DoUpdate(0.0f);
        EXPECT_FLOAT_EQ(text.tb.font.width, c.scale * kGlyphW) << c.language;
        EXPECT_FLOAT_EQ(text.tb.font.height, c.scale * kGlyphH) << c.language;
        // A scaled text also moves down a little. For JA this is 0.5 x 0.8 x 16 x 0.2 = 1.28 units
        // of 720; at scale 1 the term is 0 and the box stays put.
        EXPECT_FLOAT_EQ(text.tb.bounds.y, unscaled.bounds.y - 0.5f * c.scale * kGlyphH * (c.scale - 1.0f)) << c.language;
        // A scale other than 1 drops the record's extra spacing altogether. Otherwise the gap is
        // (20 - 16) / 1280.
        if (c.scale != 1.0f) EXPECT_EQ(text.tb.font.space, 0.0f) << c.language;
        else EXPECT_FLOAT_EQ(text.tb.font.space, 4.0f / 1280.0f) << c.language;
    }
}

TEST_F(zUITextTest, AWidgetSmallerThanOneUnitIsNotDrawnAndAStaticTextLaysOutOnce) {
    TestText thin(TextRecord("GREETING", 0.0f, 0.0f, 0.5f, 40.0f));
    TestText shown(TextRecord("GREETING", 0.0f, 0.0f, 200.0f, 40.0f));
    thin.DoUpdate(0.0f);
    shown.DoUpdate(0.0f);
    EXPECT_TRUE(TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text ", [&] { thin.DoRender(); }).empty());
    // The update above ran outside the trace, yet the first render still misses: the cache is
    // filled by drawing, not by updating. The next two frames must find the same key, so a hash
    // that changed from frame to frame would break this.
    const std::vector<std::string> lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text ", [&] {
        for (int frame = 0; frame < 3; ++frame) {
            shown.DoUpdate(1.0f / 60.0f);
            shown.DoRender();
        }
    });
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", shown.tb.text_hash);
    const std::string box = id;
    EXPECT_EQ(lines, (std::vector<std::string>{"text cache miss " + box, "text layout " + box + " lines=5", "text cache hit " + box,
                                               "text cache hit " + box}));
}

TEST_F(zUITextTest, ASetClearLayoutCacheFlagEmptiesTheCacheAtTheNextUpdate) {
    TestText text(TextRecord("GREETING"));
    text.DoUpdate(0.0f);
    // This render fills the cache. Without it the miss expected below would come anyway and prove
    // nothing about the flag.
    text.DoRender();
    text.clearLayoutCache = true;
    text.DoUpdate(0.0f);
    EXPECT_FALSE(text.clearLayoutCache);
    // The narrower filter leaves out the "text layout" line that follows a miss, so exactly one
    // line remains.
    const std::vector<std::string> lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text cache", [&] { text.DoRender(); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("text cache miss", 0), 0u);
}

TEST_F(zUITextTest, KoreanMakesTheUnreadableColourGreyInTheRecordOnly) {
    Zozu::UI_Text r = TextRecord("GREETING");
    r.ui.color = 0xFFFFC55Fu;
    UseLanguage("US");
    zUITextMakeKoreanReadable(r);
    EXPECT_EQ(r.ui.color.Get(), 0xFFFFC55Fu);
    UseLanguage("KO");
    zUITextMakeKoreanReadable(r);
    EXPECT_EQ(r.ui.color.Get(), 0xFFDFDFDFu);
    // Just the one exact colour is replaced: a value one higher in blue keeps its own, even in
    // Korean.
    r.ui.color = 0xFFFFC560u;
    zUITextMakeKoreanReadable(r);
    EXPECT_EQ(r.ui.color.Get(), 0xFFFFC560u);
}

} // namespace zUITextTest
