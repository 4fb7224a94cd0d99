#pragma once
// The physics part every game entity embeds: the kit system holding the entity's rigid bodies (in
// creation order) and constraints, and how it was built: one body of one shape, one body per shape,
// or a placed, scaled copy of the system stored in the model's collision mesh (a ragdoll or any
// jointed object made offline) with a collision group of its own.

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsMath.h"

#include <cstdint>

struct xMat4x3;
struct xSphere;
struct xVec3;
namespace Graphics {
class Model;
}
namespace Math {
class Matrix43;
}
namespace Physics {
struct ConstraintData;
}
namespace World {
class CollisionMeshBlobEntity;
class xOGModel;
} // namespace World
namespace PhysicsKit {
class PhysicsShape;
class PhysicsSystem;
} // namespace PhysicsKit

/// What a model's joint matrices hold when bodies and model are matched.
enum class JointTransformSpace : uint32_t { MODEL_SPACE = 0, MODEL_INV_BIND_SPACE = 1 };

/// Collision layers of the physics world's filter.
enum E_HAVOK_COLLIDE_FILTER_LAYER : int {
    eUnsetLayer = 0, ///< no layer asked for yet
    eFixedLayer = 1,
    eFixedNoCamLayer = 2,
    eKeyFrameObjLayer = 3,
    eDynamicSimpleObjLayer = 4,
    eShrapnelObjLayer = 5, ///< destructible objects and their pieces
    ePlayerLayer = 13, ///< the players' proxy phantoms
    eCameraLayer = 16, ///< what the cameras' rays test against
    eNPCLayer = 10,         ///< an NPC body that players meet
    eNPCNoPlayerLayer = 17, ///< meets no player: a character a device or a partner holds
    eNoCollisionLayer = 31,
};

/// Body property keys the game uses.
constexpr uint32_t kBodyPropertyKeyframeRelease = 5555; ///< value: the motion type to give back
constexpr uint32_t kBodyPropertyMagnetic = 222;         ///< value: the magnetic charge
constexpr uint32_t kBodyPropertyLevelSurface = 777;     ///< value: the collision mesh of a room's reference instance

/// One body of a CreateFromCollisionShapes call.
struct xHavokShapeBody {
    const PhysicsKit::PhysicsShape* shape;
    PhysicsKit::Vec3 shapeScale;
    PhysicsKit::Transform worldTransform;
    uint32_t collisionFilter;
    PhysicsKit::MotionType motionType;
    float mass;
    float friction;
    float elasticity;
    PhysicsKit::MotionQuality qualityType;
};

class xHavokPhysicsObject {
public:
    enum PhysicsObjectType : uint32_t { NONE = 0, SHAPE = 1, MULTI_SHAPE = 2, SYSTEM = 3 };
    enum SystemApplicationType : uint32_t { APPLY_ALL_BODIES = 0, APPLY_ANCHOR_BODIES = 1 };
    /// Per collision mesh, how each skin joint follows the bodies (xHavokJointTable.h).
    struct PhysicsJointRelativeTransforms;

    xHavokPhysicsObject() = default;
    xHavokPhysicsObject(const xHavokPhysicsObject&) = delete;
    xHavokPhysicsObject& operator=(const xHavokPhysicsObject&) = delete;
    ~xHavokPhysicsObject() { Cleanup(); }

    // Creation expects an object that is not built (new, or after Cleanup). `sid` only matters by
    // being null or not: with an id, a collision tree asked for as a moving body becomes the default
    // sphere, as the kit cannot move a tree.
    bool AddRigidBodyToSystem(const PhysicsKit::PhysicsShape* shape, const PhysicsKit::Vec3& shapeScale, const PhysicsKit::Transform& worldTransform,
                              uint32_t collisionFilter, PhysicsKit::MotionType motionType, float mass, float friction, float elasticity,
                              float linearDamping, float angularDamping, PhysicsKit::MotionQuality qualityType, const uint64_t* sid);
    bool CreateFromCollisionShape(const PhysicsKit::PhysicsShape* shape, const PhysicsKit::Vec3& shapeScale, const PhysicsKit::Transform& worldTransform,
                                  uint32_t collisionFilter, PhysicsKit::MotionType motionType, float mass, float friction, float elasticity,
                                  float linearDamping, float angularDamping, PhysicsKit::MotionQuality qualityType, const uint64_t* sid);
    /// Every body with linear damping 0 and angular damping 0.05.
    bool CreateFromCollisionShapes(const xHavokShapeBody* bodies, int count, const uint64_t* sid);
    /// A copy of the blob's packed system placed at worldTransform and scaled (its anchors take the
    /// motion, quality and layer asked for; the other bodies move freely on the dynamic layer), or
    /// one body of its single shape when it has no system. False when it has neither.
    bool CreateFromPackedData(const Graphics::Model* model, const World::CollisionMeshBlobEntity* packedPhysicsData,
                              const PhysicsKit::Transform& worldTransform, float mass, float friction, float elasticity, float linearDamping,
                              float angularDamping, PhysicsKit::MotionQuality qualityType, PhysicsKit::MotionType motionType,
                              uint32_t collisionFilter, const PhysicsKit::Vec3& scale, const uint64_t* sid);

    // Material: for one body or a list of shapes the first body takes the value; for a packed
    // system the mass is spread over the bodies in proportion to their packed masses and the other
    // values are factors on each packed body's own.
    void SetMass(float m);
    void SetFriction(float v);
    void SetElasticity(float v);
    void SetLinearDamping(float v);
    void SetAngularDamping(float v);

    void ApplyLinearImpulse(const PhysicsKit::Vec3& impulse, SystemApplicationType apply = APPLY_ALL_BODIES);
    void SetLinearVelocity(const PhysicsKit::Vec3& v, SystemApplicationType apply = APPLY_ALL_BODIES);
    void SetAngularVelocity(const PhysicsKit::Vec3& v, SystemApplicationType apply = APPLY_ALL_BODIES);
    void SetMotionType(PhysicsKit::MotionType motionType, SystemApplicationType apply = APPLY_ALL_BODIES);

    /// Wakes, respectively puts to sleep, every body that is not fixed.
    void Activate();
    void Deactivate();
    /// The layer (its low 5 bits) for every body, keeping the system group and sub-system ids.
    void SetCollisionFilter(int layer);
    /// Every body's user data becomes the owner.
    void SetOwner(const void* owner);

    bool HasSystem() const { return physicsSystem != nullptr; }
    int GetRigidBodyCount() const;
    /// Null without a system or past the body count.
    PhysicsKit::PhysicsBody* GetRigidBody(int i) const;
    /// Packed body i of a SYSTEM object's blob is an anchor (false past the packed bodies).
    bool IsPackedAnchor(int i) const;
    bool GetBoundingSphere(xSphere* sphere) const;
    bool GetBoundingBoxSize(xVec3* size) const;
    /// Releases the system (the owner has taken it out of the world) and the joint table's reference.
    void Cleanup();
    /// Cleans every object still built. The kit is stopping while game entities stay (shut-down does
    /// not deactivate them), so their systems go now, while the kit can still free them.
    static void CleanupAllBuilt();

    /// Whether a packed body's association word marks an anchor.
    static bool IsAnchorBody(uint32_t userData) { return userData != 0 && (userData & 0x10000u) != 0; }
    /// 1 for a skeleton joint, 2 for a renderable, else 0; index = its number (0 without one).
    static int GetGraphicsAssociationDataFromRigidBody(uint32_t userData, unsigned& index);

    // Transforms and model matching.
    /// The object's world placement: body 0's, or for a copied system the placement it was made at
    /// as its first body now puts it; identity without a body.
    PhysicsKit::Transform GetTransform() const;
    /// The same as a game matrix (rows are the axes).
    void GetTransform(xMat4x3& out) const;
    /// The same as a graphics matrix; for a jointed copy the model's root placement as the root
    /// body's joint puts it, not orthonormalised.
    void GetTransform(Math::Matrix43& out) const;
    /// Moves the whole object rigidly so that GetTransform returns t.
    void SetTransform(const PhysicsKit::Transform& t);
    void SetTransform(const xMat4x3& m);
    void SetPosition(const PhysicsKit::Vec3& pos);
    /// Drives the keyframed bodies so that the object reaches the placement over dt.
    void UpdateKeyframedMotion(float dt, const PhysicsKit::Vec3& pos, const PhysicsKit::Quat& rot);
    /// Poses the model from the bodies: its root for one body or a list of shapes; for a copied
    /// system its skin joints (blended with this frame's animation when physicsBlend is below 1) or
    /// one rigid part per body. A blend of 0 or less leaves a system's model alone.
    void MatchRenderedModelToPhysics(Graphics::Model& model, float physicsBlend, JointTransformSpace space, bool applyInvBindMat) const;
    /// Places the bodies where the model is: its root, its skin joints or its rigid parts.
    void MatchPhysicsToRenderedModel(Graphics::Model& model, JointTransformSpace space);
    /// The same on a game model instance: its root for one body or a list of shapes, its render
    /// model (placed at the instance's root) for a copied system.
    void MatchRenderedModelToPhysics(World::xOGModel* model, float physicsBlend, JointTransformSpace space, bool applyInvBindMat) const;
    void MatchPhysicsToRenderedModel(World::xOGModel* model, JointTransformSpace space);

    /// The kit placement as a graphics matrix (columns are the axes), and back (orthonormalised).
    static void ConvertHKTransformToGraphicsTransform(const PhysicsKit::Transform& t, Math::Matrix43& out);
    static PhysicsKit::Transform ConvertGraphicsTransformToHKTransform(const Math::Matrix43& m);
    /// The placement `blend` of the way from a to b (rotation by slerp, translation linearly), scale
    /// removed: blend 0 gives a's placement, 1 gives b's.
    static void InterpolateTransformsNoScale(Math::Matrix43& out, const Math::Matrix43& a, const Math::Matrix43& b, float blend);
    /// Where a shape's innermost wrapped child sits in the shape's frame (transform wrappers chained).
    static PhysicsKit::Transform GetFlattenedTransform(const PhysicsKit::PhysicsShape* shape);
    /// Places a body so that its wrapped child shape lands on t.
    static void SetFlattenedHKTransform(PhysicsKit::PhysicsBody* body, const PhysicsKit::Transform& t);
    /// The constraint data with its attachment points (and, for a scale that is not uniform, its
    /// axes) in the bodies' scaled spaces; unchanged when both scales are within 0.001 of 1 and
    /// `force` is false, and for a kind it does not know.
    static Physics::ConstraintData ScaleConstraintBodyAttachSpace(const Physics::ConstraintData& data, const PhysicsKit::Vec3& scaleBodyA,
                                                                  const PhysicsKit::Vec3& scaleBodyB, bool force);

    PhysicsObjectType physicsObjectType = NONE;
    const World::CollisionMeshBlobEntity* packedPhysicsData = nullptr;
    PhysicsKit::PhysicsSystem* physicsSystem = nullptr;
    PhysicsKit::Vec3 creationScale{1.0f, 1.0f, 1.0f};
    /// The layer last asked for the bodies (the `ent` trace shows it).
    int requestedLayer = eUnsetLayer;
    /// The joint table of the blob this object holds a reference on (built with a skeleton); null
    /// otherwise, so that only holders give a reference back.
    PhysicsJointRelativeTransforms* jointTable = nullptr;
    /// Set once a pose this object cannot give has been reported, so it is reported once.
    mutable bool reportedPoseFault = false;

private:
    /// A new system, the object joining the list of built objects.
    void StartSystem();
    xHavokPhysicsObject* prevBuilt_ = nullptr;
    xHavokPhysicsObject* nextBuilt_ = nullptr;
};

/// The default sphere a moving collision tree becomes (radius 1): made when the physics layer
/// starts and released when it stops.
const PhysicsKit::PhysicsShape* xHavok_DefaultSphereShape();
void xHavok_MakeDefaultSphereShape();
void xHavok_ReleaseDefaultSphereShape();
