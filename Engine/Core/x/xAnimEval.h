#pragma once
// Evaluating a player's layers into a pose and the pose into its model (xAnimPlayEval, declared
// with the tables in xAnim.h).

#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"
#include "Source/Engine/Math/Matrix.h"

namespace Graphics {
class Skeleton;
}
struct xAnimSingle;

/// Evaluates one layer into the outputs and, while its blend layer holds a state, cross-fades from
/// that state's pose by the layer's blend. An empty layer, or one whose file is refused, leaves the
/// outputs unchanged. Morph weights (when `morph` is given) mix by the unclamped blend weight.
void SingleEval(const xAnimSingle* single, xVec3* tran, xVec3* scale, xQuat* quat, float* morph, void* visibility);

/// The matrix of one bone's pose: the scale s applied first, then the rotation q, at the position t.
Math::Matrix43 xAnimPoseMatrix(const xQuat& q, const xVec3& s, const xVec3& t);

/// Whether a skeleton's channels, bones and morph weights fit one pose; a model whose skeleton does
/// not is never posed by a player.
bool xAnimSkeletonFitsPose(const Graphics::Skeleton& skeleton);
