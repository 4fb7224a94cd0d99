#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <algorithm>

namespace Graphics {

namespace {

struct ScissorPoint {
    float x, y, z;
};

// Corner pairs of the twelve edges of a box or frustum whose corners 0-3 and 4-7 go round its two
// opposite faces in the same order.
constexpr int kScissorEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The projected extent gathered so far, in the viewport's normalised device coordinates.
struct ScissorExtent {
    float minX = 1e38f, minY = 1e38f, maxX = -1e38f, maxY = -1e38f;
    bool any = false;
    void Add(const ScissorPoint& p, const ViewMatrix& m) {
        Math::Vector out;
        Math::MulProject(out, Math::Vector(p.x, p.y, p.z), m);
        minX = std::min(minX, out.GetScalarX()), maxX = std::max(maxX, out.GetScalarX());
        minY = std::min(minY, out.GetScalarY()), maxY = std::max(maxY, out.GetScalarY());
        any = true;
    }
};

// Signed distance of p from a frustum plane (inside positive).
float ScissorPlaneDistance(const Math::Vector4& plane, const ScissorPoint& p) {
    return plane.data.x * p.x + plane.data.y * p.y + plane.data.z * p.z - plane.data.w;
}

// Signed distance of p from face j of the box (x, y, z lower faces, then upper; inside positive).
float ScissorFaceDistance(const BroadBound& box, int face, const ScissorPoint& p) {
    const float v[3] = {p.x, p.y, p.z};
    const float lower[3] = {box.lower.GetScalarX(), box.lower.GetScalarY(), box.lower.GetScalarZ()};
    const float upper[3] = {box.upper.GetScalarX(), box.upper.GetScalarY(), box.upper.GetScalarZ()};
    return face < 3 ? v[face] - lower[face] : upper[face - 3] - v[face - 3];
}

// Clips each edge whose ends lie on different sides against every boundary either end is outside
// of, and adds the ends that were moved. distance(j, p) is the signed distance from boundary j.
template <typename Distance>
void AddClippedEdges(const ScissorPoint* corners, const unsigned* outcodes, int boundaries, Distance distance, ScissorExtent& extent,
                     const ViewMatrix& m) {
    for (const auto& edge : kScissorEdges) {
        const unsigned oa = outcodes[edge[0]], ob = outcodes[edge[1]];
        if (oa == ob) continue;
        ScissorPoint a = corners[edge[0]], b = corners[edge[1]];
        bool movedA = false, movedB = false, dropped = false;
        for (int j = 0; j < boundaries && !dropped; ++j) {
            if (!((oa | ob) >> j & 1)) continue;
            const float da = distance(j, a), db = distance(j, b);
            if (da <= 0.0f && db <= 0.0f) {
                dropped = true;
            } else if (da < 0.0f) {
                const float t = da / (da - db);
                a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
                movedA = true;
            } else if (db < 0.0f) {
                const float t = db / (db - da);
                b = {b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t, b.z + (a.z - b.z) * t};
                movedB = true;
            }
        }
        if (dropped) continue;
        if (movedA) extent.Add(a, m);
        if (movedB) extent.Add(b, m);
    }
}

} // namespace

bool Viewport::ComputeScissorAABB(int32_t* out, const BroadBound& box, const Math::Vector* frustumCorners) const {
    out[0] = out[1] = 0;
    out[2] = out[3] = -1;
    const ViewMatrix& m = viewMat[0];
    const float lx = box.lower.GetScalarX(), ly = box.lower.GetScalarY(), lz = box.lower.GetScalarZ();
    const float ux = box.upper.GetScalarX(), uy = box.upper.GetScalarY(), uz = box.upper.GetScalarZ();
    const ScissorPoint boxCorners[8] = {{lx, ly, lz}, {ux, ly, lz}, {ux, ly, uz}, {lx, ly, uz}, {lx, uy, lz}, {ux, uy, lz}, {ux, uy, uz}, {lx, uy, uz}};
    ScissorExtent extent;
    unsigned outcodes[8], all = 0x3F, someOutside = 0;
    for (int i = 0; i < 8; ++i) {
        outcodes[i] = 0;
        for (int j = 0; j < FrustumPlanes::kPlaneCount; ++j)
            if (ScissorPlaneDistance(frust.planes[j], boxCorners[i]) < 0.0f) outcodes[i] |= 1u << j;
        if (outcodes[i] == 0) extent.Add(boxCorners[i], m);
        all &= outcodes[i];
        someOutside |= outcodes[i];
    }
    if (all != 0) return false;
    if (someOutside != 0) {
        AddClippedEdges(boxCorners, outcodes, FrustumPlanes::kPlaneCount,
                        [&](int j, const ScissorPoint& p) { return ScissorPlaneDistance(frust.planes[j], p); }, extent, m);
        // And the frustum against the box: its corners inside the box, its edges cut by the box.
        ScissorPoint frustum[8];
        unsigned frustumCodes[8], allFrustum = 0x3F;
        bool nearCornerInside = false;
        for (int i = 0; i < 8; ++i) {
            frustum[i] = {frustumCorners[i].GetScalarX(), frustumCorners[i].GetScalarY(), frustumCorners[i].GetScalarZ()};
            frustumCodes[i] = 0;
            for (int face = 0; face < 6; ++face)
                if (ScissorFaceDistance(box, face, frustum[i]) < 0.0f) frustumCodes[i] |= 1u << face;
            if (frustumCodes[i] == 0) {
                extent.Add(frustum[i], m);
                nearCornerInside |= i < 4;
            }
            allFrustum &= frustumCodes[i];
        }
        if (allFrustum != 0) return false;
        if (nearCornerInside) {
            out[0] = rect.x, out[1] = rect.y, out[2] = rect.w, out[3] = rect.h;
            return true;
        }
        AddClippedEdges(frustum, frustumCodes, 6, [&](int face, const ScissorPoint& p) { return ScissorFaceDistance(box, face, p); }, extent, m);
        if (!extent.any) return false;
    }
    // Points on the frustum project into -1..1; the clamp only keeps rounding from overflowing.
    const auto px = [&](float x) { return rect.x + static_cast<int32_t>(0.5f * static_cast<float>(rect.w) * (1.0f + std::clamp(x, -2.0f, 2.0f))); };
    const auto py = [&](float y) { return rect.y + static_cast<int32_t>(0.5f * static_cast<float>(rect.h) * (1.0f - std::clamp(y, -2.0f, 2.0f))); };
    const int32_t left = std::max(rect.x, std::min(px(extent.minX), px(extent.maxX)) - 1);
    const int32_t top = std::max(rect.y, std::min(py(extent.minY), py(extent.maxY)) - 1);
    const int32_t right = std::min(rect.x + rect.w, std::max(px(extent.minX), px(extent.maxX)) + 2);
    const int32_t bottom = std::min(rect.y + rect.h, std::max(py(extent.minY), py(extent.maxY)) + 2);
    if (right < left) return false;
    out[0] = left, out[1] = top, out[2] = right - left, out[3] = bottom - top;
    return true;
}

} // namespace Graphics
