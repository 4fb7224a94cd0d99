// The movie renderer's display bracket, capabilities, statistics, handlers, blends, colour
// transforms and drawing, read from the pipe's call trace and picture.
#include "MovieRendererFixture.h"

#include <cstring>

namespace {

using Scaleform::GRendererWiiImpl;

// Drives the movie renderer through its calls and checks what came out: the trace of pipe calls,
// pixels and depths read back, or the draw counters. Most tests begin a display, set a style or
// blend, and start the log just before the call of interest so the trace shows its effect.
// CountingHandler keeps the events it is sent in order, and RecordingSync hands out known fence
// numbers and keeps those waited on. Handlers and syncs here are locals, so tests detach them
// before they go out of scope.
class CountingHandler : public GRenderer::EventHandler {
public:
    void OnEvent(GRenderer*, int event) override { events.push_back(event); }
    std::vector<int> events;
};

TEST_F(MovieRendererTest, CapsNeedAVideoMode) {
    GRenderer::RenderCaps caps;
    ASSERT_TRUE(renderer->GetRenderCaps(&caps));
    EXPECT_EQ(caps.CapBits, 0x4330Du);
    EXPECT_EQ(caps.VertexFormats, 0x1Bu);
    EXPECT_EQ(caps.BlendModes, 0x30Bu);
    EXPECT_EQ(caps.MaxTextureSize, 1024u);
    EXPECT_EQ(renderer->CheckDisplayStatus(), GRenderer::DisplayStatus_Ok);

    EXPECT_TRUE(renderer->ResetVideoMode());
    EXPECT_FALSE(renderer->GetRenderCaps(&caps));
    EXPECT_EQ(renderer->CheckDisplayStatus(), GRenderer::DisplayStatus_NoModeSet);
    // Unbound, a display and a draw send nothing to the pipe.
    StartLog();
    BeginDisplay(GColor(0xFF102030u));
    renderer->FillStyleColor(GColor(0xFFFFFFFFu));
    DrawRect(0, 0, 10, 10);
    EXPECT_EQ(Log(), "");
    GRenderer::Stats stats;
    renderer->GetRenderStats(&stats, false);
    // The draw above was dropped before it was counted, so the statistics agree with the empty
    // trace.
    EXPECT_EQ(stats.Primitives, 0u);
}

TEST_F(MovieRendererTest, MovieRectangleMapsOntoTheUnitSquare) {
    renderer->BeginDisplay(GColor(0u), viewport, 0, 640, 0, 480);
    const GMatrix2D& m = renderer->ViewportMatrix;
    // Applies the matrix by hand: the first two columns scale and turn, the third moves. For x =
    // 320 of 640 that is 320 * 2 / 640 - 1 = 0.
    auto map = [&](float x, float y) { return std::pair{m.M_[0][0] * x + m.M_[0][1] * y + m.M_[0][2], m.M_[1][0] * x + m.M_[1][1] * y + m.M_[1][2]}; };
    EXPECT_FLOAT_EQ(map(0, 0).first, -1);
    EXPECT_FLOAT_EQ(map(0, 0).second, -1);
    EXPECT_FLOAT_EQ(map(640, 480).first, 1);
    EXPECT_FLOAT_EQ(map(640, 480).second, 1);
    EXPECT_FLOAT_EQ(map(320, 240).first, 0);

    // A rectangle narrower than one unit counts as one unit wide.
    renderer->BeginDisplay(GColor(0u), viewport, 5, 5.25f, 0, 0.5f);
    EXPECT_FLOAT_EQ(renderer->ViewportMatrix.M_[0][0], 2);
    EXPECT_FLOAT_EQ(renderer->ViewportMatrix.M_[1][1], 2);
    // The width 0.25 is taken as 1, so the scale is 2 / 1, and the left edge 5 still lands on 5 *
    // 2 - 11 = -1.
    EXPECT_FLOAT_EQ(renderer->ViewportMatrix.M_[0][2], -11);
}

// A display starts with clipping on after the fog, no indirect stages, and every stage direct with
// swap table 0 and its coordinate plain (no offsets, no manual scaling, no cylindrical wrap); its end
// turns clipping on again.
TEST_F(MovieRendererTest, TheDisplayBracketSetsClippingDirectStagesAndPlainCoordinates) {
    StartLog();
    BeginDisplay();
    const std::string begun = Log();
    // The calls are matched as one string, so another call between them, or a different order,
    // fails the test.
    EXPECT_NE(begun.find("GXSetFog 0 0 1 0 1 0 0 0\nGXSetClipMode 0\nGXSetAlphaCompare"), std::string::npos) << begun;
    EXPECT_NE(begun.find("GXSetNumTexGens 0\nGXSetNumIndStages 0\n"), std::string::npos) << begun;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        // The arguments of GXSetTexCoordGen2 are left open here, so the stage's block is matched
        // in two parts, before and after them.
        const size_t before = begun.find("GXSetTevDirect " + n + "\nGXSetTevSwapMode " + n + " 0 0\nGXEnableTexOffsets " + n + " 0 0\nGXSetTexCoordGen2 " + n + " ");
        const size_t after = begun.find("\nGXSetTexCoordScaleManually " + n + " 0 0 0\nGXSetTexCoordCylWrap " + n + " 0 0\n", before);
        EXPECT_NE(before, std::string::npos) << "stage " << i << "\n" << begun;
        // The end of the GXSetTexCoordGen2 line must be where the second part starts, so nothing
        // stands between the two. If the first part were missing, both sides would be npos and
        // compare equal, which is why it has its own check above.
        EXPECT_EQ(begun.find('\n', begun.find("GXSetTexCoordGen2 " + n + " ", before)), after) << "stage " << i << "\n" << begun;
    }
    StartLog();
    renderer->EndDisplay();
    EXPECT_NE(Log().find("GXSetTevOp 0 0\nGXSetClipMode 0\nGXSetTexCoordGen2 0"), std::string::npos) << Log();
}

TEST_F(MovieRendererTest, BackgroundFillsOnlyWhenNotTransparent) {
    BeginDisplay(GColor(0x00FF0000u));
    // The colour's top byte, its alpha, is 0, so the red below it is not painted and the picture
    // stays black.
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{0, 0, 0}));
    BeginDisplay(GColor(0xFF2040C0u));
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{0x20, 0x40, 0xC0}));
    EXPECT_EQ(Pixel(63, 63), (std::array<int, 3>{0x20, 0x40, 0xC0}));
}

TEST_F(MovieRendererTest, StatisticsCountDrawsAndResetOnRequest) {
    BeginDisplay();
    renderer->FillStyleColor(GColor(0xFFFFFFFFu));
    DrawRect(0, 0, 8, 8);
    // A 32-bit or missing index buffer draws nothing and counts nothing.
    renderer->SetIndexData(indices.data(), 6, GRenderer::Index_32, nullptr);
    renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    renderer->SetIndexData(nullptr, 0, GRenderer::Index_16, nullptr);
    renderer->DrawIndexedTriList(0, 0, 4, 0, 2);

    GRenderer::Stats stats;
    renderer->GetRenderStats(&stats, false);
    // Both triangles come from the one rectangle; the two refused draws added nothing.
    EXPECT_EQ(stats.Triangles, 2u);
    EXPECT_EQ(stats.Primitives, 1u);
    EXPECT_EQ(stats.Masks, 0u);
    // With no structure to fill, the call still clears the counters because the second argument
    // asks for it.
    renderer->GetRenderStats(nullptr, true);
    renderer->GetRenderStats(&stats, false);
    EXPECT_EQ(stats.Triangles, 0u);
    EXPECT_EQ(stats.Primitives, 0u);
}

TEST_F(MovieRendererTest, IndicesPastTheVertexCountSkipTheirTriangle) {
    BeginDisplay();
    renderer->FillStyleColor(GColor(0xFFFFFFFFu));
    SetRect(0, 0, 8, 8);
    // The six 16-bit indices take bytes 0 to 11, high byte first, so byte 11 is the low half of
    // the last one.
    indices[11] = 9; // second triangle's last corner: vertex 9 of 4
    StartLog();
    renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    // The last number is the vertex count: 3 rather than 6, as the bad triangle is left out and
    // the good one still drawn.
    EXPECT_NE(Log().find("GXDraw 1 0 3"), std::string::npos) << Log();
    GRenderer::Stats stats;
    renderer->GetRenderStats(&stats, false);
    EXPECT_EQ(stats.Triangles, 1u);
}

TEST_F(MovieRendererTest, LineStripSendsOneVertexMoreThanLines) {
    BeginDisplay();
    renderer->LineStyleColor(GColor(0xFFFFFFFFu));
    SetRect(0, 0, 8, 8);
    StartLog();
    renderer->DrawLineStrip(0, 3);
    // Neighbouring lines share an end point, so 3 lines need 3 + 1 = 4 vertices, the last number
    // in the trace.
    EXPECT_NE(Log().find("GXDraw 5 6 4"), std::string::npos) << Log();
    GRenderer::Stats stats;
    renderer->GetRenderStats(&stats, false);
    EXPECT_EQ(stats.Lines, 3u);
    EXPECT_EQ(stats.Primitives, 1u);
}

TEST_F(MovieRendererTest, VertexColourWordGoesLeastSignificantByteFirst) {
    BeginDisplay();
    renderer->PushBlendMode(GRenderer::Blend_Screen); // opaque: the colour lands as sent
    renderer->FillStyleGouraud(GRenderer::GFill_Color, nullptr, nullptr, nullptr);
    vertices.clear();
    // Each corner is 8 bytes: x and y in 16 bits each, then the colour word, which is the layout
    // Vertex_XY16iC32 is given below.
    for (auto [x, y] : {std::pair{0, 0}, {64, 0}, {64, 64}, {0, 64}}) {
        PutS16(vertices, x);
        PutS16(vertices, y);
        PutU32(vertices, 0x11223344u);
    }
    indices.clear();
    for (int i : {0, 1, 2, 0, 2, 3}) PutS16(indices, i);
    renderer->SetVertexData(vertices.data(), 4, GRenderer::Vertex_XY16iC32, nullptr);
    renderer->SetIndexData(indices.data(), 6, GRenderer::Index_16, nullptr);
    renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    // 0x11223344 is sent as 44 33 22 11, so red is 0x44, green 0x33 and blue 0x22. The alpha 0x11
    // does not dim the result because the blend is opaque.
    EXPECT_EQ(Pixel(32, 32), (std::array<int, 3>{0x44, 0x33, 0x22}));
}

TEST_F(MovieRendererTest, BlendStackInheritsTheEnclosingMode) {
    BeginDisplay();
    const int before = renderer->BlendMode;
    renderer->PushBlendMode(GRenderer::Blend_Add);
    EXPECT_EQ(renderer->BlendMode, GRenderer::Blend_Add);
    // Normal counts as having no mode of its own, so inside Add it keeps Add.
    renderer->PushBlendMode(GRenderer::Blend_Normal);
    EXPECT_EQ(renderer->BlendMode, GRenderer::Blend_Add);
    // The inherited entry still took a place on the stack, so this pop removes it and a second one
    // is needed to leave Add.
    renderer->PopBlendMode();
    EXPECT_EQ(renderer->BlendMode, GRenderer::Blend_Add);
    renderer->PopBlendMode();
    EXPECT_EQ(renderer->BlendMode, before);
    renderer->PopBlendMode(); // empty stack: nothing
    EXPECT_EQ(renderer->BlendMode, before);
}

TEST_F(MovieRendererTest, BlendTableEntriesReachThePipe) {
    BeginDisplay();
    struct Case {
        GRenderer::BlendType type;
        const char* line;
    } cases[] = {
        {GRenderer::Blend_Screen, "GXSetBlendMode 0 4 5 3"},   // opaque
        {GRenderer::Blend_Add, "GXSetBlendMode 1 4 1 3"},      // source alpha, one
        {GRenderer::Blend_Subtract, "GXSetBlendMode 3 1 1 3"}, // subtract
        {GRenderer::Blend_Multiply, "GXSetBlendMode 1 8 5 3"}, // destination colour
    };
    for (const Case& c : cases) {
        StartLog();
        renderer->PushBlendMode(c.type);
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.type << "\n" << Log();
        // Each case is popped so that the next one does not inherit from it or leave the stack
        // growing.
        renderer->PopBlendMode();
    }
    // Alpha-composite displays take premultiplied colour: source alpha becomes one, alpha writes on but for Add.
    viewport.Flags = GViewport::View_AlphaComposite;
    // The flag sits in the viewport handed over when a display begins, so a new display is needed
    // for it to count.
    BeginDisplay();
    StartLog();
    renderer->PushBlendMode(GRenderer::Blend_Add);
    EXPECT_NE(Log().find("GXSetBlendMode 1 1 1 3\nGXSetAlphaUpdate 0"), std::string::npos) << Log();
}

TEST_F(MovieRendererTest, MultipliersAreHeldAsBytes) {
    BeginDisplay();
    struct Case {
        float multiplier;
        int register1;
    } cases[] = {{1.0f, 255}, {0.5f, 127}, {1.5f, 255}, {-0.5f, 0}};
    // 0.5 * 255 = 127.5 is cut to 127, while 1.5 and -0.5 are held to the ends of the range, 255
    // and 0.
    for (const Case& c : cases) {
        GRenderer::Cxform cx;
        cx.M_[0][0] = c.multiplier;
        // Column 1 is the amount added after multiplying. It goes to its own register as a whole
        // number, so 16.7 arrives as 16.
        cx.M_[0][1] = 16.7f;
        renderer->SetCxform(cx);
        renderer->FillStyleGouraud(GRenderer::GFill_Color, nullptr, nullptr, nullptr);
        SetRect(0, 0, 8, 8);
        StartLog();
        renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
        char line[64];
        // Only the red row was changed, so the other three multipliers stay at 255, which is 1.0.
        std::snprintf(line, sizeof line, "GXSetTevColor 2 %d 255 255 255", c.register1);
        EXPECT_NE(Log().find(line), std::string::npos) << c.multiplier << "\n" << Log();
        EXPECT_NE(Log().find("GXSetTevColorS10 1 16 0 0 0"), std::string::npos);
    }
}

TEST_F(MovieRendererTest, SolidColourIsTransformedWhenTheStyleIsSet) {
    BeginDisplay();
    GRenderer::Cxform half;
    half.M_[0][0] = 0.5f;
    renderer->SetCxform(half);
    renderer->PushBlendMode(GRenderer::Blend_Screen);
    renderer->FillStyleColor(GColor(0xFFC08040u));
    renderer->SetCxform(GRenderer::Cxform()); // too late to change the style
    DrawRect(0, 0, 64, 64);
    // Red was halved from 0xC0 to 0x60 when the style was set; green and blue had a multiplier of
    // 1. The identity transform set afterwards would have given 0xC0.
    EXPECT_EQ(Pixel(5, 5), (std::array<int, 3>{0x60, 0x80, 0x40}));
}

TEST_F(MovieRendererTest, MultiplyPremultipliesEveryFill) {
    BeginDisplay();
    renderer->FillStyleColor(GColor(0x80FFFFFFu));
    SetRect(0, 0, 8, 8);
    StartLog();
    renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    EXPECT_NE(Log().find("GXSetNumTevStages 1"), std::string::npos);
    renderer->PushBlendMode(GRenderer::Blend_Multiply);
    // The style is not set again, so the extra stage comes from the blend in force at the draw.
    // Multiply's source factor is the destination colour, which leaves no factor for the source
    // alpha, so a second stage has to apply it to the colour first.
    StartLog();
    renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    EXPECT_NE(Log().find("GXSetNumTevStages 2"), std::string::npos) << Log();
}

TEST_F(MovieRendererTest, EventHandlersSwitchBetweenOnePointerAndAnArray) {
    CountingHandler a, b, stranger;
    renderer->AddEventHandler(&a);
    // A single handler is held as a plain pointer, with the flag telling how to read the field.
    EXPECT_FALSE(renderer->Handlers.HandlerArrayFlag());
    renderer->AddEventHandler(&b);
    EXPECT_TRUE(renderer->Handlers.HandlerArrayFlag());
    renderer->EndFrame();
    EXPECT_EQ(a.events, std::vector<int>{0});
    EXPECT_EQ(b.events, std::vector<int>{0});
    // Removing a handler that was not added must leave both others in place.
    renderer->RemoveEventHandler(&stranger);
    EXPECT_EQ(renderer->Handlers.Count(), 2u);
    renderer->RemoveEventHandler(&a);
    // With one handler left the list goes back to the plain pointer, and the calls below show that
    // it still reaches b.
    EXPECT_FALSE(renderer->Handlers.HandlerArrayFlag());
    renderer->ReleaseResources();
    EXPECT_EQ(a.events, std::vector<int>{0});
    // EndFrame sent 0 and ReleaseResources sends 1; a was removed in between, so it has just the
    // first.
    EXPECT_EQ(b.events, (std::vector<int>{0, 1}));
    // Releasing the resources also unbinds the video mode.
    EXPECT_EQ(renderer->CheckDisplayStatus(), GRenderer::DisplayStatus_NoModeSet);
    // b is a local that ends before the fixture's renderer, so it must be taken off the list here.
    renderer->RemoveEventHandler(&b);
}

TEST_F(MovieRendererTest, BitmapListsCountTwoTrianglesAQuad) {
    auto* texture = static_cast<Scaleform::GTextureWiiImpl*>(renderer->CreateTexture());
    ASSERT_TRUE(texture->InitTexture(8, 8, GImageBase::Image_A_8, 0, 0, 0));
    BeginDisplay();
    GRenderer::BitmapDesc quads[3];
    for (int i = 0; i < 3; ++i) quads[i] = {{float(i * 10), 0, float(i * 10 + 8), 8}, {0, 0, 1, 1}, GColor(0xFFFFFFFFu)};
    // The numbers are the list's size 3, the first quad 0 and the count 3.
    renderer->DrawBitmaps(quads, 3, 0, 3, texture, GMatrix2D(), nullptr);
    GRenderer::Stats stats;
    renderer->GetRenderStats(&stats, false);
    EXPECT_EQ(stats.Triangles, 6u);
    EXPECT_EQ(stats.Primitives, 1u);
    // A list read past its end is refused.
    renderer->DrawBitmaps(quads, 3, 2, 2, texture, GMatrix2D(), nullptr);
    renderer->GetRenderStats(&stats, false);
    // First quad 2 plus count 2 makes 4, past the list's 3, so the whole call is dropped rather
    // than cut to one quad.
    EXPECT_EQ(stats.Primitives, 1u);
    texture->Release();
}

TEST_F(MovieRendererTest, MasksAreDepthLevels) {
    BeginDisplay();
    renderer->BeginSubmitMask(GRenderer::Mask_Clear);
    EXPECT_EQ(renderer->StencilCounter, 1);
    // The clear quad lies at depth 254/255 of the range.
    EXPECT_NEAR(double(GXPeekZ(60, 60)) / 0xFFFFFF, 254.0 / 255, 1e-4);
    renderer->FillStyleColor(GColor(0xFFFFFFFFu));
    DrawRect(0, 0, 32, 64);
    // Level 1 is written at 10/255 of the depth range, and level 2 below at 20/255, so each level
    // takes a step of 10. Dividing the 24-bit depth by 0xFFFFFF brings it to 0..1.
    EXPECT_NEAR(double(GXPeekZ(10, 10)) / 0xFFFFFF, 10.0 / 255, 1e-4);
    EXPECT_NEAR(double(GXPeekZ(40, 10)) / 0xFFFFFF, 254.0 / 255, 1e-4);
    renderer->EndSubmitMask();
    renderer->BeginSubmitMask(GRenderer::Mask_Increment);
    // This rectangle runs over x 16 to 64, but the parent mask covers x 0 to 32, so level 2 can
    // land only on x 16 to 32.
    DrawRect(16, 0, 64, 64);
    renderer->EndSubmitMask();
    EXPECT_EQ(renderer->StencilCounter, 2);
    EXPECT_NEAR(double(GXPeekZ(20, 10)) / 0xFFFFFF, 20.0 / 255, 1e-4);
    EXPECT_NEAR(double(GXPeekZ(40, 10)) / 0xFFFFFF, 254.0 / 255, 1e-4); // outside the parent: unchanged
    renderer->DisableMask();
    EXPECT_EQ(renderer->StencilCounter, 0);
    // A decrement below level 0 is refused.
    renderer->BeginSubmitMask(GRenderer::Mask_Decrement);
    EXPECT_EQ(renderer->StencilCounter, 0);
    // The refused call does not enter mask drawing, so no EndSubmitMask is owed for it.
    EXPECT_EQ(renderer->DrawingMasks, 0);
}

TEST_F(MovieRendererTest, ReleasingResourcesEmptiesTheTextures) {
    class Handler : public GTexture::ChangeHandler {
    public:
        void OnChange(GRenderer* r, int type) override {
            renderer = r;
            last = type;
        }
        // Starts as a pointer that is not null, so the null checked below must have come from
        // OnChange.
        GRenderer* renderer = reinterpret_cast<GRenderer*>(1);
        int last = -1;
    } handler;
    GTexture* texture = renderer->CreateTexture();
    ASSERT_TRUE(texture->InitTexture(16, 16, GImageBase::Image_ARGB_8888, 0, 0, 0));
    texture->AddChangeHandler(&handler);
    renderer->ReleaseResources();
    EXPECT_EQ(handler.last, 2);
    EXPECT_EQ(handler.renderer, nullptr);
    EXPECT_FALSE(texture->IsDataValid());
    EXPECT_EQ(texture->GetRenderer(), nullptr);
    // The remaining reference is the test's own; the renderer's texture list holds none that would
    // keep the texture alive.
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_TRUE(renderer->Textures.IsEmpty());
    texture->Release();
}

} // namespace

namespace {

/// Fences counted by hand, so a test sees what the renderer set and waited on.
class RecordingSync : public Scaleform::GRenderSyncWii {
public:
    uint32_t SetFence() override { return next++; }
    void WaitFence(uint32_t fence) override { waited.push_back(fence); }
    // Starts away from 0, so a fence kept by a texture cannot be mistaken for a field still at
    // zero.
    uint32_t next = 7;
    std::vector<uint32_t> waited;
};

TEST_F(MovieRendererTest, RenderSyncFencesDynamicTexturesBetweenDrawAndUpdate) {
    Scaleform::GRenderSyncWii* drawSync = renderer->CreateRenderSync_DrawSync();
    ASSERT_NE(drawSync, nullptr);
    EXPECT_EQ(drawSync->SetFence(), 0u);
    EXPECT_EQ(drawSync->SetFence(), 1u);
    EXPECT_EQ(drawSync->SetFence(), 2u);
    // The caller owns the sync it asked for and deletes it.
    delete drawSync;

    RecordingSync sync;
    renderer->SetDependentVideoMode(&mode, &sync, 0, 0);
    GRenderer::RenderCaps caps;
    ASSERT_TRUE(renderer->GetRenderCaps(&caps));
    // Bit 0x40000 of the 0x4330D seen in the caps test is clear when the mode is bound with this
    // sync.
    EXPECT_EQ(caps.CapBits, 0x330Du);

    auto* texture = static_cast<Scaleform::GTextureWiiImpl*>(renderer->CreateTexture());
    ASSERT_TRUE(texture->InitTexture(8, 8, GImageBase::Image_A_8, 0, 0, 0));
    BeginDisplay();
    GRenderer::BitmapDesc quad{{0, 0, 8, 8}, {0, 0, 1, 1}, GColor(0xFFFFFFFFu)};
    renderer->DrawBitmaps(&quad, 1, 0, 1, texture, GMatrix2D(), nullptr);
    // The draw set a fence, the first one numbered 7, and the texture keeps it as its last use.
    EXPECT_EQ(texture->LastUse, 7u);
    std::vector<uint8_t> texel = {0x80};
    GImageBase image;
    image.Format = GImageBase::Image_A_8;
    image.Width = image.Height = image.Pitch = 1;
    image.pData = texel.data();
    image.DataSize = 1;
    GTexture::UpdateRect rect{{0, 0}, {0, 0, 1, 1}};
    // The pipe may still be reading the texels from the draw, so Update waits for the kept fence
    // before it changes them.
    EXPECT_TRUE(texture->Update(0, 1, &rect, &image));
    EXPECT_EQ(sync.waited, std::vector<uint32_t>{7});
    texture->Release();
    // Unbinds the mode while sync, a local, still exists.
    renderer->ResetVideoMode();
}

TEST_F(MovieRendererTest, MasksDeeperThanTwentyFiveLevelsHideTheirContent) {
    BeginDisplay();
    renderer->FillStyleColor(GColor(0xFFFFFFFFu));
    renderer->BeginSubmitMask(GRenderer::Mask_Clear);
    DrawRect(0, 0, 96, 96);
    renderer->EndSubmitMask();
    // Mask_Clear above made level 1, so the loop goes on from 2 and its last pass makes level 26.
    for (int level = 2; level <= 26; ++level) {
        renderer->BeginSubmitMask(GRenderer::Mask_Increment);
        DrawRect(0, 0, 96, 96);
        renderer->EndSubmitMask();
        // At a step of 10 a level, level 25 lies at 250/255, still in front of the cleared depth
        // 254/255, so content shows. Level 26 would come to 260, beyond the range.
        if (level == 25) {
            // Fills just the left half, so the right half stays black for the check after the
            // loop.
            DrawRect(0, 0, 48, 96);
            EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{0xFF, 0xFF, 0xFF}));
        }
    }
    DrawRect(48, 0, 96, 96);
    // x = 60 is in the right half, which no earlier content touched. Black here also shows that
    // the mask rectangles left no colour, though the fill was white.
    EXPECT_EQ(Pixel(60, 10), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(MovieRendererTest, AlphaOnlyBitmapDrawsTheTransformColourWithTexelAlpha) {
    auto* texture = static_cast<Scaleform::GTextureWiiImpl*>(renderer->CreateTexture());
    std::vector<uint8_t> alpha(4 * 4, 0xFF);
    GImageBase image;
    image.Format = GImageBase::Image_A_8;
    image.Width = image.Height = image.Pitch = 4;
    image.pData = alpha.data();
    image.DataSize = uint32_t(alpha.size());
    ASSERT_TRUE(texture->InitTexture(&image, 0, 0));
    BeginDisplay();
    GRenderer::Cxform tint; // white becomes (255, 0, 128)
    // Row 1 is green and row 2 blue, with column 0 the multiplier; red keeps 1.
    tint.M_[1][0] = 0;
    tint.M_[2][0] = 0.5f;
    renderer->SetCxform(tint);
    GRenderer::FillTexture fill;
    fill.pTexture = texture;
    // Takes the rectangle's 96 units to 4, the texture's width and height, so the texture covers
    // it once.
    fill.TextureMatrix = GMatrix2D::Scaling(4.0f / 96, 4.0f / 96);
    renderer->FillStyleBitmap(&fill);
    DrawRect(0, 0, 96, 96);
    const auto got = Pixel(40, 40);
    EXPECT_EQ(got[0], 0xFF);
    EXPECT_EQ(got[1], 0);
    // 0.5 * 255 = 127.5 may end on either side, so one step of difference is allowed.
    EXPECT_NEAR(got[2], 0x7F, 1);
    texture->Release();
}

} // namespace
