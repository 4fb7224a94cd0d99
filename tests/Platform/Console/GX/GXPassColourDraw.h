#pragma once
// The draw the pipe's tests share: positions and colours given directly, each vertex's colour passed
// through one colour channel and one TEV stage; and the picture they draw it into.

#include "Platform/Console/GX/GX.h"

/// Positions of `position` floats (GX_POS_XY or GX_POS_XYZ) and RGBA8 colours, the colour passed through.
inline void SetUpPassColourDraw(GXCompCnt position) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, position, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(0, GX_PASSCLR);
}

/// A freshly initialised pipe drawing into a width x height picture of 8-bit colours (exact values),
/// cleared to black, whose display copy takes all of it: an orthographic view in pixels from the top
/// left, no culling, no depth, and the pass-through draw with positions of x and y.
inline void SetUpPassColourPicture(int width, int height) {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    GXSetDispCopyDst(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    GXSetViewport(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1);
    GXSetScissor(0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0, static_cast<float>(height), 0, static_cast<float>(width), 0, -100);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(false, GX_ALWAYS, false);
    SetUpPassColourDraw(GX_POS_XY);
}
