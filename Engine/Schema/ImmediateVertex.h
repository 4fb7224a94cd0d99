#pragma once
// The vertex records of immediate geometry, written by game code straight into the vertex memory of
// a geometry built for one frame. Each names the hash of the vertex declaration a geometry must have
// to be drawn from it. The pipe reads vertex memory as it reads every other vertex stream, in
// big-endian order, so the fields store their values so.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// The common base of every immediate vertex record.
struct ImmediateVertexBase {};

/// A coloured, textured vertex.
struct ImmediateVertex : ImmediateVertexBase {
    static constexpr uint32_t kVertexDeclHash = 0x6AA32ECB;

    /// Fills the vertex.
    void Assign(float px, float py, float pz, unsigned int packedColor, float u, float v) {
        x = px;
        y = py;
        z = pz;
        color = packedColor;
        tu = u;
        tv = v;
    }

    BE<float> x, y, z;
    BE<uint32_t> color; ///< packed colour: red in the highest byte, alpha in the lowest
    BE<float> tu, tv;
};

/// A decal vertex: an immediate vertex with its normal and tangent.
struct DecalVertex : ImmediateVertexBase {
    static constexpr uint32_t kVertexDeclHash = 0x03DAA8EF;

    BE<float> x, y, z;
    BE<uint32_t> color;
    BE<float> tu, tv;
    BE<float> nx, ny, nz;
    BE<float> tx, ty, tz;
};

/// A textured vertex without colour.
struct VertexUV : ImmediateVertexBase {
    static constexpr uint32_t kVertexDeclHash = 0x879B5917;

    BE<float> x, y, z;
    BE<float> tu, tv;
};

/// A position alone.
struct VertexPos : ImmediateVertexBase {
    static constexpr uint32_t kVertexDeclHash = 0x04C43FD6;

    BE<float> x, y, z;
};

static_assert(sizeof(ImmediateVertex) == 24 && sizeof(DecalVertex) == 48 && sizeof(VertexUV) == 20 && sizeof(VertexPos) == 12);
static_assert(offsetof(ImmediateVertex, color) == 12 && offsetof(ImmediateVertex, tu) == 16 && offsetof(DecalVertex, nx) == 24 &&
              offsetof(DecalVertex, tx) == 36 && offsetof(VertexUV, tu) == 12);

} // namespace Zozu
