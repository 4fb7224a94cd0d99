#pragma once
// The game's view of a model instance's matrices: they are kept in the game's row layout.

#include "Engine/Core/x/xMat.h"
#include "Source/Engine/World/xOGModel.h"

static_assert(sizeof(World::xOGModel::Mat) == sizeof(xMat4x3) && sizeof(World::xOGModel::rootTransform) == sizeof(xMat4x3));

inline xMat4x3* xModelMat(World::xOGModel* model) { return reinterpret_cast<xMat4x3*>(model->Mat); }
inline const xMat4x3* xModelMat(const World::xOGModel* model) { return reinterpret_cast<const xMat4x3*>(model->Mat); }
inline xMat4x3* xModelRoot(World::xOGModel* model) { return reinterpret_cast<xMat4x3*>(model->rootTransform); }
inline const xMat4x3* xModelRoot(const World::xOGModel* model) { return reinterpret_cast<const xMat4x3*>(model->rootTransform); }
