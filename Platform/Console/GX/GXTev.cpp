/*
 * Records the texture environment in the state behind Pipe(); nothing is drawn or combined here.
 * Calls about one stage reach it through Stage, which asserts its number, while registers,
 * constant colours and swap tables are shared by the stages. GXSetTevOp is built from the four
 * input and operation setters, so a later call to one of those replaces that part of the preset.
 */
#include "Platform/Console/GX/GXTev.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXUnhonoured.h"

#include <cassert>

using GXInternal::Pipe;
using GXInternal::ReportUnhonoured;
using GXInternal::Unhonoured;

namespace {
GXInternal::TevStage& Stage(uint32_t stage) {
    assert(stage < GX_MAX_TEVSTAGE);
    return Pipe().tev[stage];
}
} // namespace

void GXSetNumTevStages(uint8_t count) {
    GX_LOG_CALL("GXSetNumTevStages %u", count);
    // A count of 0 becomes 1, so there is a last stage to take the pixel's colour from; counts
    // above the maximum become the maximum.
    Pipe().numTevStages = static_cast<uint8_t>(count < 1 ? 1 : (count > GX_MAX_TEVSTAGE ? int{GX_MAX_TEVSTAGE} : int{count}));
}

void GXSetTevOrder(uint32_t stage, GXTexCoordID coord, uint32_t map, GXChannelID channel) {
    GX_LOG_CALL("GXSetTevOrder %u %d %u %d", stage, coord, map, channel);
    GXInternal::TevStage& s = Stage(stage);
    s.texCoord = coord;
    // Every number that is not a real map is stored as GX_TEXMAP_NULL, so readers have one value
    // to test for no texture.
    s.texMap = static_cast<uint8_t>(map < GX_MAX_TEXMAP ? map : uint32_t{GX_TEXMAP_NULL});
    s.channel = channel;
}

void GXSetTevColorIn(uint32_t stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    GX_LOG_CALL("GXSetTevColorIn %u %d %d %d %d", stage, a, b, c, d);
    GXInternal::TevStage& s = Stage(stage);
    // The index is the input's place in the formula: 0 and 1 are the ends a and b, 2 the weight c
    // between them, 3 the added d.
    s.colorIn[0] = a;
    s.colorIn[1] = b;
    s.colorIn[2] = c;
    s.colorIn[3] = d;
}

void GXSetTevAlphaIn(uint32_t stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    GX_LOG_CALL("GXSetTevAlphaIn %u %d %d %d %d", stage, a, b, c, d);
    GXInternal::TevStage& s = Stage(stage);
    s.alphaIn[0] = a;
    s.alphaIn[1] = b;
    s.alphaIn[2] = c;
    s.alphaIn[3] = d;
}

void GXSetTevColorOp(uint32_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out) {
    GX_LOG_CALL("GXSetTevColorOp %u %d %d %d %d %d", stage, op, bias, scale, clamp, out);
    GXInternal::TevStage& s = Stage(stage);
    s.colorOp = op;
    s.colorBias = bias;
    s.colorScale = scale;
    s.colorClamp = clamp;
    s.colorReg = out;
}

void GXSetTevAlphaOp(uint32_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out) {
    GX_LOG_CALL("GXSetTevAlphaOp %u %d %d %d %d %d", stage, op, bias, scale, clamp, out);
    GXInternal::TevStage& s = Stage(stage);
    s.alphaOp = op;
    s.alphaBias = bias;
    s.alphaScale = scale;
    s.alphaClamp = clamp;
    s.alphaReg = out;
}

void GXSetTevOp(uint32_t stage, GXTevMode mode) {
    GX_LOG_CALL("GXSetTevOp %u %d", stage, mode);
    // After the first stage the raster colour's place is taken by the previous stage's result.
    const GXTevColorArg rasC = stage == 0 ? GX_CC_RASC : GX_CC_CPREV;
    const GXTevAlphaArg rasA = stage == 0 ? GX_CA_RASA : GX_CA_APREV;
    // One line for the preset, not one for each call it makes.
    const bool wasLogging = GetGXCallLog().On();
    // The call's own line is already logged above; the setters below log too, so the log goes
    // quiet until the end of the preset.
    GetGXCallLog().SetOn(false);
    switch (mode) {
    case GX_MODULATE:
        // With a and d zero only b times c is left, the texture times the raster. The combiner
        // counts a weight of 128 or more one higher, so texture 200 with raster 128 gives 200 *
        // 129 >> 8 = 100, and raster 255 leaves the texture unchanged.
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, rasC, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, rasA, GX_CA_ZERO);
        break;
    case GX_DECAL:
        // The texture's alpha is the weight from the raster colour to the texture colour; the
        // alpha lane passes the raster's on through d.
        GXSetTevColorIn(stage, rasC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, rasA);
        break;
    case GX_BLEND:
        // The texture colour is the weight here, moving each colour lane from the raster towards
        // one.
        GXSetTevColorIn(stage, rasC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, rasA, GX_CA_ZERO);
        break;
    case GX_REPLACE:
        // With a, b and c zero the weighted part vanishes and d passes through unchanged, as in
        // GX_PASSCLR below.
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        break;
    case GX_PASSCLR:
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, rasC);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, rasA);
        break;
    }
    // Whatever the mode, the result is plain d plus the weighted part, written to GX_TEVPREV,
    // where the next stage's preset finds it as GX_CC_CPREV and GX_CA_APREV.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    // Puts back the earlier setting instead of switching on, so a log that was off stays off.
    GetGXCallLog().SetOn(wasLogging);
}

void GXSetTevColor(GXTevRegID reg, GXColor color) {
    GX_LOG_CALL("GXSetTevColor %d %u %u %u %u", reg, color.r, color.g, color.b, color.a);
    Pipe().tevRegs[reg] = {color.r, color.g, color.b, color.a};
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
    GX_LOG_CALL("GXSetTevColorS10 %d %d %d %d %d", reg, color.r, color.g, color.b, color.a);
    // Keeps the signed 10-bit range: -2000 becomes -1024, 1500 becomes 1023 and 300 stays. The
    // combiner takes the low byte of a, b and c but reads d whole, so values outside 0..255 keep
    // their meaning only through d.
    auto clamp10 = [](int16_t v) { return static_cast<int16_t>(v < -1024 ? -1024 : (v > 1023 ? 1023 : v)); };
    Pipe().tevRegs[reg] = {clamp10(color.r), clamp10(color.g), clamp10(color.b), clamp10(color.a)};
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
    GX_LOG_CALL("GXSetTevKColor %d %u %u %u %u", id, color.r, color.g, color.b, color.a);
    Pipe().kColors[id] = color;
}

void GXSetTevKColorSel(uint32_t stage, GXTevKColorSel sel) {
    GX_LOG_CALL("GXSetTevKColorSel %u %d", stage, sel);
    Stage(stage).kColorSel = sel;
}

void GXSetTevKAlphaSel(uint32_t stage, GXTevKAlphaSel sel) {
    GX_LOG_CALL("GXSetTevKAlphaSel %u %d", stage, sel);
    Stage(stage).kAlphaSel = sel;
}

void GXSetTevSwapMode(uint32_t stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
    GX_LOG_CALL("GXSetTevSwapMode %u %d %d", stage, rasSel, texSel);
    // Only the choice of table is kept in the stage; the channel order itself is in
    // Pipe().swapTable, filled by GXSetTevSwapModeTable.
    Stage(stage).rasSwap = rasSel;
    Stage(stage).texSwap = texSel;
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue, GXTevColorChan alpha) {
    GX_LOG_CALL("GXSetTevSwapModeTable %d %d %d %d %d", table, red, green, blue, alpha);
    uint8_t* t = Pipe().swapTable[table];
    t[0] = red;
    t[1] = green;
    t[2] = blue;
    t[3] = alpha;
}

void GXSetNumIndStages(uint8_t count) {
    GX_LOG_CALL("GXSetNumIndStages %u", count);
    // The count is not stored: 0 already matches what the pipe does, and anything else is only
    // reported.
    if (count != 0)
        ReportUnhonoured(Unhonoured::IndirectStages, "GXSetNumIndStages %u is not honoured; every TEV stage reads its texture coordinates directly", count);
}

void GXSetTevDirect(uint32_t stage) {
    GX_LOG_CALL("GXSetTevDirect %u", stage);
    assert(stage < GX_MAX_TEVSTAGE);
}
