#pragma once
// Evaluating one compressed animation blob for the animation player: part-visibility requests,
// morph weights and the joints' rotations, scales and translations at a time.

#include "Engine/Core/x/xQuat.h"
#include "Source/Engine/World/xModelInstance.h"

namespace AnimDAE {

/// What one pose holds: the player evaluates into blocks of this many bones and morph weights.
constexpr unsigned kMaxPoseBones = 256;
constexpr unsigned kMaxPoseMorphs = 255;

/// Evaluates a checked blob at `time` (seconds): visibility requests into `vis` when given, morph
/// weights when the clip has morph outputs and `morphWeights` is given (every output, 0 where no
/// channel drives it), then one rotation, scale and translation per joint. Nothing for a null blob.
/// A part that finds `vis` full gets no request.
void Eval(void* blob, float time, xVec3* translations, xVec3* scales, xQuat* rotations, float* morphWeights, xModelInstance::ModelVisibility* vis);

/// Eval in the form the animation files call (xAnimBlobEval, xAnimFile.h): `vis` is the model's
/// xModelInstance::ModelVisibility, or null.
void EvalForFile(const void* blob, float time, xVec3* translations, xVec3* scales, xQuat* rotations, float* morphWeights, void* vis);

/// Whether a checked blob fits a player's pose: at most kMaxPoseBones joints, kMaxPoseMorphs morph
/// outputs and the parts one model's visibility requests hold. False, with a report naming `name`
/// and the count, for a blob the player must refuse.
bool FitsPose(const void* blob, const char* name);

} // namespace AnimDAE
