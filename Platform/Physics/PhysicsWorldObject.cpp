/*
 * Keeps the state that bodies and phantoms share: a collidable tied to its Bullet object and a
 * counted shape, a small keyed property store, and the entity listeners. Construction hands the
 * Bullet object over to this class, whose destructor deletes it. Listeners hear of removal through
 * notifyRemoved and of deletion when the last reference drops.
 */
#include "Platform/Physics/PhysicsWorldObject.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace PhysicsKit {
namespace {
// Shared by bodies and phantoms and never reset, so serials run 1, 2, 3 in order of construction,
// whatever world the objects join.
uint32_t sNextSerial = 1;
}

PhysicsWorldObject::PhysicsWorldObject(ObjectKind kind, btCollisionObject* object, PhysicsShape* shape, uint32_t filterInfo)
    : kind_(kind), serial_(sNextSerial++) {
    shape->addReference();
    object->setCollisionShape(shape->bulletShape());
    collidable_.bind(this, object, shape, filterInfo);
}

// The new reference is taken before the old one is dropped, so passing the current shape again
// cannot free it midway. Bullet is switched over first too, so it never points at a shape already
// let go.
void PhysicsWorldObject::replaceShape(PhysicsShape* shape) {
    shape->addReference();
    collidable_.object_->setCollisionShape(shape->bulletShape());
    if (collidable_.shape_ != nullptr) {
        collidable_.shape_->removeReference();
    }
    collidable_.shape_ = shape;
}

// The listeners hear of the deletion while the whole object (a body with its contact listeners)
// still exists, so that they can take themselves off it.
void PhysicsWorldObject::lastReferenceDropped() {
    entityListeners_.forEach([this](PhysicsEntityListener& l) { l.entityDeletedCallback(this); });
}

PhysicsWorldObject::~PhysicsWorldObject() {
    // A world holds a reference on its members, so the count can reach zero only after the object
    // has left.
    VYRN_ASSERT(world_ == nullptr);
    delete collidable_.object_;
    collidable_.object_ = nullptr;
}

// Linear scan. addProperty refuses a key already present, so at most one entry can match.
int PhysicsWorldObject::findProperty(uint32_t key) const {
    for (int i = 0; i < properties_.size(); ++i) {
        if (properties_[i].key == key) {
            return i;
        }
    }
    return -1;
}

bool PhysicsWorldObject::addProperty(uint32_t key, uint64_t value) {
    if (findProperty(key) >= 0) {
        OSReport("physics: property %u is already there\n", key);
        return false;
    }
    properties_.push(Property{key, value});
    return true;
}

bool PhysicsWorldObject::editProperty(uint32_t key, uint64_t value) {
    const int i = findProperty(key);
    if (i < 0) {
        OSReport("physics: property %u to edit is not there\n", key);
        return false;
    }
    properties_[i].value = value;
    return true;
}

bool PhysicsWorldObject::removeProperty(uint32_t key) {
    const int i = findProperty(key);
    if (i < 0) {
        return false;
    }
    properties_.removeAt(i);
    return true;
}

bool PhysicsWorldObject::hasProperty(uint32_t key) const { return findProperty(key) >= 0; }

// A stored value equal to `absent` looks like a missing key; hasProperty tells them apart.
uint64_t PhysicsWorldObject::getProperty(uint32_t key, uint64_t absent) const {
    const int i = findProperty(key);
    return i < 0 ? absent : properties_[i].value;
}

void PhysicsWorldObject::addEntityListener(PhysicsEntityListener* listener) { entityListeners_.add(listener); }

void PhysicsWorldObject::removeEntityListener(PhysicsEntityListener* listener) { entityListeners_.remove(listener); }

void PhysicsWorldObject::notifyRemoved() {
    entityListeners_.forEach([this](PhysicsEntityListener& l) { l.entityRemovedCallback(this); });
}

} // namespace PhysicsKit
