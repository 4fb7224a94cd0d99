/*
 * Ties a Bullet collision object to a shape and its filter info. The public constructor makes an
 * object and owns it, while bind can also attach one that is owned elsewhere. Either way bind
 * points the object's user pointer back at the collidable, and FromBullet relies on that, so it
 * needs an object that has been bound.
 */
#include "Platform/Physics/PhysicsCollidable.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace PhysicsKit {

PhysicsCollidable::PhysicsCollidable(PhysicsShape* shape, const Transform& placement, uint32_t filterInfo) {
    if (shape == nullptr || !IsFinite(placement.translation) || !IsFinite(placement.rotation)) {
        // Returning here leaves object_ null, so check valid() before transform or setTransform,
        // which dereference it.
        OSReport("physics: query collidable refused (no shape or a placement that is not a number)\n");
        return;
    }
    auto* object = new btCollisionObject();
    object->setCollisionShape(shape->bulletShape());
    object->setWorldTransform(ToBullet(placement));
    // bind takes no reference itself, yet the destructor drops one whenever shape_ is set, so one
    // must be added beforehand.
    shape->addReference();
    bind(nullptr, object, shape, filterInfo);
    ownsObject_ = true;
}

PhysicsCollidable::~PhysicsCollidable() {
    if (ownsObject_) {
        delete object_;
    }
    if (shape_ != nullptr) {
        shape_->removeReference();
    }
}

void PhysicsCollidable::bind(PhysicsWorldObject* owner, btCollisionObject* object, PhysicsShape* shape, uint32_t filterInfo) {
    owner_ = owner;
    object_ = object;
    shape_ = shape;
    filterInfo_ = filterInfo;
    object_->setUserPointer(this);
}

Transform PhysicsCollidable::transform() const { return PhysicsKit::FromBullet(object_->getWorldTransform()); }

bool PhysicsCollidable::setTransform(const Transform& placement) {
    if (!IsFinite(placement.translation) || !IsFinite(placement.rotation)) {
        OSReport("physics: placement that is not a number refused\n");
        return false;
    }
    btTransform t = ToBullet(placement);
    t.getBasis().setRotation(ToBullet(placement.rotation).normalized());
    object_->setWorldTransform(t);
    // Moved along too, so that Bullet's interpolation does not start from the old placement.
    object_->setInterpolationWorldTransform(t);
    return true;
}

PhysicsCollidable* PhysicsCollidable::FromBullet(const btCollisionObject* object) {
    return static_cast<PhysicsCollidable*>(object->getUserPointer());
}

} // namespace PhysicsKit
