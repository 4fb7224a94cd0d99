#pragma once
// The game's quaternions: conversions to and from xMat3x3 (the engine's correspondence with rows
// as engine columns) and axis-angle, normalise, inverse, product, difference and slerp. Every
// output may be one of the inputs.

#include "Engine/Core/x/xMat.h"

/// Vector part v and scalar part s; the identity is (0, 0, 0, 1).
struct xQuat {
    xVec3 v;
    float s;
};

/// An axis and an angle.
struct xRot {
    xVec3 axis;
    float angle;
};

/// The four-component dot product a . b.
inline float xQuatDot(const xQuat& a, const xQuat& b) { return a.v.x * b.v.x + a.v.y * b.v.y + a.v.z * b.v.z + a.s * b.s; }

/// The identity quaternion (0, 0, 0, 1).
extern const xQuat g_IQ;

/// q = the quaternion of the rotation m (scalar part made non-negative).
void xQuatFromMat(xQuat* q, const xMat3x3* m);
/// m = the rotation of q (q is not normalised first); flags 0.
void xQuatToMat(const xQuat* q, xMat3x3* m);
/// t exactly 0 gives g_IQ; otherwise v = (x, y, z)*sin(t/2), s = cos(t/2), the axis as given.
void xQuatFromAxisAngleC(xQuat* q, float x, float y, float z, float t);
/// xQuatFromAxisAngleC with the axis as a vector.
void xQuatFromAxisAngle(xQuat* q, const xVec3* axis, float t);
/// o = q / |q|; returns |q|. A squared length of exactly 1 copies q, of exactly 0 gives g_IQ (0).
float xQuatNormalize(xQuat* o, const xQuat* q);
/// o = the conjugate of q normalised (not divided by the squared length); a zero q gives g_IQ.
void xQuatInv(xQuat* o, const xQuat* q);
/// o = a*b (Hamilton product), normalised by the xQuatNormalize rule.
void xQuatMul(xQuat* o, const xQuat* a, const xQuat* b);
/// o = conj(a)*b normalised, negated whole when its scalar part is negative.
void xQuatDiff(xQuat* o, const xQuat* a, const xQuat* b);
/// Spherical interpolation from a (t = 0) to b (t = 1) the shorter way, linear when the cosine
/// is at least 0.999; the result is normalised.
void xQuatSlerp(xQuat* o, const xQuat* a, const xQuat* b, float t);
