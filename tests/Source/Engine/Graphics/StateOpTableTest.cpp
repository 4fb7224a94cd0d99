/*
 * Checks how state-operation records and the pipe state become graphics calls. Tests feed byte
 * tables, shader flags, textures, vertex layouts or shadow casters to the table code, then compare
 * the logged GX calls, the emulated pipe registers and the captured reports. ApplyShader has to
 * come first, because the material, geometry and renderable steps act on the flags it sets. The
 * pipe state is static and outlives a single test, so the helpers apply the shader again and clear
 * the log before the step under test. A separate test covers the view matrix of screen-sized
 * renderables and needs no GX set-up.
 */
#include "Source/Engine/Graphics/StateOpTable.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Graphics/WiiPipeConfig.h"
#include "TestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace Graphics {
namespace {

// Splits the whole call log into lines and keeps, in call order, those that begin with prefix. An
// empty result means that no such call was logged since the last Clear.
std::vector<std::string> LogLines(const char* prefix) {
    std::vector<std::string> out;
    std::istringstream in(Host::GetHarness().GXCalls().Text());
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

class StateOpTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // GXInit runs before the log is switched on, so the log covers only what the test itself
        // causes.
        GXInit(nullptr, 0);
        Host::GetHarness().GXCalls().SetOn(true);
    }
    void TearDown() override {
        // The harness is shared by the whole process, so a log left on or filled would leak into
        // other tests.
        Host::GetHarness().GXCalls().SetOn(false);
        Host::GetHarness().GXCalls().Clear();
        EngineTest::TearDown();
    }
};

TEST_F(StateOpTableTest, MutableInitForgetsTheCachedValuesOfEachMutableRecord) {
    // A light record (12 bytes), a projected-shadow record (20), a projected-decal record (12) and a
    // record of another type (8), each filled with 0x11.
    std::vector<uint8_t> table(12 + 20 + 12 + 8, 0x11);
    // A header is four bytes, with the type first and the record's size in the last byte. The size
    // includes the header, which is how the walk finds the next record.
    const uint8_t headers[4][4] = {{STATEOP_LIGHT_FAST, 0, 0, 12}, {STATEOP_PRJ_SHADOW, 0, 0, 20}, {STATEOP_PRJ_DECAL, 0, 0, 12}, {0x05, 0, 0, 8}};
    // Running sums of the sizes: 0, 0 + 12, 12 + 20 and 32 + 12.
    const int at[4] = {0, 12, 32, 44};
    for (int i = 0; i < 4; ++i) std::memcpy(&table[static_cast<size_t>(at[i])], headers[i], 4);
    StateOpTable t{table.data(), static_cast<int>(table.size())};
    t.MutableInit();
    std::vector<uint8_t> expected = table;
    for (int b = 8; b < 12; ++b) expected[static_cast<size_t>(b)] = 0x11;
    std::vector<uint8_t> want(table.size(), 0x11);
    for (int i = 0; i < 4; ++i) std::memcpy(&want[static_cast<size_t>(at[i])], headers[i], 4);
    // The cached values sit at bytes 8 to 11 of the light record, 16 to 19 of the shadow record
    // and 10 to 11 of the decal record. 0xFF marks them as unknown; the headers, the other bytes
    // and the whole fourth record keep their contents.
    for (int b : {8, 9, 10, 11, 12 + 16, 12 + 17, 12 + 18, 12 + 19, 32 + 10, 32 + 11}) want[static_cast<size_t>(b)] = 0xFF;
    EXPECT_EQ(table, want);
    EXPECT_EQ(Captured(), "");
}

TEST_F(StateOpTableTest, ARecordOfSizeZeroOrPastTheEndIsRefusedInsteadOfWalkedForever) {
    struct Case {
        uint8_t secondSize;
        // Size 0 would never advance the walk, 2 is less than the four-byte header, and 40 from
        // byte 12 would end at 52 in a table of 24.
        int tableSize;
    } cases[] = {{0, 24}, {2, 24}, {40, 24}};
    for (const Case& c : cases) {
        uint8_t table[24];
        std::memset(table, 0x11, sizeof table);
        const uint8_t first[4] = {STATEOP_LIGHT_FAST, 0, 0, 12};
        const uint8_t second[4] = {STATEOP_LIGHT_FAST, 0, 0, c.secondSize};
        std::memcpy(table, first, 4);
        std::memcpy(table + 12, second, 4);
        StateOpTable t{table, c.tableSize};
        // Reports gather across loop passes, so without this an earlier case's message could
        // satisfy the check.
        ClearCaptured();
        t.MutableInit();
        EXPECT_EQ(table[8], 0xFF) << "the record before is done";
        EXPECT_EQ(table[20], 0x11) << "the refused record is left alone";
        EXPECT_NE(Captured().find("state-operation record at byte 12 has size"), std::string::npos) << Captured();
    }
}

TEST_F(StateOpTableTest, ColourConversionSaturatesAndDropsTheFraction) {
    struct Case {
        float in;
        // 255.1 * 0.5 is 127.55 and drops to 127 without rounding. Converting a NaN or an
        // out-of-range float straight to an integer is undefined in C++, so the limits have to be
        // applied before the cast.
        uint8_t out;
    } cases[] = {{0.0f, 0}, {255.1f * 0.5f, 127}, {254.99f, 254}, {255.1f, 255}, {1e9f, 255}, {-3.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        GXColor rgba;
        WiiClampRGBA(rgba, c.in, c.in, 0.0f, c.in);
        EXPECT_EQ(rgba.r, c.out) << c.in;
        EXPECT_EQ(rgba.g, c.out) << c.in;
        EXPECT_EQ(rgba.b, 0) << c.in;
        EXPECT_EQ(rgba.a, c.out) << c.in;
        GXColor ia;
        // The first value goes to red, green and blue alike and the second to alpha alone, which
        // is why alpha is 255 in every case.
        WiiClampIA(ia, c.in, 255.0f);
        EXPECT_EQ(ia.r, c.out);
        EXPECT_EQ(ia.g, c.out);
        EXPECT_EQ(ia.b, c.out);
        EXPECT_EQ(ia.a, 255);
    }
}

class ExposureTest : public StateOpTableTest {
protected:
    void SetUp() override {
        StateOpTableTest::SetUp();
        // The two images differ in size so that a logged load shows which of them was bound.
        GXInitTexObj(&objs[0], texels, 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
        GXInitTexObj(&objs[1], texels, 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
        texture.Create(objs);
        const Sampler s{&texture, {0x1FF, 0.0f}};
        // The parameter block holds the sampler at byte 0, where offsets[0] points. The sampler
        // refers to the fixture's texture, so later changes to numTextures and textureType are
        // seen through it.
        std::memcpy(block, &s, sizeof s);
        // Fills the settings with the "none" index, so no map is bound until a test names one.
        std::memset(&settings, World::Wii_MaterialSettings::kNone, sizeof settings);
    }
    // Chooses the shader, then clears the log, so the texture loads and channel calls found
    // afterwards come from the material overrides alone. The last argument is the length of the
    // offsets list.
    void Bind(uint32_t flags, int images, int type) {
        texture.numTextures = images;
        texture.dummyHeader.textureType = type;
        StateOpTable::wiiPipeState.ApplyShader(flags, 0x01);
        Host::GetHarness().GXCalls().Clear();
        StateOpTable::ApplyMaterialOverrides(settings, reinterpret_cast<const Effect::ParamData*>(block), offsets, 1);
    }
    uint8_t texels[256] = {};
    GXTexObj objs[2] = {};
    Texture texture;
    alignas(16) uint8_t block[16] = {};
    uint16_t offsets[1] = {0};
    World::Wii_MaterialSettings settings;
};

TEST_F(ExposureTest, ADiffuseTextureOfTwoImagesLoadsTheSecondIntoMapOneUnlessBlendedByAMap) {
    settings.diffuseMapParamIndex = 0;
    struct Case {
        uint32_t flags;
        int images;
        std::vector<std::string> loads;
    } cases[] = {
        {0x80000001, 1, {"GXLoadTexObj 0 4x4 RGBA8"}},
        {0x80000001, 2, {"GXLoadTexObj 0 4x4 RGBA8", "GXLoadTexObj 1 8x8 RGBA8"}},
        {0x80100001, 2, {"GXLoadTexObj 0 4x4 RGBA8"}},
    };
    for (const Case& c : cases) {
        Bind(c.flags, c.images, 0);
        EXPECT_EQ(LogLines("GXLoadTexObj"), c.loads) << std::hex << c.flags;
        EXPECT_EQ(StateOpTable::wiiPipeState.oldDiffuseType, 0);
    }
}

TEST_F(ExposureTest, AnEnvironmentPairOfType4SelectsDualParaboloidMappingAndAnyOtherSphereMapping) {
    settings.envMapParamIndex = 0;
    struct Case {
        int images, type, mode;
        const char* alpha1;
        std::vector<int> stages;
        int channels;
    } cases[] = {
        {2, 4, 2, "GXSetChanCtrl 3 1 0 0 0x80 2 1", {4, 46, 47}, 2},
        {1, 4, 1, "GXSetChanCtrl 3 0 0 0 0x80 2 1", {4, 45}, 1},
        {2, 0, 1, "GXSetChanCtrl 3 0 0 0 0x80 2 1", {4, 45}, 1},
    };
    for (const Case& c : cases) {
        Bind(0x80000005, c.images, c.type);
        StateOpTable::WiiPipeState& ps = StateOpTable::wiiPipeState;
        EXPECT_EQ(ps.oldEnvCount, c.mode);
        EXPECT_EQ(LogLines("GXSetChanCtrl 3 "), std::vector<std::string>{c.alpha1});
        // No diffuse map is named here, so the test writes the value that a bound diffuse texture
        // leaves behind before Configure picks the stages.
        ps.oldDiffuseType = 0;
        Viewport vp;
        ps.Configure(vp, nullptr);
        EXPECT_EQ(std::vector<int>(s_curConfig.tevStage, s_curConfig.tevStage + s_curConfig.tevStageCount), c.stages);
        EXPECT_EQ(s_curConfig.lightChannelCount, c.channels);
    }
}

TEST_F(ExposureTest, AParameterPositionPastTheExposuresListIsNotRead) {
    // Index 1 equals the list's length, the first position out of range. The binding is skipped,
    // and oldDiffuseType stays at -1, meaning no diffuse was bound.
    settings.diffuseMapParamIndex = 1; // the list has one parameter
    Bind(0x80000001, 1, 0);
    EXPECT_TRUE(LogLines("GXLoadTexObj").empty());
    EXPECT_EQ(StateOpTable::wiiPipeState.oldDiffuseType, -1);
}

TEST_F(StateOpTableTest, TheVertexDescriptorOfAnIndexedGeometryIsLoadedOnceItChanges) {
    struct Case {
        uint32_t flags;
        uint8_t posMtx, texMtxCount, vindex;
        std::vector<std::string> desc;
        size_t arrays;
    } cases[] = {
        // The kit's lookup coordinate (generator 1) takes the one texture-matrix index.
        {0x80000101, 1, 1, 0, {"GXSetVtxDesc 0 1", "GXSetVtxDesc 2 1", "GXSetVtxDesc 9 3"}, 1},
        // The sphere map's coordinate (generator 1), then the last index attribute.
        {0x80000005, 0, 2, 0, {"GXSetVtxDesc 2 1", "GXSetVtxDesc 8 1", "GXSetVtxDesc 9 3"}, 1},
        // A position array in a vertex buffer the geometry does not have: no array.
        {0x80000001, 0, 0, 3, {"GXSetVtxDesc 9 3"}, 0},
    };
    for (const Case& c : cases) {
        uint8_t layout[72];
        // 255 marks an attribute as absent, so the position written at byte 20 is the only array
        // this layout describes.
        std::memset(layout, 255, sizeof layout);
        // The third byte picks the vertex buffer, the sixth is the byte offset in it and the
        // seventh the stride of 12, three floats per position.
        const uint8_t pos[8] = {GX_F32, 0, c.vindex, GX_POS_XYZ, GX_INDEX16, 8, 12, 0};
        std::memcpy(layout + 20, pos, 8);
        layout[68] = c.posMtx;
        layout[69] = c.texMtxCount;
        uint8_t vertices[64] = {};
        VertexBuffer vb{vertices, 4};
        Geometry g;
        g.vertexBuffers = &vb;
        g.vertexBufferCount = 1;
        g.wiiGeomStateOp = reinterpret_cast<const Wii_GeometryStateOp*>(layout);
        StateOpTable::WiiPipeState& ps = StateOpTable::wiiPipeState;
        ps.ApplyShader(c.flags, 0x01);
        Viewport vp;
        Host::GetHarness().GXCalls().Clear();
        ClearCaptured();
        ps.Configure(vp, &g);
        EXPECT_EQ(LogLines("GXSetVtxDesc"), c.desc) << std::hex << c.flags;
        EXPECT_EQ(LogLines("GXSetArray 9 12").size(), c.arrays);
        // The missing buffer must also be reported, while the two valid layouts must stay silent.
        EXPECT_EQ(Captured().empty(), c.arrays == 1) << Captured();
        Host::GetHarness().GXCalls().Clear();
        // Configuring with unchanged geometry must not rebuild the descriptor, and a rebuild would
        // show as a GXClearVtxDesc line.
        ps.Configure(vp, &g);
        EXPECT_TRUE(LogLines("GXClearVtxDesc").empty()) << "the same geometry again";
    }
}

// A buffer written per frame (skinned positions, shapes) has as handle its own memory and as offset
// its place in the frame's build memory: the array starts at the handle plus the channel's offset.
TEST_F(StateOpTableTest, AnArrayStartsAtItsBuffersHandlePlusTheChannelOffset) {
    for (const uint32_t frameOffset : {0u, 96u}) {
        uint8_t layout[72];
        std::memset(layout, 255, sizeof layout);
        const uint8_t pos[8] = {GX_F32, 0, 0, GX_POS_XYZ, GX_INDEX16, 4, 12, 0};
        std::memcpy(layout + 20, pos, 8);
        layout[68] = 0;
        layout[69] = 0;
        uint8_t frameMemory[256] = {};
        // The handle already includes frameOffset. For 96 the array must start at byte 100 of
        // frameMemory; adding the buffer's offset again would give 196.
        VertexBuffer vb{frameMemory + frameOffset, frameOffset};
        Geometry g;
        g.vertexBuffers = &vb;
        g.vertexBufferCount = 1;
        g.wiiGeomStateOp = reinterpret_cast<const Wii_GeometryStateOp*>(layout);
        StateOpTable::wiiPipeState.ApplyShader(0x80000001, 0x01);
        Viewport vp;
        StateOpTable::wiiPipeState.Configure(vp, &g);
        EXPECT_EQ(GXInternal::Pipe().arrays[GX_VA_POS].base, frameMemory + frameOffset + 4) << frameOffset;
        EXPECT_EQ(GXInternal::Pipe().arrays[GX_VA_POS].stride, 12u);
    }
}

TEST(ViewMatrixTest, AScreenSizedRenderableInFrontOfTheNearPlaneIsScaledAsAtTheNearPlane) {
    // Camera at the origin (its inverse the identity); perspScale 2, orthoScale 0, znear 1.
    Viewport vp;
    // The fields are written directly, without Refresh, so the expected scales follow from these
    // numbers alone.
    vp.cameraMat = vp.invCameraMat = Math::_matIdentity;
    vp.perspScale = 2.0f;
    vp.orthoScale = 0.0f;
    vp.znear = 1.0f;
    struct Case {
        float z;
        // The scale is the depth, raised to at least znear, times perspScale: 5 gives 10, while
        // 0.25 and -3 both count as 1 and give 2. Without that floor an object behind the camera
        // would get a negative scale and be mirrored.
        float scale;
    } cases[] = {{5.0f, 10.0f}, {1.0f, 2.0f}, {0.25f, 2.0f}, {-3.0f, 2.0f}};
    for (const Case& c : cases) {
        Renderable3DTransform xf{Math::_matIdentity, Math::vec4One};
        xf.worldMat.SetPos(0.0f, 0.0f, c.z);
        Renderable3D r;
        r.xform = &xf;
        // Flag 0x4 selects the screen-sized behaviour.
        r.cameraRelativeFlags = 0x4;
        Math::Matrix43 m;
        r.ComputeViewMatrix(m, vp);
        EXPECT_FLOAT_EQ(m.v[0].data.x, c.scale) << c.z;
        EXPECT_FLOAT_EQ(m.v[2].data.z, c.scale) << c.z;
        EXPECT_FLOAT_EQ(m.v[2].data.w, c.z) << "the translation is kept";
    }
}

// A caster in a shadow bucket: object at (1, 2, 3), the shadow camera's inverse a move by (0, 0, -5),
// and a cast placement from above (world x to tile x at 0.5, world z to tile y at 0.25, height to
// depth at 0.1, offsets 0.1, 0.2, -0.3).
class CasterStateTest : public StateOpTableTest {
protected:
    void SetUp() override {
        StateOpTableTest::SetUp();
        shaderOp.header.type = STATEOP_WII_SHADER;
        shaderOp.header.size = static_cast<uint16_t>(sizeof shaderOp);
        shaderOp.flags = 0x80000001u;
        shaderOp.matSource = 2;
        shaderTable = {&shaderOp, static_cast<int>(sizeof shaderOp)};
        xf.worldMat.SetPos(1.0f, 2.0f, 3.0f);
        caster.xform = &xf;
        viewport.cameraMat = viewport.invCameraMat = Math::_matIdentity;
        // cameraMat and invCameraMat are set by hand and must stay exact inverses, here moves of
        // +5 and -5 along z.
        viewport.cameraMat.SetPos(0.0f, 0.0f, 5.0f);
        viewport.invCameraMat.SetPos(0.0f, 0.0f, -5.0f);
        ProjectShadowView::TileBuckets(&bucket, 1, 256, 1);
        bucket.castMatrix = Math::_matZero;
        const float rows[3][4] = {{0.5f, 0, 0, 0.1f}, {0, 0, 0.25f, 0.2f}, {0, 0.1f, 0, -0.3f}};
        for (int r = 0; r < 3; ++r) bucket.castMatrix.v[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    }
    // Returns whether the caster is to be drawn. The log and the captured text are cleared after
    // ApplyShader, so that both hold only what ApplyRenderable produces.
    bool Apply() {
        StateOpTable::wiiPipeState.ApplyShader(shaderOp.flags, 0x01);
        Host::GetHarness().GXCalls().Clear();
        ClearCaptured();
        return StateOpTable{}.ApplyRenderable(nullptr, nullptr, 0, &caster, viewport, shaderTable);
    }
    Wii_ShaderStateOp shaderOp{};
    StateOpTable shaderTable;
    Renderable3DTransform xf{Math::_matIdentity, Math::vec4One};
    Renderable3D caster;
    Viewport viewport;
    ProjectShadowView::Bucket bucket{};
};

TEST_F(CasterStateTest, TheCasterIsPlacedByItsObjectThenItsBucketThenTheShadowCamera) {
    caster.projectShadowCast = &bucket;
    ASSERT_TRUE(Apply());
    // The origin: (1, 2, 3) in the world, (0.6, 0.95, -0.1) in the tile, (0.6, 0.95, -5.1) seen.
    const float want[3][4] = {{0.5f, 0, 0, 0.6f}, {0, 0, 0.25f, 0.95f}, {0, 0.1f, 0, -5.1f}};
    const GXInternal::State& pipe = GXInternal::Pipe();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(pipe.mtxMem[r][c], want[r][c], 1e-5f) << r << "," << c;
        // The normal matrix is the same upper 3x3 with its scaling left in, neither normalised nor
        // inverted.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(pipe.nrmMem[r][c], want[r][c], 1e-5f) << "normal " << r << "," << c;
    }
    EXPECT_EQ(LogLines("GXLoadTexMtxImm"), std::vector<std::string>{}) << "no world-normal matrix for a caster";
    EXPECT_EQ(Captured(), "");
}

TEST_F(CasterStateTest, TheCasterWritesFullIntensityIntoItsBucketsChannelOnly) {
    struct Case {
        uint32_t fbMask;
        // The lowest set bit decides: 3 has bits 0 and 1 and gives red, 6 has bits 1 and 2 and
        // gives green. Blue is the remaining case, so a mask of 0 ends there too. Alpha stays 0
        // throughout.
        GXColor colour;
    } cases[] = {{1, {255, 0, 0, 0}}, {2, {0, 255, 0, 0}}, {4, {0, 0, 255, 0}}, {3, {255, 0, 0, 0}}, {6, {0, 255, 0, 0}}, {0, {0, 0, 255, 0}}};
    caster.projectShadowCast = &bucket;
    for (const Case& c : cases) {
        bucket.fbMask = c.fbMask;
        ASSERT_TRUE(Apply());
        const GXColor got = GXInternal::Pipe().matColor[0];
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}), (std::vector<int>{c.colour.r, c.colour.g, c.colour.b, c.colour.a})) << c.fbMask;
    }
    // Tiled buckets of channels 0, 1 and 2 draw red, green and blue.
    const uint8_t channelColour[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int channel = 0; channel < 3; ++channel) {
        // Tiling again replaces the mask left by the loop above, which ties the channel number to
        // the colour that is drawn.
        ProjectShadowView::TileBuckets(&bucket, 1, 256, channel);
        ASSERT_TRUE(Apply());
        const GXColor got = GXInternal::Pipe().matColor[0];
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{channelColour[channel][0], channelColour[channel][1], channelColour[channel][2]}))
            << channel;
    }
}

TEST_F(CasterStateTest, ACasterOutsideAnyBucketIsNotDrawn) {
    caster.projectShadowCast = nullptr;
    // Without a bucket there is no cast matrix to place the object with, so the call gives up
    // before loading a position matrix and leaves a report.
    EXPECT_FALSE(Apply());
    EXPECT_NE(Captured().find("shadow caster without a shadow bucket"), std::string::npos) << Captured();
    EXPECT_EQ(LogLines("GXLoadPosMtxImm"), std::vector<std::string>{});
}

} // namespace
} // namespace Graphics
