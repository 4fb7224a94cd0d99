#pragma once
// An entity's rigid bodies as the game sees them: their kind, motion types, activity, collision layer
// and the few body properties the game reads. No physics world exists yet, so nothing creates bodies
// (adding an entity to the world only records the layer asked for); code that fills the object in,
// such as the tests, gets the bookkeeping the game relies on, and the simulation waits for the world.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xQuat.h"

#include <cstdint>

class xBase;
namespace World {
class CollisionMeshBlobEntity;
class xOGModel;
}

/// The pose space a ragdoll's joints are matched in.
enum class JointTransformSpace : uint8_t { MODEL_INV_BIND_SPACE, MODEL_SPACE };

/// Collision layers of the physics world's filter.
enum E_HAVOK_COLLIDE_FILTER_LAYER : int {
    eUnsetLayer = 0, ///< no layer asked for yet
    eFixedLayer = 1,
    eFixedNoCamLayer = 2,
    eKeyFrameObjLayer = 3,
    eDynamicSimpleObjLayer = 4,
    eNoCollisionLayer = 31,
};

enum class hkpMotionType : uint8_t { MOTION_DYNAMIC, MOTION_KEYFRAMED, MOTION_FIXED };

/// Body property keys the game uses.
constexpr uint32_t kBodyPropertyKeyframeRelease = 5555; ///< value: the motion type to give back
constexpr uint32_t kBodyPropertyMagnetic = 222;         ///< value: the magnetic charge

struct xHavokRigidBody {
    xBase* owner = nullptr; ///< the body's user data: the object it belongs to
    /// Property 777: the collision mesh of the reference model the body was made from.
    const World::CollisionMeshBlobEntity* referenceMesh = nullptr;
    hkpMotionType motionType = hkpMotionType::MOTION_FIXED;
    bool active = false;
    float mass = 0.0f;
    int layer = eUnsetLayer;
    bool hasKeyframeRelease = false;
    hkpMotionType keyframeRelease = hkpMotionType::MOTION_FIXED;
    bool hasMagnetic = false;
    uint32_t magnetic = 0;
    xVec3 linearVelocity{};
    xVec3 angularVelocity{};
    uint16_t contactCallbackDelay = 0;
};

class xHavokPhysicsObject {
public:
    enum PhysicsObjectType : uint8_t { NONE = 0, SHAPE = 1, MULTI_SHAPE = 2, SYSTEM = 3 };
    static constexpr int kMaxBodies = 4;

    bool HasSystem() const { return physicsObjectType != NONE; }
    /// Null past the body count.
    xHavokRigidBody* GetRigidBody(int i) { return i >= 0 && i < bodyCount ? &bodies[i] : nullptr; }
    const xHavokRigidBody* GetRigidBody(int i) const { return i >= 0 && i < bodyCount ? &bodies[i] : nullptr; }
    /// Releases the bodies; the object is empty afterwards (the layer asked for stays on record).
    void Cleanup();
    /// Gives every body the layer and records it as the one last asked for.
    void SetCollisionFilter(int layer);
    void SetMotionType(hkpMotionType type);
    /// Wakes, respectively puts to sleep, every body that is not fixed.
    void Activate();
    void Deactivate();
    void SetLinearVelocity(const xVec3& v);
    void SetAngularVelocity(const xVec3& v);
    /// Poses the render model's root from the bodies, weighted by blend (0 keeps the model's pose).
    /// The joints follow once bodies carry a skeleton's pose.
    void MatchRenderedModelToPhysics(World::xOGModel* model, float blend, JointTransformSpace space, bool applyInvBindMat) const;
    /// Poses the bodies from the render model: the object's transform takes the model's root.
    void MatchPhysicsToRenderedModel(const World::xOGModel* model, JointTransformSpace space);
    /// Drives the keyframed bodies to the pose (position, unit rotation) over dt; the stand-in takes
    /// the pose at once, as the bodies reach it by the end of the physics step.
    void UpdateKeyframedMotion(float dt, const xVec3& pos, const xQuat& rotation);
    /// The world transform of the object, with the creation scale in its rows.
    void GetTransform(xMat4x3& out) const { out = transform; }

    PhysicsObjectType physicsObjectType = NONE;
    int bodyCount = 0;
    xHavokRigidBody bodies[kMaxBodies];
    xMat4x3 transform{};
    xVec3 creationScale{1.0f, 1.0f, 1.0f};
    int requestedLayer = eUnsetLayer; ///< the collision layer last asked for the bodies
    bool inWorld = false;
};
