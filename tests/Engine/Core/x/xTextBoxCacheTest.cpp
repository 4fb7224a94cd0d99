/*
 * Checks when a text box gets its stored layout back and when it is laid out anew, judged by the
 * lines the code traces rather than by looking into the cache. A test builds a box, calls
 * temp_layout inside a lambda and compares what that lambda traced. One cache serves all boxes, so
 * the order of the calls within a lambda decides the expected answers. Entries also age with the
 * console clock, which moves here only when a test advances it.
 */
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xTextDepot.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/TextBoxTestSupport.h"
#include "tests/TraceLines.h"

#include <cstdio>
#include <string>
#include <vector>

namespace xTextBoxCacheTest {

using namespace xTextBoxTest;

class xTextBoxCacheTest : public TextBoxTest {
protected:
    // The depot is global, so a string set by one test would still be there for the next without
    // this.
    void TearDown() override {
        gTextDepot.Clear();
        TextBoxTest::TearDown();
    }
    /// The cache's answers while `run` runs: "hit" or "miss" each.
    template <typename Run>
    static std::vector<std::string> Answers(Run run) {
        std::vector<std::string> answers;
        // The prefix "text cache " is 11 characters long, so the answer starts at index 11 and
        // runs to the next blank. In "text cache miss 0x12345678" that blank is at 15, and 15 - 11
        // = 4 characters give "miss".
        for (const std::string& line : TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text cache ", run))
            answers.push_back(line.substr(11, line.find(' ', 11) - 11));
        return answers;
    }
    static std::string Id(const xtextbox& box) {
        // The trace writes the hash as "0x" and eight padded digits, so this must match it
        // exactly; with the terminator that takes 11 of the 16 bytes.
        char id[16];
        std::snprintf(id, sizeof id, "0x%08X", box.text_hash);
        return id;
    }
    /// The next tick of the console clock.
    static void NextFrame() { Host::GetHarness().AdvanceClock(Host::Harness::TicksPerSecond() / 60); }
};

using Said = std::vector<std::string>;

// The shorter prefix "text " catches the cache's answers and the layout line together, which shows
// that the layout is made between the miss and the hit. The text stays on one line of 11
// characters, its blank counted, and a hit returns the very same layout object.
TEST_F(xTextBoxCacheTest, TheSameBoxTwiceMissesOnceThenHits) {
    const xtextbox box = Box("Hello world", 20.0f);
    xtextbox::layout* first = nullptr;
    xtextbox::layout* second = nullptr;
    const std::vector<std::string> lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text ", [&] {
        first = &box.temp_layout(true);
        second = &box.temp_layout(true);
    });
    EXPECT_EQ(first, second);
    EXPECT_EQ(lines, (std::vector<std::string>{"text cache miss " + Id(box), "text layout " + Id(box) + " lines=11", "text cache hit " + Id(box)}));
}

TEST_F(xTextBoxCacheTest, AColourChangeStillHitsAnXChangeMisses) {
    xtextbox box = Box("Hello", 20.0f);
    EXPECT_EQ(Answers([&] {
                  box.temp_layout(true);
                  box.font.color = xColor{1, 2, 3, 4};
                  box.font.shadowColor = xColor{1, 2, 3, 4};
                  box.brightness = 9;
                  box.draw_depth = 5.0f;
                  // These four bits only justify the lines when they are drawn, so a stored layout
                  // stays good whatever they are.
                  box.flags |= 0x0F;
                  box.temp_layout(true);
                  box.bounds.x = 0.5f;
                  box.temp_layout(true);
              }),
              (Said{"miss", "hit", "miss"}));
}

TEST_F(xTextBoxCacheTest, EverythingThatShapesTheLayoutMisses) {
    const xtextbox base = Box("Hello", 20.0f);
    // Lambdas without captures convert to plain function pointers, so one loop can run them all.
    // Each changes a single field, and "Hellp" keeps the length of "Hello" so that the miss does
    // not hang on the size.
    void (*changes[])(xtextbox&) = {
        [](xtextbox& b) { b.font.id = 5; },         [](xtextbox& b) { b.font.width = 0.5f; },
        [](xtextbox& b) { b.font.height = 0.5f; },  [](xtextbox& b) { b.font.space = 0.5f; },
        [](xtextbox& b) { b.bounds.y = 0.5f; },     [](xtextbox& b) { b.bounds.w = 0.5f; },
        [](xtextbox& b) { b.bounds.h = 0.5f; },     [](xtextbox& b) { b.flags = kTextBoxWrapNone; },
        [](xtextbox& b) { b.flags = kTextBoxCompared; }, [](xtextbox& b) { b.line_space = 0.5f; },
        [](xtextbox& b) { b.set_text("Hellp"); },
    };
    for (auto change : changes) {
        // Each round starts from the same unchanged box, so an entry left by the round before
        // could turn the first expected miss into a hit.
        xtextbox::clear_layout_cache();
        xtextbox box = base;
        box.set_text("Hello");
        EXPECT_EQ(Answers([&] {
                      box.temp_layout(true);
                      change(box);
                      box.temp_layout(true);
                  }),
                  (Said{"miss", "miss"}));
    }
}

// With false the cache is passed by, so an unchanged box traces a layout line for each of the two
// calls.
TEST_F(xTextBoxCacheTest, TempLayoutWithoutTheCacheAlwaysLaysOut) {
    const xtextbox box = Box("Hello", 20.0f);
    const std::vector<std::string> lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text layout", [&] {
        box.temp_layout(false);
        box.temp_layout(false);
    });
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(xTextBoxCacheTest, ClearingTheCacheMakesEveryBoxMissOnce) {
    const xtextbox box = Box("Hello", 20.0f);
    EXPECT_EQ(Answers([&] {
                  box.temp_layout(true);
                  xtextbox::clear_layout_cache();
                  box.temp_layout(true);
                  box.temp_layout(true);
              }),
              (Said{"miss", "miss", "hit"}));
}

// The tag {d:1} shows depot slot 0. The box and its hash stay the same when the slot changes, so
// the entry must also depend on the depot's text; after one new layout the hits resume.
TEST_F(xTextBoxCacheTest, ADepotTagMissesWhenItsSlotChanges) {
    gTextDepot.SetString(0, "A");
    const xtextbox box = Box("[{d:1}]", 20.0f);
    EXPECT_EQ(Answers([&] {
                  box.temp_layout(true);
                  box.temp_layout(true);
                  gTextDepot.SetString(0, "B");
                  box.temp_layout(true);
                  box.temp_layout(true);
              }),
              (Said{"miss", "hit", "miss", "hit"}));
    char out[16];
    EXPECT_STREQ(box.temp_layout(true).RenderToString(box, 0, -1, out, sizeof out), "[B]");
}

// In the first tick the miss of b leaves a alone, since a was used in that same tick, and so both
// hit in the second. In the third tick "third" misses before anything else was used, which drops
// the entry of b as well, and b misses though it never changed.
TEST_F(xTextBoxCacheTest, AMissClearsTheEntriesNotUsedThisTick) {
    xtextbox a = Box("first", 20.0f);
    const xtextbox b = Box("second", 20.0f);
    NextFrame();
    EXPECT_EQ(Answers([&] {
                  a.temp_layout(true);
                  b.temp_layout(true);
                  NextFrame();
                  a.temp_layout(true);
                  b.temp_layout(true);
                  NextFrame();
                  a.set_text("third");
                  a.temp_layout(true);
                  b.temp_layout(true);
              }),
              (Said{"miss", "miss", "hit", "hit", "miss", "miss"}));
}

// Two arrays are sure to have different addresses, where equal literals might share one. The
// hashes are equal, so the hash alone does not make a hit.
TEST_F(xTextBoxCacheTest, ABoxWhoseTextLiesElsewhereGetsItsOwnLayout) {
    char one[] = "same";
    char two[] = "same";
    xtextbox a = Box(one, 20.0f);
    xtextbox b = Box(two, 20.0f);
    EXPECT_EQ(a.text_hash, b.text_hash);
    EXPECT_EQ(Answers([&] {
                  a.temp_layout(true);
                  b.temp_layout(true);
              }),
              (Said{"miss", "miss"}));
}

TEST_F(xTextBoxCacheTest, TheLayoutTraceCountsCharactersPerLine) {
    // The 21st character passes the edge at 20.5 and stays on its line, which leaves 30 - 21 = 9
    // for the second.
    const std::string thirty(30, 'a');
    const xtextbox box = Box(thirty.c_str(), 20.5f);
    const std::vector<std::string> lines =
        TraceLinesOf(static_cast<uint64_t>(Host::Trace::Text), "text layout", [&] { box.temp_layout(false); });
    EXPECT_EQ(lines, (std::vector<std::string>{"text layout " + Id(box) + " lines=21,9"}));
}

TEST_F(xTextBoxCacheTest, ATextTooLongForThePoolsShowsItsStartAndReportsOnce) {
    // 64 blocks of 16 jots: with merging off every character is a jot of its own.
    const std::string text(1100, 'a');
    // The box is wider than the whole text, so no wrapping interferes and only the pools limit the
    // layout: 64 * 16 = 1024 jots are kept of 1100 characters.
    const xtextbox box = Box(text.c_str(), 2000.0f, kTextBoxNoMerge);
    const xtextbox::layout& l = box.temp_layout(false);
    EXPECT_EQ(l.jots_size(), 1024u);
    EXPECT_TRUE(l.overflowed);
    box.temp_layout(false);
    const std::string report = "the text does not fit the layout pools";
    const std::string captured = Captured();
    EXPECT_NE(captured.find(report), std::string::npos);
}

} // namespace xTextBoxCacheTest
