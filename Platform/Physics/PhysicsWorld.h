#pragma once
// The simulation world: bodies, phantoms and constraints stepped together, single-threaded. The
// same calls in the same order give bit-identical results.
//
// Membership: adding an object gives the world a reference of its own (the caller keeps its
// reference and drops it when it likes); removing drops the world's. An object is in at most one
// world. Every add, remove or motion-type change asked for while the world steps (from a phantom,
// contact or entity callback) is queued and carried out, in the order asked, when the step ends.
//
// The box: the world's broadphase extent. With the fixing border rule, a moving body whose bounding
// box leaves it after a step becomes fixed where it stands.

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsReferenced.h"

#include <cstdint>

class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btBroadphaseInterface;
class btManifoldPoint;
class btPersistentManifold;
struct btCollisionObjectWrapper;

namespace PhysicsKit {

class PhysicsConstraint;
class PhysicsFilter;
class PhysicsPhantom;
class PhysicsSystem;
class PhysicsWorldObject;
struct WorldParts;

enum class BorderBehaviour : uint8_t {
    FixBodies, ///< a moving body that leaves the box becomes fixed
    Ignore,    ///< bodies leave the box freely
};

enum class Activation : uint8_t { Activate, DoNotActivate };

struct WorldInfo {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    Vec3 boxMin{-1000.0f, -1000.0f, -1000.0f};
    Vec3 boxMax{1000.0f, 1000.0f, 1000.0f};
    BorderBehaviour border = BorderBehaviour::FixBodies;
    /// Resting bodies go to sleep (and cost nothing) until something touches or wakes them.
    bool deactivation = true;
    /// Fast bodies of the moving, critical and bullet qualities are swept between steps.
    bool continuousSimulation = true;
};

class PhysicsWorld : public PhysicsReferenced {
public:
    /// Null (with a message) for a box that is not a number or inside out, or a gravity that is not
    /// a number.
    static PhysicsWorld* create(const WorldInfo& info);

    const WorldInfo& info() const { return info_; }
    Vec3 gravity() const { return info_.gravity; }
    void setGravity(const Vec3& g);

    /// The filter every pair goes through; a new world has one that lets every pair touch. The world
    /// holds a reference on it.
    PhysicsFilter* filter() const { return filter_; }
    void setFilter(PhysicsFilter* filter);

    /// One step of `dt` seconds. Refused (false, with a message) for a time that is negative or not
    /// a number, or from inside a step; a time of 0 changes nothing.
    bool step(float dt);
    bool isStepping() const { return stepping_; }
    uint32_t stepCount() const { return stepCount_; }

    // Membership; each is refused with a message for an object in another world and ignored for a
    // null object or one already where asked.
    void addBody(PhysicsBody* body, Activation activation = Activation::Activate);
    void addBodies(PhysicsBody* const* bodies, int count, Activation activation = Activation::Activate);
    void removeBody(PhysicsBody* body);
    void addPhantom(PhysicsPhantom* phantom);
    void removePhantom(PhysicsPhantom* phantom);
    void addConstraint(PhysicsConstraint* constraint);
    void removeConstraint(PhysicsConstraint* constraint);
    /// The system's bodies, then its constraints, in their order.
    void addSystem(const PhysicsSystem* system, Activation activation = Activation::Activate);
    void removeSystem(const PhysicsSystem* system);
    /// Re-evaluates the pairs of a body or phantom after its filter info changed.
    void updateCollisionFilter(PhysicsWorldObject* object);

    int bodyCount() const { return bodies_.size(); }
    PhysicsBody* body(int i) const { return bodies_[i]; }
    int activeBodyCount() const;
    int phantomCount() const { return phantoms_.size(); }
    PhysicsPhantom* phantom(int i) const { return phantoms_[i]; }
    int constraintCount() const { return constraints_.size(); }

    // Queries (PhysicsQuery.h). They run against the world as it stands; none changes it.
    /// Every hit of the ray whose owner the filter lets touch the ray's filter info.
    void castRay(const RayInput& input, RayHitCollector& collector) const;
    /// Sweeps a convex collidable from its placement to `input.to`; every hit's distance is the
    /// fraction of the sweep. Points already touching at the start go to `startCollector` when given.
    void linearCast(const PhysicsCollidable& collidable, const LinearCastInput& input, CdPointCollector& collector,
                    CdPointCollector* startCollector = nullptr) const;
    /// The closest points of the collidable against every other collidable within `tolerance`.
    void getClosestPoints(const PhysicsCollidable& collidable, float tolerance, CdPointCollector& collector) const;
    /// Every collidable that penetrates the given one.
    void getPenetrations(const PhysicsCollidable& collidable, CdBodyPairCollector& collector) const;
    /// The closest points of two given collidables within `tolerance` (no filter applies).
    void getClosestPointsPair(const PhysicsCollidable& a, const PhysicsCollidable& b, float tolerance,
                              CdPointCollector& collector) const;

    // Told by bodies and phantoms of this world.
    void bodyMoved(PhysicsBody* body);
    void phantomMoved(PhysicsPhantom* phantom);
    /// Its pairs were found for the old shape: they are dropped and found again.
    void phantomReshaped(PhysicsPhantom* phantom);
    void changeMotionType(PhysicsBody* body, MotionType type);

private:
    explicit PhysicsWorld(const WorldInfo& info);
    ~PhysicsWorld() override;

    enum class Change : uint8_t { AddBody, RemoveBody, AddPhantom, RemovePhantom, AddConstraint, RemoveConstraint, Motion, Refilter };
    struct Pending {
        Change change;
        uint8_t argument;
        const PhysicsReferenced* object;
    };
    void queue(Change change, const PhysicsReferenced* object, uint8_t argument = 0);
    void applyPending();
    void addBodyNow(PhysicsBody* body, Activation activation);
    void removeBodyNow(PhysicsBody* body);
    void addPhantomNow(PhysicsPhantom* phantom);
    void removePhantomNow(PhysicsPhantom* phantom);
    void addConstraintNow(PhysicsConstraint* constraint);
    void removeConstraintNow(PhysicsConstraint* constraint);
    void changeMotionTypeNow(PhysicsBody* body, MotionType type);
    void refilterNow(PhysicsWorldObject* object);
    void insertBullet(PhysicsBody* body);
    void forgetOverlapsWith(PhysicsWorldObject* object);
    void moveKeyframedBodies(float dt);
    void applyBorder();
    void afterSolve();
    void updatePhantomOverlaps();
    void reportContacts();
    friend class SteppedWorld;
    static void PostTick(btDynamicsWorld* world, float timeStep);
    static void InstallContactHook();
    static bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                             const btCollisionObjectWrapper* wrap1, int part1, int index1);
    static void ContactEnded(btPersistentManifold* const& manifold);
    /// A point of the two objects (parts by index, -1 for none) found by collision detection or by a
    /// sweep: new ones go to both bodies' listeners; one seen before gets its kept material back.
    static void ContactFound(btManifoldPoint& point, const btCollisionObject* object0, int index0, const btCollisionObject* object1,
                             int index1, ContactPointKind kind);

    WorldInfo info_;
    WorldParts* parts_ = nullptr;
    btDiscreteDynamicsWorld* dynamics_ = nullptr;
    PhysicsFilter* filter_ = nullptr;
    PhysicsArray<PhysicsBody*> bodies_;
    PhysicsArray<PhysicsPhantom*> phantoms_;
    PhysicsArray<PhysicsConstraint*> constraints_;
    PhysicsArray<Pending> pending_;
    PhysicsArray<PhysicsWorldObject*> scratch_;
    PhysicsArray<PhysicsWorldObject*> left_;
    PhysicsArray<PhysicsWorldObject*> entered_;
    bool stepping_ = false;
    uint32_t stepCount_ = 0;

};

} // namespace PhysicsKit
