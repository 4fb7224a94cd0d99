#pragma once
// Phantoms: collidables in a world that nothing pushes and that push nothing, but that know what
// overlaps them. An AABB phantom overlaps what its box overlaps; a shape phantom is a shape at a
// placement, and overlaps what the box around it overlaps (exact questions about it go through the
// world's queries). During each step, after collision detection, the world compares every phantom's
// overlaps with the last step's and calls the listeners: first the objects that left, then the new
// ones, each in the order the objects were created. Overlaps follow the world's filter.

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsWorldObject.h"

namespace PhysicsKit {

class PhysicsPhantom;

class PhysicsPhantomListener {
public:
    virtual ~PhysicsPhantomListener() = default;
    virtual void addOverlappingCollidable(PhysicsPhantom* phantom, const PhysicsCollidable& other) = 0;
    virtual void removeOverlappingCollidable(PhysicsPhantom* phantom, const PhysicsCollidable& other) = 0;
};

enum class PhantomType : uint8_t { Aabb, Shape };

class PhysicsPhantom : public PhysicsWorldObject {
public:
    /// Null (with a message) for a box that is not a number or inside out.
    static PhysicsPhantom* createAabb(const Vec3& aabbMin, const Vec3& aabbMax, uint32_t filterInfo);
    /// Null (with a message) without a shape or with a placement that is not a number.
    static PhysicsPhantom* createShape(PhysicsShape* shape, const Transform& placement, uint32_t filterInfo);

    PhantomType type() const { return type_; }
    /// Moves an AABB phantom's box; refused (false, with a message) as at creation.
    bool setAabb(const Vec3& aabbMin, const Vec3& aabbMax);
    void getAabb(Vec3& aabbMin, Vec3& aabbMax) const;
    /// Moves a shape phantom; refused (false, with a message) for values that are not numbers.
    bool setTransform(const Transform& t);
    bool setPosition(const Vec3& p);
    /// Gives a shape phantom another shape at its placement; refused (false, with a message) for a
    /// box phantom or without a shape.
    bool setShape(PhysicsShape* shape);
    Transform transform() const { return collidable().transform(); }

    /// What overlapped the phantom at the end of the last step, in creation order.
    int overlapCount() const { return overlaps_.size(); }
    PhysicsWorldObject* overlap(int i) const { return overlaps_[i]; }

    void addPhantomListener(PhysicsPhantomListener* listener);
    void removePhantomListener(PhysicsPhantomListener* listener);

private:
    friend class PhysicsWorld;
    PhysicsPhantom(PhantomType type, btCollisionObject* object, PhysicsShape* shape, uint32_t filterInfo);
    ~PhysicsPhantom() override;
    void callListeners(PhysicsWorldObject* other, bool added);

    PhantomType type_;
    Vec3 aabbMin_, aabbMax_;
    PhysicsArray<PhysicsWorldObject*> overlaps_;
    PhysicsListenerList<PhysicsPhantomListener> listeners_;
};

} // namespace PhysicsKit
