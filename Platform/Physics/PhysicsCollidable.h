#pragma once
// What collision detection works on: a shape at a placement with a filter info. Every body and
// phantom has one; code that asks the world a question about a shape that is not in the world (a
// probe sphere, a capsule at a candidate position) makes one of its own on the stack.

#include "Platform/Physics/PhysicsMath.h"

#include <cstdint>

class btCollisionObject;

namespace PhysicsKit {

class PhysicsShape;
class PhysicsWorldObject;

class PhysicsCollidable {
public:
    /// A query collidable of its own (holds a reference on the shape; null when the shape is null or
    /// the placement is not a number, with a message).
    PhysicsCollidable(PhysicsShape* shape, const Transform& placement, uint32_t filterInfo);
    PhysicsCollidable(const PhysicsCollidable&) = delete;
    PhysicsCollidable& operator=(const PhysicsCollidable&) = delete;
    ~PhysicsCollidable();

    bool valid() const { return object_ != nullptr; }
    PhysicsShape* shape() const { return shape_; }
    Transform transform() const;
    /// Refused (false, with a message) for a placement that is not a number.
    bool setTransform(const Transform& placement);
    uint32_t filterInfo() const { return filterInfo_; }
    void setFilterInfo(uint32_t info) { filterInfo_ = info; }
    /// The body or phantom this collidable belongs to; null for a query collidable.
    PhysicsWorldObject* owner() const { return owner_; }

    btCollisionObject* bulletObject() const { return object_; }
    /// The collidable of an inner-engine object of this layer.
    static PhysicsCollidable* FromBullet(const btCollisionObject* object);

private:
    friend class PhysicsWorldObject;
    PhysicsCollidable() = default;
    void bind(PhysicsWorldObject* owner, btCollisionObject* object, PhysicsShape* shape, uint32_t filterInfo);

    btCollisionObject* object_ = nullptr;
    PhysicsShape* shape_ = nullptr;
    PhysicsWorldObject* owner_ = nullptr;
    uint32_t filterInfo_ = 0;
    bool ownsObject_ = false;
};

} // namespace PhysicsKit
