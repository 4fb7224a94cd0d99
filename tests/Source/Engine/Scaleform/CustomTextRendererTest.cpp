// Custom texts: collected in sets, fitted to their boxes when a set is adopted, drawn in screen
// pixels through the draw-text manager over the font library movie.
#include "Source/Engine/Scaleform/CustomTextRenderer.h"

#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "TestSupport.h"
#include "tests/Platform/UIMovie/RecordingRenderer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One glyph of 8 units: at size S the line is S pixels high and "A" is 1.25 S wide.
const char* const kFontMovie = "movie\n"
                               "bitmap atlas a8 16x8 solid=255\n"
                               "font $font_bodyText atlas=atlas em=8\n"
                               "glyph A 0 0 8 8 10\n"
                               "glyph \" \" 0 0 0 0 5\n"
                               "frame\n";

// Builds the chain a text needs: a heap for the movie library, a file opener holding the font
// movie in memory, a loader, and the text renderer over a 640 by 480 screen. The recording
// renderer keeps the draw calls so that tests can read them back.
class CustomTextRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heap_.Create();
        // The allocator is swapped before the first library object is made, so that what is
        // allocated here is also freed through heap_. The old one is kept to be put back
        // afterwards.
        previousAllocator_ = GMemory::GetAllocator();
        GMemory::SetAllocator(&heap_);
        opener_ = new Scaleform::FileOpener();
        recorder_ = new RecordingRenderer();
        config_ = new GFxRenderConfig(recorder_, 0);
        loader_ = new GFxLoader();
        loader_->SetFileOpener(opener_);
        loader_->SetRenderConfig(config_);
        std::string error;
        ASSERT_TRUE(UIMovie::BuildUIMovie(kFontMovie, std::strlen(kFontMovie), bytes_, error)) << error;
        auto* file = new Scaleform::GSFMemoryFile(bytes_.data(), static_cast<int>(bytes_.size()), "fonts.uim", 0);
        ASSERT_TRUE(opener_->AddMemFile(file));
        // The opener holds its own reference once the file is added, so the one from new is given
        // up here. The bytes are a member of the fixture and outlive the file that points at them.
        file->Release();
        fonts_ = loader_->CreateMovie("fonts.uim");
        ASSERT_NE(fonts_, nullptr);
        renderer_ = std::make_unique<Scaleform::CustomTextRenderer>(fonts_, config_, 640.0f, 480.0f);
        ASSERT_NE(renderer_->drawTextMgr, nullptr);
    }
    void TearDown() override {
        // The text renderer goes first because it was built on the font movie and the config. The
        // allocator is put back and the heap destroyed only after the objects made from it have
        // been released.
        renderer_.reset();
        // The font movie is null when SetUp stopped at an earlier assertion, and TearDown runs
        // even then.
        if (fonts_) fonts_->Release();
        delete loader_;
        config_->Release();
        recorder_->Release();
        opener_->Release();
        GMemory::SetAllocator(previousAllocator_);
        heap_.Destroy();
        // Clears the trace switch for tests that turn it on and do not turn it off themselves.
        Host::GetHarness().SetTraces(0);
        EngineTest::TearDown();
    }
    /// A text of "A" in a box `heightPx` pixels high at the top of the screen.
    void Add(float heightPx, Scaleform::CustomTextRendererFontParams params, Scaleform::CustomTextVAlignment v = Scaleform::CustomText_VAlign_Top) {
        // SetText takes fractions of the screen, so the pixels are divided by its height of 480.
        // The box starts at 0.5, which is pixel 240; a height of 100 ends it at about 0.708.
        renderer_->SetText("A", 0.1f, 0.5f, 0.9f, 0.5f + heightPx / 480.0f, params, Scaleform::CustomText_HAlign_Left, v, 0.0f, 0.0f);
    }

    Scaleform::HeapAllocator heap_;
    GAllocator* previousAllocator_ = nullptr; ///< the program coordinator's, when other tests made it
    Scaleform::FileOpener* opener_ = nullptr;
    RecordingRenderer* recorder_ = nullptr;
    GFxRenderConfig* config_ = nullptr;
    GFxLoader* loader_ = nullptr;
    GFxMovieDef* fonts_ = nullptr;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<Scaleform::CustomTextRenderer> renderer_;
};

TEST_F(CustomTextRendererTest, DefaultsAreWhite28PixelBodyTextWithoutShrinking) {
    const Scaleform::CustomTextRendererFontParams p;
    EXPECT_EQ(p.fontName, nullptr);
    EXPECT_EQ(p.fontSize, 28.0f);
    // Four channels of 255 add up to 1020, which is opaque white.
    EXPECT_EQ(p.fontColorRed + p.fontColorGreen + p.fontColorBlue + p.fontColorAlpha, 4 * 255);
    EXPECT_EQ(p.autoScaleDownMinSize, 7.0f);
    EXPECT_FALSE(p.allowAutoScaleDown);
    const GFxDrawTextManager::TextParams& d = renderer_->drawTextMgr->GetDefaultTextParams();
    EXPECT_STREQ(d.FontName, "$font_bodyText");
    EXPECT_EQ(d.FontSize, 28.0f);
    EXPECT_EQ(d.TextColor.Raw, 0xFFFFFFFFu);
    EXPECT_EQ(d.HAlign, GFxDrawTextManager::Align_Center);

    GFxDrawTextManager::TextParams params;
    Scaleform::CustomTextRendererFontParams look;
    look.fontName = "$font_displayText";
    look.fontColorAlpha = 0x80;
    look.fontColorRed = 0x11;
    look.fontColorGreen = 0x22;
    look.fontColorBlue = 0x33;
    const float override = 9.0f;
    // The alignments 7 and 5 are outside their enums and must both fall back to centre. The size
    // passed by pointer wins over the 28 of the look; with null, as in the second call, the look's
    // own size is used.
    renderer_->PrepareTextParams(params, look, static_cast<Scaleform::CustomTextHAlignment>(7), static_cast<Scaleform::CustomTextVAlignment>(5), &override);
    EXPECT_STREQ(params.FontName, "$font_displayText");
    // Alpha is the highest byte, followed by red, green and blue.
    EXPECT_EQ(params.TextColor.Raw, 0x80112233u);
    EXPECT_EQ(params.FontSize, 9.0f);
    EXPECT_EQ(params.HAlign, GFxDrawTextManager::Align_Center);
    EXPECT_EQ(params.VAlign, GFxDrawTextManager::VAlign_Center);
    renderer_->PrepareTextParams(params, look, Scaleform::CustomText_HAlign_Justify, Scaleform::CustomText_VAlign_Bottom, nullptr);
    EXPECT_EQ(params.FontSize, 28.0f);
    EXPECT_EQ(params.HAlign, GFxDrawTextManager::Align_Justify);
    EXPECT_EQ(params.VAlign, GFxDrawTextManager::VAlign_Bottom);
}

TEST_F(CustomTextRendererTest, BoxesBecomeScreenPixelsPlusTheirOffset) {
    Scaleform::CustomTextRendererFontParams look;
    look.fontSize = 16.0f;
    renderer_->SetText("A", 0.1f, 0.7f, 0.9f, 0.95f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 0.0f, 0.0f);
    renderer_->SetText("A", 0.1f, 0.7f, 0.9f, 0.95f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 2.0f, 3.0f);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    testing::internal::CaptureStdout();
    renderer_->RenderText();
    // The box is scaled by 640 and 480: 0.1 gives 64, 0.7 gives 336, 0.9 gives 576 and 0.95 gives
    // 456. The second text adds its offset of 2 and 3 pixels after that, to both corners.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "movie text 64 336 576 456 size=16 A\nmovie text 66 339 578 459 size=16 A\n");
    ASSERT_EQ(renderer_->textCount, 2u);
    const GRectF r = renderer_->PixelRect(renderer_->customTextRenderInfo[0]);
    EXPECT_FLOAT_EQ(r.Left, 64.0f);
    EXPECT_FLOAT_EQ(r.Top, 336.0f);
    EXPECT_FLOAT_EQ(r.Right, 576.0f);
    EXPECT_FLOAT_EQ(r.Bottom, 456.0f);
    // Each text is drawn in its own bracket over the whole screen, the later one over the earlier.
    std::vector<std::string> draws;
    // Keeps just the calls that open a display and draw glyphs, and cuts each at " [" so that the
    // details behind it do not matter to the comparison.
    for (const std::string& c : recorder_->calls)
        if (c.rfind("BeginDisplay", 0) == 0 || c.rfind("DrawBitmaps", 0) == 0) draws.push_back(c.substr(0, c.find(" [")));
    const std::vector<std::string> expected = {"BeginDisplay 00000000 640x480 0 640 0 480", "DrawBitmaps 0 1 at 64",
                                               "BeginDisplay 00000000 640x480 0 640 0 480", "DrawBitmaps 0 1 at 66"};
    EXPECT_EQ(draws, expected);
    // The shown set stays without a change: no second adoption, the same draws.
    EXPECT_FALSE(renderer_->textChanged);
    recorder_->calls.clear();
    renderer_->RenderText();
    EXPECT_EQ(renderer_->textCount, 2u);
    EXPECT_FALSE(recorder_->calls.empty());
}

TEST_F(CustomTextRendererTest, ACentredTextMovesDownByHalfTheRoomLeftAndIsDrawnTopAligned) {
    Scaleform::CustomTextRendererFontParams look;
    look.fontSize = 40.0f;
    Add(100.0f, look, Scaleform::CustomText_VAlign_Center);
    renderer_->RenderText();
    const Scaleform::CustomTextRenderInfo& shown = renderer_->customTextRenderInfo[0];
    // The line is 40 pixels high in a box of 100, which leaves 60. Half of that is 30 pixels, or
    // 30 / 480 = 0.0625 of the screen.
    EXPECT_NEAR(shown.posY, 0.5f + 0.0625f, 1e-5f);
    EXPECT_NEAR(shown.posY2 - shown.posY, 100.0f / 480.0f, 1e-5f);
    // The shift is already in the position, so the text must be kept as top aligned. Left as
    // centred, it would be moved down a second time when drawn.
    EXPECT_EQ(shown.vAlignment, Scaleform::CustomText_VAlign_Top);
    EXPECT_NEAR(renderer_->PixelRect(shown).Top, 240.0f + 30.0f, 1e-3f);
}

TEST_F(CustomTextRendererTest, ShrinkingStepsByTwoUntilTheTextFitsOrTheSizeFallsBelowTheMinimum) {
    const struct {
        float boxHeight;
        bool allow;
        float finalSize;
    } cases[] = {
        {5.0f, true, 6.0f},    // 12 tries 10, 8, 6; 6 still overflows and is below 7
        {9.0f, true, 8.0f},    // fits at 8
        {13.0f, true, 12.0f},  // fits as it is
        {5.0f, false, 12.0f},  // may not shrink: drawn overflowing
    };
    // Each round collects a new set of one text and adopts it, so entry 0 belongs to the current
    // case. The minimum is the default of 7, and a size is tested against it after the step, which
    // is why 6 can be the result.
    for (const auto& c : cases) {
        Scaleform::CustomTextRendererFontParams look;
        look.fontSize = 12.0f;
        look.allowAutoScaleDown = c.allow;
        Add(c.boxHeight, look);
        renderer_->RenderText();
        EXPECT_EQ(renderer_->customTextRenderInfo[0].fontParams.fontSize, c.finalSize) << c.boxHeight << " " << c.allow;
    }
}

TEST_F(CustomTextRendererTest, SetsHoldSixteenTextsCutTo511Bytes) {
    Scaleform::CustomTextRendererFontParams look;
    const std::string longText(600, 'A');
    for (int i = 0; i < 17; ++i)
        renderer_->SetText(i == 0 ? longText.c_str() : "A", 0.0f, 0.0f, 1.0f, 1.0f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 0.0f, 0.0f);
    // Seventeen texts were offered, and the last is dropped without disturbing the sixteen already
    // collected.
    EXPECT_EQ(renderer_->nextFrameTextCount, 16u);
    EXPECT_TRUE(renderer_->textChanged);
    renderer_->RenderText();
    EXPECT_EQ(renderer_->textCount, 16u);
    // Adopting the set empties the collecting side, so texts set from now on start a new set.
    EXPECT_EQ(renderer_->nextFrameTextCount, 0u);
    EXPECT_FALSE(renderer_->textChanged);
    EXPECT_EQ(std::strlen(renderer_->customTextRenderInfo[0].renderedText), 511u);
    // An empty text is kept in the set but not drawn.
    renderer_->SetText("", 0.0f, 0.0f, 1.0f, 1.0f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 0.0f, 0.0f);
    recorder_->calls.clear();
    renderer_->RenderText();
    // The new set replaces the sixteen shown before instead of adding to them.
    EXPECT_EQ(renderer_->textCount, 1u);
    // Not even the display bracket is opened for an empty text.
    EXPECT_TRUE(recorder_->calls.empty());
}

} // namespace
