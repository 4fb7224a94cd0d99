/*
 * Cuts triangles down to an axis-aligned box, clipping against just those planes that some corner
 * lies beyond. Both entry points need an outcode for each input vertex, taken against the same
 * box; they OR a triangle's three codes to pick the planes, run one shared polygon clipper and
 * split the outcome into a fan. The loose path writes positions with flat normals, while the
 * indexed path writes weights over source vertices, which transform_combo_vertices later turns
 * into positions. No state survives a call: input, output, scratch and limits travel in the
 * parameter struct.
 */
#include "Engine/Core/x/xDecalClip.h"

#include <cmath>

namespace xDecalClip {
namespace {

// A polygon corner during indexed clipping: prev/next name the source corners of the edge it lies
// on (or its neighbours for a corner), clipped is 0 for a source corner, inner marks a point inside.
struct clip_vertex {
    xVec3 p;
    // A source corner k starts with prev (k + 2) % 3 and next (k + 1) % 3, so corner 1 holds 0 and
    // 2. A cut point on a source edge holds that edge's start and end. Once inner is non-zero, the
    // output weights are solved from the position and no longer depend on these two.
    uint8_t prev, next, clipped, inner;
};

// A triangle clipped to six planes has at most nine corners; sixteen leaves room.
constexpr int kDecalClipPolyMax = 16;

// Planes in clipping order: the outcode bit, the axis and whether it bounds from below.
struct DecalClipPlane {
    uint8_t bit;
    int axis;
    bool low;
};
constexpr DecalClipPlane kDecalClipPlanes[6] = {{kOutLowX, 0, true},   {kOutLowY, 1, true},   {kOutLowZ, 2, true},
                                                {kOutHighX, 0, false}, {kOutHighY, 1, false}, {kOutHighZ, 2, false}};

float DecalClipAxis(const xVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& DecalClipAxis(xVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
const xVec3& DecalClipPos(const xVec3& v) { return v; }
const xVec3& DecalClipPos(const clip_vertex& v) { return v.p; }

// The test is strict: a point exactly on the plane counts as outside here, though outcode gives it
// no bit. If its neighbour is inside, a crossing with t at 0 or 1 puts a corner back at the same
// place.
bool DecalClipInside(const xVec3& v, const DecalClipPlane& plane, float value) {
    const float a = DecalClipAxis(v, plane.axis);
    return plane.low ? a > value : a < value;
}

// The point where P→Q crosses the plane: exactly on it along the axis.
xVec3 DecalClipCross(const xVec3& P, const xVec3& Q, int axis, float value) {
    const float pa = DecalClipAxis(P, axis);
    // One end is strictly inside and the other is not, so their axis values differ and the divisor
    // is not zero. With P at 0.5, Q at 1.5 and the plane at 1, t is 0.5.
    const float t = (value - pa) / (DecalClipAxis(Q, axis) - pa);
    xVec3 r{P.x + t * (Q.x - P.x), P.y + t * (Q.y - P.y), P.z + t * (Q.z - P.z)};
    // Storing the plane's value outright removes the rounding error of the interpolation on this
    // axis.
    DecalClipAxis(r, axis) = value;
    return r;
}

// The two spare arguments let DecalClipPolygon make the same call for both corner types.
xVec3 DecalClipCross(const xVec3& P, const xVec3& Q, int axis, float value, const xVec3&, const xVec3&) {
    return DecalClipCross(P, Q, axis, value);
}

clip_vertex DecalClipCross(const clip_vertex& P, const clip_vertex& Q, int axis, float value, const clip_vertex&, const clip_vertex&) {
    clip_vertex r;
    r.p = DecalClipCross(P.p, Q.p, axis, value);
    r.prev = Q.prev;
    r.next = P.next;
    r.clipped = 1;
    // Zero when P and Q lie on one source edge: for 0→1, Q.prev is 0 and P.next is 1, giving 3 % 3
    // = 0. A cut between a point on 0→1 and one on 1→2 gives (1 - 1 + 4) % 3 = 1, so the new point
    // is inside the triangle. The flag is inherited, since a cut from an inner point can't be tied
    // to an edge.
    r.inner = static_cast<uint8_t>(((Q.prev - P.next + 4) % 3) | P.inner | Q.inner);
    return r;
}

// Sutherland-Hodgman over the planes whose bits are in `bits`; the result lands in one half of the
// buffer and its count is returned through `count`.
template <typename V>
const V* DecalClipPolygon(V* buffer, int& count, uint8_t bits, const xBox& box) {
    V* in = buffer;
    V* out = buffer + kDecalClipPolyMax;
    for (const DecalClipPlane& plane : kDecalClipPlanes) {
        if (!(bits & plane.bit)) continue;
        const float value = DecalClipAxis(plane.low ? box.lower : box.upper, plane.axis);
        int written = 0;
        for (int i = 0; i < count; ++i) {
            // Starting from the last corner makes the closing edge part of the walk.
            const V& P = in[(i + count - 1) % count];
            const V& Q = in[i];
            const bool pIn = DecalClipInside(DecalClipPos(P), plane, value);
            if (DecalClipInside(DecalClipPos(Q), plane, value)) {
                if (!pIn) out[written++] = DecalClipCross(P, Q, plane.axis, value, P, Q);
                out[written++] = Q;
            } else if (pIn) {
                out[written++] = DecalClipCross(P, Q, plane.axis, value, P, Q);
            }
        }
        count = written;
        // The halves trade roles after each plane used, so callers must read through the returned
        // pointer: after an odd number of planes the polygon sits in the upper half.
        V* swap = in;
        in = out;
        out = swap;
        if (count == 0) break;
    }
    return in;
}

struct DecalClipUV {
    float du, dv;
};

// A zero width or height gives a zero step, so that coordinate stays at uv[0] instead of dividing
// by zero.
DecalClipUV DecalClipUVStep(const xVec2& size, const xVec2 uv[2]) {
    return {size.x != 0.0f ? (uv[1].x - uv[0].x) / size.x : 0.0f, size.y != 0.0f ? (uv[1].y - uv[0].y) / size.y : 0.0f};
}

// Coordinates run from the upper corner downwards. With width 2, upper x at 1 and u going from 0
// to 1, the step is 0.5 and a point at x = 0 gets u = 0.5.
xVec2 DecalClipTexCoord(const xVec3& p, const xBox& box, const xVec2 uv[2], const DecalClipUV& step) {
    return {uv[0].x + step.du * (box.upper.x - p.x), uv[0].y + step.dv * (box.upper.y - p.y)};
}

xVec3 DecalClipCrossProduct(const xVec3& a, const xVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

} // namespace

// Points on a face count as within the box. An ANDed code that is non-zero for three corners means
// that they all lie beyond one face, so the triangle can be dropped unclipped.
uint8_t outcode(const xVec3& p, const xBox& box) {
    uint8_t code = 0;
    if (p.x < box.lower.x) code |= kOutLowX;
    else if (p.x > box.upper.x) code |= kOutHighX;
    if (p.y < box.lower.y) code |= kOutLowY;
    else if (p.y > box.upper.y) code |= kOutHighY;
    if (p.z < box.lower.z) code |= kOutLowZ;
    else if (p.z > box.upper.z) code |= kOutHighZ;
    return code;
}

bool faces_projector(const xVec3& v0, const xVec3& v1, const xVec3& v2) {
    const xVec3 n = DecalClipCrossProduct(xVec3Difference(v1, v0), xVec3Difference(v2, v0));
    const float len2 = xVec3Dot(n, n);
    if (std::fabs(len2) <= 0.00001f) return true;
    // The normal must lie within about 72 degrees of -z. A surface square to the projection scores
    // 1 and passes; one parallel to it scores 0 and fails.
    return -n.z / std::sqrt(len2) >= 0.3f;
}

void clip_decal(clip_decal_params& p) {
    const int room = p.max_vert_size;
    const DecalClipUV step = DecalClipUVStep(p.size, p.uv);
    int cursor = 0;
    xVec3 buffer[2 * kDecalClipPolyMax];
    auto put = [&](const xVec3& v, const xVec3& n) {
        p.out_vert[cursor] = v;
        p.out_uv[cursor] = DecalClipTexCoord(v, p.box, p.uv, step);
        p.out_norm[cursor] = n;
        ++cursor;
    };
    // The loop needs three free slots to go on, which is just what an unclipped triangle takes.
    // Facing is not tested here, so the caller has to filter for it.
    for (int t = 0; t + 2 < p.vert_size && cursor < room - 2; t += 3) {
        const xVec3* v = p.vert + t;
        xVec3 n = DecalClipCrossProduct(xVec3Difference(v[1], v[0]), xVec3Difference(v[2], v[1]));
        const float len = std::sqrt(xVec3Dot(n, n));
        // A triangle with almost no area has no usable normal, so it gets +y rather than a
        // division by nearly zero.
        n = len < 0.00001f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3Scaled(n, 1.0f / len);
        const uint8_t bits = static_cast<uint8_t>(p.outcode[t] | p.outcode[t + 1] | p.outcode[t + 2]);
        if (bits == 0) {
            for (int k = 0; k < 3; ++k) put(v[k], n);
            continue;
        }
        int count = 3;
        for (int k = 0; k < 3; ++k) buffer[k] = v[k];
        const xVec3* poly = DecalClipPolygon(buffer, count, bits, p.box);
        if (count < 3) continue;
        // The fan writes 3 * (count - 2) vertices, but the test asks for one triangle and two
        // slots more. A four-corner polygon writes 6 and starts only with 11 free. Failing it ends
        // the whole pass, even if a later triangle would fit.
        if (cursor + 3 * (count - 1) > room - 2) break;
        for (int k = 2; k < count; ++k) {
            put(poly[0], n);
            put(poly[k - 1], n);
            put(poly[k], n);
        }
    }
    p.out_vert_size = cursor;
}

void clip_decal_indexed(clip_decal_indexed_params& p) {
    // 0xFFFF means that a source vertex has no output yet; otherwise the entry holds its output
    // index. The caller's buffer needs vert_size entries and its old contents are lost.
    for (int i = 0; i < p.vert_size; ++i) p.vert_usage_buffer[i] = 0xFFFF;
    const int indexRoom = 3 * p.max_tri_size;
    const int vertRoom = p.max_vert_size;
    const DecalClipUV step = DecalClipUVStep(p.size, p.uv);
    int indices = 0, verts = 0;
    clip_vertex buffer[2 * kDecalClipPolyMax];
    uint16_t polyOut[kDecalClipPolyMax];

    auto shared = [&](uint16_t source) -> uint16_t {
        uint16_t& used = p.vert_usage_buffer[source];
        if (used == 0xFFFF) {
            p.out_vert[verts] = combo_vertex{{source, 0, 0}, 1, 0.0f, 0.0f};
            p.out_uv[verts] = DecalClipTexCoord(p.vert[source], p.box, p.uv, step);
            used = static_cast<uint16_t>(verts++);
        }
        return used;
    };

    for (int t = 0; t < p.tri_size; ++t) {
        // A clipped triangle adds at most seven triangles and nine vertices: never start one without room.
        if (indices + 21 > indexRoom || verts + 9 > vertRoom) break;
        const uint16_t idx[3] = {p.tri[3 * t], p.tri[3 * t + 1], p.tri[3 * t + 2]};
        if (idx[0] >= p.vert_size || idx[1] >= p.vert_size || idx[2] >= p.vert_size) continue;
        const uint8_t codes[3] = {p.outcode[idx[0]], p.outcode[idx[1]], p.outcode[idx[2]]};
        if (codes[0] & codes[1] & codes[2]) continue;
        const xVec3& v0 = p.vert[idx[0]];
        const xVec3& v1 = p.vert[idx[1]];
        const xVec3& v2 = p.vert[idx[2]];
        if (!faces_projector(v0, v1, v2)) continue;
        const uint8_t bits = static_cast<uint8_t>(codes[0] | codes[1] | codes[2]);
        if (bits == 0) {
            for (uint16_t source : idx) p.out_tri[indices++] = shared(source);
            // After an unclipped triangle the pass keeps a larger vertex reserve than the loop's
            // own check: it ends once 15 or fewer slots remain.
            if (indices >= indexRoom - 14 || verts >= vertRoom - 15) break;
            continue;
        }
        int count = 3;
        for (int k = 0; k < 3; ++k)
            buffer[k] = clip_vertex{p.vert[idx[k]], static_cast<uint8_t>((k + 2) % 3), static_cast<uint8_t>((k + 1) % 3), 0, 0};
        const clip_vertex* poly = DecalClipPolygon(buffer, count, bits, p.box);
        if (count < 3) continue;
        const xVec3 corners[3] = {v0, v1, v2};
        for (int k = 0; k < count; ++k) {
            const clip_vertex& c = poly[k];
            if (c.clipped == 0) {
                // The corner numbers add up to 3, so taking away both neighbours leaves the corner
                // itself: prev 0 and next 2 give 1.
                polyOut[k] = shared(idx[3 - c.prev - c.next]);
                continue;
            }
            combo_vertex combo{};
            if (c.inner == 0) {
                const xVec3& A = corners[c.prev];
                const xVec3 AB = xVec3Difference(corners[c.next], A);
                const float len2 = xVec3Dot(AB, AB);
                // The weight is how far the point lies along the edge from prev to next, so a
                // midpoint gets 0.5. Cut points are appended without sharing, even where two
                // triangles meet on that edge.
                combo = {{idx[c.prev], idx[c.next], 0}, 2, len2 < 0.000001f ? 0.0f : xVec3Dot(xVec3Difference(c.p, A), AB) / len2, 0.0f};
            } else {
                const xVec3 e1 = xVec3Difference(v1, v0), e2 = xVec3Difference(v2, v0), d = xVec3Difference(c.p, v0);
                const float e11 = xVec3Dot(e1, e1), e22 = xVec3Dot(e2, e2), e12 = xVec3Dot(e1, e2);
                const float e1d = xVec3Dot(e1, d), e2d = xVec3Dot(e2, d);
                // Solves d = n * e1 + m * e2 through dot products. With e1 = (2,0,0), e2 = (0,2,0)
                // and d = (0.5,1,0), det is 16, n is 4 / 16 = 0.25 and m is 8 / 16 = 0.5.
                const float det = e11 * e22 - e12 * e12;
                float n = 0.0f, m = 0.0f;
                if (std::fabs(det) >= 0.000001f) {
                    n = (e1d * e22 - e12 * e2d) / det;
                    m = (e2d * e11 - e12 * e1d) / det;
                } else if (e11 > e22) {
                    // With no usable area the point is projected onto the longer of the two edges,
                    // and a near-zero edge leaves both weights at 0, which is v0.
                    n = std::fabs(e11) < 0.000001f ? 0.0f : e1d / e11;
                } else {
                    m = std::fabs(e22) < 0.000001f ? 0.0f : e2d / e22;
                }
                combo = {{idx[0], idx[1], idx[2]}, 3, n, m};
            }
            p.out_vert[verts] = combo;
            p.out_uv[verts] = DecalClipTexCoord(c.p, p.box, p.uv, step);
            polyOut[k] = static_cast<uint16_t>(verts++);
        }
        // The fan relies on the clipped polygon being convex: corners 0 to 3 give (0,1,2) and
        // (0,2,3), keeping the source winding.
        for (int k = 1; k + 1 < count; ++k) {
            p.out_tri[indices++] = polyOut[0];
            p.out_tri[indices++] = polyOut[k];
            p.out_tri[indices++] = polyOut[k + 1];
        }
    }
    p.out_tri_size = indices / 3;
    p.out_vert_size = verts;
}

// The weights of a vertex sum to 1, so `source` may hold the same vertices posed or placed
// elsewhere, provided their order matches the mesh that was clipped.
void transform_combo_vertices(xVec3* out, const combo_vertex* combos, int count, const xVec3* source) {
    for (int i = 0; i < count; ++i) {
        const combo_vertex& c = combos[i];
        const xVec3& a = source[c.index[0]];
        if (c.count == 1) {
            out[i] = a;
        } else if (c.count == 2) {
            out[i] = xVec3Sum(xVec3Scaled(a, 1.0f - c.n), xVec3Scaled(source[c.index[1]], c.n));
        } else {
            out[i] = xVec3Sum(xVec3Sum(xVec3Scaled(a, 1.0f - c.n - c.m), xVec3Scaled(source[c.index[1]], c.n)), xVec3Scaled(source[c.index[2]], c.m));
        }
    }
}

} // namespace xDecalClip
