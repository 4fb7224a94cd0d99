#pragma once
// What bodies and phantoms share: a collidable, a place in at most one world, user data, entity
// listeners and properties.
//
// Properties map a 32-bit key to a 64-bit value. Values are numbers, never host addresses: code that
// must point at one of its objects stores an id of its own and looks it up.

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsListenerList.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsReferenced.h"

#include <cstdint>

namespace PhysicsKit {

class PhysicsEntityListener;
class PhysicsWorld;

/// The kind of a collidable's owner.
enum class ObjectKind : uint8_t { RigidBody = 1, Phantom = 2 };

class PhysicsWorldObject : public PhysicsReferenced {
public:
    ObjectKind kind() const { return kind_; }
    PhysicsWorld* world() const { return world_; }
    const PhysicsCollidable& collidable() const { return collidable_; }
    PhysicsCollidable& collidable() { return collidable_; }
    PhysicsShape* shape() const { return collidable_.shape(); }
    uint32_t filterInfo() const { return collidable_.filterInfo(); }
    /// Takes effect for pairs found from now on; PhysicsWorld::updateCollisionFilter re-filters the
    /// pairs the object already has.
    void setFilterInfo(uint32_t info) { collidable_.setFilterInfo(info); }
    /// Order of creation in the layer; worlds report objects in this order.
    uint32_t serial() const { return serial_; }

    uintptr_t userData() const { return userData_; }
    void setUserData(uintptr_t data) { userData_ = data; }

    /// False (with a message) when the key is already there.
    bool addProperty(uint32_t key, uint64_t value);
    /// False (with a message) when the key is not there.
    bool editProperty(uint32_t key, uint64_t value);
    /// False when the key is not there.
    bool removeProperty(uint32_t key);
    bool hasProperty(uint32_t key) const;
    /// The value, or `absent` without the key.
    uint64_t getProperty(uint32_t key, uint64_t absent = 0) const;

    void addEntityListener(PhysicsEntityListener* listener);
    void removeEntityListener(PhysicsEntityListener* listener);

protected:
    PhysicsWorldObject(ObjectKind kind, btCollisionObject* object, PhysicsShape* shape, uint32_t filterInfo);
    ~PhysicsWorldObject() override;
    void lastReferenceDropped() override;
    /// The object's shape becomes `shape` (referenced); the old one is let go.
    void replaceShape(PhysicsShape* shape);

private:
    friend class PhysicsWorld;
    struct Property {
        uint32_t key;
        uint64_t value;
    };
    int findProperty(uint32_t key) const;
    void notifyRemoved();

    ObjectKind kind_;
    PhysicsCollidable collidable_;
    PhysicsWorld* world_ = nullptr;
    uint32_t serial_;
    uintptr_t userData_ = 0;
    PhysicsArray<Property> properties_;
    PhysicsListenerList<PhysicsEntityListener> entityListeners_;
};

} // namespace PhysicsKit
