#pragma once
// Poses and their blending: a pose is a rotation, translation and scale per bone plus morph
// weights; one pose blends towards another by one weight for every bone, or by per-bone pairs of
// start offset and rate.

#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

/// The most bones and morph weights a pose holds.
constexpr int kAnimMaxBones = 256;
constexpr int kAnimMaxMorphs = 255;
/// Ends an array of per-bone pairs, in an offset position.
constexpr uint16_t kAnimPairsEnd = 0xFFFF;

/// One pose, built on the calling thread's stack.
struct xAnimWorkBlock {
    xQuat q[kAnimMaxBones];
    xVec3 t[kAnimMaxBones];
    xVec3 s[kAnimMaxBones];
    float mw[kAnimMaxMorphs];
};

/// out = A blended towards B for the first `count` bones. B is absent (the identity pose: no
/// translation, unit scale, no rotation) when `quatB` is null. Without pairs every bone weighs
/// |blendTime| × recip limited to [0, 1]; with pairs (recip unused) each bone's weight runs from its
/// offset at its rate; bones past the pairs' end have arrived. The weight is inverted when B is
/// absent or blendTime is negative (not both), then scaled by `boneWeights` when given. Each of
/// the three outputs is written only when A's array of it is given; out may be A.
void xAnimBlend(float blendTime, float recip, const uint16_t* pairs, const float* boneWeights, int count, const xVec3* tranA,
                const xVec3* scaleA, const xQuat* quatA, const xVec3* tranB, const xVec3* scaleB, const xQuat* quatB, xVec3* tranOut,
                xVec3* scaleOut, xQuat* quatOut);
