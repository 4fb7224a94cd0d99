// The pipe's workers: the pictures are the same bytes whatever their number, whatever reads what the
// draws wrote (a read of the frame buffer, a copy, a clear, a texture made by a copy) waits for the
// draws before it, a texture sampled again shows the bytes it has then, even while draws recorded
// before still read its old texels, and a worker that cannot be started leaves the pipe drawing on the
// calling thread, with one message.
#include "bench/GXCoverScene.h"
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXTextureCache.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "PlatformTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPipeWorkerCounts[] = {1, 2, 3, 8};

GXWorkerControls& PipeWorkers() { return Host::GetHarness().GXWorkers(); }

// Whether two pictures are the same bytes; else how many differ and where the first does.
::testing::AssertionResult SamePictureBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& got) {
    if (expected.size() != got.size()) return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << got.size();
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i] && differ++ == 0) first = i;
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " bytes differ, the first at " << first;
}

class GXWorkersTest : public PlatformTest {
protected:
    static constexpr int kSize = 64;

    // A 64 x 64 frame buffer of 8-bit colours (exact values), vertex colours passed through.
    void SetUpPipe() { SetUpPassColourPicture(kSize, kSize); }

    // A quad over pixels x0 .. x1 - 1, y0 .. y1 - 1.
    static void Quad(float x0, float y0, float x1, float y1, GXColor c) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            GXPosition2f32(xs[i], ys[i]);
            GXColor4u8(c.r, c.g, c.b, c.a);
        }
        GXEnd();
    }

    static void ExpectColour(int x, int y, GXColor want) {
        const GXColor got = GXPeekColor(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{want.r, want.g, want.b})) << x << ", " << y;
    }

    // Texture map 0 replaces the colour, sampled at its nearest texel through the plain coordinate.
    static void SetUpTexturedDraw() {
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevOp(0, GX_REPLACE);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    // A column of the picture, columns x0 .. x1 - 1, with the whole texture stretched over it.
    static void TexturedColumn(float x0, float x1) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corner) {
            GXPosition2f32(x0 + c[0] * (x1 - x0), c[1] * kSize);
            GXTexCoord2f32(c[0], c[1]);
        }
        GXEnd();
    }

    // An 8 x 8 RGBA8 texture of one colour, written over `texels`.
    static void FillTexture(std::vector<uint8_t>& texels, GXColor c) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 64; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        texels.resize(GXTex::LevelBytes(8, 8, GX_TF_RGBA8));
        GXTex::Encode(rgba.data(), 8, 8, GX_TF_RGBA8, texels.data());
    }

    static void InitTexture(GXTexObj& obj, const std::vector<uint8_t>& texels) {
        GXInitTexObj(&obj, texels.data(), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    }

    GXTexObj copied_ = {};
};

TEST_F(GXWorkersTest, TheCoversOfThePictureAreTheSameBytesWithAnyNumberOfWorkers) {
    GXScenes::CoverScene scene;
    struct Cover {
        int columns;
        int rows[3];
    };
    for (const Cover& c : {Cover{50, {33, 33, 34}}, Cover{16, {10, 10, 10}}}) {
        std::vector<uint8_t> alone;
        for (int count : kPipeWorkerCounts) {
            PipeWorkers().SetCount(count);
            scene.SetUpPipe();
            scene.DrawFrame(c.columns, c.rows);
            if (count == 1) alone = scene.Shown();
            else EXPECT_TRUE(SamePictureBytes(alone, scene.Shown())) << count << " workers, " << c.columns << " columns";
        }
    }
}

// A primitive of hundreds of vertices, which the workers transform before it is assembled, gives the
// pictures one worker draws, for every kind of primitive: its vertices walk a spiral around the
// picture's middle, each with a colour of its own.
TEST_F(GXWorkersTest, LongPrimitivesOfEveryKindAreTheSameBytesWithAnyNumberOfWorkers) {
    const GXPrimitive kinds[] = {GX_TRIANGLES, GX_QUADS, GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_LINES, GX_LINESTRIP, GX_POINTS};
    constexpr int kVertices = 300; // a multiple of 3 and 4, and more than two parts of the transform
    for (GXPrimitive kind : kinds) {
        std::vector<uint8_t> alone;
        for (int count : kPipeWorkerCounts) {
            PipeWorkers().SetCount(count);
            SetUpPipe();
            GXBegin(kind, GX_VTXFMT0, kVertices);
            for (int k = 0; k < kVertices; ++k) {
                const float angle = 0.37f * static_cast<float>(k), radius = 4.0f + 0.09f * static_cast<float>(k);
                GXPosition2f32(kSize / 2 + radius * std::cos(angle), kSize / 2 + radius * std::sin(angle));
                GXColor4u8(static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k % 256), static_cast<uint8_t>(k * 7), 255);
            }
            GXEnd();
            std::vector<uint8_t> xfb(kSize * kSize * 2);
            GXCopyDisp(xfb.data(), true);
            if (count == 1) alone = xfb;
            else EXPECT_TRUE(SamePictureBytes(alone, xfb)) << "primitive " << static_cast<int>(kind) << ", " << count << " workers";
        }
        EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](uint8_t b) { return b > 16 && b != 128; }), 50) << "primitive " << static_cast<int>(kind) << " draws";
    }
}

// Long primitives whose lengths do not split evenly over the workers (the transform's parts differ in
// length then), each drawn after another primitive of the same length elsewhere in other colours had
// its vertices transformed into the same memory: a vertex left untransformed would show the other's.
TEST_F(GXWorkersTest, EveryVertexOfALongPrimitiveIsTransformedHoweverItsVerticesSplit) {
    constexpr int kLengths[] = {129, 300, 1001};
    auto spiral = [](int vertices, float turn, uint8_t shade) {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, static_cast<uint16_t>(vertices));
        for (int k = 0; k < vertices; ++k) {
            const float angle = turn * static_cast<float>(k), radius = 2.0f + 28.0f * static_cast<float>(k) / static_cast<float>(vertices);
            GXPosition2f32(kSize / 2 + radius * std::cos(angle), kSize / 2 + radius * std::sin(angle));
            GXColor4u8(static_cast<uint8_t>(k), shade, static_cast<uint8_t>(k * 5), 255);
        }
        GXEnd();
    };
    for (int length : kLengths) {
        std::vector<uint8_t> alone;
        for (int count : kPipeWorkerCounts) {
            PipeWorkers().SetCount(count);
            SetUpPipe();
            std::vector<uint8_t> xfb(kSize * kSize * 2);
            spiral(length, 0.9f, 40);
            GXCopyDisp(xfb.data(), true);
            spiral(length, 0.41f, 220);
            GXCopyDisp(xfb.data(), true);
            if (count == 1) alone = xfb;
            else EXPECT_TRUE(SamePictureBytes(alone, xfb)) << length << " vertices, " << count << " workers";
        }
        EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](uint8_t b) { return b > 16 && b != 128; }), 50) << length << " vertices draw";
    }
}

// 20,000 small triangles of each kind of primitive, in primitives of many lengths whose vertices
// walk the picture in small steps, each a colour of its own, overlapping: the workers set them up
// and bin them in chunks, and every pixel still shows the last triangle drawn over it.
TEST_F(GXWorkersTest, TwentyThousandSmallTrianglesOfEveryKindAreTheSameBytesWithAnyNumberOfWorkers) {
    struct Kind {
        GXPrimitive primitive;
        int unit;                   // vertices a primitive's length is a multiple of
        int (*triangles)(int);      // triangles drawn for a primitive of n vertices
    };
    const Kind kinds[] = {
        {GX_TRIANGLES, 3, [](int n) { return n / 3; }},      {GX_QUADS, 4, [](int n) { return n / 4 * 2; }},
        {GX_TRIANGLESTRIP, 1, [](int n) { return n - 2; }},  {GX_TRIANGLEFAN, 1, [](int n) { return n - 2; }},
        {GX_LINES, 2, [](int n) { return n / 2 * 2; }},      {GX_LINESTRIP, 1, [](int n) { return (n - 1) * 2; }},
        {GX_POINTS, 1, [](int n) { return n * 2; }},
    };
    constexpr int kTriangles = 20000;
    for (const Kind& kind : kinds) {
        std::vector<uint8_t> alone;
        for (int count : kPipeWorkerCounts) {
            PipeWorkers().SetCount(count);
            SetUpPipe();
            uint32_t seed = 12345;
            auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
            float x = kSize / 2, y = kSize / 2;
            int drawn = 0;
            for (int prim = 0; drawn < kTriangles; ++prim) {
                const int vertices = (3 + prim * 37 % 61) / kind.unit * kind.unit + kind.unit * (kind.unit < 3 ? 3 : 1);
                drawn += kind.triangles(vertices);
                GXBegin(kind.primitive, GX_VTXFMT0, static_cast<uint16_t>(vertices));
                for (int k = 0; k < vertices; ++k) {
                    x += static_cast<float>(static_cast<int>(next() % 9) - 4) * 0.7f;
                    y += static_cast<float>(static_cast<int>(next() % 9) - 4) * 0.7f;
                    x = x < 1 ? 1 : (x > kSize - 1 ? kSize - 1 : x);
                    y = y < 1 ? 1 : (y > kSize - 1 ? kSize - 1 : y);
                    const uint32_t c = next();
                    GXPosition2f32(x, y);
                    GXColor4u8(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 255);
                }
                GXEnd();
            }
            std::vector<uint8_t> xfb(kSize * kSize * 2);
            GXCopyDisp(xfb.data(), true);
            if (count == 1) alone = xfb;
            else EXPECT_TRUE(SamePictureBytes(alone, xfb)) << "primitive " << static_cast<int>(kind.primitive) << ", " << count << " workers";
        }
        EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](uint8_t b) { return b > 16 && b != 128; }), 1000) << "primitive " << static_cast<int>(kind.primitive) << " draws";
    }
}

// A floor receding from the camera into range-adjusted exponential fog over a 640-pixel-wide picture,
// so that every band of the adjustment and many bands of workers' lines meet it.
TEST_F(GXWorkersTest, FogIsTheSameBytesWithAnyNumberOfWorkers) {
    constexpr int kWidth = 640, kHeight = 96;
    std::vector<uint8_t> alone;
    for (int count : kPipeWorkerCounts) {
        PipeWorkers().SetCount(count);
        SetUpPipe();
        GXSetDispCopySrc(0, 0, kWidth, kHeight);
        GXSetDispCopyDst(kWidth, kHeight);
        GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
        GXSetScissor(0, 0, kWidth, kHeight);
        const Mtx44 perspective = {{1, 0, 0, 0}, {0, 6.67f, 0, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}}; // near 1, far 101
        GXSetProjection(perspective, GX_PERSPECTIVE);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXFogAdjTable table;
        GXInitFogAdjTable(&table, kWidth, perspective);
        GXSetFogRangeAdj(true, kWidth / 2, &table);
        GXSetFog(GX_FOG_EXP, 2, 60, 1, 101, {90, 100, 110, 255});
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float corner[4][3] = {{-40, -1, -1.5f}, {40, -1, -1.5f}, {40, -1, -100}, {-40, -1, -100}};
        const GXColor colour[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(corner[i][0], corner[i][1], corner[i][2]);
            GXColor4u8(colour[i].r, colour[i].g, colour[i].b, colour[i].a);
        }
        GXEnd();
        std::vector<uint8_t> xfb(kWidth * kHeight * 2);
        GXCopyDisp(xfb.data(), true);
        if (count == 1) alone = xfb;
        else EXPECT_TRUE(SamePictureBytes(alone, xfb)) << count << " workers";
    }
    EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](uint8_t b) { return b > 16 && b != 128; }), 5000) << "the floor draws";
}

TEST_F(GXWorkersTest, EveryReadOfWhatTheDrawsWroteWaitsForThem) {
    PipeWorkers().SetCount(3);
    ASSERT_EQ(PipeWorkers().Count(), 3);
    SetUpPipe();
    const GXColor red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255}, black = {0, 0, 0, 0};
    // Reads of a pixel.
    Quad(0, 0, kSize, kSize, red);
    ExpectColour(0, 0, red);
    ExpectColour(kSize - 1, kSize - 1, red);
    // A copy into a texture, of draws that cross several tiles.
    Quad(0, 20, kSize, 40, green);
    std::vector<uint8_t> texels(GXTex::LevelBytes(kSize, kSize, GX_TF_RGBA8));
    GXSetTexCopySrc(0, 0, kSize, kSize);
    GXSetTexCopyDst(kSize, kSize, GX_TF_RGBA8, false);
    GXCopyTex(texels.data(), false);
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    GXTex::Decode(texels.data(), kSize, kSize, GX_TF_RGBA8, rgba.data());
    EXPECT_EQ(rgba[4 * (30 * kSize + 5) + 1], 255);
    EXPECT_EQ(rgba[4 * (10 * kSize + 5)], 255);
    // The display copy with its clear, of a draw given just before.
    Quad(0, 50, kSize, 60, blue);
    std::vector<uint8_t> xfb(kSize * kSize * 2);
    GXCopyDisp(xfb.data(), true);
    EXPECT_EQ(xfb[2 * (55 * kSize + 4) + 1], 240); // blue's blue difference: 128 + (112 * 255 + 128) >> 8
    ExpectColour(5, 55, black);
    // A draw sampling the texture the copy made.
    GXInitTexObj(&copied_, texels.data(), kSize, kSize, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&copied_, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&copied_, GX_TEXMAP0);
    SetUpTexturedDraw();
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corner) {
        GXPosition2f32(c[0] * kSize, c[1] * kSize);
        GXTexCoord2f32(c[0], c[1]);
    }
    GXEnd();
    ExpectColour(5, 30, green);
    ExpectColour(5, 10, red);
    ExpectColour(5, 55, red);
}

// Texture A (red) is drawn, the map then takes texture B (green), A's bytes turn blue and the map takes
// A again; then, after GXInvalidateTexAll, A turns green. Every column shows the bytes A had when it
// was drawn, also when the workers draw the first column only after A's bytes changed.
TEST_F(GXWorkersTest, ATextureSampledAgainShowsTheBytesItHasThen) {
    const GXColor red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    for (int count : {1, 3}) {
        PipeWorkers().SetCount(count);
        SetUpPipe();
        SetUpTexturedDraw();
        std::vector<uint8_t> a, b;
        FillTexture(a, red);
        FillTexture(b, green);
        GXTexObj ta, tb;
        InitTexture(ta, a);
        InitTexture(tb, b);
        GXLoadTexObj(&ta, GX_TEXMAP0);
        TexturedColumn(0, 16);
        GXLoadTexObj(&tb, GX_TEXMAP0);
        TexturedColumn(16, 32);
        FillTexture(a, blue);
        GXLoadTexObj(&ta, GX_TEXMAP0);
        TexturedColumn(32, 48);
        GXInvalidateTexAll();
        FillTexture(a, green);
        GXLoadTexObj(&ta, GX_TEXMAP0);
        TexturedColumn(48, 64);
        const GXColor shown[4] = {red, green, blue, green};
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(::testing::Message() << count << " workers, column " << column);
            ExpectColour(16 * column + 8, 32, shown[column]);
        }
    }
}

// A texture whose bytes are those it was decoded from is not decoded again when a map samples it
// again, after another texture or after GXInvalidateTexAll: the map takes the texels decoded before,
// which a mark written into them shows.
TEST_F(GXWorkersTest, AnUnchangedTextureSampledAgainTakesTheTexelsDecodedBefore) {
    PipeWorkers().SetCount(1);
    SetUpPipe();
    std::vector<uint8_t> a, b;
    FillTexture(a, {255, 0, 0, 255});
    FillTexture(b, {0, 255, 0, 255});
    GXTexObj ta, tb;
    InitTexture(ta, a);
    InitTexture(tb, b);
    GXLoadTexObj(&ta, GX_TEXMAP0);
    const GXInternal::DecodedTexture* first = GXInternal::DecodedMap(GX_TEXMAP0);
    ASSERT_NE(first, nullptr);
    uint8_t* texels = const_cast<uint8_t*>(first->texels);
    ASSERT_EQ(texels[0], 255);
    texels[0] = 7;
    GXLoadTexObj(&tb, GX_TEXMAP0);
    ASSERT_NE(GXInternal::DecodedMap(GX_TEXMAP0), nullptr);
    EXPECT_EQ(GXInternal::DecodedMap(GX_TEXMAP0)->texels[1], 255);
    GXLoadTexObj(&ta, GX_TEXMAP0);
    ASSERT_NE(GXInternal::DecodedMap(GX_TEXMAP0), nullptr);
    EXPECT_EQ(GXInternal::DecodedMap(GX_TEXMAP0)->texels, texels);
    EXPECT_EQ(texels[0], 7);
    GXInvalidateTexAll();
    ASSERT_NE(GXInternal::DecodedMap(GX_TEXMAP0), nullptr);
    EXPECT_EQ(texels[0], 7);
    // Its bytes changed, it is decoded again.
    FillTexture(a, {255, 0, 0, 128});
    GXInvalidateTexAll();
    ASSERT_NE(GXInternal::DecodedMap(GX_TEXMAP0), nullptr);
    EXPECT_EQ(GXInternal::DecodedMap(GX_TEXMAP0)->texels[0], 255);
    EXPECT_EQ(GXInternal::DecodedMap(GX_TEXMAP0)->texels[3], 128);
}

TEST_F(GXWorkersTest, AWorkerThatCannotStartLeavesThePipeDrawingOnTheCallingThreadWithOneMessage) {
    GXScenes::CoverScene scene;
    PipeWorkers().SetCount(1);
    scene.SetUpPipe();
    scene.DrawFrame(16, {10, 10, 10});
    const std::vector<uint8_t> alone = scene.Shown();

    PipeWorkers().SetCount(4);
    PipeWorkers().FailStart(2);
    ClearCaptured();
    for (int frame = 0; frame < 2; ++frame) {
        scene.SetUpPipe();
        scene.DrawFrame(16, {10, 10, 10});
        EXPECT_TRUE(SamePictureBytes(alone, scene.Shown())) << "frame " << frame;
    }
    EXPECT_EQ(PipeWorkers().Count(), 1);
    const std::string said = Captured();
    const std::string message = "GX: drawing thread 2 of 3 cannot be started (";
    ASSERT_NE(said.find(message), std::string::npos) << said;
    EXPECT_EQ(said.find(message, said.find(message) + 1), std::string::npos) << said;
    EXPECT_NE(said.find("); the pipe draws on the calling thread\n"), std::string::npos) << said;

    // Asked for again, they start.
    PipeWorkers().SetCount(4);
    ClearCaptured();
    scene.SetUpPipe();
    scene.DrawFrame(16, {10, 10, 10});
    EXPECT_EQ(PipeWorkers().Count(), 4);
    EXPECT_TRUE(SamePictureBytes(alone, scene.Shown()));
    EXPECT_EQ(Captured(), "");
}

TEST_F(GXWorkersTest, TheVariableSetsTheCountARunStartsWith) {
    ASSERT_EQ(setenv("VYRN_GX_THREADS", "3", 1), 0);
    EXPECT_EQ(GXWorkerControls::StartCount(), 3);
    PipeWorkers().Reset();
    EXPECT_EQ(PipeWorkers().Count(), 3);
    for (const char* bad : {"0", "33", "two", "4x", "-1"}) {
        ASSERT_EQ(setenv("VYRN_GX_THREADS", bad, 1), 0);
        EXPECT_EXIT(GXWorkerControls::StartCount(), ::testing::ExitedWithCode(2), "VYRN_GX_THREADS must be a number of workers from 1 to 32") << bad;
    }
    unsetenv("VYRN_GX_THREADS");
}

} // namespace
