#pragma once
// The tables behind a wall net's record (zWallNetAsset): its bound polygons, edges, triangles and
// the triangles' neighbours. All are single bytes or big-endian words, so they need no alignment.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

/// A bound polygon: `verticesNum` consecutive vertices from `firstVertex`, closed back to the first.
struct zWallNetBound {
    uint8_t firstVertex;
    uint8_t verticesNum;
    uint8_t minZVertex;
    uint8_t maxZVertex;
};
static_assert(sizeof(zWallNetBound) == 4);

/// An edge between two vertices with its length in the horizontal plane.
struct zWallNetEdge {
    uint8_t srcVertex;
    uint8_t dstVertex;
    BE<uint16_t> flags;
    BE<float> lengthXZ;
};
static_assert(sizeof(zWallNetEdge) == 8 && offsetof(zWallNetEdge, lengthXZ) == 4);

/// A triangle: its three edges, and in bit k of `flags` on which side of edge k it lies.
struct zWallNetTriangle {
    BE<uint16_t> edges[3];
    BE<uint16_t> flags;
};
static_assert(sizeof(zWallNetTriangle) == 8 && offsetof(zWallNetTriangle, flags) == 6);

/// The triangle across each edge of a triangle; 255 across a wall.
struct zWallNetTriConx {
    uint8_t conx[3];
    uint8_t extraData;
};
static_assert(sizeof(zWallNetTriConx) == 4);

/// The triangle and neighbour id that means "none".
constexpr int kWallNetNoTriangle = 255;
