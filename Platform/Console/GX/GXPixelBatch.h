#pragma once
// The pixels of one draw that are shaded together: runs of rows of its triangles (each row a span
// of covered pixels, one after the other in the arrays, with its triangle's planes) and the
// per-pixel values every step of the pipeline reads and writes. Each step works over the whole batch
// at once, so its set-up is paid once per batch, not per row or per triangle: small triangles share
// a batch as long as no two of its rows cover the same pixel, since every pixel of a batch is tested
// against the depth and colour the batch found. Every worker of the pipe (GXWorkers.h) shades into a
// batch of its own, which also holds the steps' scratch memory. Internal to GX.

#include "Platform/Console/GX/GXSimd.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXVertex.h"

#include <cstdint>

namespace GXInternal {

/// Pixels of one batch; a row never holds more than the frame buffer is wide.
constexpr int kBatchPixels = 1024;
/// Vector steps may run past the last pixel by this much.
constexpr int kBatchPad = 8;
constexpr int kBatchSlots = kBatchPixels + kBatchPad;

/// Triangles of one batch.
constexpr int kBatchTriangles = 32;

struct Plan;

/// A triangle's attributes as planes over the screen: value = a0 + dx (px - x0) + dy (py - y0), for
/// each attribute over w, then 1 / w, then depth.
struct Planes {
    float x0, y0;
    float a0[kMaxAttrs + 2], dx[kMaxAttrs + 2], dy[kMaxAttrs + 2];
};

struct BatchRow {
    int y, x, n;  ///< the span: pixels x .. x + n - 1 of line y
    int first;    ///< its first pixel's index in the batch
    int triangle; ///< its triangle's planes in the batch
    float px, py; ///< its first pixel's centre from its triangle's planes' origin
};

/// Lanes (r, g, b, a) of one pixel as the pipeline computes them (beyond 0..255 in TEV registers).
using Lanes = int16_t[4];

struct PixelBatch {
    int rows = 0, pixels = 0, triangles = 0;
    const Plan* plan = nullptr; ///< the draw's plan the rows are shaded by
    BatchRow row[kBatchPixels];
    Planes planes[kBatchTriangles];
    /// Each line's columns between the first and the last the rows cover (none: first past last).
    int16_t lineFirst[kEfbHeight], lineLast[kEfbHeight];
    PixelBatch() {
        for (int y = 0; y < kEfbHeight; ++y) {
            lineFirst[y] = kEfbWidth;
            lineLast[y] = -1;
        }
    }
    alignas(16) uint32_t z[kBatchSlots];
    alignas(16) uint32_t alive[kBatchSlots]; ///< all ones where the pixel is still drawn, else 0
    alignas(16) float w[kBatchSlots]; ///< 1 / w, for perspective
    alignas(16) float u[kBatchSlots], v[kBatchSlots]; ///< one texture's coordinates in texels
    alignas(16) float lod[kBatchSlots]; ///< and its level of detail, where the draw needs one
    alignas(16) Lanes ras[2][kBatchSlots];
    alignas(16) Lanes tex[GX_MAX_TEVSTAGE][kBatchSlots];
    alignas(16) Lanes reg[4][kBatchSlots];
    alignas(16) Lanes in[4][kBatchSlots]; ///< a TEV stage's inputs gathered lane by lane

    // Texture sampling: byte offsets of each pixel's texel corners (top left, top right, bottom
    // left, bottom right) and its bilinear weights in 256ths, in each of its four lanes.
    alignas(16) int32_t corner[4][kBatchSlots];
    alignas(16) Lanes weightX[kBatchSlots], weightY[kBatchSlots];
    // The write: a row's blended colours (vector steps run up to three pixels past the row).
    alignas(16) Lanes blended[kEfbWidth + 4];
};

} // namespace GXInternal
