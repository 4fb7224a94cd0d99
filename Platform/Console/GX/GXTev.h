#pragma once
// The texture environment: up to 16 stages, each combining four inputs per lane as
// out = (d + ((1 - c) a + c b)) (op) + bias, times the scale, clamped to 0..255 when asked, and written
// to one of four registers (the last stage's GX_TEVPREV is the pixel's colour).

#include "Platform/Console/GX/GXTypes.h"

void GXSetNumTevStages(uint8_t count);
/// Which texture coordinate and map the stage samples (GX_TEXMAP_NULL: none) and which colour channel is its raster colour.
void GXSetTevOrder(uint32_t stage, GXTexCoordID coord, uint32_t map, GXChannelID channel);
void GXSetTevColorIn(uint32_t stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(uint32_t stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(uint32_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out);
void GXSetTevAlphaOp(uint32_t stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out);
/// A preset: MODULATE (texture x raster), DECAL, BLEND, REPLACE (texture) or PASSCLR (raster).
void GXSetTevOp(uint32_t stage, GXTevMode mode);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(uint32_t stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(uint32_t stage, GXTevKAlphaSel sel);
/// The swap tables the stage applies to its raster colour and its texture colour.
void GXSetTevSwapMode(uint32_t stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
/// Indirect texture stages in use and a TEV stage made direct: the pipe's stages all read their
/// texture coordinates directly, as a count of 0 and GXSetTevDirect ask; a count above 0 is
/// reported once (GXUnhonoured.h).
void GXSetNumIndStages(uint8_t count);
void GXSetTevDirect(uint32_t stage);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue, GXTevColorChan alpha);
