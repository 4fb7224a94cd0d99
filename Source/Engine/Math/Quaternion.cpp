#include "Source/Engine/Math/Quaternion.h"

#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace Math {

namespace {

constexpr float kNlerpDot = 0.9995f;
constexpr float kSmallRoot = 1e-5f;

// sqrt by the library's rule: x * rsqrt(x).
float Root(float x) { return x * rsqrt(x); }

void FromMatrix(Vector4& q, const Matrix33& rotation) {
    const Mtx& m = AsMtx(rotation);
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float s = Root(trace + 1.0f);
        const float f = 0.5f / s;
        q.data.x = (m[2][1] - m[1][2]) * f;
        q.data.y = (m[0][2] - m[2][0]) * f;
        q.data.z = (m[1][0] - m[0][1]) * f;
        q.data.w = 0.5f * s;
        return;
    }
    // Start from the largest diagonal element so s stays well away from zero.
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    static constexpr int kNext[3] = {1, 2, 0};
    const int j = kNext[i], k = kNext[j];
    const float s = Root(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    if (std::fabs(s) < kSmallRoot) {
        q = vec4OneW;
        return;
    }
    const float f = 0.5f / s;
    float xyz[3];
    xyz[i] = 0.5f * s;
    xyz[j] = (m[i][j] + m[j][i]) * f;
    xyz[k] = (m[k][i] + m[i][k]) * f;
    const float w = (m[k][j] - m[j][k]) * f;
    q = Vector4(xyz[0], xyz[1], xyz[2], w);
    if (w < 0.0f) q = Vector4(-xyz[0], -xyz[1], -xyz[2], -w);
}

} // namespace

void Quaternion::MakeEuler(float yaw, float pitch, float roll) {
    Matrix33 m;
    m.MakeEulerInternal(yaw, pitch, roll);
    FromMatrix(v, m);
}

void Quaternion::MakeEuler(const Vector& a) { MakeEuler(a.GetScalarX(), a.GetScalarY(), a.GetScalarZ()); }

void Slerp(Quaternion& o, const Quaternion& qa, const Quaternion& qb, float t) {
    const Vector4::Components a = qa.v.data, b = qb.v.data;
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot > kNlerpDot) {
        Vector4::Components r = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                                 a.w + (b.w - a.w) * t};
        const float f = rsqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        o.v = Vector4(r.x * f, r.y * f, r.z * f, r.w * f);
        return;
    }
    // The shorter arc: start from -a when the two lie in opposite hemispheres.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const float cosine = sign * dot;
    // Unit inputs can round to a cosine just above 1, where acos has no value.
    const float theta = t * std::acos(std::min(cosine, 1.0f));
    const float st = std::sin(theta), ct = std::cos(theta);
    // The part of b orthogonal to a, as a unit vector.
    Vector4::Components c = {b.x - a.x * dot, b.y - a.y * dot, b.z - a.z * dot, b.w - a.w * dot};
    const float f = rsqrt(c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w);
    c = {c.x * f, c.y * f, c.z * f, c.w * f};
    const float sa = sign * ct;
    o.v = Vector4(a.x * sa + c.x * st, a.y * sa + c.y * st, a.z * sa + c.z * st, a.w * sa + c.w * st);
}

} // namespace Math
