#pragma once
// A character proxy: a shape phantom that walks through its world instead of being simulated. Each
// integration gathers the surfaces near the phantom (closest points within the contact tolerance),
// lets the listeners add planes of their own, solves the step's motion over those planes
// (CharacterProxySolver) and sweeps the phantom along the result; a surface the sweep meets becomes
// a plane too and the step is solved again. The proxy keeps a small gap (the keep distance) from
// every surface, so that sliding along one never touches it.
//
// What counts as a surface is what the caller's collectors keep: a point a collector does not store
// (a trigger it identifies, say) is walked through. Phantoms push nothing, so a point on a phantom is
// never a surface, except the phantom of another proxy: proxies do not walk through each other.
//
// The contact manifold is the set of surface points at the proxy's last position; listeners hear
// when a point joins or leaves it. Each point holds a reference on its owner while it is listed.
// Dynamic bodies that hold the proxy back are pushed, as the owner's mass and strength allow.

#include "Platform/Physics/CharacterProxySolver.h"
#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsListenerList.h"
#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsReferenced.h"

namespace PhysicsKit {

class PhysicsBody;
class PhysicsCharacterProxy;
class PhysicsPhantom;
class PhysicsWorldObject;

/// A push the proxy is about to give a body; a listener may change the impulse.
struct ProxyObjectInteraction {
    PhysicsBody* body;
    Vec3 position;
    Vec3 normal; ///< from the body towards the proxy
    Vec3 impulse;
};

class PhysicsCharacterProxyListener {
public:
    virtual ~PhysicsCharacterProxyListener() = default;
    /// Before each solve: the manifold's points, and the solver holding their planes. A listener may
    /// append up to CharacterProxySolver::kMaxExtraPlanes planes of its own.
    virtual void processConstraintsCallback(PhysicsCharacterProxy* proxy, const CdPoint* points, int pointCount,
                                            Physics::CharacterProxySolver& solver) {
        static_cast<void>(proxy), static_cast<void>(points), static_cast<void>(pointCount), static_cast<void>(solver);
    }
    virtual void contactPointAddedCallback(PhysicsCharacterProxy* proxy, const CdPoint& point) {
        static_cast<void>(proxy), static_cast<void>(point);
    }
    virtual void contactPointRemovedCallback(PhysicsCharacterProxy* proxy, const CdPoint& point) {
        static_cast<void>(proxy), static_cast<void>(point);
    }
    /// Once per integration for each other proxy in the manifold, with its nearest point.
    virtual void characterInteractionCallback(PhysicsCharacterProxy* proxy, PhysicsCharacterProxy* other, const CdPoint& point) {
        static_cast<void>(proxy), static_cast<void>(other), static_cast<void>(point);
    }
    virtual void objectInteractionCallback(PhysicsCharacterProxy* proxy, ProxyObjectInteraction& interaction) {
        static_cast<void>(proxy), static_cast<void>(interaction);
    }
};

struct CharacterProxyInfo {
    /// A shape phantom with a convex shape; the proxy holds a reference on it. The owner adds it to
    /// the world the proxy is to walk in.
    PhysicsPhantom* shapePhantom = nullptr;
    Vec3 position;
    Vec3 velocity;
    /// The gap kept from every surface.
    float keepDistance = 0.05f;
    /// Surfaces within this distance beyond the keep distance join the manifold.
    float contactTolerance = 0.1f;
    /// The owner's slope limit: the cosine of the steepest ground that still supports the proxy.
    float maxSlopeCosine = 0.5f;
    /// How hard the proxy pushes the dynamic bodies that hold it back.
    float mass = 1.0f;
    float strength = 1000.0f;
    /// Surfaces met by the sweep within one integration, at most.
    int maxCastIterations = 10;
    /// The speed at which a proxy found inside a surface's keep distance is moved out.
    float penetrationRecoverySpeed = 1.0f;
};

struct ProxyStepInput {
    float deltaTime = 0.0f;
    float invDeltaTime = 0.0f;
};

class PhysicsCharacterProxy : public PhysicsReferenced {
public:
    /// Null (with a message) without a shape phantom, with a shape that is not convex, or with
    /// values that are not numbers.
    static PhysicsCharacterProxy* create(const CharacterProxyInfo& info);

    PhysicsPhantom* shapePhantom() const { return phantom_; }
    Vec3 getPosition() const { return position_; }
    /// The time of the integration under way (the last one between integrations).
    float stepDeltaTime() const { return stepDeltaTime_; }
    /// Teleports the proxy (no sweep); refused (false, with a message) for a place that is not a number.
    bool setPosition(const Vec3& position);
    Vec3 getLinearVelocity() const { return velocity_; }
    void setLinearVelocity(const Vec3& velocity) { velocity_ = velocity; }
    /// What the proxy was made with (its slope limit as it stands now).
    const CharacterProxyInfo& info() const { return info_; }
    float maxSlopeCosine() const { return info_.maxSlopeCosine; }
    void setMaxSlopeCosine(float cosine) { info_.maxSlopeCosine = cosine; }

    /// Moves the proxy over the step with its velocity. The start points (the surfaces near the
    /// proxy, before and after the move) go to `startPointCollector`, the sweep's to `castCollector`;
    /// each collector keeps what counts. `gravity` weighs on the dynamic bodies the proxy stands on.
    /// Nothing happens for a step without time or a proxy whose phantom is in no world.
    void integrateWithCollectors(const ProxyStepInput& input, const Vec3& gravity, AllCdPointCollector& castCollector,
                                 AllCdPointCollector& startPointCollector);
    /// Rebuilds the manifold at the present position from the points the collector keeps.
    void refreshManifold(AllCdPointCollector& startPointCollector);
    /// What holds the proxy up along `direction` (the way it would fall), from the manifold and the
    /// owner's slope limit. Surfaces within a few millimetres of the keep distance count as touching.
    Physics::SurfaceSupport checkSupport(const Vec3& direction) const;

    int manifoldSize() const { return manifold_.size(); }
    const CdPoint& manifoldPoint(int i) const { return manifold_[i]; }

    void addListener(PhysicsCharacterProxyListener* listener);
    /// May be called from inside a listener's callback; the round goes on without it.
    void removeListener(PhysicsCharacterProxyListener* listener);

    /// The proxy whose shape phantom this is, or null.
    static PhysicsCharacterProxy* FromPhantom(const PhysicsWorldObject* object);

private:
    explicit PhysicsCharacterProxy(const CharacterProxyInfo& info);
    ~PhysicsCharacterProxy() override;

    bool isSurface(const CdPoint& point) const;
    /// The plane of a surface point whose surfaces lie `gap` apart along its normal.
    Physics::SurfacePlane planeOf(const CdPoint& point, float gap, float invDeltaTime) const;
    void gatherPlanes(float invDeltaTime);
    /// Sweeps towards the solved position; a surface met becomes a plane and the step is solved again.
    Physics::ProxyStepResult sweep(const Physics::ProxyStep& step, AllCdPointCollector& castCollector);
    void pushBodies(const Physics::ProxyStepResult& result, const Vec3& wanted, const Vec3& gravity, float deltaTime);
    void callInteractions();
    static void ReleaseOwners(const PhysicsArray<CdPoint>& points);

    CharacterProxyInfo info_;
    PhysicsPhantom* phantom_;
    Vec3 position_;
    Vec3 velocity_;
    PhysicsArray<CdPoint> manifold_;
    PhysicsArray<CdPoint> previous_;
    /// The point behind each of the solver's contact planes (listeners' planes have none).
    struct PlanePoint {
        CdPoint point;
        int plane;
    };
    PhysicsArray<PlanePoint> planePoints_;
    PhysicsListenerList<PhysicsCharacterProxyListener> listeners_;
    Physics::CharacterProxySolver solver_;
    float stepDeltaTime_ = 0.0f;
    PhysicsCharacterProxy* nextProxy_ = nullptr;
};

} // namespace PhysicsKit
