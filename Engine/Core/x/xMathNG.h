#pragma once
// Hand-over of the game's affine matrices (rows right, up, at, pos; row vectors) to the engine's
// Math::Matrix43 (axis columns; column vectors): the game's rows become the engine's columns.

#include "Engine/Core/x/xMat.h"
#include "Source/Engine/Math/Matrix.h"

/// o = the engine matrix of m: column 0 = right, 1 = up, 2 = at, 3 = pos.
void xMat4x3ToNGMatrix(Math::Matrix43* o, const xMat4x3* m);
