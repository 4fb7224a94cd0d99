#include "Source/Engine/Graphics/WiiPipeConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Graphics::WiiPipeConfig;

std::vector<int> Stages(const WiiPipeConfig& c) { return std::vector<int>(c.tevStage, c.tevStage + c.tevStageCount); }
std::vector<int> Gens(const WiiPipeConfig& c) { return std::vector<int>(c.texCoord, c.texCoord + c.texCoordCount); }

TEST(WiiPipeConfigTest, TheStageSelectionRule) {
    // (flags, diffuse type, lightmap count, environment mode) -> stages and light channels, worked by
    // hand through the rule.
    struct Case {
        uint32_t f;
        int d, l, e;
        std::vector<int> stages;
        int channels;
    } cases[] = {
        {0x400001, 1, -1, -1, {51}, 1},            // simple unlit, diffuse type 1
        {0x400001, 0, -1, -1, {50}, 1},            // simple unlit, other types
        {0x400000, 1, -1, -1, {0}, 1},             // simple unlit without a texture
        {0x400045, 1, 2, 2, {51}, 1},              // simple unlit stops the rule
        {0x000000, -1, -1, -1, {0}, 1},            // nothing: the raster colour
        {0x000040, -1, -1, -1, {1}, 1},            // vertex colours double
        {0x000010, -1, -1, -1, {48}, 1},           // glow alpha
        {0x000102, -1, -1, -1, {21, 24}, 2},       // kit and lightmap, untextured
        {0x000100, -1, -1, -1, {16}, 1},           // kit
        {0x000002, -1, 1, -1, {19}, 1},            // lightmap
        {0x000002, -1, 2, -1, {19, 25}, 1},        // a second lightmap image
        {0x000001, 0, -1, -1, {4}, 1},             // diffuse of type 0
        {0x000041, 0, -1, -1, {5}, 1},             // doubled by vertex colours
        {0x010041, 0, -1, -1, {4}, 1},             // ... unless vertex colours do not double
        {0x000001, 1, -1, -1, {2, 30}, 1},         // type 1 adds its alpha stage
        {0x000001, 3, -1, -1, {2, 33}, 1},         // type 3
        {0x000041, 3, -1, -1, {2, 34}, 1},         // type 3 doubled: the last stage steps back by one
        {0x000101, 0, -1, -1, {14, 29}, 1},        // diffuse with the kit
        {0x000003, 2, 1, -1, {17, 28, 32}, 1},     // diffuse type 2 with a lightmap
        {0x000103, 1, 2, -1, {21, 22, 27, 30, 25}, 2},
        {0x200001, 0, -1, -1, {6, 12, 49}, 1},     // blend by factor
        {0x100000, 0, -1, -1, {10, 12, 44}, 1},    // blend by map, no first diffuse
        {0x280003, 0, 1, -1, {17, 36, 38, 49}, 1}, // lit blend, second diffuse
        {0x004001, 0, -1, -1, {4, 43}, 1},         // unit lookup alpha
        {0x000005, 0, -1, 1, {4, 45}, 1},          // sphere environment
        {0x000005, 0, -1, 2, {4, 46, 47}, 2},      // dual paraboloid: two channels
    };
    for (const Case& c : cases) {
        WiiPipeConfig config;
        config.InitShader(c.f, c.d, c.l, c.e);
        EXPECT_EQ(Stages(config), c.stages) << std::hex << c.f << " D " << c.d;
        EXPECT_EQ(config.lightChannelCount, c.channels) << std::hex << c.f;
    }
}

TEST(WiiPipeConfigTest, TheLongestSelectionFitsTheStageList) {
    // Diffuse, kit, lightmap, blend by factor, unit lookup and dual paraboloid: ten stages, more than
    // eight.
    WiiPipeConfig config;
    config.InitShader(0x284107, 1, 2, 2);
    EXPECT_EQ(Stages(config), (std::vector<int>{21, 22, 36, 38, 49, 30, 25, 43, 46, 47}));
}

TEST(WiiPipeConfigTest, TextureCoordinateGeneratorsAndSlots) {
    struct Case {
        uint32_t f, u;
        int e;
        std::vector<int> gens;
        std::vector<int> mapping; ///< slots 0..6
    } cases[] = {
        {0x0001, 0x01, 1, {0}, {0, 0, 0, 0, 0, 0, 0}},
        {0x1001, 0x01, 1, {8}, {0, 0, 0, 0, 0, 0, 0}},
        {0x3001, 0x02 | 1 << 4, 1, {8, 9}, {0, 1, 0, 0, 0, 0, 0}},
        {0x0001, 0x03 | 2 << 2 | 1 << 4, 1, {0, 1, 2}, {2, 1, 0, 0, 0, 0, 0}},
        {0x4001, 0x01, 1, {0, 2}, {0, 0, 1, 0, 0, 0, 0}},
        {0x0105, 0x01, 2, {0, 3, 5, 6}, {0, 0, 0, 1, 0, 2, 3}},
        {0x0004, 0x00, 1, {4}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        WiiPipeConfig config;
        config.InitTexCoords(c.f, c.u, c.e);
        EXPECT_EQ(Gens(config), c.gens) << std::hex << c.f;
        EXPECT_EQ(std::vector<int>(config.texMapping, config.texMapping + 7), c.mapping) << std::hex << c.f;
    }
}

TEST(WiiPipeConfigTest, TheCombinerOperationTable) {
    struct Row {
        int op, scale, clamp, out;
    } rows[] = {
        {GX_TEV_ADD, GX_CS_SCALE_1, 1, GX_TEVPREV}, {GX_TEV_ADD, GX_CS_SCALE_2, 1, GX_TEVPREV}, {GX_TEV_ADD, GX_CS_SCALE_1, 1, GX_TEVREG0},
        {GX_TEV_SUB, GX_CS_SCALE_1, 1, GX_TEVREG0}, {GX_TEV_ADD, GX_CS_SCALE_1, 1, GX_TEVREG0}, {GX_TEV_ADD, GX_CS_SCALE_2, 1, GX_TEVREG0},
    };
    for (int i = 0; i < 6; ++i) {
        const Graphics::WiiPipeOp& op = Graphics::s_wiiPipeOp[i];
        EXPECT_EQ(op.op, rows[i].op) << i;
        EXPECT_EQ(op.bias, GX_TB_ZERO) << i;
        EXPECT_EQ(op.scaleClamp & 0x7F, rows[i].scale) << i;
        EXPECT_EQ(op.scaleClamp >> 7, rows[i].clamp) << i;
        EXPECT_EQ(op.outReg, rows[i].out) << i;
    }
}

TEST(WiiPipeConfigTest, StageFourteenSamplesTheKitLookupWithAlphaFromTheConstant) {
    const Graphics::WiiPipeTEVStage& s = Graphics::s_wiiPipeTevStage[14];
    EXPECT_EQ(s.a, GX_CC_ZERO);
    EXPECT_EQ(s.b, GX_CC_TEXC);
    EXPECT_EQ(s.c, GX_CC_C2);
    EXPECT_EQ(s.d, GX_CC_RASC);
    EXPECT_EQ(s.kcsel, Graphics::kNoKSel);
    EXPECT_EQ(s.coordIdx, 3);
    EXPECT_EQ(s.texmap, 7);
    EXPECT_EQ(s.texswap, 0);
    EXPECT_EQ(s.litChannel, GX_COLOR0A0);
    EXPECT_EQ(s.opIdx, 0);
    EXPECT_EQ(s.alphaIdx, 9);
    const Graphics::WiiPipeAlpha& a = Graphics::s_wiiPipeAlpha[9];
    EXPECT_EQ(a.a, GX_CA_ZERO);
    EXPECT_EQ(a.b, GX_CA_TEXA);
    EXPECT_EQ(a.c, GX_CA_KONST);
    EXPECT_EQ(a.d, GX_CA_ZERO);
    EXPECT_EQ(a.kasel, GX_TEV_KCSEL_K1_A);
    EXPECT_EQ(a.opIdx, 0);
}

TEST(WiiPipeConfigTest, ConstantSelectionsAndPostMatrices) {
    // The stages and combiners that pick a constant; every other one keeps the previous selection.
    EXPECT_EQ(Graphics::s_wiiPipeTevStage[45].kcsel, GX_TEV_KCSEL_K1);
    EXPECT_EQ(Graphics::s_wiiPipeTevStage[49].kcsel, GX_TEV_KCSEL_K2_R);
    EXPECT_EQ(Graphics::s_wiiPipeAlpha[1].kasel, GX_TEV_KCSEL_8_8);
    EXPECT_EQ(Graphics::s_wiiPipeAlpha[12].kasel, GX_TEV_KCSEL_K1_R);
    EXPECT_EQ(Graphics::s_wiiPipeAlpha[12].opIdx, 3);
    int picking = 0;
    for (const auto& s : Graphics::s_wiiPipeTevStage) picking += s.kcsel != Graphics::kNoKSel;
    EXPECT_EQ(picking, 2);
    // Generators 3..6 normalise through post matrices 3..6; 8..10 through 0..2.
    const struct {
        int index;
        bool normalize;
        uint32_t post;
    } gens[] = {{3, true, GXPostTexMtx(3)}, {4, true, GXPostTexMtx(4)}, {5, true, GXPostTexMtx(5)}, {6, true, GXPostTexMtx(6)},
                {8, false, GXPostTexMtx(0)}, {9, false, GXPostTexMtx(1)}, {10, false, GXPostTexMtx(2)}, {0, false, 0}};
    for (const auto& g : gens) {
        const uint8_t byte = Graphics::s_wiiPipeTexCoord[g.index].mtxpt;
        EXPECT_EQ((byte & 0x80) != 0, g.normalize) << g.index;
        EXPECT_EQ(byte & 0x7Fu, g.post) << g.index;
    }
}

} // namespace
