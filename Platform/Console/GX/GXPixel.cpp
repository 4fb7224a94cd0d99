/*
 * Records how pixels are tested, blended, written and fogged. Apart from GXInitFogAdjTable, the
 * functions store their arguments in the pipe state and draw nothing. Range adjustment takes two
 * steps: GXInitFogAdjTable fills a table owned by the caller, then GXSetFogRangeAdj copies it into
 * the fog state. GXSetFog shares that state but leaves the adjustment fields as they were.
 */
#include "Platform/Console/GX/GXPixel.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXFog.h"
#include "Platform/Console/GX/GXState.h"

using GXInternal::Pipe;

void GXSetZMode(bool compareEnable, GXCompare func, bool updateEnable) {
    GX_LOG_CALL("GXSetZMode %d %d %d", compareEnable, func, updateEnable);
    Pipe().zEnable = compareEnable;
    Pipe().zFunc = func;
    Pipe().zUpdate = updateEnable;
}

void GXSetZCompLoc(bool beforeTex) {
    GX_LOG_CALL("GXSetZCompLoc %d", beforeTex);
    Pipe().zBeforeTex = beforeTex;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    GX_LOG_CALL("GXSetBlendMode %d %d %d %d", type, src, dst, op);
    Pipe().blendMode = type;
    Pipe().blendSrc = src;
    Pipe().blendDst = dst;
    Pipe().logicOp = op;
}

void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1) {
    GX_LOG_CALL("GXSetAlphaCompare %d %u %d %d %u", comp0, ref0, op, comp1, ref1);
    // Each comparison is paired with its reference by index, so comp0 goes with ref0 and comp1
    // with ref1; the operator is what joins the two results.
    Pipe().alphaComp[0] = comp0;
    Pipe().alphaComp[1] = comp1;
    Pipe().alphaRef[0] = ref0;
    Pipe().alphaRef[1] = ref1;
    Pipe().alphaOp = op;
}

void GXSetColorUpdate(bool enable) {
    GX_LOG_CALL("GXSetColorUpdate %d", enable);
    Pipe().colorUpdate = enable;
}

void GXSetAlphaUpdate(bool enable) {
    GX_LOG_CALL("GXSetAlphaUpdate %d", enable);
    Pipe().alphaUpdate = enable;
}

void GXSetDstAlpha(bool enable, uint8_t alpha) {
    GX_LOG_CALL("GXSetDstAlpha %d %u", enable, alpha);
    Pipe().dstAlphaEnable = enable;
    Pipe().dstAlpha = alpha;
}

void GXSetDither(bool enable) {
    GX_LOG_CALL("GXSetDither %d", enable);
    Pipe().dither = enable;
}

void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat) {
    GX_LOG_CALL("GXSetPixelFmt %d %d", pixelFormat, zFormat);
    Pipe().pixelFmt = pixelFormat;
    Pipe().zFmt = zFormat;
}

void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color) {
    GX_LOG_CALL("GXSetFog %d %g %g %g %g %u %u %u", type, static_cast<double>(startZ), static_cast<double>(endZ),
                static_cast<double>(nearZ), static_cast<double>(farZ), color.r, color.g, color.b);
    GXInternal::Fog& f = Pipe().fog;
    f.type = type;
    f.startZ = startZ;
    f.endZ = endZ;
    f.nearZ = nearZ;
    f.farZ = farZ;
    f.color = color;
}

void GXInitFogAdjTable(GXFogAdjTable* table, uint16_t width, const float projection[4][4]) {
    // A column x pixels from the centre sees along a ray sqrt(1 + (x / focal)^2) times as long as its
    // depth, focal being the projection's x scale in pixels; entry i holds that factor, in 1/256
    // units, for the middle of its band of columns.
    const float focal = projection[0][0] != 0.0f ? projection[0][0] * width * 0.5f : 1.0f;
    // As an example, an x scale of 1.5 and a width of 640 give a focal length of 1.5 * 640 * 0.5 =
    // 480 pixels. A zero x scale uses 1 instead, which avoids dividing by zero below.
    for (int i = 0; i < GXInternal::kFogAdjBands; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * GXInternal::kFogAdjBand;
        const float ratio = x / focal;
        float v = 1.0f + ratio * ratio;
        // Newton steps from 1 keep this free of differences between host maths libraries.
        float root = 1.0f;
        // Each step averages the estimate with v divided by it. For v = 2 the estimates run 1.5,
        // 1.4167, 1.41422, so six steps settle well for moderate ratios.
        for (int k = 0; k < 6; ++k) root = 0.5f * (root + v / root);
        v = root * 256.0f;
        // A factor of 1.25 is stored as 320. The cap of 4095, just under a factor of 16, holds
        // back extreme angles before the cast, which drops the fraction.
        table->r[i] = static_cast<uint16_t>(v > 4095.0f ? 4095.0f : v);
    }
}

void GXSetFogRangeAdj(bool enable, uint16_t center, const GXFogAdjTable* table) {
    GX_LOG_CALL("GXSetFogRangeAdj %d %u", enable, center);
    GXInternal::Fog& f = Pipe().fog;
    // Enabling without a table leaves the adjustment off.
    f.rangeAdj = enable && table;
    f.center = center;
    // The table is copied, so the caller may reuse or release its own afterwards. A null pointer
    // keeps the entries loaded earlier, which makes it possible to switch the adjustment off
    // without supplying a table.
    if (table) f.table = *table;
}
