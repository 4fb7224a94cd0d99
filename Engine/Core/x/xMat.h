#pragma once
// The game's rotation and affine matrices. Rows are axes: right (local +X), up (+Y), at (+Z, the
// facing), right x up = at; each row is padded to 16 bytes. Vectors are rows, so v*M maps local
// to world and in o = a*b the matrix a is applied first. Builders write flags as 0 where noted;
// the pad words are written only by whole-matrix copies.

#include "Engine/Core/x/xVec3.h"

/// A 3x3 rotation as three axis rows (48 bytes).
struct xMat3x3 {
    xVec3 right;
    int flags;
    xVec3 up;
    unsigned int pad1;
    xVec3 at;
    unsigned int pad2;
};
static_assert(sizeof(xMat3x3) == 48);

/// A rotation plus a position (64 bytes).
struct xMat4x3 : xMat3x3 {
    xVec3 pos;
    unsigned int pad3;
};
static_assert(sizeof(xMat4x3) == 64);

/// The identity transform; the game's system start-up fills it from g_X3, g_Y3, g_Z3 and g_O3.
extern xMat4x3 g_I3;

/// Rows from the three vectors; flags 0.
void xMat3x3Init(xMat3x3* m, const xVec3* right, const xVec3* up, const xVec3* at);
/// Rotation Ry(yaw)*Rx(pitch)*Rz(roll) in the engine's sense (rows = engine columns); flags 0.
void xMat3x3Euler(xMat3x3* m, float yaw, float pitch, float roll);
/// xMat3x3Euler with (a.x, a.y, a.z) as yaw, pitch, roll.
void xMat3x3Euler(xMat3x3* m, const xVec3* a);
/// Yaw of m's rotation with its rows normalised first, so a scaled frame gives its unscaled yaw.
float xMat3x3GetYaw(const xMat3x3& m);
/// a = (yaw, pitch, roll) of m; yaw and roll wrapped into [0, 2pi) (yaw in (-2pi, 0] at pitch +pi/2).
void xMat3x3GetEuler(const xMat3x3* m, xVec3* a);
/// Rotation by t about the unit axis (x, y, z); t exactly 0 copies the rotation of g_I3; flags 0.
void xMat3x3RotC(xMat3x3* m, float x, float y, float z, float t);
/// Axis and angle of a rotation (an xMat3x3RotC(a, t) matrix gives -a and t).
void xMat3x3GetRotC(const xMat3x3* m, xVec3* axis, float* t);
/// Rotation about +X; flags 0.
void xMat3x3RotX(xMat3x3* m, float t);
/// Rotation about +Y; flags 0.
void xMat3x3RotY(xMat3x3* m, float t);
/// Rotation about +Z; flags 0.
void xMat3x3RotZ(xMat3x3* m, float t);
/// Diagonal scale; flags 0.
void xMat3x3ScaleC(xMat3x3* m, float x, float y, float z);
/// s = the three row lengths.
void xMat3x3GetScale(const xMat3x3* m, xVec3* s);
/// o's rows = m's rows scaled by x, y, z; flags not written.
void xMat3x3MulScaleC(xMat3x3* o, const xMat3x3* m, float x, float y, float z);
/// o = RotX(t)*m; flags 0 unless o is m.
void xMat3x3LMulRotX(xMat3x3* o, const xMat3x3* m, float t);
/// o = RotY(t)*m; flags 0 unless o is m.
void xMat3x3LMulRotY(xMat3x3* o, const xMat3x3* m, float t);
/// o = m*RotY(t); flags 0 unless o is m.
void xMat3x3RMulRotY(xMat3x3* o, const xMat3x3* m, float t);
/// o = transpose of m (in place when o is m); flags 0 unless o is m.
void xMat3x3Transpose(xMat3x3* o, const xMat3x3* m);
/// o = inverse of m by cofactors; a determinant within +-1e-15 leaves the adjugate unscaled.
void xMat3x3Invert(xMat3x3* o, const xMat3x3* m);
/// o = a*b (o may be a or b); flags 0.
void xMat3x3Mul(xMat3x3* o, const xMat3x3* a, const xMat3x3* b);
/// o = v*m (local to world).
void xMat3x3RMulVec(xVec3* o, const xMat3x3* m, const xVec3* v);
/// o = (right.v, up.v, at.v) (world to local for a rotation).
void xMat3x3LMulVec(xVec3* o, const xMat3x3* m, const xVec3* v);
/// Each row normalised by the 1e-5 rule of v3normalize; flags not written.
void xMat3x3Normalize(xMat3x3* o, const xMat3x3* m);
/// Frame whose at row is -v normalised (1e-5 rule) with a level right row; returns the reported
/// length. A vertical at row gives fixed right (1, 0, 0) and up (0, 0, +-1) rows, flags untouched.
float xMat3x3LookVec(xMat3x3* m, const xVec3* v);
/// xMat3x3LookVec of b - a: the at row points from b to a.
float xMat3x3LookAt(xMat3x3* m, const xVec3* a, const xVec3* b);
/// Frame with at along (x, y, z) and the hint as the right axis; returns |(x, y, z)|. A direction
/// shorter than 1e-4 copies the rotation of g_I3 and returns 0; a hint parallel to it (or zero)
/// gives a fixed perpendicular right axis.
float xMat3x3LookVec4(xMat3x3* m, float x, float y, float z, const xVec3* hint);
/// As xMat3x3LookVec4 with the hint as the up axis.
float xMat3x3LookVec5(xMat3x3* m, float x, float y, float z, const xVec3* hint);

/// o = a*b: rotations multiplied, o.pos = a.pos*b.rotation + b.pos (o may be a or b); flags 0.
void xMat4x3Mul(xMat4x3* o, const xMat4x3* a, const xMat4x3* b);
/// General affine inverse; flags not written.
void xMat4x3Invert(xMat4x3* o, const xMat4x3* m);
/// o's rotation rebuilt orthonormal from m's, keeping the facing; o.pos = m.pos.
void xMat4x3Orthonormalize(xMat4x3* o, const xMat4x3* m);
/// Rotation by t about the X-parallel line through p; flags 0.
void xMat4x3RotX(xMat4x3* m, float t, const xVec3* p);
/// pos += up*d.
void xMat4x3MoveLocalUp(xMat4x3* m, float d);
/// pos += at*d.
void xMat4x3MoveLocalAt(xMat4x3* m, float d);
/// o = v*m.rotation + m.pos.
void xMat4x3ToWorld(xVec3* o, const xMat4x3* m, const xVec3* v);
/// Whether any component of the four rows of a and b differs by more than tolerance.
bool xMat4x3DiffersBeyond(const xMat4x3& a, const xMat4x3& b, float tolerance);
