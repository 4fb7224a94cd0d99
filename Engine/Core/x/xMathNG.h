#pragma once
// Hand-over of the game's affine matrices (rows right, up, at, pos; row vectors) to the engine's
// Math::Matrix43 (axis columns; column vectors): the game's rows become the engine's columns.

#include "Engine/Core/x/xMat.h"
#include "Source/Engine/Math/Matrix.h"

/// o = the engine matrix of m: column 0 = right, 1 = up, 2 = at, 3 = pos.
void xMat4x3ToNGMatrix(Math::Matrix43* o, const xMat4x3* m);
/// o = the game matrix of m: right, up and at = columns 0, 1 and 2, pos = column 3.
void xMat4x3FromNGMatrix(xMat4x3* o, const Math::Matrix43* m);
