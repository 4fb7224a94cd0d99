#pragma once
// Per-pixel state: depth, blending, alpha compare, what is written, the frame buffer format and fog.

#include "Platform/Console/GX/GXTypes.h"

void GXSetZMode(bool compareEnable, GXCompare func, bool updateEnable);
/// Where the depth compare runs: before texturing (true) or after the alpha compare (false). The pipe
/// writes no depth for a pixel that fails either compare; a draw whose alpha compare can fail while the
/// depth is written before texturing would write it on the console, and is reported once.
void GXSetZCompLoc(bool beforeTex);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
/// Passes a pixel when (alpha comp0 ref0) op (alpha comp1 ref1).
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GXSetColorUpdate(bool enable);
void GXSetAlphaUpdate(bool enable);
/// When enabled, the alpha written is `alpha` instead of the pixel's.
void GXSetDstAlpha(bool enable, uint8_t alpha);
void GXSetDither(bool enable);
/// The embedded frame buffer's format: colour precision and depth size.
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat);
/// Fog after the alpha compare, by each pixel's eye distance from its depth (see GXFog.h).
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color);
void GXInitFogAdjTable(GXFogAdjTable* table, uint16_t width, const float projection[4][4]);
void GXSetFogRangeAdj(bool enable, uint16_t center, const GXFogAdjTable* table);
