/*
 * Builds rotations from matrices or axis-angle pairs, combines them and turns them back into
 * matrices. Products, differences and slerps end in xQuatNormalize, so rounding errors in length
 * don't pile up over long chains, and a zero length becomes g_IQ. Inputs are read in full before
 * the output is written, which lets an output be one of the inputs.
 */
#include "Engine/Core/x/xQuat.h"

#include "Engine/Core/x/xMath.h"

const xQuat g_IQ = {{0.0f, 0.0f, 0.0f}, 1.0f};

namespace {

float Length2(const xQuat& q) { return q.v.x * q.v.x + q.v.y * q.v.y + q.v.z * q.v.z + q.s * q.s; }

xQuat Scaled(const xQuat& q, float k) { return {{q.v.x * k, q.v.y * k, q.v.z * k}, q.s * k}; }

// Element (r, c) of a matrix: component c of row r.
float At(const xMat3x3& m, int r, int c) {
    const xVec3& row = r == 0 ? m.right : (r == 1 ? m.up : m.at);
    return c == 0 ? row.x : (c == 1 ? row.y : row.z);
}

float& Component(xQuat& q, int i) { return i == 0 ? q.v.x : (i == 1 ? q.v.y : q.v.z); }

} // namespace

void xQuatFromMat(xQuat* q, const xMat3x3* m) {
    // For a unit quaternion the trace is 4 * scalar * scalar - 1, so the root below is twice the
    // scalar part. The identity has trace 3: s = 2, f = 0.25, scalar part 1.
    const float trace = m->right.x + m->up.y + m->at.z;
    if (trace > 0.0f) {
        const float s = xsqrt(trace + 1.0f);
        const float f = 0.5f / s;
        *q = {{(m->up.z - m->at.y) * f, (m->at.x - m->right.z) * f, (m->right.y - m->up.x) * f}, 0.5f * s};
        return;
    }
    // A scalar part near 0 would make a poor divisor, so the largest diagonal element picks the
    // vector component to solve first. Half a turn about x has the diagonal (1, -1, -1): i = 0, s
    // = 2, v = (1, 0, 0), scalar 0.
    static constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m->up.y > m->right.x) i = 1;
    if (m->at.z > At(*m, i, i)) i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    const float s = xsqrt(At(*m, i, i) - At(*m, j, j) - At(*m, k, k) + 1.0f);
    // A root this small means m is no rotation; dividing by it would blow up f.
    if (std::fabs(s) < 1e-5f) {
        *q = g_IQ;
        return;
    }
    const float f = 0.5f / s;
    xQuat r;
    Component(r, i) = 0.5f * s;
    Component(r, j) = (At(*m, i, j) + At(*m, j, i)) * f;
    Component(r, k) = (At(*m, i, k) + At(*m, k, i)) * f;
    r.s = (At(*m, j, k) - At(*m, k, j)) * f;
    *q = r.s < 0.0f ? Scaled(r, -1.0f) : r;
}

void xQuatToMat(const xQuat* q, xMat3x3* m) {
    const float x = q->v.x, y = q->v.y, z = q->v.z, s = q->s;
    m->right = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * s), 2.0f * (x * z - y * s)};
    m->up = {2.0f * (x * y - z * s), 1.0f - 2.0f * (z * z + x * x), 2.0f * (y * z + x * s)};
    m->at = {2.0f * (x * z + y * s), 2.0f * (y * z - x * s), 1.0f - 2.0f * (x * x + y * y)};
    m->flags = 0;
}

void xQuatFromAxisAngleC(xQuat* q, float x, float y, float z, float t) {
    if (t == 0.0f) {
        *q = g_IQ;
        return;
    }
    const float half = t * 0.5f;
    const float sn = xTrig::Sin(half);
    *q = {{x * sn, y * sn, z * sn}, xTrig::Cos(half)};
}

void xQuatFromAxisAngle(xQuat* q, const xVec3* axis, float t) { xQuatFromAxisAngleC(q, axis->x, axis->y, axis->z, t); }

float xQuatNormalize(xQuat* o, const xQuat* q) {
    const float l2 = Length2(*q);
    if (l2 == 1.0f) {
        *o = *q;
        return 1.0f;
    }
    if (l2 == 0.0f) {
        *o = g_IQ;
        return 0.0f;
    }
    const float len = xsqrt(l2);
    *o = Scaled(*q, 1.0f / len);
    return len;
}

void xQuatInv(xQuat* o, const xQuat* q) {
    const xQuat conj = {{-q->v.x, -q->v.y, -q->v.z}, q->s};
    const float l2 = Length2(*q);
    if (l2 == 1.0f) *o = conj;
    else if (l2 == 0.0f) *o = g_IQ; // no rotation to invert; avoids 0 * inf
    else *o = Scaled(conj, 1.0f / xsqrt(l2));
}

void xQuatMul(xQuat* o, const xQuat* a, const xQuat* b) {
    xVec3 c;
    c.cross(a->v, b->v);
    const xQuat p = {{a->s * b->v.x + b->s * a->v.x + c.x, a->s * b->v.y + b->s * a->v.y + c.y, a->s * b->v.z + b->s * a->v.z + c.z},
                     a->s * b->s - (a->v.x * b->v.x + a->v.y * b->v.y + a->v.z * b->v.z)};
    xQuatNormalize(o, &p);
}

void xQuatDiff(xQuat* o, const xQuat* a, const xQuat* b) {
    const xQuat conj = {{-a->v.x, -a->v.y, -a->v.z}, a->s};
    xQuatMul(o, &conj, b);
    // q and -q are the same rotation; a non-negative scalar part picks the one of at most half a
    // turn.
    if (o->s < 0.0f) *o = Scaled(*o, -1.0f);
}

void xQuatSlerp(xQuat* o, const xQuat* a, const xQuat* b, float t) {
    const xQuat qa = *a;
    xQuat qb = *b;
    float d = xQuatDot(qa, qb);
    if (d < 0.0f) {
        qb = Scaled(qb, -1.0f);
        d = -d;
    }
    float wa, wb;
    // The sine of so small an angle is a poor divisor, so the weights are linear here.
    if (d >= 0.999f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        if (d > 1.0f) d = 1.0f;
        else if (d < -1.0f) d = -1.0f;
        const float theta = xTrig::Acos(d);
        const float sinTheta = xTrig::Sin(theta);
        // At d = 0 and t = 0.5 both weights are 0.7071.
        wa = xTrig::Sin((1.0f - t) * theta) / sinTheta;
        wb = xTrig::Sin(t * theta) / sinTheta;
    }
    const xQuat mix = {{qa.v.x * wa + qb.v.x * wb, qa.v.y * wa + qb.v.y * wb, qa.v.z * wa + qb.v.z * wb}, qa.s * wa + qb.s * wb};
    xQuatNormalize(o, &mix);
}
