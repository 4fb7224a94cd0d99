// The subtitles' two custom texts on a 480-line screen: size 27, the black shadow first, two pixels
// right and down, then the white text over it, both centred at the bottom of the box; drawn in that
// order through the UI movie layer's font library movie.
#include "Engine/Core/x/xSubTitles.h"

#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Schema/Subtitles.h"
#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxRenderConfig.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"
#include "tests/Platform/UIMovie/RecordingRenderer.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace xSubTitlesShadowTest {

constexpr uint64_t kList = 0x00000046000F0310;

// The capital letters, '!' and the space, each a glyph of 8 units over a solid atlas.
std::string FontMovie() {
    std::string text = "movie\nbitmap atlas a8 16x8 solid=255\nfont $font_bodyText atlas=atlas em=8\nglyph \" \" 0 0 0 0 5\n";
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ!")) text += std::string("glyph ") + c + " 0 0 8 8 10\n";
    return text + "frame\n";
}

// A font library movie blob: no textures, the font flag, the movie.
std::vector<uint8_t> FontLibraryBlob() {
    std::vector<uint8_t> movie;
    std::string error;
    const std::string description = FontMovie();
    EXPECT_TRUE(UIMovie::BuildUIMovie(description.c_str(), description.size(), movie, error)) << error;
    const std::string name = "fonts.gfx";
    std::vector<uint8_t> blob(16);
    blob.insert(blob.end(), name.begin(), name.end());
    blob.push_back(0);
    while (blob.size() % 8) blob.push_back(0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b) blob[at + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    };
    put32(0, static_cast<uint32_t>(blob.size()));
    put32(8, 1);
    put32(12, static_cast<uint32_t>(blob.size()));
    blob.insert(blob.end(), movie.begin(), movie.end());
    return blob;
}

// A list of one entry from 1 s to 3 s, key "A".
std::vector<unsigned char> OneEntry() {
    RecordBytes r;
    r.U64(kList).U32(xStrHash("Subtitles")).U16(0).U16(0).U32(1).U32(24);
    r.F(1.0f).F(3.0f).U32(36);
    r.U8('A').U8(0);
    return r.b;
}

// What the string lookup gives for the entry's key (the test loads no string table).
std::string Shown() {
    uint32_t length = 0;
    const char* found = NGStrings::findString("A", &length);
    return found ? found : "A";
}

class xSubTitlesShadowTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Graphics::Display::Create();
        gSubTitles = {};
        globals.settings.option_subtitles = 1;
        // The program's coordinator first: a view asks it for the viewport, and made later it would take
        // the kit's allocator from this one while this one's blocks are still out.
        Scaleform::Coordinator::GetCoord();
        coord = std::make_unique<Scaleform::Coordinator>();
        recorder = new RecordingRenderer();
        config = new GFxRenderConfig(recorder, 0);
        fonts = FontLibraryBlob();
        ASSERT_TRUE(coord->LoadMovie(nullptr, fonts.data(), static_cast<int>(fonts.size())));
        coord->GetLoader()->SetRenderConfig(config);
        coord->LoadTextures();
        // The custom texts draw through the coordinator's configuration (which it releases): the
        // recording one instead of the console's.
        if (coord->pRenderConfig) coord->pRenderConfig->Release();
        config->AddRef();
        coord->pRenderConfig = config;
        module.coordinator = coord.get();
        savedModule = Scaleform::scaleformModule;
        Scaleform::scaleformModule = &module;
        ASSERT_NE(module.TextRenderer(), nullptr);
    }
    void TearDown() override {
        xSubTitlesRender(nullptr, false);
        Scaleform::scaleformModule = savedModule;
        if (Scaleform::CustomTextRenderer* texts = module.TextRenderer()) {
            texts->~CustomTextRenderer();
            Memory::FreeGlobalHeap(texts, Memory::GlobalHeapMain);
        }
        config->Release();
        recorder->Release();
        coord.reset();
        gSubTitles = {};
        globals.settings.option_subtitles = 0;
        Host::GetHarness().SetTraces(0);
        Graphics::Display::Destroy();
        WorldTest::TearDown();
    }
    // Lays the subtitles out, starts the list and updates at 0, 0.5 and 1 s.
    void PlayToTheEntry() {
        xSubTitlesInit();
        World::EntityHandleBase* h = Put(kList, "Subtitles", OneEntry());
        xSubTitlesRender(reinterpret_cast<Zozu::xSubtitlesAsset*>(h->Record().data), false);
        for (int i = 0; i < 3; ++i) xSubTitlesUpdate(0.5f);
    }

    Scaleform::ScaleformModule module;
    Scaleform::ScaleformModule* savedModule = nullptr;
    std::unique_ptr<Scaleform::Coordinator> coord;
    RecordingRenderer* recorder = nullptr;
    GFxRenderConfig* config = nullptr;
    std::vector<uint8_t> fonts;
};

TEST_F(xSubTitlesShadowTest, OnFourHundredEightyLinesTheShadowGoesFirstTwoPixelsOffThenTheTextInSize27) {
    PlayToTheEntry();
    EXPECT_EQ(gSubTitles.fontSize, 27.0f);
    const Scaleform::CustomTextRenderer* texts = module.TextRenderer();
    ASSERT_EQ(texts->nextFrameTextCount, 2u);
    const Scaleform::CustomTextRenderInfo& shadow = texts->customTextRenderInfoNextFrame[0];
    const Scaleform::CustomTextRenderInfo& text = texts->customTextRenderInfoNextFrame[1];
    const struct {
        const Scaleform::CustomTextRenderInfo& info;
        uint8_t level;
        float offset;
    } cases[] = {{shadow, 0, 2.0f}, {text, 255, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.info.renderedText, Shown());
        EXPECT_EQ(c.info.fontParams.fontSize, 27.0f);
        EXPECT_FALSE(c.info.fontParams.allowAutoScaleDown);
        EXPECT_EQ(c.info.fontParams.fontName, nullptr);
        EXPECT_EQ(c.info.fontParams.fontColorRed, c.level);
        EXPECT_EQ(c.info.fontParams.fontColorGreen, c.level);
        EXPECT_EQ(c.info.fontParams.fontColorBlue, c.level);
        EXPECT_EQ(c.info.fontParams.fontColorAlpha, 255);
        EXPECT_EQ(c.info.pixelOffsetX, c.offset);
        EXPECT_EQ(c.info.pixelOffsetY, c.offset);
        EXPECT_EQ(c.info.hAlignment, Scaleform::CustomText_HAlign_Center);
        EXPECT_EQ(c.info.vAlignment, Scaleform::CustomText_VAlign_Bottom);
        EXPECT_FLOAT_EQ(c.info.posX, 1.0f / 13.0f);
        EXPECT_FLOAT_EQ(c.info.posY, 0.7f);
        EXPECT_FLOAT_EQ(c.info.posX2, 12.0f / 13.0f);
        EXPECT_FLOAT_EQ(c.info.posY2, 0.95f);
    }
}

TEST_F(xSubTitlesShadowTest, TheBlackShadowIsDrawnBeforeTheWhiteTextTwoPixelsToItsRight) {
    PlayToTheEntry();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    testing::internal::CaptureStdout();
    module.displayCustomTextsOnly();
    const std::string trace = testing::internal::GetCapturedStdout();
    // The box (1/13 to 12/13 across, 0.7 to 0.95 down) in pixels of 640 x 480, the shadow's 2 lower right.
    const size_t first = trace.find("movie text 51.2307701 338 592.769226 458 size=27 " + Shown() + "\n");
    const size_t second = trace.find("movie text 49.2307701 336 590.769226 456 size=27 " + Shown() + "\n");
    EXPECT_NE(first, std::string::npos) << trace;
    EXPECT_NE(second, std::string::npos) << trace;
    EXPECT_LT(first, second) << trace;

    std::vector<std::string> draws;
    for (const std::string& c : recorder->calls)
        if (c.rfind("DrawBitmaps", 0) == 0) draws.push_back(c);
    // Each text draws its lines, the shadow's all before the text's.
    ASSERT_GE(draws.size(), 2u);
    ASSERT_EQ(draws.size() % 2, 0u);
    const size_t lines = draws.size() / 2;
    const auto at = [](const std::string& draw) { return std::stof(draw.substr(draw.find(" at ") + 4)); };
    for (size_t i = 0; i < lines; ++i) {
        const std::string& shadow = draws[i];
        const std::string& text = draws[lines + i];
        EXPECT_NE(shadow.find("FF000000"), std::string::npos) << shadow;
        EXPECT_EQ(shadow.find("FFFFFFFF"), std::string::npos) << shadow;
        EXPECT_NE(text.find("FFFFFFFF"), std::string::npos) << text;
        EXPECT_FLOAT_EQ(at(shadow) - at(text), 2.0f);
    }
}

} // namespace xSubTitlesShadowTest
