/*
 * Mixes two poses bone by bone. Each bone gets one weight, shared or from its own pair, which is
 * inverted and scaled where asked and then drives a slerp of the rotation and a linear mix of
 * translation and scale.
 */
#include "Engine/Core/x/xAnimBlend.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPairUnit = 1024.0f;

// The weight of one bone with pair (offset, rate) at blend time t, before inversion.
float PairWeight(float t, uint16_t offset, uint16_t rate) {
    // Offset 512 and rate 2048 at t = 0.75 leave 0.25 s past the offset, which at 2 per second
    // gives weight 0.5. A rate of 0 is a step from 0 to 1 at the offset.
    const float w = t - offset / kPairUnit;
    if (rate == 0) return w < 0.0f ? 0.0f : 1.0f;
    return std::clamp(w * rate / kPairUnit, 0.0f, 1.0f);
}

} // namespace

void xAnimBlend(float blendTime, float recip, const uint16_t* pairs, const float* boneWeights, int count, const xVec3* tranA,
                const xVec3* scaleA, const xQuat* quatA, const xVec3* tranB, const xVec3* scaleB, const xQuat* quatB, xVec3* tranOut,
                xVec3* scaleOut, xQuat* quatOut) {
    const bool absentB = quatB == nullptr;
    const bool invert = absentB != (blendTime < 0.0f);
    const float t = std::fabs(blendTime);
    const float shared = std::clamp(t * recip, 0.0f, 1.0f);
    const xVec3 zero{0.0f, 0.0f, 0.0f}, one{1.0f, 1.0f, 1.0f};
    bool pairsEnded = pairs == nullptr;
    for (int b = 0; b < count; ++b) {
        float w = shared;
        // The flag stays set, so nothing is read from pairs past the end marker.
        if (!pairsEnded && pairs[2 * b] == kAnimPairsEnd) pairsEnded = true;
        if (pairs) w = pairsEnded ? 1.0f : PairWeight(t, pairs[2 * b], pairs[2 * b + 1]);
        if (invert) w = 1.0f - w;
        // Scaling follows the inversion, so a bone weight of 0 keeps A's pose in both directions.
        if (boneWeights) w *= boneWeights[b];
        if (quatA) xQuatSlerp(&quatOut[b], &quatA[b], absentB ? &g_IQ : &quatB[b], w);
        if (tranA) {
            const xVec3& to = absentB ? zero : tranB[b];
            tranOut[b] = {tranA[b].x + w * (to.x - tranA[b].x), tranA[b].y + w * (to.y - tranA[b].y), tranA[b].z + w * (to.z - tranA[b].z)};
        }
        if (scaleA) {
            const xVec3& to = absentB ? one : scaleB[b];
            scaleOut[b] = {scaleA[b].x + w * (to.x - scaleA[b].x), scaleA[b].y + w * (to.y - scaleA[b].y), scaleA[b].z + w * (to.z - scaleA[b].z)};
        }
    }
}
