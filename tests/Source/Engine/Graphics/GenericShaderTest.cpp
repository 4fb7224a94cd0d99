/*
 * Checks the generic shader by drawing small triangles and comparing the text of the GX call log
 * with the calls expected. The fixture lays the shader's settings out as raw byte tables and sets
 * up two renderables, each with its own geometry, material and texture, under one shared effect. A
 * test changes table bytes, flags or object fields, calls Draw, and picks the lines of interest
 * out of the log with Lines. The log gathers everything since it was last cleared, so tests that
 * loop over cases clear it before each draw. Changes to the shader flags need SetShaderFlags,
 * which creates the shader again, while several other table bytes are changed in place between
 * draws.
 */
#include "Source/Engine/Graphics/GenericShader.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace Graphics {
namespace {

// Fills table entries that name no parameter. Since 0 is a valid parameter index, such entries
// can't be left zeroed: a test turns one on by writing 0 over this value.
constexpr uint8_t kNo = 255;

// A display list of `triangles` separate triangles of positions only (three big-endian floats a
// vertex), padded to 32 bytes; `size` receives its padded size.
std::vector<uint8_t> TriangleList(int triangles) {
    // The draw command for triangles in vertex format 0, then a big-endian 16-bit vertex count.
    // Its high byte is fixed at 0, so the count must fit in one byte: 85 triangles give 255
    // vertices, 86 would wrap.
    std::vector<uint8_t> list = {0x90, 0, static_cast<uint8_t>(3 * triangles)};
    for (int v = 0; v < 3 * triangles; ++v) {
        // The vertex number modulo 3 picks the corner (0, 0), (1, 0) or (0, 1), all at depth -2,
        // so further triangles repeat the first one. Tests tell lists apart by vertex count, not
        // by shape.
        const float xyz[3] = {static_cast<float>(v % 3 == 1), static_cast<float>(v % 3 == 2), -2.0f};
        for (float f : xyz) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            // Shifting from the top byte down writes big-endian order whatever the byte order of
            // the host.
            for (int s = 24; s >= 0; s -= 8) list.push_back(static_cast<uint8_t>(bits >> s));
        }
    }
    // Display list sizes are multiples of 32, and the zero bytes added are no-operation commands.
    // One triangle takes 3 + 36 = 39 bytes and becomes 64; two take 3 + 72 = 75 and become 96.
    list.resize((list.size() + 31) / 32 * 32, 0);
    return list;
}

// Returns the logged calls that begin with `prefix`, in call order. A prefix also matches longer
// names and numbers, so callers end it with a space where an argument has to match whole, as in
// "GXSetChanCtrl 0 ".
std::vector<std::string> Lines(const char* prefix) {
    std::vector<std::string> out;
    std::istringstream in(Host::GetHarness().GXCalls().Text());
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else.
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

// The effect, geometries, materials and renderables point into the fixture's own arrays, so these
// have to stay in place while a test draws.
class GenericShaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GXInit(nullptr, 0);
        // The material, geometry and renderable tables are still zero here and are filled below.
        // This works because drawing goes by the arrays handed to Create, not by their contents at
        // that moment.
        SetShaderFlags(0x80000001);
        // Material table: the diffuse map is parameter 0 of exposure 0.
        uint8_t mat[24] = {0x1F, 0, 0, 24, 0, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(materialTable, mat, sizeof mat);
        // Geometry table: no exposure-1 parameters; positions only, three floats sent directly.
        std::memset(geomTable, kNo, sizeof geomTable);
        // The last header byte equals the table's size in bytes, as in the other three tables.
        const uint8_t header[4] = {0x1E, 0, 0, 72};
        std::memcpy(geomTable, header, 4);
        const uint8_t pos[8] = {GX_F32, 0, 0, GX_POS_XYZ, GX_DIRECT, 0, 12, 0};
        // The attribute entries follow the 4 header bytes and 16 parameter bytes, 8 bytes each:
        // position at 20, colour at 36, first UV set at 44.
        std::memcpy(geomTable + 20, pos, 8);
        // Byte 68 says whether vertices carry a position-matrix index. The lists from TriangleList
        // hold none, so the fill value must not stay here.
        geomTable[68] = geomTable[69] = geomTable[70] = geomTable[71] = 0;
        // Renderable table: the colour multiplier is parameter 0 of exposure 2 when asked for.
        std::memset(rendTable, kNo, sizeof rendTable);
        const uint8_t rendHeader[4] = {0x1F, 0, 0, 20};
        std::memcpy(rendTable, rendHeader, 4);

        ref.shader = &shader;
        // One parameter at offset 0, so parameter 0 is whatever lies at the start of the
        // material's block; the renderable's colour is found the same way.
        ref.exposures[Effect::PARAM_Material] = {nullptr, offsets, 1};
        ref.exposures[Effect::PARAM_Renderable] = {nullptr, offsets, 1};
        effect.shaderList = &ref;
        effect.shaderListSize = 1;

        for (int i = 0; i < 2; ++i) {
            GXInitTexObj(&texObj[i], texels, 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
            textures[i].Create(&texObj[i]);
            textures[i].numTextures = 1; // a handed-over object keeps the count its owner gives
            const Sampler s{&textures[i], {0x1FF, 0.0f}};
            // Each block has 16 bytes, which the sampler must not outgrow.
            std::memcpy(matBlock[i], &s, sizeof s);
            materials[i].paramData = reinterpret_cast<Effect::ParamData*>(matBlock[i]);
            Geometry& g = geoms[i];
            g.material = &materials[i];
            g.effect = &effect;
            // The vertices lie in the display list itself, so no vertex buffers are set.
            g.wiiDirect = true;
            g.wiiGeomStateOp = reinterpret_cast<const Wii_GeometryStateOp*>(geomTable);
            // The handle keeps the size above its low 12 bits. Level 0 draws 3 vertices and level
            // 1 draws 6, so the count in the GXDraw line shows which level was used.
            g.indexLods[0].indexBuffer.handle = {oneTriangle.data(), static_cast<uint32_t>(oneTriangle.size()) << 12};
            g.indexLods[1].indexBuffer.handle = {twoTriangles.data(), static_cast<uint32_t>(twoTriangles.size()) << 12};
            rends[i].geom = &g;
            list[i] = &rends[i];
        }
        viewport.cameraMat = viewport.invCameraMat = Math::_matIdentity;
        // Turned on last, so that the calls made during set-up stay out of the log.
        Host::GetHarness().GXCalls().SetOn(true);
    }
    void TearDown() override {
        // The harness outlives the test, so logging is switched off and the text dropped before
        // the next one starts.
        Host::GetHarness().GXCalls().SetOn(false);
        Host::GetHarness().GXCalls().Clear();
        EngineTest::TearDown();
    }

    // Writes the flags big-endian into bytes 4 to 7 and creates the shader again. The whole table
    // is rewritten, so a test that alters another of its bytes must do so after this call.
    void SetShaderFlags(uint32_t flags) {
        const uint8_t s[12] = {0x1D, 0, 0, 12, static_cast<uint8_t>(flags >> 24), static_cast<uint8_t>(flags >> 16), static_cast<uint8_t>(flags >> 8),
                               static_cast<uint8_t>(flags), 0, 1, 1, 0x01};
        std::memcpy(shaderTable, s, sizeof s);
        shader.Create(1, 0, shaderTable, sizeof shaderTable, materialTable, sizeof materialTable, geomTable, sizeof geomTable, rendTable,
                      sizeof rendTable, nullptr, 0, nullptr, 0);
    }
    void SetTextureType(int i, int type) { textures[i].dummyHeader.textureType = type; }

    // Draws the first `count` renderables of the list in one Render call, so state may be shared
    // between them.
    void Draw(int count) {
        shader.BeginRender();
        shader.Render(&effect, 0, list, count, &viewport);
        shader.EndRender();
    }

    uint8_t shaderTable[12] = {};
    uint8_t materialTable[24] = {};
    uint8_t geomTable[72] = {};
    uint8_t rendTable[20] = {};
    uint16_t offsets[1] = {0};
    GenericShader shader;
    Effect::ShaderRef ref;
    Effect effect;
    uint8_t texels[64] = {};
    GXTexObj texObj[2] = {};
    Texture textures[2];
    alignas(16) uint8_t matBlock[2][16] = {};
    Material materials[2];
    std::vector<uint8_t> oneTriangle = TriangleList(1);
    std::vector<uint8_t> twoTriangles = TriangleList(2);
    Geometry geoms[2];
    Renderable3D rends[2];
    Renderable* list[2] = {};
    Viewport viewport;
};

TEST_F(GenericShaderTest, OneConfigurationForTwoDrawsOfOneTextureTypeAndTwoForDifferentTypes) {
    struct Case {
        int typeA, typeB;
        size_t configurations;
    } cases[] = {{0, 0, 1}, {0, 1, 2}, {3, 3, 1}};
    for (const Case& c : cases) {
        SetTextureType(0, c.typeA);
        SetTextureType(1, c.typeB);
        Host::GetHarness().GXCalls().Clear();
        Draw(2);
        // Each configuration sets the number of TEV stages once, so these lines count
        // configurations. The two textures are separate objects even in the cases that share one.
        EXPECT_EQ(Lines("GXSetNumTevStages").size(), c.configurations) << c.typeA << " " << c.typeB;
        EXPECT_EQ(Lines("GXDraw").size(), 2u);
    }
}

TEST_F(GenericShaderTest, ConsecutiveRenderablesOfOneGeometryBindTheMaterialOnce) {
    // Both renderables now lead to geometry 0 and through it to material 0.
    rends[1].geom = &geoms[0];
    Draw(2);
    EXPECT_EQ(Lines("GXLoadTexObj 0").size(), 1u);
    EXPECT_EQ(Lines("GXSetFog").size(), 1u);
    EXPECT_EQ(Lines("GXDraw").size(), 2u);
}

TEST_F(GenericShaderTest, AShaderWithoutItsConfigurationBitDrawsNothingAndTouchesNothing) {
    // The top bit is the configuration bit. The empty log covers BeginRender and EndRender too.
    SetShaderFlags(0x00000001);
    Draw(2);
    EXPECT_STREQ(Host::GetHarness().GXCalls().Text(), "");
}

TEST_F(GenericShaderTest, TheVertexLevelOfDetailIsClampedToTheGeometrysLevels) {
    struct Case {
        int lodCount;
        uint8_t vertLOD;
        const char* draw;
    } cases[] = {{1, 0, "GXDraw 1 0 3"}, {1, 1, "GXDraw 1 0 3"}, {2, 1, "GXDraw 1 0 6"}, {2, 200, "GXDraw 1 0 6"}};
    // The level used is the smaller of vertLOD and lodCount - 1: with two levels, 200 becomes 1
    // and draws 6 vertices; with one level, 1 becomes 0 and draws 3.
    for (const Case& c : cases) {
        geoms[0].indexLodCount = c.lodCount;
        rends[0].hackVertLOD = c.vertLOD;
        Host::GetHarness().GXCalls().Clear();
        Draw(1);
        EXPECT_EQ(Lines("GXDraw"), std::vector<std::string>{c.draw}) << c.lodCount << " " << int{c.vertLOD};
    }
}

TEST_F(GenericShaderTest, PointLightsAreLoadedOnlyFromALightArrayAndAtMostFour) {
    SetShaderFlags(0x80000201);
    rends[0].lightState.pointSpotCount = 6;
    const uint8_t idx[6] = {3, 5, 7, 9, 11, 13};
    std::memcpy(rends[0].lightState.pointSpotIdx, idx, sizeof idx);
    // No light array: the draw goes unlit.
    Draw(1);
    EXPECT_TRUE(Lines("GXLoadLightObjIndx").empty());
    EXPECT_EQ(Lines("GXSetChanCtrl 0 "), std::vector<std::string>{"GXSetChanCtrl 0 1 0 0 0x00 2 1"});
    EXPECT_EQ(Lines("GXDraw").size(), 1u);

    GXLightObj lights[16] = {};
    viewport.lights = lights;
    Host::GetHarness().GXCalls().Clear();
    Draw(1);
    // The first four indices are taken in order and given light bits 1, 2, 4 and 8, which add up
    // to the channel's mask 0x0f; 11 and 13 are dropped.
    EXPECT_EQ(Lines("GXLoadLightObjIndx"), (std::vector<std::string>{"GXLoadLightObjIndx 3 1", "GXLoadLightObjIndx 5 2", "GXLoadLightObjIndx 7 4",
                                                                     "GXLoadLightObjIndx 9 8"}));
    EXPECT_EQ(Lines("GXSetChanCtrl 0 "), std::vector<std::string>{"GXSetChanCtrl 0 1 0 0 0x0f 2 1"});
}

TEST_F(GenericShaderTest, RenderableColoursAreScaledBy255Point1AndSaturate) {
    rendTable[4 + 3] = 0; // colorMulParamIndex: parameter 0 of exposure 2
    struct Case {
        float clr[4];
        float fade;
        const char* material;
        const char* ambient; ///< TEV register 2: the colour times the ambient scale 1 and the half of an unlit shader
    } cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, "GXSetChanMatColor 4 255 255 255 255", "GXSetTevColor 3 127 127 127 0"},
        {{0.5f, 0.25f, 2.0f, 1.0f}, 1.0f, "GXSetChanMatColor 4 127 63 255 255", "GXSetTevColor 3 63 31 255 0"},
        {{-1.0f, 0.0f, 1.0f, 1.0f}, 0.5f, "GXSetChanMatColor 4 0 0 255 127", "GXSetTevColor 3 0 0 127 0"},
    };
    // 0.5 x 255.1 = 127.55 is cut to 127, 2.0 saturates to 255 and -1.0 to 0; the fade of 0.5
    // turns alpha 1 into 127. The ambient is halved before it saturates, so 2.0 still gives 255
    // there, while 0.25 gives 31.
    for (const Case& c : cases) {
        alignas(16) float block[4];
        std::memcpy(block, c.clr, sizeof block);
        // The block lives for one pass of the loop, so each case must set the pointer again before
        // drawing.
        rends[0].paramData = reinterpret_cast<Effect::ParamData*>(block);
        rends[0].hackAlphaFade = c.fade;
        Host::GetHarness().GXCalls().Clear();
        Draw(1);
        EXPECT_EQ(Lines("GXSetChanMatColor 4 ").back(), c.material);
        EXPECT_EQ(Lines("GXSetTevColor 3 "), std::vector<std::string>{c.ambient});
    }
}

TEST_F(GenericShaderTest, ALightKitsLightsAreLoadedOnceForConsecutiveRenderablesOfThatKit) {
    SetShaderFlags(0x80000101);
    LightKitData kit;
    kit.index = 1;
    rends[0].SetLightKit(&kit);
    rends[1].SetLightKit(&kit);
    GXLightObj lights[16] = {};
    viewport.lights = lights;
    viewport.kitLightIndex = 8;
    Draw(2);
    // The kit's block starts at 8 + 4 x 1; its directional lights are the block's last two.
    EXPECT_EQ(Lines("GXLoadLightObjIndx"), (std::vector<std::string>{"GXLoadLightObjIndx 14 1", "GXLoadLightObjIndx 15 2"}));
    // The lights are loaded once, but the channel is set for both draws, each with the mask 1 + 2
    // = 0x03.
    EXPECT_EQ(Lines("GXSetChanCtrl 0 "), (std::vector<std::string>{"GXSetChanCtrl 0 1 0 0 0x03 2 1", "GXSetChanCtrl 0 1 0 0 0x03 2 1"}));
    EXPECT_EQ(Lines("GXLoadTexMtxImm 73").size(), 2u) << "the kit's lookup matrix, post matrix 3, for each";
}

TEST_F(GenericShaderTest, VertexAlphaIsUsedAloneAtFullMaterialAlphaAndNotAtAllAtZero) {
    SetShaderFlags(0x80000041);
    rendTable[4 + 3] = 0; // colour multiplier from parameter 0 of exposure 2
    struct Case {
        float alpha;
        const char* alphaChannel;
    } cases[] = {
        {1.0f, "GXSetChanCtrl 2 0 0 1 0x00 2 1"}, // material from the vertex
        {0.0f, "GXSetChanCtrl 2 0 0 0 0x00 2 1"}, // material register: alpha 0
        {0.5f, "GXSetChanCtrl 2 1 1 0 0x00 2 1"}, // vertex alpha times the register's
    };
    // At alpha 0.5 the channel has lighting enabled with an empty light mask, which leaves ambient
    // times material: the vertex alpha as ambient, the register as material. The two other cases
    // need no product and switch lighting off.
    for (const Case& c : cases) {
        alignas(16) float block[4] = {1.0f, 1.0f, 1.0f, c.alpha};
        rends[0].paramData = reinterpret_cast<Effect::ParamData*>(block);
        Host::GetHarness().GXCalls().Clear();
        Draw(1);
        EXPECT_EQ(Lines("GXSetChanCtrl 2 "), std::vector<std::string>{c.alphaChannel}) << c.alpha;
        EXPECT_EQ(Lines("GXSetChanCtrl 0 "), std::vector<std::string>{"GXSetChanCtrl 0 1 1 0 0x00 2 1"}) << "vertex colours are the ambient";
    }
}

TEST_F(GenericShaderTest, AScreenSpaceShaderDrawsUnderItsOwnProjectionAndRestoresTheViewports) {
    shaderTable[8] = 1; // matrix source: screen space
    viewport.projMode = Viewport::PROJ_PERSP;
    // The viewport's projection is put back from the active viewport, so one has to be set for
    // this draw.
    Display::activeViewport = &viewport;
    Draw(1);
    // The global must not keep pointing at a member of the fixture after the test.
    Display::activeViewport = nullptr;
    // 1 is the orthographic projection of the screen-space draw, 0 the perspective one of the
    // viewport.
    EXPECT_EQ(Lines("GXSetProjection"), (std::vector<std::string>{"GXSetProjection 1", "GXSetProjection 0"}));
    EXPECT_TRUE(Lines("GXLoadPosMtxImm").empty()) << "no matrix is loaded for screen-space drawing";
}

TEST_F(GenericShaderTest, AMaterialWithFogSetsItFromTheViewportWithItsColourTimes255) {
    materialTable[20] = 0x08;
    viewport.fogStart = 10.0f;
    viewport.fogEnd = 90.0f;
    viewport.znear = 1.0f;
    viewport.zfar = 200.0f;
    viewport.fogColor = {0.5f, 1.0f, 2.0f, 0.0f};
    struct Case {
        unsigned mode;
        Viewport::ProjectionMode projection;
        int type;
    } cases[] = {{1, Viewport::PROJ_PERSP, GX_FOG_LIN},          {2, Viewport::PROJ_PERSP, GX_FOG_EXP},
                 {3, Viewport::PROJ_PERSP, GX_FOG_EXP2},         {4, Viewport::PROJ_PERSP, GX_FOG_REVEXP},
                 {5, Viewport::PROJ_PERSP, GX_FOG_REVEXP2},      {0, Viewport::PROJ_PERSP, GX_FOG_LIN},
                 {9, Viewport::PROJ_PERSP, GX_FOG_LIN},          {1, Viewport::PROJ_EXPLICIT, GX_FOG_LIN},
                 {1, Viewport::PROJ_ORTHO, GX_FOG_ORTHO_LIN},    {2, Viewport::PROJ_ORTHO, GX_FOG_ORTHO_EXP},
                 {3, Viewport::PROJ_ORTHO, GX_FOG_ORTHO_EXP2},   {4, Viewport::PROJ_ORTHO, GX_FOG_ORTHO_REVEXP},
                 {5, Viewport::PROJ_ORTHO, GX_FOG_ORTHO_REVEXP2}, {7, Viewport::PROJ_ORTHO, GX_FOG_ORTHO_LIN}};
    // Modes 1 to 5 choose the fog curve and the other modes tried, 0, 7 and 9, fall back to
    // linear. The orthographic types go with PROJ_ORTHO; PROJ_EXPLICIT takes the perspective one.
    // The colour 0.5 x 255 = 127.5 is cut to 127 and 2.0 saturates to 255.
    for (const Case& c : cases) {
        viewport.fogMode = c.mode;
        viewport.projMode = c.projection;
        Host::GetHarness().GXCalls().Clear();
        Draw(1);
        EXPECT_EQ(Lines("GXSetFog"), std::vector<std::string>{"GXSetFog " + std::to_string(c.type) + " 10 90 1 200 127 255 255"}) << c.mode << " " << c.projection;
    }
    // With the bit cleared, fog is set to none explicitly, so the last case's fog doesn't carry
    // over.
    materialTable[20] = 0;
    Host::GetHarness().GXCalls().Clear();
    Draw(1);
    EXPECT_EQ(Lines("GXSetFog"), std::vector<std::string>{"GXSetFog 0 0 0 0 0 0 0 0"});
}

TEST_F(GenericShaderTest, AMaterialWithoutARenderModeAfterOneWithItUndoesItsStates) {
    // Starts from known states, so that undoing the material's cull mode has a defined value to
    // return to.
    RenderState::LoadDefaults();
    // Cull nothing (state 13, value 0) at priority 1.
    const unsigned char states[8] = {0, RS_CULL, 0, 1, 0, 0, 0, 0};
    RenderMode noCulling;
    // The mode points at the local array, which must last until the draw is done.
    noCulling.renderStates = states;
    noCulling.renderStateCount = 1;
    materials[0].renderMode = &noCulling;
    Host::GetHarness().GXCalls().Clear();
    Draw(2);
    // The first material switches culling off, then the second, which has no mode, gets the
    // default cull mode 1 back.
    EXPECT_EQ(Lines("GXSetCullMode"), (std::vector<std::string>{"GXSetCullMode 0", "GXSetCullMode 1"}));
    EXPECT_EQ(RenderState::stateStackSize, 0) << "every push popped";
}

} // namespace
} // namespace Graphics

namespace Graphics {
namespace {

// Immediate geometry drawn through indices writes one 16-bit index per attribute the shader's layout
// indexes: positions, colours and UVs indexed take three, direct ones none, absent ones none.
TEST_F(GenericShaderTest, TheAttributesTheLayoutIndexesBy16BitsAreCounted) {
    EXPECT_EQ(shader.indexedAttribCount, 0) << "positions sent directly";
    // All three share one interleaved vertex of 24 bytes: the position at 0, the colour at 12 and
    // the UVs at 16.
    const uint8_t indexed[3][8] = {{GX_F32, 0, 0, GX_POS_XYZ, GX_INDEX16, 0, 24, 0},
                                   {GX_RGBA8, 0, 0, GX_CLR_RGBA, GX_INDEX16, 12, 24, 0},
                                   {GX_F32, 0, 0, GX_TEX_ST, GX_INDEX16, 16, 24, 0}};
    std::memcpy(geomTable + 20, indexed[0], 8); // position
    std::memcpy(geomTable + 36, indexed[1], 8); // colour
    std::memcpy(geomTable + 44, indexed[2], 8); // first UV set
    // The count is worked out when the shader is created, so it is created again after each change
    // of the layout.
    SetShaderFlags(0x80000001);
    EXPECT_EQ(shader.indexedAttribCount, 3);
    // Byte 5 of an entry is the attribute's offset in the vertex, and the absent value there
    // overrides the index type, which still says 16 bits.
    geomTable[44 + 5] = ChannelInfo::kAbsent;
    SetShaderFlags(0x80000001);
    EXPECT_EQ(shader.indexedAttribCount, 2) << "an absent channel is not indexed";
}

} // namespace
} // namespace Graphics
