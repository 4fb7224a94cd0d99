#include "Engine/Core/x/xCamSupportPath.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// Entries of the smoothing history: the originals of the nodes already replaced in a pass, which
// their later neighbours still read (at most 15 back).
constexpr int kPathHistory = 32;
constexpr int kPathHistoryMask = kPathHistory - 1;
constexpr int kWeightCentre = xCamSupportPath::kWeightCount / 2;

float PathLength(const xVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float PathSpan(const xVec3& a, const xVec3& b) { return PathLength(xVec3Difference(b, a)); }

xVec3 PathLerp(const xVec3& a, const xVec3& b, float s) { return xVec3Sum(a, xVec3Scaled(xVec3Difference(b, a), s)); }

// The polar point halfway between a and b, turning the short way round.
xCamCoordPolar PolarMidpoint(const xCamCoordPolar& a, const xCamCoordPolar& b) {
    return {PathLerp(a.origin, b.origin, 0.5f), xAngleWrap(a.theta + 0.5f * xDangleClamp(b.theta - a.theta)), 0.5f * (a.phi + b.phi),
            0.5f * (a.dist + b.dist)};
}

} // namespace

xVec3 xCamPolarToCart(const xCamCoordPolar& c) {
    // Double precision, rounded once, so a camera converted every frame does not creep round.
    const double flat = c.dist * std::cos(static_cast<double>(c.phi));
    return {static_cast<float>(c.origin.x + flat * std::sin(static_cast<double>(c.theta))),
            static_cast<float>(c.origin.y + c.dist * std::sin(static_cast<double>(c.phi))),
            static_cast<float>(c.origin.z + flat * std::cos(static_cast<double>(c.theta)))};
}

void compute_weights(float* weights, int count, float factor) {
    const int centre = count / 2;
    float sum = 0.0f;
    for (int k = 0; k < count; ++k) sum += weights[k] = std::pow(factor, static_cast<float>(std::abs(k - centre)));
    for (int k = 0; k < count; ++k) weights[k] /= sum;
}

bool xCamSupportPath::create(int size) {
    power = 1;
    while ((2 << power) <= size && power < 30) ++power;
    max_size = 1 << power;
    path = static_cast<path_node*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(max_size * sizeof(path_node)), 16, eMemMgrTag_Camera));
    isCreated = path != nullptr;
    front = used = 0;
    dist = subdist = 0.0f;
    return isCreated;
}

void xCamSupportPath::reset(const xVec3& p) {
    for (int i = 0; i < max_size; ++i) path[i].loc = p;
    front = 0;
    used = 1;
    dist = subdist = 0.0f;
}

void xCamSupportPath::refresh_config() { compute_weights(weights, kWeightCount, cfg.smooth_factor); }

void xCamSupportPath::append(const xVec3& p) {
    if (used == max_size) {
        // The oldest node is where the camera stands: it moves up over the one after it.
        node(1) = node(0);
        front = (front + 1) & (max_size - 1);
        --used;
    }
    node(used++).loc = p;
}

void xCamSupportPath::subdivide(int depth, const xCamCoordPolar& a, const xCamCoordPolar& b) {
    const xVec3 end = xCamPolarToCart(b);
    if (depth > 0 && PathSpan(xCamPolarToCart(a), end) > cfg.subdiv_thresh) {
        const xCamCoordPolar mid = PolarMidpoint(a, b);
        subdivide(depth - 1, a, mid);
        subdivide(depth - 1, mid, b);
        return;
    }
    append(end);
}

void xCamSupportPath::polar_subdivide(const xCamCoordPolar& a, const xCamCoordPolar& b) {
    // At most half a ring of new nodes, so a long swing never pushes out the whole trail.
    subdivide(power - 1, a, b);
}

void xCamSupportPath::prune(int first, int last) {
    last = std::min(last, used - 1);
    if (first < 0 || last - first < 2) return;
    int kept = first;
    for (int i = first + 1; i < last; ++i)
        if (PathSpan(node(kept).loc, node(i).loc) > cfg.min_segment_dist) node(++kept) = node(i);
    const int dropped = last - 1 - kept;
    for (int i = last; i < used; ++i) node(i - dropped) = node(i);
    used -= dropped;
}

xVec3 xCamSupportPath::mirrored(int j, int current, int first, int last, const xVec3* history) const {
    // Nodes between the ends and before the current one are already replaced this pass: their
    // originals are kept.
    const auto at = [&](int k) { return k > first && k < current ? history[k & kPathHistoryMask] : node(k).loc; };
    // Beyond an end, the point reflection about it (again about the other end when that lands
    // beyond it), which continues a straight run.
    if (j < first) return xVec3Difference(xVec3Scaled(at(first), 2.0f), mirrored(2 * first - j, current, first, last, history));
    if (j > last) return xVec3Difference(xVec3Scaled(at(last), 2.0f), mirrored(2 * last - j, current, first, last, history));
    return at(j);
}

void xCamSupportPath::smooth(int first, int last) {
    last = std::min(last, used - 1);
    if (first < 0 || last - first < 2) return;
    xVec3 history[kPathHistory];
    for (int pass = 0; pass < cfg.smooth_passes; ++pass) {
        for (int i = first + 1; i < last; ++i) {
            xVec3 sum{0.0f, 0.0f, 0.0f};
            for (int k = 0; k < kWeightCount; ++k) sum = xVec3Sum(sum, xVec3Scaled(mirrored(i + k - kWeightCentre, i, first, last, history), weights[k]));
            // The history is read for neighbours before i, so this node's original goes in first.
            history[i & kPathHistoryMask] = node(i).loc;
            node(i).loc = sum;
        }
    }
}

void xCamSupportPath::refresh_dist() {
    dist = 0.0f;
    for (int i = 1; i < used; ++i) dist += PathSpan(node(i - 1).loc, node(i).loc);
}

void xCamSupportPath::traverse(xVec3& p, float scale, float dt) {
    const float share = std::min(60.0f * scale * dt, 1.0f);
    float travel = dist * share;
    subdist = travel;
    // The whole way ends on the newest node, whatever the rounding of the segments' sum.
    if (share >= 1.0f) {
        front = (front + used - 1) & (max_size - 1);
        used = 1;
    }
    while (used > 1) {
        const float segment = PathSpan(node(0).loc, node(1).loc);
        if (travel < segment) {
            node(0).loc = PathLerp(node(0).loc, node(1).loc, travel / segment);
            break;
        }
        travel -= segment;
        front = (front + 1) & (max_size - 1);
        --used;
    }
    p = node(0).loc;
    refresh_dist();
}
