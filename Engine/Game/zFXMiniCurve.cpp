/*
 * Samples a gradient curve into a table of floats once, so that later reads are an index and not a
 * curve evaluation.
 */
#include "Engine/Game/zFXMiniCurve.h"

#include "Engine/Game/zGradientCurve.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/MemTag.h"

namespace GradientCurve {

bool MiniCurve::Setup(uint64_t curveId, float min, float max, int samples) {
    const zGradientCurve* curve = zGradientCurve::Find(curveId);
    samples = samples < 1 ? 1 : samples > kMaxSamples ? kMaxSamples : samples;
    // Set before the allocation, because Evaluate returns it whenever there is no table.
    mFallback = min;
    // One table of the largest size serves every rebake, so an asset replaced at run time takes no
    // new memory.
    if (!mLookupTable) {
        mLookupTable = static_cast<float*>(
            Memory::AllocGlobalHeap(sizeof(float) * kMaxSamples, Memory::GlobalHeapMain, alignof(float), eMemMgrTag_Particle, false));
        if (!mLookupTable) {
            mNumPointsMinus1 = 0.0f;
            return false;
        }
    }
    mNumPointsMinus1 = static_cast<float>(samples - 1);
    for (int i = 0; i < samples; ++i) {
        // Dividing by samples, not samples - 1, keeps t below 1: four samples read the curve at 0,
        // 0.25, 0.5 and 0.75, so on a straight line max itself is not stored.
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        mLookupTable[i] = min + (max - min) * (curve ? curve->EvaluateFull(t) : t);
    }
    return true;
}

void MiniCurve::Free() {
    if (mLookupTable) Memory::FreeGlobalHeap(mLookupTable, Memory::GlobalHeapMain);
    mLookupTable = nullptr;
    mNumPointsMinus1 = 0.0f;
}

} // namespace GradientCurve
