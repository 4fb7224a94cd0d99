#pragma once
// The check of an animation record against the bytes its blob really holds, before anything reads
// it: every table and key block in range, joint segments in frame order, channel and morph indices
// inside their counts, and key rows for every frame the clip can evaluate.

#include <cstdint>

namespace World {

struct ComboAnimBlobAssetV2;

/// Why a record was refused.
struct ComboAnimBlobFault {
    char text[160] = "";
};

/// The most visibility channels a clip has (the evaluation counts them in 8 bits).
constexpr unsigned kMaxAnimVisibilityChannels = 255;

/// Whether the `size` bytes at `data` hold a record the evaluation may read, at the place they lie
/// (the constant tables of its segments sit on host addresses that are multiples of 16).
bool CheckComboAnimBlob(const void* data, uint64_t size, ComboAnimBlobFault& fault);

} // namespace World
