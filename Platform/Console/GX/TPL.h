#pragma once
// Texture palettes: our own file format for one or more textures in the pipe's formats (written by
// `vyrn-tool texture build`, read in place). All values big-endian, offsets from the palette's start:
//
//   0  u32 magic "VTPL"        4  u32 image count (1 .. kTPLMaxImages)    8  u32 descriptor table offset
//   descriptor table: per image a u32 offset of its image header (32 bytes, 4-aligned):
//   0 u16 height  2 u16 width  4 u32 format (GXTexFmt)  8 u32 data offset (32-aligned)
//   12 u8 wrap s  13 u8 wrap t  14 u8 min filter  15 u8 mag filter  16 f32 LOD bias
//   20 u8 level count (1 = no mipmaps)  21..31 zero
//   texel data: the levels one after the other, each GXTexFormat.h's tiles (GXGetTexBufferSize).
//
// TPLBind checks every count, offset, value and size against the bytes given; a palette it refused
// is never read.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

constexpr uint32_t kTPLMagic = 0x5654504C; // "VTPL"
constexpr uint32_t kTPLMaxImages = 16;
constexpr uint32_t kTPLHeaderBytes = 12;
constexpr uint32_t kTPLImageHeaderBytes = 32;

/// An image header as it lies in the file.
struct TPLHeader {
    Shared::BE<uint16_t> height;
    Shared::BE<uint16_t> width;
    Shared::BE<uint32_t> format;
    Shared::BE<uint32_t> dataOffset;
    uint8_t wrapS, wrapT, minFilter, magFilter;
    Shared::BE<float> lodBias;
    uint8_t levels;
    uint8_t pad[11];
};
static_assert(sizeof(TPLHeader) == kTPLImageHeaderBytes);

/// A palette checked by TPLBind.
struct TPLPalette {
    const uint8_t* bytes;
    uint32_t size;
    uint32_t imageCount;
};

/// Checks the palette of `size` bytes at `bytes`; false (with a message naming `name`) when it is bad.
bool TPLBind(TPLPalette* palette, const void* bytes, uint32_t size, const char* name);
/// The header of image `id`; null when there is no such image.
const TPLHeader* TPLGet(const TPLPalette* palette, uint32_t id);
/// Fills a texture object with image `id`; false when there is no such image.
bool TPLGetGXTexObjFromPalette(const TPLPalette* palette, GXTexObj* obj, uint32_t id);

/// One image to write: base-level texels (r, g, b, a) encoded into `format`, no mipmaps.
struct TPLImageSource {
    const uint8_t* rgba;
    uint16_t width, height;
    GXTexFmt format;
    GXTexWrapMode wrapS, wrapT;
    GXTexFilter filter;
};
/// Bytes of the palette of these images.
uint32_t TPLSize(const TPLImageSource* images, uint32_t count);
/// Writes the palette into `out` (TPLSize bytes).
void TPLWrite(const TPLImageSource* images, uint32_t count, uint8_t* out);
