#pragma once
// The console's matrix library: 3x4 matrices of rows (three axis columns and the position column)
// and 3-vectors. Plain single-precision code with the results the engine relies on.

/// A 3x4 matrix: three rows of four floats, the fourth float of each row the position.
typedef float Mtx[3][4];

/// A 3-vector.
struct Vec {
    float x, y, z;
};

/// out = a * b (b applied first); out may be a or b.
void PSMTXConcat(const Mtx a, const Mtx b, Mtx out);

/// dst = the 3x3 part of m times src (no translation); dst may be src.
void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);

/// A 4x4 projection matrix of rows.
typedef float Mtx44[4][4];

void PSMTXIdentity(Mtx m);
/// dst = m times (src, 1); dst may be src.
void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst);
/// Perspective projection of the pipe's clip space (GXTransform.h): vertical field of view in
/// degrees, width / height, near and far distances; the camera looks along -z.
void C_MTXPerspective(Mtx44 m, float fovYDegrees, float aspect, float nearZ, float farZ);
/// Orthographic projection of the box top, bottom, left, right, near, far into the same clip space.
void C_MTXOrtho(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ);
