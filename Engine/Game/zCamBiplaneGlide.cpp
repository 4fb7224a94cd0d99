#include "Engine/Game/zCamBiplaneGlide.h"

void zCamBiplaneGlide::SetStartingTransform(const xMat4x3& matrix) {
    start_ = matrix;
    mat = coll_mat = matrix;
}

void zCamBiplaneGlide::update(zScene*, float) { mat = coll_mat = start_; }
