#include "Platform/Console/GX/GXRaster.h"

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"
#include "Platform/Console/GX/GXShade.h"
#include "Platform/Console/GX/GXTiles.h"
#include "Platform/Console/GX/GXWorkers.h"

#include <cmath>

namespace GXInternal {
namespace {

// The draw's plan and set-up state, as the calling thread's draws use them.
KeptPlan gDrawPlan;
SetUpState gDrawSetUp;

constexpr float kGuardBand = 16.0f; // clip-space x and y are kept within 16 w
constexpr int kMaxPolygon = 3 + 6;

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
int64_t CeilDiv(int64_t n, int64_t d) { // d > 0
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

struct ScreenVertex {
    int64_t x, y; // 28.4 fixed point
    float fx, fy;
    float attr[kMaxAttrs + 2];
};

// A sloped edge's bound on a row's pixels, stepped from row to row without dividing. The bound is
// q = ceil(need / d) for a left edge (d > 0) and floor(-need / -d) for a right edge (d < 0). Both are
// kept as q and a remainder 0 <= r < |d| that grows by stepR a row, q gaining stepQ and one more
// each time r passes |d|: for a right edge -need = q |d| + r; for a left edge need = q d - (d - 1 - r).
struct EdgeStep {
    int64_t q, r, div, stepQ, stepR;

    void Start(int64_t need, int64_t d, int64_t needStep) {
        div = d > 0 ? d : -d;
        // What the bound's numerator (need, or -need) gains a row.
        const int64_t grow = d > 0 ? needStep : -needStep;
        stepQ = FloorDiv(grow, div);
        stepR = grow - stepQ * div;
        if (d > 0) {
            q = CeilDiv(need, div);
            r = div - 1 - (q * div - need);
        } else {
            q = FloorDiv(-need, div);
            r = -need - q * div;
        }
    }

    void NextRow() {
        r += stepR;
        const bool carry = r >= div;
        q += stepQ + carry;
        r -= carry ? div : 0;
    }
};

} // namespace

void RasteriseRows(PixelBatch& batch, const Plan& plan, const TriangleRows& t, const Planes& pl, int rowFirst, int rowLast) {
    // Edge functions E(p) = A (px - ax) + B (py - ay), inside where E >= 0 (or > 0 off the owned
    // edges). At pixel centre (x, y) of row y: A (16 x + 8 - ax) + B (py - ay) >= bias, that is
    // 16 A x >= need with need = bias - B (py - ay) - A (8 - ax). A sloped edge bounds x on one side,
    // its bound stepped exactly from the first row on, so that any row gets the same span whichever
    // row the steps start from; the horizontal edges have bounded the rows already.
    EdgeStep left[2], right[2];
    int lefts = 0, rights = 0;
    for (int e = 0; e < 3; ++e) {
        const int64_t ax = t.x[e], ay = t.y[e], bx = t.x[(e + 1) % 3], by = t.y[(e + 1) % 3];
        const int64_t A = -(by - ay), B = bx - ax;
        const int64_t bias = A > 0 ? 0 : 1;
        const int64_t py = 16 * int64_t{rowFirst} + 8;
        const int64_t need = bias - B * (py - ay) - A * (8 - ax), needStep = -16 * B;
        if (A > 0) left[lefts++].Start(need, 16 * A, needStep);
        else if (A < 0) right[rights++].Start(need, 16 * A, needStep);
    }
    // Edges that bound nothing, so that the row loop need not ask.
    for (; lefts < 2; ++lefts) left[lefts] = {t.minX, 0, 1, 0, 0};
    for (; rights < 2; ++rights) right[rights] = {t.maxX, 0, 1, 0, 0};
    // The batch holds rows of this draw's earlier triangles; its planes take this one's at its first row.
    if (batch.plan != &plan || batch.triangles == kBatchTriangles) ShadeBatch(batch);
    batch.plan = &plan;
    int triangle = -1;
    for (int y = rowFirst; y <= rowLast; ++y) {
        int64_t xl = left[0].q > left[1].q ? left[0].q : left[1].q;
        int64_t xr = right[0].q < right[1].q ? right[0].q : right[1].q;
        xl = xl > t.minX ? xl : t.minX;
        xr = xr < t.maxX ? xr : t.maxX;
        left[0].NextRow();
        left[1].NextRow();
        right[0].NextRow();
        right[1].NextRow();
        if (xl > xr) continue;
        const int n = static_cast<int>(xr - xl + 1);
        // A row that could cover a pixel the batch holds waits for the batch to be drawn.
        if (batch.pixels + n > kBatchPixels || (xl <= batch.lineLast[y] && xr >= batch.lineFirst[y])) {
            ShadeBatch(batch);
            triangle = -1;
        }
        if (triangle < 0) {
            triangle = batch.triangles++;
            batch.planes[triangle] = pl;
        }
        batch.lineFirst[y] = static_cast<int16_t>(xl < batch.lineFirst[y] ? xl : batch.lineFirst[y]);
        batch.lineLast[y] = static_cast<int16_t>(xr > batch.lineLast[y] ? xr : batch.lineLast[y]);
        const float px = static_cast<float>(static_cast<int>(xl)) + 0.5f - pl.x0, py = static_cast<float>(y) + 0.5f - pl.y0;
        batch.row[batch.rows++] = {y, static_cast<int>(xl), n, batch.pixels, triangle, px, py};
        batch.pixels += n;
    }
}

namespace {

// Works out a triangle's attribute planes and the rows it covers; false when it covers none.
bool SetUpTriangle(const ScreenVertex* v0, const ScreenVertex* v1, const ScreenVertex* v2, const DrawTarget& target, TriangleRows& t, Planes& pl) {
    const Plan& plan = *target.plan;
    const int64_t area = (v1->x - v0->x) * (v2->y - v0->y) - (v2->x - v0->x) * (v1->y - v0->y);
    if (area == 0) return false;
    if (area < 0) {
        const ScreenVertex* swap = v1;
        v1 = v2;
        v2 = swap;
    }
    const ScreenVertex* v[3] = {v0, v1, v2};
    // Attribute planes.
    pl.x0 = v0->fx;
    pl.y0 = v0->fy;
    const float e1x = v1->fx - v0->fx, e1y = v1->fy - v0->fy, e2x = v2->fx - v0->fx, e2y = v2->fy - v0->fy;
    const float det = e1x * e2y - e2x * e1y;
    if (det == 0.0f) return false;
    const float inv = 1.0f / det;
    for (int i = 0; i < plan.shaded; ++i) {
        const int k = plan.shadedAttr[i];
        const float d1 = v1->attr[k] - v0->attr[k], d2 = v2->attr[k] - v0->attr[k];
        pl.a0[k] = v0->attr[k];
        pl.dx[k] = (d1 * e2y - d2 * e1y) * inv;
        pl.dy[k] = (d2 * e1x - d1 * e2x) * inv;
    }
    const int minX = target.setUp->minX, minY = target.setUp->minY, maxX = target.setUp->maxX, maxY = target.setUp->maxY;
    int64_t lowY = v0->y, highY = v0->y;
    for (const ScreenVertex* p : v) {
        lowY = p->y < lowY ? p->y : lowY;
        highY = p->y > highY ? p->y : highY;
    }
    const int64_t rowFirst = FloorDiv(lowY - 8, 16), rowLast = FloorDiv(highY - 8, 16) + 1;
    const int y0 = static_cast<int>(rowFirst < minY ? minY : rowFirst);
    const int y1 = static_cast<int>(rowLast > maxY ? maxY : rowLast);
    if (y0 > y1) return false;
    // A horizontal edge (A = 0 in the edge functions of RasteriseRows) admits the rows where
    // need <= 0, a run of rows since need is linear.
    int64_t first = y0, last = y1;
    for (int e = 0; e < 3; ++e) {
        const ScreenVertex* a = v[e];
        const ScreenVertex* b = v[(e + 1) % 3];
        const int64_t A = -(b->y - a->y), B = b->x - a->x;
        if (A != 0) continue;
        const int64_t bias = B > 0 ? 0 : 1;
        const int64_t py = 16 * int64_t{y0} + 8;
        const int64_t need = bias - B * (py - a->y) - A * (8 - a->x), needStep = -16 * B;
        if (needStep > 0) { // B < 0: the rows y0 + k while need + k needStep <= 0
            const int64_t k = need > 0 ? -1 : FloorDiv(-need, needStep);
            last = y0 + k < last ? y0 + k : last;
        } else if (needStep < 0) { // B > 0: the rows y0 + k from where need + k needStep <= 0
            const int64_t k = need <= 0 ? 0 : CeilDiv(need, -needStep);
            first = y0 + k > first ? y0 + k : first;
        } else if (need > 0) { // A = B = 0 cannot meet a triangle of some area; no rows then
            last = first - 1;
        }
    }
    if (first > last) return false;
    for (int i = 0; i < 3; ++i) {
        t.x[i] = static_cast<int32_t>(v[i]->x);
        t.y[i] = static_cast<int32_t>(v[i]->y);
    }
    t.first = static_cast<int>(first);
    t.last = static_cast<int>(last);
    t.minX = minX;
    t.maxX = maxX;
    return true;
}

void RasteriseTriangle(const DrawTarget& target, const ScreenVertex* v0, const ScreenVertex* v1, const ScreenVertex* v2) {
    TriangleRows t;
    Planes pl;
    if (!SetUpTriangle(v0, v1, v2, target, t, pl)) return;
    if (target.chunk) RecordTriangle(*target.chunk, *target.plan, t, pl);
    else RasteriseRows(*target.batch, *target.plan, t, pl, t.first, t.last);
}

// 28.4 fixed point, halves rounded away from zero (exact: a float times 16 and a half are exact in double).
int64_t RoundToFixed(float v) {
    const double t = static_cast<double>(v * 16.0f);
    return static_cast<int64_t>(t + (t >= 0.0 ? 0.5 : -0.5));
}

float Dot4(const float* p, const float* v) { return p[0] * v[0] + p[1] * v[1] + p[2] * v[2] + p[3] * v[3]; }

// False when the position is not a number or lies beyond any screen (positions come from outside
// data, and clipping values near the float range can overflow).
bool ProjectToScreen(const DrawTarget& target, const ClipVertex& c, ScreenVertex& s) {
    const SetUpState& st = *target.setUp;
    const Viewport& vp = st.viewport;
    const Plan& plan = *target.plan;
    const int attrs = plan.attrs;
    const float invW = 1.0f / c.clip[3];
    const float sx = vp.x + vp.w * 0.5f * (1.0f + c.clip[0] * invW);
    const float sy = vp.y + vp.jitterY + vp.h * 0.5f * (1.0f - c.clip[1] * invW);
    constexpr float kBeyondAnyScreen = 1.0e7f;
    if (!(std::fabs(sx) < kBeyondAnyScreen && std::fabs(sy) < kBeyondAnyScreen)) return false;
    s.x = RoundToFixed(sx);
    s.y = RoundToFixed(sy);
    s.fx = static_cast<float>(s.x) / 16.0f;
    s.fy = static_cast<float>(s.y) / 16.0f;
    for (int i = 0; i + 2 < plan.shaded; ++i) s.attr[plan.shadedAttr[i]] = c.attr[plan.shadedAttr[i]] * invW;
    s.attr[attrs] = invW;
    float depth = vp.nearZ + (c.clip[2] * invW + 1.0f) * (vp.farZ - vp.nearZ);
    depth = depth * st.zScale + st.zOffset;
    s.attr[attrs + 1] = depth * 16777215.0f;
    return true;
}

void DrawTriangle(const DrawTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool noCull = false) {
    const SetUpState& s = *target.setUp;
    if (s.cullMode == GX_CULL_ALL && !noCull) return;
    // Clip planes as (x, y, z, w) weights; inside where the dot product is >= 0.
    static const float kPlanes[6][4] = {
        {0, 0, 1, 1},  {0, 0, -1, 0}, {-1, 0, 0, kGuardBand}, {1, 0, 0, kGuardBand},
        {0, -1, 0, kGuardBand}, {0, 1, 0, kGuardBand},
    };
    ClipVertex buffers[2][kMaxPolygon];
    const ClipVertex* in[kMaxPolygon] = {&a, &b, &c};
    int count = 3;
    int which = 0;
    const int attrs = target.plan->attrs;
    for (const float* plane : kPlanes) {
        bool allIn = true;
        float d[kMaxPolygon];
        for (int i = 0; i < count; ++i) {
            d[i] = Dot4(plane, in[i]->clip);
            allIn = allIn && d[i] >= 0.0f;
        }
        if (allIn) continue;
        ClipVertex* out = buffers[which];
        which ^= 1;
        int outCount = 0;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            // A convex polygon gains at most one corner a plane; rounding on degenerate input can
            // make more, and such a polygon is dropped rather than written past the buffer.
            const int adds = (d[i] >= 0.0f) + ((d[i] >= 0.0f) != (d[j] >= 0.0f));
            if (outCount + adds > kMaxPolygon) return;
            if (d[i] >= 0.0f) out[outCount++] = *in[i];
            if ((d[i] >= 0.0f) != (d[j] >= 0.0f)) {
                // In double: differences of floats near the float range would overflow.
                const double t = double{d[i]} / (double{d[i]} - double{d[j]});
                auto lerp = [t](float a, float b) { return static_cast<float>(a + t * (double{b} - double{a})); };
                ClipVertex& v = out[outCount++];
                for (int k = 0; k < 4; ++k) v.clip[k] = lerp(in[i]->clip[k], in[j]->clip[k]);
                for (int k = 0; k < attrs; ++k) v.attr[k] = lerp(in[i]->attr[k], in[j]->attr[k]);
            }
        }
        count = outCount;
        if (count < 3) return;
        for (int i = 0; i < count; ++i) in[i] = &out[i];
    }
    ScreenVertex sv[kMaxPolygon];
    for (int i = 0; i < count; ++i) {
        if (!(in[i]->clip[3] > 0.0f)) return;
        if (!ProjectToScreen(target, *in[i], sv[i])) return;
    }
    // Winding on the screen (y down): positive is clockwise, the front face.
    int64_t twiceArea = 0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        twiceArea += sv[i].x * sv[j].y - sv[j].x * sv[i].y;
    }
    if (!noCull) {
        if (s.cullMode == GX_CULL_BACK && twiceArea < 0) return;
        if (s.cullMode == GX_CULL_FRONT && twiceArea > 0) return;
    }
    for (int i = 1; i + 1 < count; ++i) RasteriseTriangle(target, &sv[0], &sv[i], &sv[i + 1]);
}

void DrawLine(const DrawTarget& target, const ClipVertex& a, const ClipVertex& b) {
    const SetUpState& s = *target.setUp;
    const Viewport& vp = s.viewport;
    if (!(a.clip[3] > 0.0f) || !(b.clip[3] > 0.0f)) return;
    // Screen direction, and the half width across it in pixels.
    const float ax = a.clip[0] / a.clip[3] * vp.w * 0.5f, ay = -a.clip[1] / a.clip[3] * vp.h * 0.5f;
    const float bx = b.clip[0] / b.clip[3] * vp.w * 0.5f, by = -b.clip[1] / b.clip[3] * vp.h * 0.5f;
    float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return;
    const float half = static_cast<float>(s.lineWidth) / 12.0f;
    const float nx = -dy / len * half, ny = dx / len * half;
    auto offset = [&](const ClipVertex& v, float sign) {
        ClipVertex o = v;
        o.clip[0] += sign * nx * 2.0f / vp.w * v.clip[3];
        o.clip[1] -= sign * ny * 2.0f / vp.h * v.clip[3];
        return o;
    };
    const ClipVertex a0 = offset(a, 1.0f), a1 = offset(a, -1.0f), b0 = offset(b, 1.0f), b1 = offset(b, -1.0f);
    DrawTriangle(target, a0, b0, b1, true);
    DrawTriangle(target, a0, b1, a1, true);
}

void DrawPoint(const DrawTarget& target, const ClipVertex& a) {
    const SetUpState& s = *target.setUp;
    const Viewport& vp = s.viewport;
    const float half = static_cast<float>(s.pointSize) / 12.0f;
    auto corner = [&](float sx, float sy) {
        ClipVertex o = a;
        o.clip[0] += sx * half * 2.0f / vp.w * a.clip[3];
        o.clip[1] -= sy * half * 2.0f / vp.h * a.clip[3];
        return o;
    };
    const ClipVertex c00 = corner(-1, -1), c10 = corner(1, -1), c11 = corner(1, 1), c01 = corner(-1, 1);
    DrawTriangle(target, c00, c10, c11, true);
    DrawTriangle(target, c00, c11, c01, true);
}

} // namespace

void BeginDraw() {
    if (RenewPlan(gDrawPlan)) NewDrawPlan();
    const State& s = Pipe();
    SetUpState& u = gDrawSetUp;
    u.cullMode = s.cullMode;
    u.viewport = s.viewport;
    u.zScale = s.zScale;
    u.zOffset = s.zOffset;
    u.minX = s.scissor[0] < 0 ? 0 : s.scissor[0];
    u.minY = s.scissor[1] < 0 ? 0 : s.scissor[1];
    u.maxX = s.scissor[0] + s.scissor[2] - 1 > kEfbWidth - 1 ? kEfbWidth - 1 : s.scissor[0] + s.scissor[2] - 1;
    u.maxY = s.scissor[1] + s.scissor[3] - 1 > kEfbHeight - 1 ? kEfbHeight - 1 : s.scissor[1] + s.scissor[3] - 1;
    u.lineWidth = s.lineWidth;
    u.pointSize = s.pointSize;
}

void ForgetDrawPlan() { gDrawPlan.sourceSize = 0; }

DrawTarget CallerTarget() { return {&gDrawPlan.plan, &gDrawSetUp, nullptr, &CallerBatch()}; }

uint32_t PiecesOf(uint32_t prim, uint32_t count) {
    switch (prim) {
    case GX_TRIANGLES: return count / 3;
    case GX_QUADS: return count / 4;
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN: return count > 2 ? count - 2 : 0;
    case GX_LINES: return count / 2;
    case GX_LINESTRIP: return count > 1 ? count - 1 : 0;
    case GX_POINTS: return count;
    default: return 0;
    }
}

void DrawPieces(const DrawTarget& target, uint32_t prim, const ClipVertex* v, uint32_t first, uint32_t end) {
    for (uint32_t j = first; j < end; ++j) {
        switch (prim) {
        case GX_TRIANGLES: DrawTriangle(target, v[3 * j], v[3 * j + 1], v[3 * j + 2]); break;
        case GX_QUADS:
            DrawTriangle(target, v[4 * j], v[4 * j + 1], v[4 * j + 2]);
            DrawTriangle(target, v[4 * j], v[4 * j + 2], v[4 * j + 3]);
            break;
        case GX_TRIANGLESTRIP:
            // Every other triangle of a strip turns the other way; its first two corners swap to keep the winding.
            if (j % 2 == 0) DrawTriangle(target, v[j], v[j + 1], v[j + 2]);
            else DrawTriangle(target, v[j + 1], v[j], v[j + 2]);
            break;
        case GX_TRIANGLEFAN: DrawTriangle(target, v[0], v[j + 1], v[j + 2]); break;
        case GX_LINES: DrawLine(target, v[2 * j], v[2 * j + 1]); break;
        case GX_LINESTRIP: DrawLine(target, v[j], v[j + 1]); break;
        case GX_POINTS: DrawPoint(target, v[j]); break;
        default: break;
        }
    }
    // Drawn on the calling thread, the primitive is done when it returns.
    if (!target.chunk) ShadeBatch(*target.batch);
}

} // namespace GXInternal
