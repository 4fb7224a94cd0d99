/*
 * Builds and applies the matrices for placing and projecting geometry. An Mtx has three rows of
 * four, with a fourth row of 0 0 0 1 implied; points are column vectors, so a concatenation
 * applies b first and then a.
 */
#include "Platform/Console/MTX/MTX.h"

#include <cmath>

void PSMTXConcat(const Mtx a, const Mtx b, Mtx out) {
    // Built in a temporary so that out may alias either input.
    Mtx t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        // The implied row adds a's own translation to b's, once b's has been turned by a.
        t[r][3] = a[r][0] * b[0][3] + a[r][1] * b[1][3] + a[r][2] * b[2][3] + a[r][3];
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = t[r][c];
}

void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) {
    // Copied first so that dst may be src.
    const float x = src->x, y = src->y, z = src->z;
    dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z;
}

void PSMTXIdentity(Mtx m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

// Unlike PSMTXMultVecSR, adds the fourth column, so it suits points rather than directions.
void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
    const float x = src->x, y = src->y, z = src->z;
    dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
}

void C_MTXPerspective(Mtx44 m, float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float halfAngle = fovYDegrees * 0.5f * 3.14159265358979f / 180.0f;
    const float cot = 1.0f / std::tan(halfAngle);
    const float range = 1.0f / (farZ - nearZ);
    // After the divide by w = -z, depth runs from -1 at nearZ to 0 at farZ, which must differ.
    const float rows[4][4] = {{cot / aspect, 0, 0, 0}, {0, cot, 0, 0}, {0, 0, -nearZ * range, -farZ * nearZ * range}, {0, 0, -1, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = rows[r][c];
}

void C_MTXOrtho(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ) {
    // With top 0 and bottom 480, y = 0 maps to 1 and y = 480 to -1, so y counts downwards.
    const float rows[4][4] = {{2.0f / (right - left), 0, 0, -(right + left) / (right - left)},
                              {0, 2.0f / (top - bottom), 0, -(top + bottom) / (top - bottom)},
                              {0, 0, -1.0f / (farZ - nearZ), -farZ / (farZ - nearZ)},
                              {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = rows[r][c];
}
