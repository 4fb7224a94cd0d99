/*
 * Turns a material's feature flags into a short program for the GX texture environment: a list of
 * stages and a list of generated texture coordinates, both held as row numbers into the constant
 * tables here. InitTexCoords and InitShader each restart their own list and append to it, so
 * either can be called first, but they need matching flags and envMode for stages to find their
 * coordinates. A stage names its coordinate by slot, and texMapping gives that slot's position in
 * the coordinate list. Stages run in the order added, and later ones read what earlier ones left
 * in the registers.
 */
#include "Source/Engine/Graphics/WiiPipeConfig.h"

#include <cassert>

namespace Graphics {

WiiPipeConfig s_curConfig;

namespace {

// Short names keep the tables one record a line.
constexpr uint8_t cPREV = GX_CC_CPREV, cC0 = GX_CC_C0, cA0 = GX_CC_A0, cC2 = GX_CC_C2, cTEXC = GX_CC_TEXC, cTEXA = GX_CC_TEXA,
                  cRASC = GX_CC_RASC, cRASA = GX_CC_RASA, cONE = GX_CC_ONE, cK = GX_CC_KONST, cZ = GX_CC_ZERO;
// GX numbers the alpha inputs separately from the colour inputs, so the a and c names aren't
// interchangeable.
constexpr uint8_t aPREV = GX_CA_APREV, aA2 = GX_CA_A2, aTEXA = GX_CA_TEXA, aRASA = GX_CA_RASA, aK = GX_CA_KONST, aZ = GX_CA_ZERO;
constexpr int8_t kNone = kNoKSel;
constexpr uint8_t ch0 = GX_COLOR0A0, ch1 = GX_COLOR1A1;
// Shares one byte with the scale, which occupies the low bits.
constexpr uint8_t kClamp = 0x80;

} // namespace

// Rows 0 and 1, and rows 4 and 5, differ only in scale, 1 against 2. The first pair writes the
// previous-result register and the second writes register 0, which leaves the previous result
// intact for the next stage.
const WiiPipeOp s_wiiPipeOp[kWiiPipeOpCount] = {
    {GX_TEV_ADD, GX_TB_ZERO, kClamp | GX_CS_SCALE_1, GX_TEVPREV}, {GX_TEV_ADD, GX_TB_ZERO, kClamp | GX_CS_SCALE_2, GX_TEVPREV},
    {GX_TEV_ADD, GX_TB_ZERO, kClamp | GX_CS_SCALE_1, GX_TEVREG0}, {GX_TEV_SUB, GX_TB_ZERO, kClamp | GX_CS_SCALE_1, GX_TEVREG0},
    {GX_TEV_ADD, GX_TB_ZERO, kClamp | GX_CS_SCALE_1, GX_TEVREG0}, {GX_TEV_ADD, GX_TB_ZERO, kClamp | GX_CS_SCALE_2, GX_TEVREG0},
};

// The first four values are inputs a, b, c and d of a stage, which for an add yields d + (1 - c) *
// a + c * b. Row 5 is thus texture alpha times raster alpha, and row 7 adds the previous alpha to
// that. InitShader reaches these rows only through the stage table, so reordering them changes the
// stages.
const WiiPipeAlpha s_wiiPipeAlpha[kWiiPipeAlphaCount] = {
    {aZ, aZ, aZ, aZ, kNone, 0, {}},
    {aZ, aZ, aZ, aK, GX_TEV_KCSEL_8_8, 0, {}},
    {aZ, aZ, aZ, aRASA, kNone, 0, {}},
    {aPREV, aZ, aZ, aRASA, kNone, 0, {}},
    {aZ, aZ, aZ, aPREV, kNone, 0, {}},
    {aZ, aTEXA, aRASA, aZ, kNone, 0, {}},
    {aZ, aTEXA, aPREV, aZ, kNone, 0, {}},
    {aZ, aTEXA, aRASA, aPREV, kNone, 0, {}},
    {aZ, aTEXA, aA2, aPREV, kNone, 0, {}},
    {aZ, aTEXA, aK, aZ, GX_TEV_KCSEL_K1_A, 0, {}},
    {aZ, aTEXA, aA2, aRASA, kNone, 0, {}},
    {aZ, aTEXA, aK, aRASA, GX_TEV_KCSEL_K1_A, 0, {}},
    {aRASA, aZ, aZ, aK, GX_TEV_KCSEL_K1_R, 3, {}},
};

// a, b, c, d, constant, coordinate slot, map, swap, channel, colour op, alpha combiner.
const WiiPipeTEVStage s_wiiPipeTevStage[kWiiPipeTevStageCount] = {
    {cZ, cZ, cZ, cRASC, kNone, 0, 255, 0, ch0, 0, 2, 0},          // 0
    {cZ, cZ, cZ, cRASC, kNone, 0, 255, 0, ch0, 1, 2, 0},          // 1
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 0, 0, ch0, 0, 0, 0},         // 2
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 0, 0, ch0, 1, 0, 0},         // 3
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 0, 0, ch0, 0, 5, 0},         // 4
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 0, 0, ch0, 1, 5, 0},         // 5
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 0, 0, ch0, 4, 0, 0},         // 6
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 0, 0, ch0, 5, 0, 0},         // 7
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 1, 0, ch0, 0, 2, 0},         // 8
    {cZ, cTEXC, cRASC, cZ, kNone, 0, 1, 0, ch0, 1, 2, 0},         // 9
    {cZ, cONE, cRASC, cZ, kNone, 0, 0, 0, ch0, 4, 0, 0},          // 10
    {cZ, cONE, cRASC, cZ, kNone, 0, 0, 0, ch0, 5, 0, 0},          // 11
    {cZ, cONE, cRASC, cZ, kNone, 0, 1, 0, ch0, 0, 2, 0},          // 12
    {cZ, cONE, cRASC, cZ, kNone, 0, 1, 0, ch0, 1, 2, 0},          // 13
    {cZ, cTEXC, cC2, cRASC, kNone, 3, 7, 0, ch0, 0, 9, 0},        // 14
    {cZ, cTEXC, cC2, cRASC, kNone, 3, 7, 0, ch0, 0, 11, 0},       // 15
    {cZ, cTEXC, cC2, cRASC, kNone, 3, 7, 0, ch0, 1, 11, 0},       // 16
    {cZ, cTEXC, cC2, cRASC, kNone, 1, 2, 0, ch0, 0, 0, 0},        // 17
    {cZ, cTEXC, cC2, cRASC, kNone, 1, 2, 0, ch0, 0, 2, 0},        // 18
    {cZ, cTEXC, cC2, cRASC, kNone, 1, 2, 0, ch0, 1, 2, 0},        // 19
    {cZ, cTEXC, cC2, cRASC, kNone, 3, 7, 0, ch1, 0, 9, 0},        // 20
    {cZ, cTEXC, cC2, cRASC, kNone, 3, 7, 0, ch1, 1, 9, 0},        // 21
    {cZ, cTEXC, cPREV, cRASC, kNone, 1, 2, 0, ch0, 0, 4, 0},      // 22
    {cZ, cTEXC, cPREV, cRASC, kNone, 1, 2, 0, ch0, 0, 3, 0},      // 23
    {cZ, cTEXC, cPREV, cRASC, kNone, 1, 2, 0, ch0, 1, 3, 0},      // 24
    {cZ, cZ, cZ, cPREV, kNone, 1, 3, 0, ch0, 0, 8, 0},            // 25
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 0, 0, ch0, 0, 4, 0},         // 26
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 0, 0, ch0, 1, 4, 0},         // 27
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 0, 0, ch0, 0, 7, 0},         // 28
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 0, 0, ch0, 1, 7, 0},         // 29
    {cZ, cZ, cZ, cPREV, kNone, 0, 1, 0, ch0, 0, 7, 0},            // 30
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 1, 0, ch0, 0, 4, 0},         // 31
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 1, 0, ch0, 1, 4, 0},         // 32
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 1, 0, ch0, 0, 7, 0},         // 33
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 1, 0, ch0, 1, 7, 0},         // 34
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 0, 0, ch0, 4, 0, 0},         // 35
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 0, 0, ch0, 5, 0, 0},         // 36
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 1, 0, ch0, 0, 2, 0},         // 37
    {cZ, cTEXC, cPREV, cZ, kNone, 0, 1, 0, ch0, 1, 2, 0},         // 38
    {cZ, cONE, cPREV, cZ, kNone, 0, 0, 0, ch0, 4, 0, 0},          // 39
    {cZ, cONE, cPREV, cZ, kNone, 0, 0, 0, ch0, 5, 0, 0},          // 40
    {cZ, cONE, cPREV, cZ, kNone, 0, 1, 0, ch0, 0, 2, 0},          // 41
    {cZ, cONE, cPREV, cZ, kNone, 0, 1, 0, ch0, 1, 2, 0},          // 42
    {cZ, cZ, cZ, cPREV, kNone, 2, 6, 0, ch0, 0, 6, 0},            // 43
    {cC0, cPREV, cTEXC, cZ, kNone, 2, 6, 0, ch0, 0, 4, 0},        // 44
    {cZ, cTEXC, cK, cPREV, GX_TEV_KCSEL_K1, 4, 4, 0, ch0, 0, 4, 0},   // 45
    {cZ, cTEXC, cRASA, cPREV, kNone, 5, 4, 0, ch1, 2, 12, 0},     // 46
    {cZ, cTEXC, cA0, cC0, kNone, 6, 5, 0, ch0, 0, 4, 0},          // 47
    {cZ, cZ, cZ, cZ, kNone, 0, 6, 2, ch0, 0, 5, 0},               // 48
    {cC0, cPREV, cK, cZ, GX_TEV_KCSEL_K2_R, 0, 255, 0, ch0, 0, 4, 0}, // 49
    {cZ, cRASC, cTEXA, cZ, kNone, 0, 0, 0, ch0, 0, 5, 0},         // 50
    {cZ, cRASC, cTEXA, cZ, kNone, 0, 1, 0, ch0, 0, 5, 0},         // 51
    {cZ, cZ, cZ, cTEXC, kNone, 0, 0, 0, ch0, 0, 1, 0},            // 52
    {cZ, cZ, cZ, cTEXC, kNone, 0, 1, 0, ch0, 0, 1, 0},            // 53
    {cZ, cZ, cZ, cTEXC, kNone, 1, 2, 0, ch0, 0, 1, 0},            // 54
    {cZ, cZ, cZ, cTEXC, kNone, 1, 6, 0, ch0, 0, 1, 0},            // 55
    {cZ, cZ, cZ, cTEXC, kNone, 0, 6, 0, ch0, 0, 1, 0},            // 56
};

// Rows 8 to 10 repeat the sources of rows 0 to 2 with a different last value; InitTexCoords swaps
// in 8 or 9 when a UV set has its matrix flag.
const WiiPipeTexCoord s_wiiPipeTexCoord[kWiiPipeTexCoordCount] = {
    {GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0x00}, {GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, 0x00},
    {GX_TG_MTX2x4, GX_TG_TEX2, GX_IDENTITY, 0x00}, {GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, 0xC9},
    {GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, 0xCC},   {GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, 0xCF},
    {GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, 0xD2},   {GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, 0x00},
    {GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0x40}, {GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, 0x43},
    {GX_TG_MTX2x4, GX_TG_TEX2, GX_IDENTITY, 0x46},
};

// For a direction (x, y, z), dividing by the third row gives s = 0.5 - 0.5 * x / (1 + z), and t
// likewise from y. Direction (0, 0, 1) gives (1, 1, 2), the centre (0.5, 0.5). The divisor reaches
// zero at z = -1, which is why the opposite half needs the back matrix, whose divisor is 1 - z.
const float DualParabolidFrontFace[3][4] = {{-0.5f, 0.0f, 0.5f, 0.5f}, {0.0f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}};
const float DualParabolidBackFace[3][4] = {{0.5f, 0.0f, -0.5f, 0.5f}, {0.0f, 0.5f, -0.5f, 0.5f}, {0.0f, 0.0f, -1.0f, 1.0f}};

void WiiPipeConfig::AddStage(int index) {
    // The assert disappears under NDEBUG, so callers must keep to the limits themselves.
    assert(tevStageCount < kMaxStages && index >= 0 && index < kWiiPipeTevStageCount);
    tevStage[tevStageCount++] = static_cast<uint8_t>(index);
}

void WiiPipeConfig::AddTexCoord(int slot, int index) {
    assert(texCoordCount < kMaxTexCoords);
    // Must come before the count is raised: with one coordinate present, the slot gets position 1
    // and the count becomes 2.
    texMapping[slot] = texCoordCount;
    texCoord[texCoordCount++] = static_cast<uint8_t>(index);
}

// The low two bits of uvMapping count the UV sets, and the next three pairs of bits give the
// positions for slots 0 to 2. For example, 0x12 means two sets, with slot 0 on position 0 and slot
// 1 on position 1.
void WiiPipeConfig::InitTexCoords(uint32_t flags, uint32_t uvMapping, int envMode) {
    texCoordCount = 0;
    const uint32_t uvSets = uvMapping & 3;
    // The UV sets go first because the fields of uvMapping are positions in this list.
    if (uvSets >= 1) texCoord[texCoordCount++] = (flags & WII_UV1_MATRIX) ? 8 : 0;
    if (uvSets >= 2) texCoord[texCoordCount++] = (flags & WII_UV2_MATRIX) ? 9 : 1;
    if (uvSets >= 3) texCoord[texCoordCount++] = 2;
    // Must run before the AddTexCoord calls below, whose slot entries it would otherwise
    // overwrite.
    for (int slot = 0; slot < kMaxTexCoords; ++slot) texMapping[slot] = slot < 3 ? (uvMapping >> (2 + 2 * slot)) & 3 : 0;
    if (flags & WII_UNIT_LOOKUP) AddTexCoord(SLOT_UV2, 2);
    if (flags & WII_LIGHT_KIT) AddTexCoord(SLOT_KIT_LOOKUP, 3);
    if (flags & WII_ENVMAP) {
        // InitShader tests the same mode: its two stages for mode 2 sample through two
        // coordinates, its single stage otherwise through one.
        if (envMode == 2) {
            AddTexCoord(SLOT_PARABOLOID_FRONT, 5);
            AddTexCoord(SLOT_PARABOLOID_BACK, 6);
        } else {
            AddTexCoord(SLOT_SPHERE_ENV, 4);
        }
    }
}

void WiiPipeConfig::InitShader(uint32_t flags, int diffuseType, int lightMapCount, int envMode) {
    tevStageCount = 0;
    lightChannelCount = 1;
    const bool diffuse = flags & WII_DIFFUSE;
    const bool blendMap = flags & WII_BLEND_BY_MAP;
    const bool blendFactor = flags & WII_BLEND_BY_FACTOR;
    const bool secondDiffuse = flags & WII_BLEND_SECOND_DIFFUSE;
    const uint32_t lit = flags & (WII_LIGHT_KIT | WII_LIGHTMAP);
    const uint32_t doubling = (flags & WII_NO_DOUBLE_FROM_VERTEX) ? (WII_LIGHT_KIT | WII_POINT_SPOT | WII_LIGHTMAP)
                                                                  : (WII_LIGHT_KIT | WII_POINT_SPOT | WII_VERTEX_COLOR | WII_LIGHTMAP);
    // Many stage rows come in pairs, the second doubling its colour, so adding v to the first
    // picks the doubled one. Both sets above contain the light kit and lightmap flags, so v is 1
    // whenever lit is nonzero.
    const int v = (flags & doubling) ? 1 : 0;

    // Returns early, so doubling, lightmaps, the unit lookup and the environment map have no
    // effect on an unlit material.
    if (flags & WII_SIMPLE_UNLIT) {
        if (diffuse) AddStage(diffuseType == 1 || diffuseType == 3 ? 51 : 50);
        else AddStage(0);
        return;
    }
    // A blend factor alone, without a diffuse map, also comes here and adds no blend stages.
    if (!diffuse && !blendMap) {
        if (flags & WII_GLOW_ALPHA) {
            AddStage(48);
        } else if (lit == (WII_LIGHT_KIT | WII_LIGHTMAP)) {
            AddStage(20 + v);
            AddStage(23 + v);
            // The first of these stages reads raster channel 1 and the second channel 0, so both
            // channels must be generated.
            lightChannelCount = 2;
        } else if (flags & WII_LIGHT_KIT) {
            AddStage(15 + v);
        } else if (flags & WII_LIGHTMAP) {
            AddStage(18 + v);
        } else {
            AddStage(v);
        }
    } else if (lit) {
        if (lit == (WII_LIGHT_KIT | WII_LIGHTMAP)) {
            AddStage(20 + v);
            AddStage(22);
            lightChannelCount = 2;
        } else if (flags & WII_LIGHT_KIT) {
            // The undoubled row: the diffuse or blend stages added next carry the doubling through
            // v.
            AddStage(14);
        } else {
            AddStage(17);
        }
        if (blendMap || blendFactor) {
            // The first layer goes to register 0, so the lighting stays in the previous result for
            // the second layer to multiply. The last stage then mixes the two: layers 0.2 and 0.8
            // with weight 0.25 give 0.35. Without a diffuse map, the rows from 39 use one in place
            // of the texture.
            AddStage(diffuse ? 35 + v : 39 + v);
            AddStage(secondDiffuse ? 37 + v : 41 + v);
            AddStage(blendMap ? 44 : 49);
        } else {
            // Types 0 and 2 bring in the texture's alpha, while the others pass the previous alpha
            // on.
            AddStage(diffuseType == 0 || diffuseType == 2 ? 28 + v : 26 + v);
        }
    } else if (blendMap || blendFactor) {
        AddStage(diffuse ? 6 + v : 10 + v);
        AddStage(secondDiffuse ? 8 + v : 12 + v);
        AddStage(blendMap ? 44 : 49);
    } else {
        AddStage(diffuseType == 0 || diffuseType == 2 ? 4 + v : 2 + v);
    }
    if (diffuse && !blendMap) {
        if (diffuseType == 1) {
            // Leaves the colour alone and adds the second map's alpha, scaled by the raster alpha.
            AddStage(30);
        } else if (diffuseType == 2 || diffuseType == 3) {
            // Moves the doubling to the stage added next, so it isn't applied twice or clamped too
            // early. For type 2 with v = 1 and no lighting maps, row 5 becomes 4 and row 32
            // follows.
            tevStage[tevStageCount - 1] = static_cast<uint8_t>(tevStage[tevStageCount - 1] - v);
            AddStage((diffuseType == 2 ? 31 : 33) + v);
        }
    }
    // Passes the colour through and only adds to the alpha.
    if ((flags & WII_LIGHTMAP) && lightMapCount > 1) AddStage(25);
    // Also keeps the colour, but multiplies the alpha by the lookup texture's.
    if (flags & WII_UNIT_LOOKUP) AddStage(43);
    if (flags & WII_ENVMAP) {
        if (envMode == 2) {
            lightChannelCount = 2;
            // This stage puts its colour in register 0 and the next one reads it back from there,
            // so the two must stay together in this order. It also reads raster channel 1, hence
            // the second channel.
            AddStage(46);
            AddStage(47);
        } else {
            AddStage(45);
        }
    }
}

} // namespace Graphics
