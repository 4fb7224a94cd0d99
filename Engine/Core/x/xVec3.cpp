/*
 * Implements the out-of-line vector arithmetic and defines the constant axes. Products and
 * normalising build on length2, and the three guarded normalisers differ in their limits and in
 * what they give for a vector that is too short. Functions whose output may be one of their inputs
 * read what they need before writing.
 */
#include "Engine/Core/x/xVec3.h"

#include "Engine/Core/x/xMath.h"

#include <cmath>

const xVec3 g_O3 = {0.0f, 0.0f, 0.0f};
const xVec3 g_X3 = {1.0f, 0.0f, 0.0f};
const xVec3 g_Y3 = {0.0f, 1.0f, 0.0f};
const xVec3 g_Z3 = {0.0f, 0.0f, 1.0f};
const xVec3 g_NX3 = {-1.0f, 0.0f, 0.0f};
const xVec3 g_NY3 = {0.0f, -1.0f, 0.0f};
const xVec3 g_NZ3 = {0.0f, 0.0f, -1.0f};
const xVec3 g_Onez = {1.0f, 1.0f, 1.0f};

xVec3& xVec3::Sub(const xVec3& a, const xVec3& b) {
    x = a.x - b.x;
    y = a.y - b.y;
    z = a.z - b.z;
    return *this;
}

xVec3& xVec3::cross(const xVec3& a, const xVec3& b) {
    // All three components are computed before any is stored, because this may be a or b.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    x = cx;
    y = cy;
    z = cz;
    return *this;
}

xVec3& xVec3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

float xVec3::length2() const { return x * x + y * y + z * z; }

float xVec3::length() const { return xsqrt(length2()); }

xVec3& xVec3::normalize() { return *this *= 1.0f / length(); }

float xVec3::NormalizeSafe() {
    const float q = length2();
    if (q < 1e-10f) return 0.0f;
    const float len = xsqrt(q);
    *this *= 1.0f / len;
    return len;
}

void v3normalize(float& len, xVec3* o, const xVec3* v) {
    // 1e-5 as a float (0x3727C5AC).
    constexpr float kEps = 1e-5f;
    const float q = v->length2();
    // The limits apply to the squared length. A vector of length 0.001 has 1e-6 and so becomes (0,
    // 1, 0) here, while NormalizeSafe, with its limit of 1e-10, would scale it.
    if (std::fabs(q - 1.0f) <= kEps) {
        *o = *v;
        len = 1.0f;
    } else if (std::fabs(q) <= kEps) {
        *o = g_Y3;
        len = 0.0f;
    } else {
        len = xsqrt(q);
        const float inv = 1.0f / len;
        o->x = v->x * inv;
        o->y = v->y * inv;
        o->z = v->z * inv;
    }
}

bool xVec3Eq(const xVec3* a, const xVec3* b, float eps) {
    return std::fabs(a->x - b->x) <= eps && std::fabs(a->y - b->y) <= eps && std::fabs(a->z - b->z) <= eps;
}

void xVec3RotateOnAxis(xVec3* o, const xVec3* v, const xVec3* axis, float theta) {
    const float c = xTrig::Cos(theta);
    const float s = xTrig::Sin(theta);
    xVec3 turned;
    turned.cross(*axis, *v);
    const float k = (1.0f - c) * (axis->x * v->x + axis->y * v->y + axis->z * v->z);
    // These copies, like turned and k above, are taken before the first write, since o may point
    // at v or axis.
    const xVec3 a = *axis;
    const xVec3 w = *v;
    o->x = w.x * c + turned.x * s + a.x * k;
    o->y = w.y * c + turned.y * s + a.y * k;
    o->z = w.z * c + turned.z * s + a.z * k;
}

xVec3 xVec3UnitOrSelf(const xVec3& v) {
    const float lengthSq = v.length2();
    return lengthSq < 1e-10f ? v : xVec3Scaled(v, 1.0f / std::sqrt(lengthSq));
}
