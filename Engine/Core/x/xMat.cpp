/*
 * Builds, combines, inverts and takes apart the game's row-axis rotation and affine matrices. The
 * 3x3 functions work on the three axis rows; the affine product and inverse reuse them for the
 * rotation and work out the pos row themselves. Angles and axes are read back by undoing the terms
 * the builders write, so a builder and its reader must change together. The zero-angle and
 * near-zero-direction cases copy the global g_I3, which must be filled before they run.
 */
#include "Engine/Core/x/xMat.h"

#include "Engine/Core/x/xMath.h"

#include <bit>
#include <cmath>
#include <cstring>

xMat4x3 g_I3;

namespace {

// 1e-5 as a float (0x3727C5AC): the threshold of the game's normalisations.
constexpr float kEps = 1e-5f;

xVec3 Cross(const xVec3& a, const xVec3& b) {
    xVec3 c;
    c.cross(a, b);
    return c;
}

xVec3 Normalized(const xVec3& v) {
    float len;
    xVec3 o;
    v3normalize(len, &o, &v);
    return o;
}

// v*rows: v.x*r0 + v.y*r1 + v.z*r2.
xVec3 Combine(const xVec3& v, const xVec3& r0, const xVec3& r1, const xVec3& r2) {
    return {v.x * r0.x + v.y * r1.x + v.z * r2.x, v.x * r0.y + v.y * r1.y + v.z * r2.y, v.x * r0.z + v.y * r1.z + v.z * r2.z};
}

// Leaves flags to the caller. The rows arrive by reference and are written in order, so an
// argument must not refer to a row of m that an earlier assignment overwrites.
void SetRows(xMat3x3* m, const xVec3& right, const xVec3& up, const xVec3& at) {
    m->right = right;
    m->up = up;
    m->at = at;
}

// The first 48 bytes of the identity transform, flags and filler words included.
void CopyIdentityRotation(xMat3x3* m) { std::memcpy(static_cast<void*>(m), static_cast<const void*>(&g_I3), sizeof(xMat3x3)); }

} // namespace

void xMat3x3Init(xMat3x3* m, const xVec3* right, const xVec3* up, const xVec3* at) {
    SetRows(m, *right, *up, *at);
    m->flags = 0;
}

// Equals the product RotZ(roll)*RotX(pitch)*RotY(yaw) of the builders below: roll acts first, yaw
// last. A yaw of pi/2 alone turns the at row to (1, 0, 0); a positive pitch lowers it, as at.y is
// -sin(pitch).
void xMat3x3Euler(xMat3x3* m, float yaw, float pitch, float roll) {
    const float sy = xTrig::Sin(yaw), cy = xTrig::Cos(yaw);
    const float sp = xTrig::Sin(pitch), cp = xTrig::Cos(pitch);
    const float sr = xTrig::Sin(roll), cr = xTrig::Cos(roll);
    m->right = {cr * cy + sr * sp * sy, sr * cp, sr * sp * cy - cr * sy};
    m->up = {cr * sp * sy - sr * cy, cr * cp, cr * sp * cy + sr * sy};
    m->at = {cp * sy, -sp, cp * cy};
    m->flags = 0;
}

void xMat3x3Euler(xMat3x3* m, const xVec3* a) { xMat3x3Euler(m, a->x, a->y, a->z); }

void xMat3x3GetEuler(const xMat3x3* m, xVec3* a) {
    // Float bounds of +-pi/2 (0x3FC90FDB).
    constexpr float kHalfPi = 1.5707964f;
    // Rounding can push at.y slightly past 1 in magnitude, where Asin would return NaN.
    float s = m->at.y;
    if (s > 1.0f) s = 1.0f;
    else if (s < -1.0f) s = -1.0f;
    const float pitch = -xTrig::Asin(s);
    float yaw, roll;
    // Away from the vertical, cos(pitch) is a positive factor common to both arguments of each
    // xatan2 and cancels out.
    if (pitch > -kHalfPi && pitch < kHalfPi) {
        yaw = xatan2(m->at.x, m->at.z);
        roll = xatan2(m->right.y, m->up.y);
    } else if (pitch <= -kHalfPi) {
        // Facing straight up or down, yaw and roll turn about the same line and only a combination
        // can be recovered, so roll is set to 0. Here up.x is -sin(yaw + roll) and right.x is
        // cos(yaw + roll), which gives the sum.
        yaw = xatan2(-m->up.x, m->right.x);
        roll = 0.0f;
    } else {
        // At pitch +pi/2 up.x is sin(yaw - roll), so the result is the difference of the two
        // angles.
        yaw = -xatan2(-m->up.x, m->right.x);
        roll = 0.0f;
    }
    *a = {yaw, pitch, roll};
}

// The axis is not normalised here; a non-unit one gives rows that are no rotation. With the axis
// (0, 1, 0) the terms reduce to those of xMat3x3RotY.
void xMat3x3RotC(xMat3x3* m, float x, float y, float z, float t) {
    if (t == 0.0f) {
        CopyIdentityRotation(m);
        return;
    }
    const float c = xTrig::Cos(t);
    const float s = xTrig::Sin(t);
    const float k = 1.0f - c;
    m->right = {c + k * x * x, k * x * y + s * z, k * x * z - s * y};
    m->up = {k * x * y - s * z, c + k * y * y, k * y * z + s * x};
    m->at = {k * x * z + s * y, k * y * z - s * x, c + k * z * z};
    m->flags = 0;
}

// Normalising matters because the pitch read from at.y selects the branch: a frame scaled by 2 and
// pitched 30 degrees has at.y = -1, which would otherwise pass for a vertical facing.
float xMat3x3GetYaw(const xMat3x3& m) {
    xMat3x3 rows{};
    xMat3x3Normalize(&rows, &m);
    xVec3 angles{};
    xMat3x3GetEuler(&rows, &angles);
    return angles.x;
}

void xMat3x3GetRotC(const xMat3x3* m, xVec3* axis, float* t) {
    // The float 0x2EDBE6FE: one unit in the last place below the float nearest 1e-10.
    constexpr float kMinLength2 = std::bit_cast<float>(0x2EDBE6FEu);
    // The diagonal of a rotation sums to 1 + 2cos(t). The clamp keeps rounding from taking Acos
    // out of its domain; the angle lies in [0, pi], so the direction of turn is carried by the
    // axis.
    float ct = 0.5f * (m->right.x + m->up.y + m->at.z - 1.0f);
    if (ct > 1.0f) ct = 1.0f;
    else if (ct < -1.0f) ct = -1.0f;
    float angle = xTrig::Acos(ct);
    *t = angle;
    // With almost no turn the axis is undefined, so +Y stands in and the small angle is kept.
    if (std::fabs(angle) <= kEps) {
        *axis = g_Y3;
        return;
    }
    xVec3 a;
    // Close to a half turn the off-diagonal differences used below shrink with sin(t) and no
    // longer give a dependable axis. Within 1% of pi the angle is snapped to pi and the axis comes
    // from the diagonal.
    if (std::fabs(angle / kPi - 1.0f) <= 0.01f) {
        *t = kPi;
        // For a half turn a diagonal entry is 2x*x - 1, so x is sqrt((1 + d) / 2): d = 0 gives
        // 0.7071. The signs are lost here and restored below.
        auto component = [](float d) {
            const float h = 0.5f * (1.0f + d);
            return h <= 0.0f ? 0.0f : std::sqrt(h);
        };
        a = {component(m->right.x), component(m->up.y), component(m->at.z)};
        const bool smallX = std::fabs(a.x) <= kEps, smallY = std::fabs(a.y) <= kEps, smallZ = std::fabs(a.z) <= kEps;
        // With one component near zero, the entry holding twice the product of the other two tells
        // whether their signs agree. An axis and its negative describe the same half turn, so
        // flipping either one will do.
        if (smallX && !smallY && !smallZ) {
            if (!(m->up.z > 0.0f)) a.y = -a.y;
        } else if (smallY && !smallZ) {
            if (!(m->right.z > 0.0f)) a.z = -a.z;
        } else if (smallZ) {
            if (!(m->right.y > 0.0f)) a.x = -a.x;
        } else {
            // No component near zero: the relative signs come from the symmetric part, whose
            // off-diagonal entries are 2xy and 2xz for a half turn (x kept positive).
            if (m->right.y + m->up.x < 0.0f) a.y = -a.y;
            if (m->right.z + m->at.x < 0.0f) a.z = -a.z;
        }
    } else {
        // These differences are -2sin(t) times the axis of xMat3x3RotC, hence the negated axis.
        a = {m->at.y - m->up.z, m->right.z - m->at.x, m->up.x - m->right.y};
        float len = a.length();
        // A vanishing length is replaced by 1 to avoid dividing by zero.
        if (std::fabs(len) <= kEps) len = 1.0f;
        a = xVec3Scaled(a, 1.0f / len);
    }
    if (a.length2() >= kMinLength2) a = xVec3Scaled(a, 1.0f / a.length());
    *axis = a;
}

void xMat3x3RotX(xMat3x3* m, float t) {
    const float c = xTrig::Cos(t), s = xTrig::Sin(t);
    SetRows(m, {1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c});
    m->flags = 0;
}

void xMat3x3RotY(xMat3x3* m, float t) {
    const float c = xTrig::Cos(t), s = xTrig::Sin(t);
    SetRows(m, {c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c});
    m->flags = 0;
}

void xMat3x3RotZ(xMat3x3* m, float t) {
    const float c = xTrig::Cos(t), s = xTrig::Sin(t);
    SetRows(m, {c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f});
    m->flags = 0;
}

void xMat3x3ScaleC(xMat3x3* m, float x, float y, float z) {
    SetRows(m, {x, 0.0f, 0.0f}, {0.0f, y, 0.0f}, {0.0f, 0.0f, z});
    m->flags = 0;
}

void xMat3x3GetScale(const xMat3x3* m, xVec3* s) {
    *s = {xsqrt(m->right.length2()), xsqrt(m->up.length2()), xsqrt(m->at.length2())};
}

// Scaling the rows applies the scale in local space, before m's rotation.
void xMat3x3MulScaleC(xMat3x3* o, const xMat3x3* m, float x, float y, float z) {
    SetRows(o, xVec3Scaled(m->right, x), xVec3Scaled(m->up, y), xVec3Scaled(m->at, z));
}

// Only the up and at rows mix, so in place the right row and flags simply stay. Both old rows are
// copied first because each new one needs both.
void xMat3x3LMulRotX(xMat3x3* o, const xMat3x3* m, float t) {
    const float c = xTrig::Cos(t), s = xTrig::Sin(t);
    const xVec3 up = m->up, at = m->at;
    o->up = {c * up.x + s * at.x, c * up.y + s * at.y, c * up.z + s * at.z};
    o->at = {c * at.x - s * up.x, c * at.y - s * up.y, c * at.z - s * up.z};
    if (o != m) {
        o->right = m->right;
        o->flags = 0;
    }
}

void xMat3x3LMulRotY(xMat3x3* o, const xMat3x3* m, float t) {
    const float c = xTrig::Cos(t), s = xTrig::Sin(t);
    const xVec3 right = m->right, at = m->at;
    o->right = {c * right.x - s * at.x, c * right.y - s * at.y, c * right.z - s * at.z};
    o->at = {c * at.x + s * right.x, c * at.y + s * right.y, c * at.z + s * right.z};
    if (o != m) {
        o->up = m->up;
        o->flags = 0;
    }
}

// Turns each row about the world Y axis, whereas xMat3x3LMulRotY turns the frame about its own up
// row.
void xMat3x3RMulRotY(xMat3x3* o, const xMat3x3* m, float t) {
    const float c = xTrig::Cos(t), s = xTrig::Sin(t);
    auto turn = [c, s](const xVec3& r) { return xVec3{c * r.x + s * r.z, r.y, c * r.z - s * r.x}; };
    SetRows(o, turn(m->right), turn(m->up), turn(m->at));
    if (o != m) o->flags = 0;
}

void xMat3x3Transpose(xMat3x3* o, const xMat3x3* m) {
    const xVec3 r = m->right, u = m->up, a = m->at;
    SetRows(o, {r.x, u.x, a.x}, {r.y, u.y, a.y}, {r.z, u.z, a.z});
    if (o != m) o->flags = 0;
}

// The singular test is on the determinant, which grows with the cube of a uniform scale. For the
// diagonal (2, 4, 5) the determinant is 40 and c00 is 20, giving 0.5 as the first entry.
void xMat3x3Invert(xMat3x3* o, const xMat3x3* m) {
    const xVec3 r0 = m->right, r1 = m->up, r2 = m->at;
    // Cofactors: the adjugate's columns are r1 x r2, r2 x r0 and r0 x r1.
    const float c00 = r1.y * r2.z - r1.z * r2.y;
    const float c01 = r1.z * r2.x - r1.x * r2.z;
    const float c02 = r1.x * r2.y - r1.y * r2.x;
    const float det = r0.x * c00 + r0.y * c01 + r0.z * c02;
    // A singular matrix gives its adjugate unscaled rather than non-finite entries.
    const float k = (det >= -1e-15f && det <= 1e-15f) ? 1.0f : 1.0f / det;
    const xVec3 adj0 = {c00, r2.y * r0.z - r2.z * r0.y, r0.y * r1.z - r0.z * r1.y};
    const xVec3 adj1 = {c01, r2.z * r0.x - r2.x * r0.z, r0.z * r1.x - r0.x * r1.z};
    const xVec3 adj2 = {c02, r2.x * r0.y - r2.y * r0.x, r0.x * r1.y - r0.y * r1.x};
    SetRows(o, xVec3Scaled(adj0, k), xVec3Scaled(adj1, k), xVec3Scaled(adj2, k));
}

void xMat3x3Mul(xMat3x3* o, const xMat3x3* a, const xMat3x3* b) {
    const xVec3 r = Combine(a->right, b->right, b->up, b->at);
    const xVec3 u = Combine(a->up, b->right, b->up, b->at);
    const xVec3 t = Combine(a->at, b->right, b->up, b->at);
    SetRows(o, r, u, t);
    o->flags = 0;
}

void xMat3x3RMulVec(xVec3* o, const xMat3x3* m, const xVec3* v) { *o = Combine(*v, m->right, m->up, m->at); }

// Undoes xMat3x3RMulVec only when the rows are orthonormal; with scaled rows the scale is applied
// a second time.
void xMat3x3LMulVec(xVec3* o, const xMat3x3* m, const xVec3* v) {
    const xVec3 w = *v;
    *o = {xVec3Dot(m->right, w), xVec3Dot(m->up, w), xVec3Dot(m->at, w)};
}

void xMat3x3Normalize(xMat3x3* o, const xMat3x3* m) {
    SetRows(o, Normalized(m->right), Normalized(m->up), Normalized(m->at));
}

float xMat3x3LookAt(xMat3x3* m, const xVec3* a, const xVec3* b) {
    const xVec3 v = xVec3Difference(*b, *a);
    return xMat3x3LookVec(m, &v);
}

float xMat3x3LookVec(xMat3x3* m, const xVec3* v) {
    const xVec3 dir = *v;
    float len;
    xVec3 at;
    v3normalize(len, &at, &dir);
    at = xVec3Scaled(at, -1.0f);
    // A vertical at row leaves no level direction to derive right from, so fixed rows are used on
    // both sides.
    if (std::fabs(1.0f + at.y) < kEps) {
        SetRows(m, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f});
        return len;
    }
    if (std::fabs(1.0f - at.y) < kEps) {
        SetRows(m, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        return len;
    }
    // This tests the raw vector, not the normalised one, and reports length 0 instead of len.
    if (std::fabs(dir.z) < kEps && std::fabs(dir.x) < kEps) {
        SetRows(m, g_X3, g_Y3, g_Z3);
        return 0.0f;
    }
    // This is +Y crossed with at, which has no y part and so stays level. For v = (0, 0, -1) at is
    // (0, 0, 1), right (1, 0, 0) and up (0, 1, 0).
    const xVec3 right = Normalized({at.z, 0.0f, -at.x});
    const xVec3 up = Cross(at, right);
    SetRows(m, Cross(up, at), up, at);
    m->flags = 0;
    return len;
}

namespace {

// The shared body of the two look builders; hintIsUp selects which axis follows the hint.
float LookAlong(xMat3x3* m, float x, float y, float z, const xVec3* hint, bool hintIsUp) {
    // The float 0x322BCC76: one unit in the last place below the float nearest 1e-8.
    constexpr float kMinLength2 = std::bit_cast<float>(0x322BCC76u);
    // The squared length is compared, so the limit of about 1e-8 means a length of 1e-4.
    const float q = x * x + y * y + z * z;
    if (q < kMinLength2) {
        CopyIdentityRotation(m);
        return 0.0f;
    }
    const float len = xsqrt(q);
    const float inv = 1.0f / len;
    const xVec3 at = {x * inv, y * inv, z * inv};
    // The cross product keeps only the part of the hint perpendicular to at: hint x at is the
    // right row, at x hint the up row. The parallel test below uses a plain dot product and so
    // expects a unit hint.
    xVec3 side = hintIsUp ? Cross(*hint, at) : Cross(at, *hint);
    const float side2 = side.length2();
    // A hint (nearly) parallel to the direction, and a zero or vanishing hint, which would
    // otherwise normalise a zero vector, take a fixed perpendicular instead.
    if (std::fabs(xVec3Dot(at, *hint)) > 0.99999f || side2 < 1.17549435e-38f) {
        // Each candidate is perpendicular to at; the first is used near the vertical, where the
        // second would shrink to nothing. For at = (0, 0, 1) right becomes (-1, 0, 0) and up (0,
        // -1, 0).
        xVec3 right = std::fabs(at.y) > 0.99999f ? xVec3{0.0f, at.z, -at.y} : xVec3{-at.z, 0.0f, at.x};
        right = xVec3Scaled(right, 1.0f / right.length());
        SetRows(m, right, Cross(at, right), at);
        return len;
    }
    side = xVec3Scaled(side, 1.0f / xsqrt(side2));
    if (hintIsUp) SetRows(m, side, Cross(at, side), at);
    else SetRows(m, Cross(side, at), side, at);
    return len;
}

} // namespace

float xMat3x3LookVec4(xMat3x3* m, float x, float y, float z, const xVec3* hint) { return LookAlong(m, x, y, z, hint, false); }

float xMat3x3LookVec5(xMat3x3* m, float x, float y, float z, const xVec3* hint) { return LookAlong(m, x, y, z, hint, true); }

void xMat4x3Mul(xMat4x3* o, const xMat4x3* a, const xMat4x3* b) {
    // The position is worked out before xMat3x3Mul, which may overwrite the rows of b when o is b.
    const xVec3 rotated = Combine(a->pos, b->right, b->up, b->at);
    const xVec3 pos = {rotated.x + b->pos.x, rotated.y + b->pos.y, rotated.z + b->pos.z};
    xMat3x3Mul(o, a, b);
    o->pos = pos;
}

void xMat4x3Invert(xMat4x3* o, const xMat4x3* m) {
    const xVec3 p = m->pos;
    xMat3x3Invert(o, m);
    // Uses the rows just inverted, so it must follow xMat3x3Invert. A uniform scale of 2 with pos
    // (4, 0, 0) inverts to pos (-2, 0, 0).
    o->pos = xVec3Scaled(Combine(p, o->right, o->up, o->at), -1.0f);
}

void xMat4x3Orthonormalize(xMat4x3* o, const xMat4x3* m) {
    // Never reads m's right row, so a mirrored frame comes out right-handed. The up row gives way
    // where it is not perpendicular to at, and must not be parallel to it.
    const xVec3 right = Normalized(Cross(m->up, m->at));
    const xVec3 up = Normalized(Cross(m->at, right));
    const xVec3 at = Normalized(Cross(right, up));
    SetRows(o, right, up, at);
    o->pos = m->pos;
}

void xMat4x3RotX(xMat4x3* m, float t, const xVec3* p) {
    const xVec3 point = *p;
    xMat3x3RotX(m, t);
    // Choosing pos as p - p*R makes p map to itself: a half turn about (0, 1, 0) gives pos (0, 2,
    // 0).
    const xVec3 turned = Combine(point, m->right, m->up, m->at);
    m->pos = {point.x - turned.x, point.y - turned.y, point.z - turned.z};
}

// The up row is used as it stands, so in a scaled frame the distance moved is d times its length.
void xMat4x3MoveLocalUp(xMat4x3* m, float d) {
    m->pos = {m->pos.x + m->up.x * d, m->pos.y + m->up.y * d, m->pos.z + m->up.z * d};
}

void xMat4x3MoveLocalAt(xMat4x3* m, float d) {
    m->pos = {m->pos.x + m->at.x * d, m->pos.y + m->at.y * d, m->pos.z + m->at.z * d};
}

void xMat4x3ToWorld(xVec3* o, const xMat4x3* m, const xVec3* v) {
    const xVec3 r = Combine(*v, m->right, m->up, m->at);
    *o = {r.x + m->pos.x, r.y + m->pos.y, r.z + m->pos.z};
}

// One absolute tolerance serves axes and position alike; a difference equal to it does not count,
// nor does a NaN.
bool xMat4x3DiffersBeyond(const xMat4x3& a, const xMat4x3& b, float tolerance) {
    const xVec3* ra[] = {&a.right, &a.up, &a.at, &a.pos};
    const xVec3* rb[] = {&b.right, &b.up, &b.at, &b.pos};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(ra[i]->x - rb[i]->x) > tolerance || std::fabs(ra[i]->y - rb[i]->y) > tolerance ||
            std::fabs(ra[i]->z - rb[i]->z) > tolerance)
            return true;
    }
    return false;
}
