#include "Source/Engine/Graphics/RomFont.h"

#include "Platform/Console/VI/VI.h"
#include "Platform/Console/VI/VIFrameDump.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480; // the NTSC picture the tests run in
constexpr int kCell = 24;                  // the console font's cell height

// The picture on the screen, one brightness a pixel.
class ShownMessage {
public:
    ShownMessage() : rgb_(static_cast<size_t>(kWidth) * kHeight * 3) { VIConvertFrame(VIGetCurrentFrameBuffer(), kWidth, kHeight, rgb_.data()); }
    bool Lit(int x, int y) const { return rgb_[(static_cast<size_t>(y) * kWidth + x) * 3] > 128; }
    // Whether any pixel of the rectangle is lit.
    bool AnyLit(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Lit(x, y)) return true;
        return false;
    }

private:
    std::vector<uint8_t> rgb_;
};

class RomFontTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Graphics::RenderModule::InitCriticalSection();
        Graphics::Display::Destroy(); // the game's display is gone (or was never created)
        Graphics::WiiFirstFrame = true;
    }
    // Shows `text` in a box of width w at (25, 100) twice (the first picture stays blanked).
    static void Show(int w, const char* text) {
        RomFont::DrawTextBox(25, 100, w, 300, text);
        RomFont::DrawTextBox(25, 100, w, 300, text);
    }
};

TEST_F(RomFontTest, WithoutADisplayTheMessageRunsVideoOutputOfItsOwnAndFreesIt) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Video));
    testing::internal::CaptureStdout();
    RomFont::BeginErrorMessage();
    EXPECT_TRUE(RomFont::OwnsVideoOutput());
    EXPECT_TRUE(VIIsBlack());
    RomFont::UpdateErrorMessage("A");
    EXPECT_TRUE(VIIsBlack()); // no game picture was ever shown: the first message picture stays blank
    EXPECT_FALSE(Graphics::WiiFirstFrame);
    RomFont::UpdateErrorMessage("A");
    EXPECT_FALSE(VIIsBlack());
    RomFont::EndErrorMessage();
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(RomFont::OwnsVideoOutput());
    EXPECT_TRUE(Graphics::WiiFirstFrame); // the game's next flip turns the output on
    EXPECT_TRUE(VIIsBlack());
    EXPECT_EQ(trace.find("video discerror on\n"), 0u);
    EXPECT_NE(trace.find("video discerror off\n"), std::string::npos);
    EXPECT_LT(trace.find("video mode"), trace.find("video discerror off"));
}

TEST_F(RomFontTest, TheMessageDrawsIntoALiveDisplayAndRunsItsOwnOutputAfterTheDisplayShutDown) {
    struct Case {
        bool destroyed;
        bool ownOutput;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        Graphics::Display::Create();
        if (c.destroyed) Graphics::Display::Destroy();
        RomFont::BeginErrorMessage();
        EXPECT_EQ(RomFont::OwnsVideoOutput(), c.ownOutput) << c.destroyed;
        RomFont::UpdateErrorMessage("A");
        RomFont::EndErrorMessage();
        EXPECT_FALSE(RomFont::OwnsVideoOutput());
        if (!c.destroyed) Graphics::Display::Destroy();
    }
}

TEST_F(RomFontTest, TwoWordsShareALineOrTheSecondWrapsToTheLeftEdgeOneCellLower) {
    // "AAA BBB": words of three glyphs. A box wide enough for both keeps them on the first line; one
    // just too narrow puts "BBB" at (25, 100 + cell height).
    RomFont::BeginErrorMessage();
    Show(600, "AAA BBB");
    const ShownMessage wide;
    RomFont::EndErrorMessage();
    EXPECT_TRUE(wide.AnyLit(25, 100, 625, 100 + kCell));
    EXPECT_FALSE(wide.AnyLit(0, 100 + kCell, kWidth, kHeight)); // nothing on a second line
    int right = 0;
    for (int x = 25; x < 625; ++x)
        if (wide.AnyLit(x, 100, x + 1, 100 + kCell)) right = x;

    RomFont::BeginErrorMessage();
    Show(right - 26, "AAA BBB"); // two pixels short of the second word's last lit column
    const ShownMessage narrow;
    RomFont::EndErrorMessage();
    EXPECT_TRUE(narrow.AnyLit(25, 100 + kCell, 25 + kCell, 100 + 2 * kCell)); // "BBB" at the left edge
    EXPECT_FALSE(narrow.AnyLit(0, 100 + 2 * kCell, kWidth, kHeight));
    EXPECT_FALSE(narrow.AnyLit(0, 0, 25, kHeight)); // nothing left of the box
    EXPECT_FALSE(narrow.AnyLit(0, 0, kWidth, 100)); // nor above it
}

TEST_F(RomFontTest, LineBreaksAndSpacesOnlySeparate) {
    // One break or two, leading and doubled spaces: the same picture.
    std::vector<std::vector<bool>> rows;
    for (const char* text : {"AB\nCD", "AB\n\nCD", "  AB  \n  CD"}) {
        RomFont::BeginErrorMessage();
        Show(600, text);
        const ShownMessage p;
        RomFont::EndErrorMessage();
        std::vector<bool> lit;
        for (int y = 100; y < 100 + 3 * kCell; ++y)
            for (int x = 25; x < 25 + 2 * kCell; ++x) lit.push_back(p.Lit(x, y));
        rows.push_back(lit);
        EXPECT_TRUE(p.AnyLit(25, 100 + kCell, 25 + kCell, 100 + 2 * kCell)) << text; // "CD" one line lower
        EXPECT_FALSE(p.AnyLit(0, 100 + 2 * kCell, kWidth, kHeight)) << text;
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
}

TEST_F(RomFontTest, TextStopsAtTheBottomEdgeAndOver255CharactersIsCut) {
    // In a 300-pixel box lines start at 100, 124, ... 388: the thirteenth (at 388, above the bottom
    // edge 400) is drawn, the fourteenth (at 412) is not.
    std::string lines;
    for (int i = 0; i < 16; ++i) lines += "X\n";
    RomFont::BeginErrorMessage();
    Show(600, lines.c_str());
    const ShownMessage tall;
    RomFont::EndErrorMessage();
    EXPECT_TRUE(tall.AnyLit(25, 100 + 12 * kCell, 25 + kCell, 100 + 13 * kCell));
    EXPECT_FALSE(tall.AnyLit(0, 100 + 13 * kCell, kWidth, kHeight));

    // 150 words "W " (300 characters); 25 fit a line of the 600-pixel box. Only the first 255
    // characters are drawn: 128 words, five full lines and three words on the sixth.
    std::string words;
    for (int i = 0; i < 150; ++i) words += "W ";
    RomFont::BeginErrorMessage();
    Show(600, words.c_str());
    const ShownMessage cut;
    RomFont::EndErrorMessage();
    const int sixth = 100 + 5 * kCell;
    EXPECT_TRUE(cut.AnyLit(25, sixth - kCell, 625, sixth));
    EXPECT_TRUE(cut.AnyLit(25 + 2 * kCell, sixth, 25 + 3 * kCell, sixth + kCell));
    EXPECT_FALSE(cut.AnyLit(25 + 3 * kCell, sixth, kWidth, kHeight));
}

TEST_F(RomFontTest, AWordWiderThanTheBoxStartsANewLineAndRunsPastTheRightEdge) {
    RomFont::BeginErrorMessage();
    Show(100, "A WWWWWWWWWWWW");
    const ShownMessage p;
    RomFont::EndErrorMessage();
    EXPECT_TRUE(p.AnyLit(25, 100, 25 + kCell, 100 + kCell));
    EXPECT_TRUE(p.AnyLit(125, 100 + kCell, kWidth, 100 + 2 * kCell)); // past the box's right edge at 125
}

TEST_F(RomFontTest, ANullTextChangesNothingOnTheScreen) {
    RomFont::BeginErrorMessage();
    Show(600, "AAA");
    const void* shown = VIGetCurrentFrameBuffer();
    const uint32_t retraces = VIGetRetraceCount();
    RomFont::DrawTextBox(25, 100, 600, 300, nullptr);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), shown);
    EXPECT_EQ(VIGetRetraceCount(), retraces);
    const ShownMessage p;
    RomFont::EndErrorMessage();
    EXPECT_TRUE(p.AnyLit(25, 100, 625, 100 + kCell));
}

} // namespace
