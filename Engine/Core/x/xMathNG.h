#pragma once
// Hand-over of the game's affine matrices (rows right, up, at, pos; row vectors) to the engine's
// Math::Matrix43 (axis columns; column vectors): the game's rows become the engine's columns.

#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

/// The 64-byte layout of the game's affine matrix: four rows of three floats, each followed by one word.
struct xMat4x3Rows {
    struct Row {
        float x, y, z;
    };
    Row right;
    int32_t flags;
    Row up;
    uint32_t pad1;
    Row at;
    uint32_t pad2;
    Row pos;
    uint32_t pad3;
};
static_assert(sizeof(xMat4x3Rows) == 64);

/// o = the engine matrix of m: column 0 = right, 1 = up, 2 = at, 3 = pos.
void xMat4x3ToNGMatrix(Math::Matrix43* o, const xMat4x3Rows* m);
