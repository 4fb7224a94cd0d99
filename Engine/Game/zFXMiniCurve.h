#pragma once
// A particle system's baked copy of a gradient curve: at most 128 samples, read by truncation.

#include <cstdint>

namespace GradientCurve {

/// Samples of min + range × f over t from 0 up to (samples − 1) / samples.
struct MiniCurve {
    static constexpr int kMaxSamples = 128;

    /// Bakes `samples` (clamped to 1 to 128) values of min + (max − min) × f(i / samples), f being
    /// the curve of id `curveId` (a straight line for 0 or an unknown id), into this curve's own
    /// table, allocated once at full size from the scene's memory. False when no memory was had: the
    /// curve then reads min.
    bool Setup(uint64_t curveId, float min, float max, int samples);
    /// Gives the table back to the heap.
    void Free();
    /// Entry (int)(t × mNumPointsMinus1); t outside [0, 1] is held to the table.
    float Evaluate(float t) const {
        if (!mLookupTable) return mFallback;
        const float scaled = t * mNumPointsMinus1;
        const int index = !(scaled > 0.0f) ? 0 : scaled >= mNumPointsMinus1 ? static_cast<int>(mNumPointsMinus1) : static_cast<int>(scaled);
        return mLookupTable[index];
    }
    /// min + range × Evaluate(t).
    float Evaluate(float t, float min, float range) const { return min + range * Evaluate(t); }

    float mNumPointsMinus1 = 0.0f;
    float* mLookupTable = nullptr;
    float mFallback = 0.0f;
};

} // namespace GradientCurve
