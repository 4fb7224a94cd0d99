/*
 * Moves a string of nodes by shifting positions directly, then draws a smooth ribbon through them.
 * Setup sets the node count and rest length, Align places the nodes, and FindMaterials supplies
 * the model without which nothing is drawn. Each Update drifts the nodes, lets the attached object
 * choose and move the control node, refreshes the root, and then sweeps the spans back to their
 * rest length. The result goes through SampleCurve and RibbonVertices to the immediate drawing
 * call.
 */
#include "Engine/Game/zVyrnSpring.h"

#include "Engine/Game/zVyrnImmDraw.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared with a squared length, so it stands for a distance of about 0.003; kStringTinyNormal is
// squared too, while kStringTinyLength is a plain length.
constexpr float kStringTinySquared = 0.00001f;
constexpr float kStringTinyLength = 0.00001f;
constexpr float kStringTinyNormal = 1e-10f;
constexpr float kStringReachSlack = 0.4f;
constexpr float kStringHalfWidth = 0.04f;
constexpr uint32_t kStringWhite = 0xFFFFFFFF;
// The samples of a full string: 19 spans of 14 steps plus the closing point, 267.
constexpr int kStringMaxSamples = (zVyrnSpring::kMaxNodes - 1) * (zVyrnSpring::kSegments - 1) + 1;

float StringLength(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

// Below a length of 0.00001 the vector is returned unscaled, so a zero vector stays zero instead
// of being divided by zero.
xVec3 StringUnitUnlessTiny(const xVec3& v) {
    const float sq = xVec3Dot(v, v);
    return sq < kStringTinyNormal ? v : xVec3Scaled(v, 1.0f / std::sqrt(sq));
}

// Passes through p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping the tangents. On one axis, 0,
// 1, 3, 4 at t = 0.5 gives 2.
xVec3 StringCatmullRom(const xVec3& p0, const xVec3& p1, const xVec3& p2, const xVec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 + (3.0f * b - a - 3.0f * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

} // namespace

bool zVyrnSpring::Setup(float length, unsigned char nodes, const xVec3& drift, unsigned int passes) {
    if (nodes < 2 || nodes > kMaxNodes) {
        numNodes = 0;
        return false;
    }
    numNodes = nodes;
    force = drift;
    timesRefined = passes;
    // Half of one span's rest length, since relaxation moves both ends out from the midpoint: a
    // length of 1.9 over 20 nodes gives 0.05. The two-node minimum keeps the divisor above zero.
    halfSpringLength = length / static_cast<float>(nodes - 1) / 2.0f;
    return true;
}

void zVyrnSpring::Align(const xVec3& target, unsigned int lastNode) {
    if (numNodes == 0 || numNodes > kMaxNodes) return;
    const unsigned int k = std::min(lastNode, static_cast<unsigned int>(numNodes - 1));
    // No span to divide: the one node laid is the target's.
    if (k == 0) {
        springNodes[0] = target;
        return;
    }
    xVec3 d = xVec3Difference(target, root);
    // A target on top of the root gives no direction, so a short upward one stands in and the
    // division below stays defined.
    if (xVec3Dot(d, d) < kStringTinySquared) d = {0.0f, 0.01f, 0.0f};
    const float len = std::max(StringLength(d), kStringTinyLength);
    const xVec3 step = xVec3Scaled(d, 1.0f / StringLength(d) * (len / static_cast<float>(k)));
    springNodes[0] = root;
    for (unsigned int i = 1; i < k; ++i) springNodes[i] = xVec3Sum(springNodes[i - 1], step);
    // Written directly, so rounding gathered by the repeated additions does not reach the end
    // node.
    springNodes[k] = target;
}

void zVyrnSpring::Update(float dt) {
    // A count written past the nodes' room is as good as off.
    if (numNodes == 0 || numNodes > kMaxNodes) return;
    const int n = numNodes;
    const xVec3 drift = xVec3Scaled(force, dt);
    for (int i = 0; i < n; ++i) springNodes[i] = xVec3Sum(springNodes[i], drift);
    if (pAttachedObject) HandleAttachedObject(dt);
    // Read after HandleAttachedObject, which therefore measures from node 0 as the last frame left
    // it, plus this frame's drift.
    if (pRootObject) pRootObject->GetPosition(root);
    if (n == 1) return;
    // Evaluated after HandleAttachedObject, because that call may have just switched the control
    // node on.
    const bool control = doControlNode && controlNodeIndx < static_cast<unsigned int>(n);
    for (unsigned int pass = 0; pass < timesRefined; ++pass) {
        springNodes[0] = root;
        if (doFixedEnd) springNodes[n - 1] = last;
        if (control) springNodes[controlNodeIndx] = controlNodePos;
        // Each span keeps its midpoint and moves both ends to rest distance, and the next span
        // starts from the moved node. With a half length of 0.5, nodes at 0 and 1.4 go to 0.2 and
        // 1.2. More passes bring the spans closer to rest length.
        for (int i = 1; i < n; ++i) {
            xVec3& a = springNodes[i - 1];
            xVec3& b = springNodes[i];
            const xVec3 d = xVec3Difference(b, a);
            const float len = StringLength(d);
            // Coinciding nodes have no direction between them, so the span opens downward.
            const xVec3 u = len < kStringTinyLength ? xVec3{0.0f, -1.0f, 0.0f} : xVec3Scaled(d, 1.0f / len);
            const xVec3 mid = xVec3Sum(a, xVec3Scaled(u, len / 2.0f));
            a = xVec3Difference(mid, xVec3Scaled(u, halfSpringLength));
            b = xVec3Sum(mid, xVec3Scaled(u, halfSpringLength));
        }
        // The sweep moved the end nodes, so they are put back; the drawn string then starts
        // exactly at the root.
        springNodes[0] = root;
        if (doFixedEnd) springNodes[n - 1] = last;
    }
    if (n > 2) DrawFromControlPoints(springNodes, n, kSegments);
}

// Predicts the object's position one frame ahead and, if that is too far out, removes its velocity
// along the line from node 0. The sideways part stays, so the object can still swing.
void zVyrnSpring::HandleAttachedObject(float dt) {
    xVec3 p, v;
    pAttachedObject->GetPosition(p);
    pAttachedObject->GetVelocity(v);
    const xVec3 q = xVec3Sum(p, xVec3Scaled(v, dt));
    // The node is chosen once and kept while doControlNode stays set; clearing the flag makes the
    // next call choose again.
    if (!doControlNode) {
        unsigned int nearest = 0;
        float best = 0.0f;
        for (unsigned int i = 0; i < numNodes; ++i) {
            const xVec3 d = xVec3Difference(springNodes[i], p);
            const float dist = xVec3Dot(d, d);
            if (i == 0 || dist < best) {
                nearest = i;
                best = dist;
            }
        }
        controlNodeIndx = nearest;
        doControlNode = true;
    }
    controlNodePos = p;
    const xVec3 u1 = StringUnitUnlessTiny(xVec3Difference(p, springNodes[0]));
    const xVec3 u2 = StringUnitUnlessTiny(xVec3Difference(q, springNodes[0]));
    const float reach = static_cast<float>(controlNodeIndx) * 2.0f * halfSpringLength + kStringReachSlack;
    const xVec3 a = xVec3Sum(springNodes[0], xVec3Scaled(u2, reach));
    // This dot product is the predicted distance from node 0 minus `reach`, so the slack counts
    // twice. With control node 5 and a half length of 0.05, reach is 0.9 and the clamp acts beyond
    // 1.3.
    if (xVec3Dot(xVec3Difference(q, a), u2) > kStringReachSlack) {
        xVec3 delta = xVec3Scaled(u1, -xVec3Dot(v, u1));
        pAttachedObject->AdjustVelocityBy(delta);
    }
}

int zVyrnSpring::SampleCurve(const xVec3* points, int count, int segments, xVec3* out, int capacity) {
    if (count < 2 || segments < 2) return 0;
    const int samples = (count - 1) * (segments - 1) + 1;
    // Tested before the first write, so a curve that does not fit leaves `out` untouched.
    if (samples > capacity) return 0;
    int s = 0;
    for (int i = 0; i + 1 < count; ++i) {
        // The end spans lack an outer neighbour, so the end point itself is used twice.
        const xVec3& p0 = points[std::max(i - 1, 0)];
        const xVec3& p3 = points[std::min(i + 2, count - 1)];
        // Stops short of t = 1, because that point is the next span's first sample; the final
        // point is added after the loops. Four points at 15 segments give 3 · 14 + 1 = 43 samples.
        for (int j = 0; j < segments - 1; ++j)
            out[s++] = StringCatmullRom(p0, points[i], points[i + 1], p3, static_cast<float>(j) / static_cast<float>(segments - 1));
    }
    out[s++] = points[count - 1];
    return s;
}

void zVyrnSpring::DrawFromControlPoints(const xVec3* points, int count, int segments) const {
    xVec3 right;
    if (!drawWithThisIM || !zVyrnCameraRight(right)) return;
    xVec3 centre[kStringMaxSamples];
    const int samples = SampleCurve(points, count, segments, centre, kStringMaxSamples);
    if (samples == 0) return;
    Zozu::ImmediateVertex verts[2 * kStringMaxSamples];
    RibbonVertices(centre, samples, right, verts);
    zVyrnDrawImmediate(drawWithThisIM, verts, 2 * samples, nullptr, 0, true);
}

void zVyrnSpring::RibbonVertices(const xVec3* samples, int count, const xVec3& right, Zozu::ImmediateVertex* out) {
    const xVec3 side = xVec3Scaled(right, kStringHalfWidth);
    for (int i = 0; i < count; ++i) {
        const xVec3 minus = xVec3Difference(samples[i], side);
        const xVec3 plus = xVec3Sum(samples[i], side);
        const float u = static_cast<float>(i);
        out[2 * i].Assign(minus.x, minus.y, minus.z, kStringWhite, u, 1.0f);
        out[2 * i + 1].Assign(plus.x, plus.y, plus.z, kStringWhite, u, 0.0f);
    }
}

void zVyrnSpring::FindMaterials() {
    // Only the rope model is selected; the hose one is kept for an owner that points
    // drawWithThisIM at it.
    hoseIM = zVyrnFindImmPrototype("HoseImmModel_reference");
    ropeIM = zVyrnFindImmPrototype("RopeImmModel_reference");
    drawWithThisIM = ropeIM;
}
