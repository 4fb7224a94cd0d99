#pragma once
// The embedded frame buffer (EFB, up to 640 x 528 pixels of colour and 24-bit depth) and the copy
// unit that copies it out: into an external frame buffer (XFB: two bytes a pixel, Y0 U Y1 V for each
// pair of pixels) or into a texture.
//
// RGB to YUV, with the fixed coefficients the video output reverses (VI.h):
//   Y = 16 + ((66 R + 129 G + 25 B + 128) >> 8), U = 128 + ((-38 R - 74 G + 112 B + 128) >> 8),
//   V = 128 + ((112 R - 94 G - 18 B + 128) >> 8); a pair's U and V are taken from the mean of its two pixels.

#include "Platform/Console/GX/GXTypes.h"

void GXSetCopyClear(GXColor color, uint32_t z);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
/// Width (the XFB's stride in pixels) and height of the display copy.
void GXSetDispCopyDst(uint16_t width, uint16_t height);
/// The vertical scale of the display copy (XFB lines / EFB lines); returns the number of XFB lines.
uint32_t GXSetDispCopyYScale(float yScale);
float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight);
/// The display copy's vertical filter (off after GXInit). The frame buffer holds one sample a pixel,
/// so every sample the anti-aliasing pattern places reads the pixel itself.
void GXSetCopyFilter(bool antiAlias, const uint8_t samplePattern[12][2], bool verticalFilter, const uint8_t vfilter[7]);
void GXSetDispCopyGamma(float gamma);
/// Copies the display copy source into the XFB at `destination`; with `clear` the source rectangle of
/// the EFB is then set to the copy-clear colour and depth.
void GXCopyDisp(void* destination, bool clear);

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
/// The copied texture's size and format; with `mipmap` each texel is the mean of a 2 x 2 block of the
/// source (the source is twice the size).
void GXSetTexCopyDst(uint16_t width, uint16_t height, GXTexFmt format, bool mipmap);
void GXCopyTex(void* destination, bool clear);

/// Reads back one EFB pixel (tests and the frame dump of the EFB).
GXColor GXPeekColor(uint16_t x, uint16_t y);
uint32_t GXPeekZ(uint16_t x, uint16_t y);
