// The menu's picture: a simple overlay drawn over the screen in screen pixels (a projection of its own
// over the caller's viewport, whose height it follows): the picture behind dimmed, a bar at the top
// and the bottom, and the menu's three buttons, the first ("Wii Menu") and second ("Reset") side by
// side, the third ("Close") in the top bar; the one under the cursor is lit.
#include "Platform/Console/HomeMenu/HomeMenu.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"

namespace {

struct Box {
    float x0, y0, x1, y1;
    GXColor colour;
};

constexpr float kWidth = 640.0f;
constexpr GXColor kDim = {0, 0, 0, 160}, kBar = {40, 48, 64, 255}, kClose = {200, 200, 210, 255}, kButton = {120, 180, 230, 255};
constexpr GXColor kCursor = {255, 220, 120, 255};

void SetFlatColourDrawing(float height) {
    Mtx44 pixels;
    C_MTXOrtho(pixels, 0.0f, height, 0.0f, kWidth, 0.0f, 1.0f);
    GXSetProjection(pixels, GX_ORTHOGRAPHIC);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
}

} // namespace

void HBMDraw() {
    float viewport[6];
    GXGetViewportv(viewport);
    const float height = viewport[3], middle = height / 2.0f;
    const Box overlay[] = {
        {0.0f, 0.0f, kWidth, height, kDim},
        {0.0f, 0.0f, kWidth, 72.0f, kBar},
        {0.0f, height - 96.0f, kWidth, height, kBar},
        {520.0f, 20.0f, 616.0f, 52.0f, HBMCursor() == HBM_SELECT_RETURN ? kCursor : kClose},
        {80.0f, middle - 60.0f, 300.0f, middle + 40.0f, HBMCursor() == HBM_SELECT_SYSTEM_MENU ? kCursor : kButton},
        {340.0f, middle - 60.0f, 560.0f, middle + 40.0f, HBMCursor() == HBM_SELECT_RESET ? kCursor : kButton},
    };
    SetFlatColourDrawing(height);
    for (const Box& b : overlay) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float corners[4][2] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
        for (const auto& c : corners) {
            GXPosition2f32(c[0], c[1]);
            GXColor4u8(b.colour.r, b.colour.g, b.colour.b, b.colour.a);
        }
        GXEnd();
    }
}
