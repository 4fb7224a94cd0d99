/*
 * Turns the vertex calls of a program into the big-endian bytes of a draw command. The
 * description, format and array setters only store into the state that Pipe() returns. GXBegin
 * hands the stream a header, the attribute calls append their components through Put, and GXEnd
 * closes the primitive. Nothing here compares the appended values with the current description, so
 * the caller must send the attributes, types and vertex count that were declared.
 */
#include "Platform/Console/GX/GXGeometry.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXCommand.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXStream.h"
#include "Platform/Console/GX/GXVertex.h"
#include "Source/Shared/ByteOrder.h"

#include <cassert>

using GXInternal::Pipe;

namespace {

// The argument type alone decides how many bytes are written: a uint8_t takes one, an int16_t two,
// a float four. Changing a parameter type in a function below therefore changes the stream layout.
// When StreamReserve gives no room the value is dropped without a report.
template <typename T>
void Put(T value) {
    if (uint8_t* at = GXInternal::StreamReserve(sizeof(T))) Shared::StoreBE(at, value);
}

} // namespace

void GXClearVtxDesc() {
    GX_LOG_CALL("GXClearVtxDesc");
    for (GXAttrType& t : Pipe().vtxDesc) t = GX_NONE;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    GX_LOG_CALL("GXSetVtxDesc %d %d", attr, type);
    // The attribute indexes the table directly, and the assert vanishes when NDEBUG is defined, so
    // callers must keep to the range themselves.
    assert(attr < GX_VA_MAX_ATTR);
    Pipe().vtxDesc[attr] = type;
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, uint8_t frac) {
    GX_LOG_CALL("GXSetVtxAttrFmt %d %d %d %d %u", format, attr, count, type, frac);
    assert(format < GX_MAX_VTXFMT && attr < GX_VA_MAX_ATTR);
    // Only the low five bits of the fraction count are kept: 31 stays 31, 33 becomes 1.
    Pipe().vtxFmt[format][attr] = {count, type, static_cast<uint8_t>(frac & 31)};
}

void GXSetArray(GXAttr attr, const void* base, uint32_t stride) {
    GX_LOG_CALL("GXSetArray %d %u", attr, stride);
    assert(attr < GX_MAX_ARRAY);
    // Just the address and stride are stored, so the caller keeps ownership and the array must
    // stay in place while anything still reads through it.
    Pipe().arrays[attr] = {static_cast<const uint8_t*>(base), stride};
}

uint32_t GXGetVtxSize(GXVtxFmt format) { return GXInternal::StreamVertexSize(format); }

void GXBegin(GXPrimitive type, GXVtxFmt format, uint16_t vertexCount) {
    assert(type < GX_MAX_PRIMITIVE && format < GX_MAX_VTXFMT);
    // The first byte packs the opcode, the primitive code from bit 3 up and the format below it:
    // code 2 with format 1 adds 0x11 to the opcode. The count follows high byte first, so 300 is
    // sent as 0x01 0x2C.
    const uint8_t header[GXInternal::kDrawHeaderBytes] = {static_cast<uint8_t>(GXInternal::kOpDraw | GXInternal::kDrawCodeOf[type] << 3 | format),
                                                          static_cast<uint8_t>(vertexCount >> 8), static_cast<uint8_t>(vertexCount)};
    GXInternal::StreamBegin(header, sizeof header);
}

void GXEnd() { GXInternal::StreamEnd(); }

void GXMatrixIndex1u8(uint8_t index) { Put(index); }
void GXPosition3f32(float x, float y, float z) {
    Put(x);
    Put(y);
    Put(z);
}
void GXPosition2f32(float x, float y) {
    Put(x);
    Put(y);
}
void GXPosition2s16(int16_t x, int16_t y) {
    Put(x);
    Put(y);
}
void GXPosition3s16(int16_t x, int16_t y, int16_t z) {
    Put(x);
    Put(y);
    Put(z);
}
void GXPosition3u8(uint8_t x, uint8_t y, uint8_t z) {
    Put(x);
    Put(y);
    Put(z);
}
void GXPosition1x8(uint8_t index) { Put(index); }
void GXPosition1x16(uint16_t index) { Put(index); }
void GXNormal3f32(float x, float y, float z) {
    Put(x);
    Put(y);
    Put(z);
}
void GXNormal3s16(int16_t x, int16_t y, int16_t z) {
    Put(x);
    Put(y);
    Put(z);
}
void GXNormal3s8(int8_t x, int8_t y, int8_t z) {
    Put(x);
    Put(y);
    Put(z);
}
void GXNormal1x8(uint8_t index) { Put(index); }
void GXNormal1x16(uint16_t index) { Put(index); }
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Put(r);
    Put(g);
    Put(b);
    Put(a);
}
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b) {
    Put(r);
    Put(g);
    Put(b);
}
// Stored big-endian, 0x11223344 gives the bytes 11 22 33 44, the same as GXColor4u8(0x11, 0x22,
// 0x33, 0x44).
void GXColor1u32(uint32_t rgba) { Put(rgba); }
void GXColor1x8(uint8_t index) { Put(index); }
void GXColor1x16(uint16_t index) { Put(index); }
void GXTexCoord2f32(float s, float t) {
    Put(s);
    Put(t);
}
void GXTexCoord2s16(int16_t s, int16_t t) {
    Put(s);
    Put(t);
}
void GXTexCoord2u16(uint16_t s, uint16_t t) {
    Put(s);
    Put(t);
}
void GXTexCoord1x8(uint8_t index) { Put(index); }
void GXTexCoord1x16(uint16_t index) { Put(index); }

void* GXRedirectWriteGatherPipe(void* destination) {
    GXInternal::StreamRedirect(static_cast<uint8_t*>(destination));
    return destination;
}

void* GXRestoreWriteGatherPipe() { return GXInternal::StreamRestore(); }
