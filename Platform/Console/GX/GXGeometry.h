#pragma once
// Vertex descriptions and primitives. Between GXBegin and GXEnd the caller gives each vertex's
// attributes in the order of GXAttr, as the vertex description and the format say; the values go into
// the command stream big-endian (the byte stream of GXDisplayList.h) and the primitive is drawn at
// GXEnd. Array data (GXSetArray) is big-endian too, as asset data is.

#include "Platform/Console/GX/GXTypes.h"

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
/// Component count, type and fraction bits (fixed-point types) of an attribute in a vertex format.
void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, uint8_t frac);
/// The array an indexed attribute reads (or the matrix and light arrays): element i at base + i * stride.
void GXSetArray(GXAttr attr, const void* base, uint32_t stride);
/// Bytes one vertex takes in the command stream under the current description and the format.
uint32_t GXGetVtxSize(GXVtxFmt format);

/// Triangles of every primitive drawn since start-up (quads count two, strips and fans one per vertex
/// after the second); a statistic for the frame trace.
uint64_t GXGetTrianglesSent();

void GXBegin(GXPrimitive type, GXVtxFmt format, uint16_t vertexCount);
void GXEnd();

void GXMatrixIndex1u8(uint8_t index);
void GXPosition3f32(float x, float y, float z);
void GXPosition2f32(float x, float y);
void GXPosition2s16(int16_t x, int16_t y);
void GXPosition3s16(int16_t x, int16_t y, int16_t z);
void GXPosition3u8(uint8_t x, uint8_t y, uint8_t z);
void GXPosition1x8(uint8_t index);
void GXPosition1x16(uint16_t index);
void GXNormal3f32(float x, float y, float z);
void GXNormal3s16(int16_t x, int16_t y, int16_t z);
void GXNormal3s8(int8_t x, int8_t y, int8_t z);
void GXNormal1x8(uint8_t index);
void GXNormal1x16(uint16_t index);
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b);
void GXColor1u32(uint32_t rgba);
void GXColor1x8(uint8_t index);
void GXColor1x16(uint16_t index);
void GXTexCoord2f32(float s, float t);
void GXTexCoord2s16(int16_t s, int16_t t);
void GXTexCoord2u16(uint16_t s, uint16_t t);
void GXTexCoord1x8(uint8_t index);
void GXTexCoord1x16(uint16_t index);

/// From now on the vertex calls above write their big-endian values to `destination` one after the
/// other instead of drawing; returns `destination`.
void* GXRedirectWriteGatherPipe(void* destination);
/// Back to drawing; returns the address after the last value written while redirected.
void* GXRestoreWriteGatherPipe();
