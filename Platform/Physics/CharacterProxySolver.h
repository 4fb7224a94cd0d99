#pragma once
// The character proxy's motion solver: pure maths over the surface planes a proxy touches, so that
// the kit's proxy can gather its planes from closest-point queries and call it once per integration
// step, and so that the rules can be checked without a world.
//
// A step moves the proxy with the velocity its owner wants, as near to it as every plane allows: a
// plane may not be entered faster than it moves itself. At any moment at most three planes hold the
// proxy: it slides along one, runs along the crease of two and stops in the corner of three (moving
// planes move those with them). A plane the proxy is not touching yet is reached part way through
// the step; the rest of the step is solved again with that plane touching. Planes that cannot all
// be kept (two walls closing in) give way in order: the lowest priority first, of equal priority a
// dynamic body's surface before a fixed one (the proxy pushes the body), then the last added; the
// step's result names them, so that the caller can push what gave way.
//
// Recovery from a plane already entered (a negative distance) is not this solver's: such a plane
// only keeps the proxy from going deeper. The caller gives the plane a separating velocity to push
// the proxy out.
//
// Storage is fixed (no allocation per step); every loop is bounded.

#include "Platform/Physics/Vec3.h"

#include <cstdint>

namespace Physics {

/// A surface seen from the proxy.
struct SurfacePlane {
    Vec3 normal;              ///< from the surface towards the proxy; made unit when added
    float distance = 0.0f;    ///< the proxy's gap to the surface along the normal; 0 or less touches
    Vec3 velocity;            ///< the surface's own velocity
    int priority = 1;         ///< when planes conflict, the lowest priority gives way first
    bool dynamicBody = false; ///< the surface of a body the proxy can push
    /// The friction the plane's owner asks for. The solve slides without friction (the owner sets
    /// its walking speed itself), so these travel with the plane for the owner's listeners.
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
};

enum class AddPlaneResult : uint8_t {
    Added,
    Full,       ///< no room left for planes of this kind
    NotFinite,  ///< a NaN or infinite value
    ZeroNormal, ///< a normal without direction
};

enum class StepStatus : uint8_t {
    Moved,
    Untouched,  ///< no time to move in (0, negative or NaN): position and velocity are as given
    Refused,    ///< position or velocity not finite: the position is as given, the velocity zero
    SegmentCap, ///< the step needed more segments than allowed: it ends where the last one did
};

struct ProxyStep {
    Vec3 position;
    Vec3 velocity; ///< the velocity the owner wants
    float deltaTime = 0.0f;
    /// Each plane reached part way starts a new segment of the step; this bounds their number.
    int maxSegments = 32;
};

struct ProxyStepResult {
    StepStatus status = StepStatus::Untouched;
    Vec3 position;
    Vec3 velocity;              ///< the velocity of the step's last segment
    uint64_t touchedPlanes = 0; ///< bit i: plane i held the proxy back during the step
    uint64_t gaveWayPlanes = 0; ///< bit i: plane i gave way to others (a pushed body, say)
    int segments = 0;
};

enum class SupportState : uint8_t { Unsupported = 0, Sliding = 1, Supported = 2 };

/// What holds the proxy up along a direction. A query starts from the defaults below, which an
/// unsupported proxy keeps.
struct SurfaceSupport {
    SupportState state = SupportState::Supported;
    Vec3 normal{0.0f, 0.0f, 1.0f};
    Vec3 velocity;
    float distance = 0.0f;
    bool dynamicBody = false;
};

class CharacterProxySolver {
public:
    static constexpr int kMaxContactPlanes = 32;
    /// Planes that listeners append to a step's contact planes.
    static constexpr int kMaxExtraPlanes = 7;
    static constexpr int kMaxPlanes = kMaxContactPlanes + kMaxExtraPlanes;
    /// A plane nearer than this touches the proxy.
    static constexpr float kContactGap = 1e-4f;

    /// Planes of the kit's contact manifold.
    AddPlaneResult AddContactPlane(const SurfacePlane& plane);
    /// Planes a listener adds before a step is solved.
    AddPlaneResult AppendExtraPlane(const SurfacePlane& plane);
    /// Forgets every plane; the next step gathers its own.
    void ClearPlanes();

    int PlaneCount() const { return planeCount_; }
    const SurfacePlane& Plane(int index) const;

    /// Moves the proxy over the step's time through the current planes.
    ProxyStepResult Integrate(const ProxyStep& step) const;

    /// Whether the touching planes hold the proxy up against `direction` (the way it would fall). A
    /// plane no steeper than the slope limit (its normal's cosine with -direction at least
    /// `maxSlopeCosine`) supports it. Steeper planes alone let it slide, unless they wedge it so that
    /// it cannot move along `direction` at all, which supports it too. No plane underneath leaves
    /// it unsupported.
    SurfaceSupport CheckSupport(Vec3 direction, float maxSlopeCosine) const;

private:
    AddPlaneResult Add(const SurfacePlane& plane, int& kindCount, int kindLimit);

    SurfacePlane planes_[kMaxPlanes];
    int planeCount_ = 0;
    int contactCount_ = 0;
    int extraCount_ = 0;
};

/// Whether a support state lets an owner stand: sliding counts.
constexpr bool CountsAsSupported(SupportState state) { return state != SupportState::Unsupported; }

/// Support along the world's downward axis (0, -1, 0), sliding counting.
bool CheckGroundSupport(const CharacterProxySolver& solver, float maxSlopeCosine);

/// An NPC's frame follows its proxy a little lower, and checks its support along its own down axis.
struct NpcFrame {
    Vec3 position;
    Vec3 velocity;
    Vec3 supportDirection;
};

constexpr float kNpcFrameDrop = 0.1f;

/// The frame's position is the proxy's lowered by kNpcFrameDrop in y, whatever the frame's
/// orientation; its velocity is the proxy's; support is checked along -`frameUp`.
NpcFrame NpcFrameFromProxy(Vec3 proxyPosition, Vec3 proxyVelocity, Vec3 frameUp);

} // namespace Physics
