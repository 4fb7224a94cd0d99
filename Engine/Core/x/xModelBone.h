#pragma once
// Where a model's bone stands in the world, as its last evaluated pose left it, without the model's
// scale: the joint matrices hold bone times inverse bind, so the bind is put back, and the result is
// placed by the model's matrix.

#include "Engine/Core/x/xMat.h"

namespace World {
class xOGModel;
}

/// The bone's world matrix with unit axes; false, with the model's own matrix, when the model has no
/// evaluated skeleton or no such bone.
bool xModelGetBoneMatNoScale(xMat4x3* out, const World::xOGModel* model, int bone);
/// The bone's world position (the model's position when xModelGetBoneMatNoScale finds no bone).
xVec3 xModelGetBoneLocationNoScale(const World::xOGModel* model, int bone);
