#include "Platform/Physics/CharacterProxySolver.h"

#include "Platform/Host/Assert.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

// The velocity v must satisfy Dot(normal, v) >= least: the plane is not entered faster than it moves.
struct VelocityBound {
    Vec3 normal;
    float least = 0.0f;
    int plane = 0;
};

struct VelocityBounds {
    VelocityBound bound[CharacterProxySolver::kMaxPlanes];
    int count = 0;
};

struct SolvedVelocity {
    Vec3 velocity;
    uint64_t holding = 0;  // planes whose bound the velocity rests on
    uint64_t gaveWay = 0;  // planes whose bound could not be kept with those that hold before them
};

// Two unit normals closer to parallel than this have no usable crease; three normals whose box
// product is below the other bound have no usable corner.
constexpr float kCreaseParallelLimit = 1e-6f;
constexpr float kCornerBoxLimit = 1e-4f;
// A plane must face against a direction by at least this cosine to hold the proxy along it.
constexpr float kSupportFacingLimit = 1e-4f;
// Below this speed along the direction of a support check the proxy does not slide.
constexpr float kSupportSlideSpeed = 1e-4f;

float SpeedTolerance(const VelocityBounds& bounds, Vec3 wanted) {
    float scale = std::max({std::fabs(wanted.x), std::fabs(wanted.y), std::fabs(wanted.z)});
    for (int i = 0; i < bounds.count; ++i) {
        scale = std::max(scale, std::fabs(bounds.bound[i].least));
    }
    return 1e-5f * (1.0f + scale);
}

bool KeepsEveryBound(const VelocityBounds& bounds, const bool* enabled, Vec3 v, float tolerance) {
    for (int i = 0; i < bounds.count; ++i) {
        const VelocityBound& b = bounds.bound[i];
        if (enabled[i] && Dot(b.normal, v) < b.least - tolerance) {
            return false;
        }
    }
    return true;
}

// The velocity nearest to `wanted` that rests on exactly the bounds of `subset` (one plane: slide
// along it; two: along their crease; three: their corner), when it pushes against each of them.
bool RestOnSubset(const VelocityBounds& bounds, const int* subset, int size, Vec3 wanted, float tolerance, Vec3& v) {
    if (size == 0) {
        v = wanted;
        return true;
    }
    const VelocityBound& a = bounds.bound[subset[0]];
    const float ra = a.least - Dot(a.normal, wanted);
    if (size == 1) {
        if (!(ra > 0.0f)) {
            return false;
        }
        v = wanted + a.normal * ra;
        return true;
    }
    const VelocityBound& b = bounds.bound[subset[1]];
    const float rb = b.least - Dot(b.normal, wanted);
    if (size == 2) {
        const float c = Dot(a.normal, b.normal);
        const float det = 1.0f - c * c;
        if (!(det > kCreaseParallelLimit)) {
            return false;
        }
        const float la = (ra - c * rb) / det;
        const float lb = (rb - c * ra) / det;
        if (la < -tolerance || lb < -tolerance) {
            return false;
        }
        v = wanted + a.normal * la + b.normal * lb;
        return true;
    }
    const VelocityBound& c = bounds.bound[subset[2]];
    const Vec3 bc = Cross(b.normal, c.normal);
    const Vec3 ca = Cross(c.normal, a.normal);
    const Vec3 ab = Cross(a.normal, b.normal);
    const float det = Dot(a.normal, bc);
    if (!(std::fabs(det) > kCornerBoxLimit)) {
        return false;
    }
    v = (bc * a.least + ca * b.least + ab * c.least) * (1.0f / det);
    const Vec3 push = v - wanted;
    const float scale = 1.0f / det;
    return Dot(push, bc) * scale >= -tolerance && Dot(push, ca) * scale >= -tolerance &&
           Dot(push, ab) * scale >= -tolerance;
}

// Whether plane p holds before plane q when they conflict: the higher priority, then a fixed surface
// before a dynamic body's (the proxy pushes the body), then the first added.
bool HoldsBefore(const SurfacePlane& p, int pIndex, const SurfacePlane& q, int qIndex) {
    if (p.priority != q.priority) {
        return p.priority > q.priority;
    }
    if (p.dynamicBody != q.dynamicBody) {
        return !p.dynamicBody;
    }
    return pIndex < qIndex;
}

// `added` has just been enabled, and the velocity so far enters it. The nearest velocity that keeps
// every enabled bound then rests on `added`, alone or with one or two of the others: the first such
// set, smallest first, gives it. False when there is none: `added` cannot be kept with the others.
bool RestWithAdded(const VelocityBounds& bounds, const bool* enabled, int added, Vec3 wanted, float tolerance,
                   SolvedVelocity& out) {
    auto accept = [&](const int* subset, int size) {
        Vec3 v;
        if (!RestOnSubset(bounds, subset, size, wanted, tolerance, v) || !KeepsEveryBound(bounds, enabled, v, tolerance)) {
            return false;
        }
        out.velocity = v;
        out.holding = 0;
        for (int k = 0; k < size; ++k) {
            out.holding |= uint64_t{1} << bounds.bound[subset[k]].plane;
        }
        return true;
    };
    const int alone[1] = {added};
    if (accept(alone, 1)) {
        return true;
    }
    for (int i = 0; i < bounds.count; ++i) {
        const int crease[2] = {added, i};
        if (enabled[i] && i != added && accept(crease, 2)) {
            return true;
        }
    }
    for (int i = 0; i < bounds.count; ++i) {
        for (int j = i + 1; j < bounds.count; ++j) {
            const int corner[3] = {added, i, j};
            if (enabled[i] && enabled[j] && i != added && j != added && accept(corner, 3)) {
                return true;
            }
        }
    }
    return false;
}

// Takes the bounds in the order they hold, each onto the nearest velocity that keeps the ones taken
// so far. A bound that cannot be kept with those gives way. Each bound is taken once.
SolvedVelocity SolveVelocity(const VelocityBounds& bounds, const SurfacePlane* planes, Vec3 wanted) {
    int order[CharacterProxySolver::kMaxPlanes];
    for (int i = 0; i < bounds.count; ++i) {
        int at = i;
        for (; at > 0; --at) {
            const int before = order[at - 1];
            if (HoldsBefore(planes[bounds.bound[before].plane], before, planes[bounds.bound[i].plane], i)) {
                break;
            }
            order[at] = before;
        }
        order[at] = i;
    }
    const float tolerance = SpeedTolerance(bounds, wanted);
    bool enabled[CharacterProxySolver::kMaxPlanes] = {};
    SolvedVelocity solved;
    solved.velocity = wanted;
    for (int k = 0; k < bounds.count; ++k) {
        const int next = order[k];
        const VelocityBound& b = bounds.bound[next];
        enabled[next] = true;
        if (Dot(b.normal, solved.velocity) < b.least - tolerance && !RestWithAdded(bounds, enabled, next, wanted, tolerance, solved)) {
            enabled[next] = false;
            solved.gaveWay |= uint64_t{1} << b.plane;
        }
    }
    return solved;
}

} // namespace

AddPlaneResult CharacterProxySolver::AddContactPlane(const SurfacePlane& plane) {
    return Add(plane, contactCount_, kMaxContactPlanes);
}

AddPlaneResult CharacterProxySolver::AppendExtraPlane(const SurfacePlane& plane) {
    return Add(plane, extraCount_, kMaxExtraPlanes);
}

AddPlaneResult CharacterProxySolver::Add(const SurfacePlane& plane, int& kindCount, int kindLimit) {
    if (kindCount >= kindLimit) {
        return AddPlaneResult::Full;
    }
    if (!IsFinite(plane.normal) || !std::isfinite(plane.distance) || !IsFinite(plane.velocity)) {
        return AddPlaneResult::NotFinite;
    }
    const float lengthSquared = LengthSquared(plane.normal);
    if (!(lengthSquared > 1e-12f)) {
        return AddPlaneResult::ZeroNormal;
    }
    SurfacePlane& added = planes_[planeCount_++];
    added = plane;
    added.normal = plane.normal * (1.0f / std::sqrt(lengthSquared));
    ++kindCount;
    return AddPlaneResult::Added;
}

void CharacterProxySolver::ClearPlanes() {
    planeCount_ = 0;
    contactCount_ = 0;
    extraCount_ = 0;
}

const SurfacePlane& CharacterProxySolver::Plane(int index) const {
    VYRN_ASSERT(index >= 0 && index < planeCount_);
    return planes_[index];
}

ProxyStepResult CharacterProxySolver::Integrate(const ProxyStep& step) const {
    VYRN_ASSERT(step.maxSegments > 0);
    ProxyStepResult result;
    result.position = step.position;
    result.velocity = step.velocity;
    if (!(step.deltaTime > 0.0f)) {
        return result;
    }
    const auto refuse = [&result, &step] {
        result.status = StepStatus::Refused;
        result.position = step.position;
        result.velocity = Vec3{};
        return result;
    };
    if (!IsFinite(step.position) || !IsFinite(step.velocity) || !std::isfinite(step.deltaTime)) {
        return refuse();
    }

    float gap[kMaxPlanes];
    for (int i = 0; i < planeCount_; ++i) {
        gap[i] = planes_[i].distance;
    }
    Vec3 position = step.position;
    float remaining = step.deltaTime;
    result.status = StepStatus::SegmentCap;
    for (int segment = 0; segment < step.maxSegments; ++segment) {
        VelocityBounds touching;
        for (int i = 0; i < planeCount_; ++i) {
            if (gap[i] <= kContactGap) {
                touching.bound[touching.count++] = {planes_[i].normal, Dot(planes_[i].normal, planes_[i].velocity), i};
            }
        }
        const SolvedVelocity solved = SolveVelocity(touching, planes_, step.velocity);
        const Vec3 v = solved.velocity;
        result.touchedPlanes |= solved.holding;
        result.gaveWayPlanes |= solved.gaveWay;

        // The first plane not yet touched that the proxy reaches within the time left.
        float time = remaining;
        int reached = -1;
        for (int i = 0; i < planeCount_; ++i) {
            const float closing = Dot(planes_[i].normal, planes_[i].velocity - v);
            if (gap[i] > kContactGap && closing > 0.0f && gap[i] < closing * time) {
                time = gap[i] / closing;
                reached = i;
            }
        }
        position = position + v * time;
        for (int i = 0; i < planeCount_; ++i) {
            gap[i] -= Dot(planes_[i].normal, planes_[i].velocity - v) * time;
        }
        remaining -= time;
        result.velocity = v;
        result.segments = segment + 1;
        if (reached < 0) {
            result.status = StepStatus::Moved;
            break;
        }
        gap[reached] = 0.0f;
    }
    if (!IsFinite(position) || !IsFinite(result.velocity)) {
        return refuse();
    }
    result.position = position;
    return result;
}

SurfaceSupport CharacterProxySolver::CheckSupport(Vec3 direction, float maxSlopeCosine) const {
    SurfaceSupport support;
    const float lengthSquared = LengthSquared(direction);
    if (!IsFinite(direction) || !(lengthSquared > 1e-12f)) {
        support.state = SupportState::Unsupported;
        return support;
    }
    const Vec3 down = direction * (1.0f / std::sqrt(lengthSquared));

    // Fixed bounds: only the way the planes face matters here, not how they move.
    VelocityBounds under;
    int most = -1;
    float mostFacing = 0.0f;
    for (int i = 0; i < planeCount_; ++i) {
        const float facing = -Dot(planes_[i].normal, down);
        if (planes_[i].distance > kContactGap || !(facing > kSupportFacingLimit)) {
            continue;
        }
        under.bound[under.count++] = {planes_[i].normal, 0.0f, i};
        if (facing > mostFacing) {
            mostFacing = facing;
            most = i;
        }
    }
    if (most < 0) {
        support.state = SupportState::Unsupported;
        return support;
    }
    const SurfacePlane& ground = planes_[most];
    support.normal = ground.normal;
    support.velocity = ground.velocity;
    support.distance = ground.distance;
    support.dynamicBody = ground.dynamicBody;
    if (mostFacing >= maxSlopeCosine) {
        support.state = SupportState::Supported;
        return support;
    }
    const Vec3 fall = SolveVelocity(under, planes_, down).velocity;
    support.state = Dot(fall, down) > kSupportSlideSpeed ? SupportState::Sliding : SupportState::Supported;
    return support;
}

bool CheckGroundSupport(const CharacterProxySolver& solver, float maxSlopeCosine) {
    return CountsAsSupported(solver.CheckSupport(Vec3{0.0f, -1.0f, 0.0f}, maxSlopeCosine).state);
}

NpcFrame NpcFrameFromProxy(Vec3 proxyPosition, Vec3 proxyVelocity, Vec3 frameUp) {
    return {Vec3{proxyPosition.x, proxyPosition.y - kNpcFrameDrop, proxyPosition.z}, proxyVelocity, -frameUp};
}

} // namespace Physics
