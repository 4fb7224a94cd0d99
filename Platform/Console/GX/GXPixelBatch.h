#pragma once
// The pixels of one triangle that are shaded together: a run of its rows (each a span of covered
// pixels, one after the other in the arrays) and the per-pixel values every step of the pipeline
// reads and writes. Each step works over the whole batch at once, so its set-up is paid once per
// batch, not per row. Every worker of the pipe (GXWorkers.h) shades into a batch of its own, which
// also holds the steps' scratch memory. Internal to GX.

#include "Platform/Console/GX/GXSimd.h"
#include "Platform/Console/GX/GXState.h"

#include <cstdint>

namespace GXInternal {

/// Pixels of one batch; a row never holds more than the frame buffer is wide.
constexpr int kBatchPixels = 1024;
/// Vector steps may run past the last pixel by this much.
constexpr int kBatchPad = 8;
constexpr int kBatchSlots = kBatchPixels + kBatchPad;

struct BatchRow {
    int y, x, n; ///< the span: pixels x .. x + n - 1 of line y
    int first;   ///< its first pixel's index in the batch
};

/// Lanes (r, g, b, a) of one pixel as the pipeline computes them (beyond 0..255 in TEV registers).
using Lanes = int16_t[4];

struct PixelBatch {
    int rows = 0, pixels = 0;
    BatchRow row[kBatchPixels];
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
