// Blend modes of the movie renderer: the table of pipe blend settings and the kit's blend stack.
#include "Source/Engine/Scaleform/GRendererWiiImpl.h"

#include "Platform/Console/GX/GX.h"

namespace Scaleform {

namespace {

struct BlendEntry {
    GXBlendMode mode;
    GXBlendFactor src, dst;
    GXLogicOp op;
};

constexpr BlendEntry kAlphaBlend = {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY};
constexpr BlendEntry kOpaque = {GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY};

constexpr BlendEntry kBlendTable[16] = {
    kAlphaBlend, // None
    kAlphaBlend, // Normal
    kAlphaBlend, // Layer
    {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_INVSRCALPHA, GX_LO_COPY}, // Multiply
    kOpaque,     // Screen
    kOpaque,     // Lighten
    kOpaque,     // Darken
    kOpaque,     // Difference
    {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY}, // Add
    {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY},   // Subtract
    kAlphaBlend, // Invert
    kAlphaBlend, // Alpha
    kAlphaBlend, // Erase
    kAlphaBlend, // Overlay
    kAlphaBlend, // HardLight
    {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY}, // mask clear
};

} // namespace

void GRendererWiiImpl::ApplyBlendMode(int mode) {
    const BlendEntry& entry = kBlendTable[mode >= 0 && mode < 16 ? mode : 0];
    if (RenderMode & GViewport::View_AlphaComposite) {
        GXSetBlendMode(entry.mode, entry.src == GX_BL_SRCALPHA ? GX_BL_ONE : entry.src, entry.dst, entry.op);
        if (!DrawingMasks) GXSetAlphaUpdate(mode != Blend_Add);
    } else {
        GXSetBlendMode(entry.mode, entry.src, entry.dst, entry.op);
    }
}

void GRendererWiiImpl::PushBlendMode(BlendType mode) {
    // A full stack that cannot grow still takes the mode: the pops then fall back to Blend_None early.
    if (ReserveBlendStack(blendStackSize + 1)) blendStack[blendStackSize++] = BlendMode;
    if (mode > Blend_Layer && mode != BlendMode) {
        BlendMode = mode;
        if (ModeSet) ApplyBlendMode(BlendMode);
    }
}

void GRendererWiiImpl::PopBlendMode() {
    if (blendStackSize == 0) return;
    int next = Blend_None;
    for (int i = blendStackSize - 1; i >= 0; --i) {
        if (blendStack[i] > Blend_Layer) {
            next = blendStack[i];
            break;
        }
    }
    --blendStackSize;
    if (next != BlendMode) {
        BlendMode = next;
        if (ModeSet) ApplyBlendMode(BlendMode);
    }
}

} // namespace Scaleform
