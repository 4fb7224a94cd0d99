#pragma once
// The follow camera's cone of rays and its cut candidates.

#include "Engine/Game/zCamDriver.h"

namespace zCamFollowNS {
/// The ray from `from` to base + (a U + b W) scaled by 1 + 0.05 (dist - 8): the cone widens with
/// the distance. Answers the hit.
bool castConeRay(float a, float b, const xVec3& from, const xVec3& base, float dist, const xVec3& U, const xVec3& W,
                 zCamRayHelper::rayInfo& info);
/// out = the approach of the nearer hit of A and B (B's on a tie), of the one that hit, or unchanged.
void combineApproach(const zCamRayHelper::rayInfo& A, const xVec3& pA, zCamRayHelper::rayInfo& B, const xVec3& pB, xVec3& out);
/// The goal turned by `angle` (already in test.theta), brought toward the default rest the farther it
/// turns; taken when its pivot ray and one pair of its cone rays are clear.
bool tryCut(const zCamBasis& current, float angle, zCamBasis& test, zCamBasis& goal, zCamRestConfig& rest);
} // namespace zCamFollowNS
