#pragma once
// Physics objects of one real kit body for tests of the code that reads and drives bodies: the kit
// starts with the first body and stops when the test calls Release (from its tear-down, before the
// engine's heaps go). Objects that outlive the tear-down (fixture members, scene entities) are
// tracked, so that Release cleans them while the kit still runs.

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <vector>

class KitBodies {
public:
    void Start() {
        if (!started_) Physics::HavokStartup();
        started_ = true;
    }
    /// An object Release cleans (it must live until then).
    void Track(xHavokPhysicsObject& physics) {
        Start();
        objects_.push_back(&physics);
    }
    /// A unit sphere at the origin, out of the world, on the layer.
    PhysicsKit::PhysicsBody& Give(xHavokPhysicsObject& physics, xHavokPhysicsObject::PhysicsObjectType type, PhysicsKit::MotionType motion,
                                  bool active, float mass = 1.0f, int layer = eUnsetLayer) {
        Start();
        physics.Cleanup();
        physics.CreateFromCollisionShape(xHavok_DefaultSphereShape(), {1.0f, 1.0f, 1.0f}, {}, static_cast<uint32_t>(layer), motion, mass, 0.5f, 0.4f,
                                         0.0f, 0.05f, PhysicsKit::MotionQuality::Invalid, nullptr);
        physics.physicsObjectType = type;
        physics.requestedLayer = eUnsetLayer;
        PhysicsKit::PhysicsBody& b = *physics.GetRigidBody(0);
        if (active) b.activate();
        else b.deactivate();
        return b;
    }
    void Release() {
        for (xHavokPhysicsObject* physics : objects_) physics->Cleanup();
        objects_.clear();
        if (started_) Physics::HavokShutdown();
        started_ = false;
    }
    static int LayerOf(const PhysicsKit::PhysicsBody& b) { return PhysicsKit::PhysicsFilter::layerOf(b.filterInfo()); }

private:
    bool started_ = false;
    std::vector<xHavokPhysicsObject*> objects_;
};
