/*
 * Builds the table of standard render modes from one template, and derives a mode with its edges
 * cut off from any of them.
 */
#include "Platform/Console/GX/GXRenderMode.h"

#include "Platform/Console/VI/VI.h"

namespace {
// The last row holds the vertical filter's weights in 64ths: 16 for the line above, 32 for the
// line itself and 16 for the line below, 64 in all, so even areas keep their brightness.
constexpr GXRenderModeObj Mode(const char* name, uint32_t tvMode, uint16_t efbHeight, uint16_t xfbHeight, GXXFBMode xfbMode) {
    return {name, tvMode, 640, efbHeight, xfbHeight, 40, 0, 640, xfbHeight, xfbMode, false, false,
            {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
            {8, 8, 10, 12, 10, 8, 8}};
}
} // namespace

const GXRenderModeObj GXNtsc480IntDf = Mode("GXNtsc480IntDf", VI_TVMODE(VI_NTSC, VI_TVKIND_INTERLACED), 480, 480, VI_XFBMODE_DF);
const GXRenderModeObj GXNtsc480ProgSoft = Mode("GXNtsc480ProgSoft", VI_TVMODE(VI_NTSC, VI_TVKIND_PROGRESSIVE), 480, 480, VI_XFBMODE_SF);
const GXRenderModeObj GXPal528IntDf = Mode("GXPal528IntDf", VI_TVMODE(VI_PAL, VI_TVKIND_INTERLACED), 528, 528, VI_XFBMODE_DF);
const GXRenderModeObj GXMpal480IntDf = Mode("GXMpal480IntDf", VI_TVMODE(VI_MPAL, VI_TVKIND_INTERLACED), 480, 480, VI_XFBMODE_DF);
const GXRenderModeObj GXMpal480ProgSoft = Mode("GXMpal480ProgSoft", VI_TVMODE(VI_MPAL, VI_TVKIND_PROGRESSIVE), 480, 480, VI_XFBMODE_SF);
const GXRenderModeObj GXEurgb60Hz480IntDf = Mode("GXEurgb60Hz480IntDf", VI_TVMODE(VI_EURGB60, VI_TVKIND_INTERLACED), 480, 480, VI_XFBMODE_DF);

void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t horizontal, uint16_t vertical) {
    *out = *in;
    if (horizontal == 0 && vertical == 0) return;
    // A cut that would leave no pixels is dropped for its axis, not reduced: at width 640, 319
    // leaves 2 columns but 320 counts as 0. The doubling is done in int, so large values do not
    // wrap.
    const uint16_t h = static_cast<uint16_t>(2 * horizontal < in->fbWidth ? horizontal : 0);
    const uint16_t v = static_cast<uint16_t>(2 * vertical < in->efbHeight ? vertical : 0);
    out->fbWidth = static_cast<uint16_t>(in->fbWidth - 2 * h);
    out->efbHeight = static_cast<uint16_t>(in->efbHeight - 2 * v);
    out->xfbHeight = static_cast<uint16_t>(in->xfbHeight - 2 * v);
    // Moving the origin by one cut while the width loses two keeps the picture centred: a cut of
    // 16 turns origin 40, width 640 into 56 and 608, both centred on 360.
    out->viXOrigin = static_cast<uint16_t>(in->viXOrigin + h);
    out->viYOrigin = static_cast<uint16_t>(in->viYOrigin + v);
    out->viWidth = static_cast<uint16_t>(in->viWidth - 2 * h);
    out->viHeight = static_cast<uint16_t>(in->viHeight - 2 * v);
}
