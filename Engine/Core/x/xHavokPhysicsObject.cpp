/*
 * Builds and edits the physics bodies behind one object: from a single shape, from several shapes,
 * or as a copy of a collision mesh's packed system. The Create functions share StartSystem, which
 * makes the kit system and links the object into a global list, and AddRigidBodyToSystem, which
 * fills it. Later setters go by physicsObjectType: a shape object takes values directly, while a
 * packed copy works from the values recorded in its blob, so the blob has to stay around until
 * Cleanup. Cleanup undoes the list link, the system and the joint table, after which the object
 * can be created again.
 */
#include "Engine/Core/x/xHavokPhysicsObject.h"

#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokJointTable.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xMath3.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsConstraint.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/Physics/ConstraintData.h"

#include <cassert>
#include <cmath>

using PhysicsKit::MotionQuality;
using PhysicsKit::MotionType;
using PhysicsKit::PhysicsBody;
using PhysicsKit::Transform;
using PhysicsKit::Vec3;

namespace {

PhysicsKit::PhysicsShape* gDefaultSphere = nullptr;
// The objects that hold a system, newest first.
xHavokPhysicsObject* gFirstBuilt = nullptr;

bool MovesFreely(MotionType m) { return m != MotionType::Fixed && m != MotionType::Keyframed; }

bool NearZero(float v) { return v >= -0.00001f && v <= 0.00001f; }

// Writes the whole filter word: it takes effect when the body joins a world, and at once (pairs
// re-filtered) for a body that is in one.
void WriteFilterInfo(PhysicsBody* body, uint32_t info) {
    body->setFilterInfo(info);
    if (body->world()) body->world()->updateCollisionFilter(body);
}

enum class BodyMaterial { Friction, Elasticity, LinearDamping, AngularDamping };

float PackedValue(const Physics::PhysicsBodyRecord& b, BodyMaterial m) {
    switch (m) {
    case BodyMaterial::Friction: return b.friction.Get();
    case BodyMaterial::Elasticity: return b.restitution.Get();
    case BodyMaterial::LinearDamping: return b.linearDamping.Get();
    case BodyMaterial::AngularDamping: return b.angularDamping.Get();
    }
    return 0.0f;
}

void SetValue(PhysicsBody* body, BodyMaterial m, float v) {
    switch (m) {
    case BodyMaterial::Friction: body->setFriction(v); break;
    case BodyMaterial::Elasticity: body->setRestitution(v); break;
    case BodyMaterial::LinearDamping: body->setLinearDamping(v); break;
    case BodyMaterial::AngularDamping: body->setAngularDamping(v); break;
    }
}

// The one way the four material setters go: the first body of a shape object takes the value, each
// body of a packed copy takes it as a factor on its packed body's own.
void SystemSetHavokFloatScalar(const xHavokPhysicsObject& o, BodyMaterial m, float v) {
    if (!o.physicsSystem) return;
    if (o.physicsObjectType != xHavokPhysicsObject::SYSTEM) {
        if (PhysicsBody* b = o.GetRigidBody(0)) SetValue(b, m, v);
        return;
    }
    xHavokPackedSystem packed;
    if (!xHavokPackedSystem::Of(o.packedPhysicsData, packed)) return;
    // The factor goes on the packed value, not on the body's current one, so repeated calls do not
    // compound: 0.5 on a packed friction of 0.8 gives 0.4 each time, and 1 restores the packed
    // value.
    for (int i = 0; i < o.GetRigidBodyCount() && i < packed.BodyCount(); ++i) SetValue(o.GetRigidBody(i), m, v * PackedValue(packed.Body(i), m));
}

template <typename Op>
void SystemApplyHavok(const xHavokPhysicsObject& o, xHavokPhysicsObject::SystemApplicationType apply, Op op) {
    if (!o.physicsSystem) return;
    // Only packed systems have anchors to pick out; on a shape object APPLY_ANCHOR_BODIES reaches
    // every body.
    const bool anchorsOnly = apply == xHavokPhysicsObject::APPLY_ANCHOR_BODIES && o.physicsObjectType == xHavokPhysicsObject::SYSTEM;
    for (int i = 0; i < o.GetRigidBodyCount(); ++i) {
        if (!anchorsOnly || o.IsPackedAnchor(i)) op(o.GetRigidBody(i));
    }
}

} // namespace

const PhysicsKit::PhysicsShape* xHavok_DefaultSphereShape() { return gDefaultSphere; }

void xHavok_MakeDefaultSphereShape() {
    if (!gDefaultSphere) gDefaultSphere = PhysicsKit::PhysicsShape::createSphere(1.0f);
}

void xHavok_ReleaseDefaultSphereShape() {
    if (gDefaultSphere) gDefaultSphere->removeReference();
    gDefaultSphere = nullptr;
}

bool xHavokPhysicsObject::AddRigidBodyToSystem(const PhysicsKit::PhysicsShape* shape, const Vec3& shapeScale, const Transform& worldTransform,
                                               uint32_t collisionFilter, MotionType motionType, float mass, float friction, float elasticity,
                                               float linearDamping, float angularDamping, MotionQuality qualityType, const uint64_t* sid) {
    assert(physicsSystem);
    // A moving mesh becomes the sphere of radius 1 only when a sid is passed; shapeScale is
    // applied to the sphere as it would have been to the mesh.
    if (sid && shape && shape->type() == PhysicsKit::ShapeType::TriangleMesh && MovesFreely(motionType)) shape = gDefaultSphere;
    if (NearZero(mass) && MovesFreely(motionType)) mass = 1.0f;
    CHavokShapeBuilder* builder = CHavokShapeBuilder::GetInstance();
    PhysicsKit::BodyInfo info;
    info.shape = builder && shape ? builder->getShape(shape, xVec4{shapeScale.x, shapeScale.y, shapeScale.z, 1.0f}) : nullptr;
    // info.mass is written after this, so the requested mass stands whatever the helper leaves
    // there.
    if (info.shape) PhysicsKit::SetShapeVolumeMassProperties(info, info.shape, mass);
    info.mass = mass;
    info.linearDamping = linearDamping;
    info.angularDamping = angularDamping;
    info.friction = friction;
    info.restitution = elasticity;
    info.filterInfo = collisionFilter;
    info.position = worldTransform.translation;
    info.rotation = worldTransform.rotation;
    info.motionType = motionType;
    info.quality = qualityType;
    PhysicsBody* body = info.shape ? PhysicsBody::create(info) : nullptr;
    if (!body) {
        OSReport("xHavokPhysicsObject: a body of the collision data cannot be made; the object goes without it\n");
        return false;
    }
    physicsSystem->addBody(body);
    // Gives up the reference from create, leaving the system to keep the body alive.
    body->removeReference();
    return true;
}

bool xHavokPhysicsObject::CreateFromCollisionShape(const PhysicsKit::PhysicsShape* shape, const Vec3& shapeScale, const Transform& worldTransform,
                                                   uint32_t collisionFilter, MotionType motionType, float mass, float friction, float elasticity,
                                                   float linearDamping, float angularDamping, MotionQuality qualityType, const uint64_t* sid) {
    creationScale = shapeScale;
    StartSystem();
    requestedLayer = static_cast<int>(collisionFilter & 31u);
    const bool made = AddRigidBodyToSystem(shape, shapeScale, worldTransform, collisionFilter, motionType, mass, friction, elasticity, linearDamping,
                                           angularDamping, qualityType, sid);
    // On failure the type is left alone but the empty system remains, so Cleanup has to run before
    // another Create, as StartSystem asserts that there is none.
    if (made) physicsObjectType = SHAPE;
    return made;
}

bool xHavokPhysicsObject::CreateFromCollisionShapes(const xHavokShapeBody* bodies, int count, const uint64_t* sid) {
    creationScale = {1.0f, 1.0f, 1.0f};
    StartSystem();
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const xHavokShapeBody& b = bodies[i];
        // The call stands left of &&, so a body that fails does not keep the later ones from being
        // tried.
        all = AddRigidBodyToSystem(b.shape, b.shapeScale, b.worldTransform, b.collisionFilter, b.motionType, b.mass, b.friction, b.elasticity, 0.0f,
                                   0.05f, b.qualityType, sid) &&
              all;
    }
    if (count > 0) requestedLayer = static_cast<int>(bodies[0].collisionFilter & 31u);
    physicsObjectType = count > 1 ? MULTI_SHAPE : SHAPE;
    return all;
}

namespace {

using JointTable = xHavokPhysicsObject::PhysicsJointRelativeTransforms;

// How the joints of a blob's skin follow its bodies, worked out by the first object built from the
// blob with a skeleton: each body-driven joint relative to its body, then every other joint relative
// to its nearest driven ancestor's chain (its parent) or, with none, to the root body's joint.
class JointTableBuilder {
public:
    // Without a model, prototype or skin, skin_ is null and Body and Close do nothing. `held`
    // refers to the object's own jointTable, so the reference taken in Body belongs to the object
    // and is given back in Cleanup.
    JointTableBuilder(const Graphics::Model* model, const World::CollisionMeshBlobEntity* blob, JointTable*& held)
        : skin_(xHavokJointTable::FirstSkin(model && model->modelProto ? model->modelProto->desc.skeleton : nullptr)), blob_(blob), held_(held) {}

    // Expects body 0 first, as that call finds or makes the table, and Close after the last body.
    // The transform must be the packed one, without the creation scale, because it is set against
    // the skin's bind pose.
    void Body(int i, uint32_t userData, const Transform& packedTransform) {
        if (!skin_) return;
        const uint32_t joint = userData & 0xFFFFu;
        if (i == 0) {
            rootJoint_ = joint;
            // Objects built from the same blob share one table. The one that inserts it also fills
            // it; later ones only take a reference.
            held_ = xHavokJointTable::Find(blob_);
            if (held_) held_->addReference();
            else {
                held_ = xHavokJointTable::Insert(blob_, skin_->jointCount);
                initialising_ = true;
            }
        }
        // The lowest driven joint becomes the root: bodies on joints 7, 3 and 9 give 3.
        if (joint < rootJoint_) rootJoint_ = joint;
        if (!initialising_) return;
        if (joint >= skin_->jointCount) {
            OSReport("xHavokPhysicsObject: a body drives joint %u of a skin of %u joints; the joint is left to its parent\n", joint,
                     static_cast<unsigned>(skin_->jointCount));
            return;
        }
        Math::Matrix43 body;
        xHavokPhysicsObject::ConvertHKTransformToGraphicsTransform(packedTransform, body);
        Math::Invert(body, body, Math::HINT_ORTHOGONAL);
        JointTable::RelativeJointEntry& e = held_->bodyRelativeJointTransforms[static_cast<int>(joint)];
        // Inverse body times bind joint: multiplying a live body's matrix by this gives the joint
        // that moves rigidly with the body.
        Math::Mul(e.mat, body, xHavokJointTable::Bind(*skin_, static_cast<int>(joint)));
        e.rigidBodyIndex = i;
        e.transformSpace = JointTable::RIGID_BODY_RELATIVE;
    }

    void Close() {
        if (!initialising_) return;
        const int count = skin_->jointCount;
        if (count == 0) return;
        held_->rootJointInvBindMat = xHavokJointTable::InvBind(*skin_, 0);
        if (rootJoint_ >= static_cast<uint32_t>(count)) {
            OSReport("xHavokPhysicsObject: the root body drives joint %u of a skin of %d joints; the skin's root joint stands for it\n", rootJoint_,
                     count);
            rootJoint_ = 0;
        }
        held_->rootRigidBodyJointIndex = static_cast<int32_t>(rootJoint_);
        const Math::Matrix43 toRootJoint = xHavokJointTable::InvBind(*skin_, static_cast<int>(rootJoint_));
        const uint8_t* parents = skin_->parentIndices.Get();
        for (int j = 0; j < count; ++j) {
            JointTable::RelativeJointEntry& e = held_->bodyRelativeJointTransforms[j];
            if (e.rigidBodyIndex >= 0) continue;
            const int p = ParentOf(parents, j);
            // Walks up to an ancestor that has a body or already hangs from one. With joint 3
            // driven, 4 under 3 and 5 under 4, joint 4 stops at 3 and joint 5 stops at 4, both
            // becoming parent-relative; a chain that reaches the top without such a joint follows
            // the root body's joint.
            int a = p;
            // Parents come before their children, so the walk ends within `count` steps.
            for (int steps = 0; a != Graphics::kRootJoint && steps < count; ++steps) {
                if (held_->bodyRelativeJointTransforms[a].transformSpace != JointTable::ROOT_RIGID_BODY_JOINT_RELATIVE) break;
                a = ParentOf(parents, a);
            }
            const Math::Matrix43 bind = xHavokJointTable::Bind(*skin_, j);
            if (a != Graphics::kRootJoint) {
                // The walk only decides the case; the matrix is relative to the direct parent p,
                // not to a.
                Math::Mul(e.mat, xHavokJointTable::InvBind(*skin_, p), bind);
                e.transformSpace = JointTable::PARENT_JOINT_RELATIVE;
            } else {
                // transformSpace is not written here: entries are expected to start out as
                // ROOT_RIGID_BODY_JOINT_RELATIVE, the value the walk above tests for.
                Math::Mul(e.mat, toRootJoint, bind);
            }
        }
    }

private:
    // A parent index past the skin (bad data) ends the chain like a root.
    int ParentOf(const uint8_t* parents, int j) const {
        const int p = parents[j];
        return p < skin_->jointCount ? p : Graphics::kRootJoint;
    }

    const Graphics::SkinCluster* skin_;
    const World::CollisionMeshBlobEntity* blob_;
    JointTable*& held_;
    uint32_t rootJoint_ = 0;
    bool initialising_ = false;
};

} // namespace

bool xHavokPhysicsObject::CreateFromPackedData(const Graphics::Model* model, const World::CollisionMeshBlobEntity* blob, const Transform& worldTransform,
                                               float mass, float friction, float elasticity, float linearDamping, float angularDamping,
                                               MotionQuality qualityType, MotionType motionType, uint32_t collisionFilter, const Vec3& scale,
                                               const uint64_t* sid) {
    creationScale = scale;
    xHavokPackedSystem packed;
    if (!xHavokPackedSystem::Of(blob, packed)) {
        // A blob without a system can still hold one shape. The object is then a plain SHAPE with
        // no packed data, and the later setters treat it so.
        const PhysicsKit::PhysicsShape* single = xHavokPackedSystem::SingleShapeOf(blob);
        if (!single) return false;
        return CreateFromCollisionShape(single, scale, worldTransform, collisionFilter, motionType, mass, friction, elasticity, linearDamping,
                                        angularDamping, qualityType, sid);
    }
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    // All bodies of this copy share one new group; 0 is used when there is no world or filter.
    const int newSystemGroup = world && world->filter() ? world->filter()->getNewSystemGroup() : 0;
    physicsObjectType = SYSTEM;
    // Must be set before the setters below, which look up the packed values through it.
    packedPhysicsData = blob;
    StartSystem();
    requestedLayer = static_cast<int>(collisionFilter & 31u);
    // Bodies that fail to be made are left out; the indices of later bodies and constraints then
    // no longer match the packed ones, so the copy stops at the first failure.
    bool whole = true;
    JointTableBuilder joints(model, blob, jointTable);
    for (int i = 0; i < packed.BodyCount() && whole; ++i) {
        const Physics::PhysicsBodyRecord& b = packed.Body(i);
        Transform bodyTransform = packed.BodyTransform(i);
        // Runs before the translation is scaled, since the table is shared by copies of any scale.
        joints.Body(i, b.userData.Get(), bodyTransform);
        // Offsets scale in the system's own space before the world placement: (1, 2, 0) at scale 2
        // becomes (2, 4, 0). The shape is scaled separately in AddRigidBodyToSystem.
        bodyTransform.translation = {bodyTransform.translation.x * scale.x, bodyTransform.translation.y * scale.y, bodyTransform.translation.z * scale.z};
        const Transform newWorld = xHavokTransform::Mul(worldTransform, bodyTransform);
        // The two halves of the word are separate ids: 0x00030001 gives sub-system 3 and
        // no-collide id 1.
        const uint32_t word = b.collisionFilterInfo.Get();
        // The kit's filter word has 5 bits per sub-system id: larger packed ids are cut to them.
        const int subSystemID = static_cast<int>(word >> 16);
        const int subSystemNoCollideID = static_cast<int>(word & 0xFFFFu);
        // Anchors take the caller's layer and motion type; the other bodies are dynamic on
        // eDynamicSimpleObjLayer, with a quality of at least Debris.
        const bool anchor = IsAnchorBody(b.userData.Get());
        const int layer = anchor ? static_cast<int>(collisionFilter) : eDynamicSimpleObjLayer;
        const uint32_t filter = PhysicsKit::PhysicsFilter::calcFilterInfo(layer, newSystemGroup, subSystemID, subSystemNoCollideID);
        const MotionType motion = anchor ? motionType : MotionType::Dynamic;
        const MotionQuality quality = anchor || qualityType >= MotionQuality::Debris ? qualityType : MotionQuality::Debris;
        whole = AddRigidBodyToSystem(packed.Shape(i), scale, newWorld, filter, motion, b.mass.Get(), b.friction.Get(), b.restitution.Get(),
                                     b.linearDamping.Get(), b.angularDamping.Get(), quality, sid);
    }
    // Has to wait for the last body: only then are the lowest joint and all driven joints known.
    joints.Close();
    SetMass(mass);
    SetFriction(friction);
    SetElasticity(elasticity);
    SetLinearDamping(linearDamping);
    SetAngularDamping(angularDamping);
    const int made = GetRigidBodyCount();
    for (int i = 0; i < packed.ConstraintCount(); ++i) {
        const Physics::PhysicsConstraintRecord& c = packed.Constraint(i);
        const int a = static_cast<int>(c.bodyA.Get());
        // A negative bodyB means body A has no partner, which is passed on as null.
        const int bIdx = c.bodyB.Get();
        // After a copy that stopped at 3 of 5 bodies, a constraint between 1 and 4 is skipped.
        if (a >= made || bIdx >= made) {
            OSReport("xHavokPhysicsObject: a constraint joins a body that is not in its system; skipped\n");
            continue;
        }
        const Physics::ConstraintData data = ScaleConstraintBodyAttachSpace(Physics::ConstraintDataOf(c), scale, scale, false);
        PhysicsKit::PhysicsConstraint* instance = Physics::CreateConstraint(data, GetRigidBody(a), bIdx < 0 ? nullptr : GetRigidBody(bIdx));
        if (!instance) continue;
        physicsSystem->addConstraint(instance);
        instance->removeReference();
    }
    return true;
}

void xHavokPhysicsObject::SetMass(float m) {
    if (!physicsSystem) return;
    if (physicsObjectType != SYSTEM) {
        if (PhysicsBody* b = GetRigidBody(0)) b->setMass(m);
        return;
    }
    xHavokPackedSystem packed;
    if (!xHavokPackedSystem::Of(packedPhysicsData, packed)) return;
    float total = 0.0f;
    for (int i = 0; i < packed.BodyCount(); ++i) total += packed.Body(i).mass.Get();
    // A packed total of zero would divide by zero, and a requested mass of zero or less is ignored
    // for packed systems.
    if (total == 0.0f || m <= 0.0f) return;
    // Packed masses of 2 and 6 with m = 4 give a factor of 0.5, so the bodies weigh 1 and 3 and
    // keep their proportions.
    const float factor = m / total;
    for (int i = 0; i < GetRigidBodyCount() && i < packed.BodyCount(); ++i) {
        const float pm = packed.Body(i).mass.Get();
        // A packed mass near zero counts as 1, so that body does not end up without mass: at a
        // factor of 0.5 it gets 0.5.
        GetRigidBody(i)->setMass((NearZero(pm) ? 1.0f : pm) * factor);
    }
}

void xHavokPhysicsObject::SetFriction(float v) { SystemSetHavokFloatScalar(*this, BodyMaterial::Friction, v); }
void xHavokPhysicsObject::SetElasticity(float v) { SystemSetHavokFloatScalar(*this, BodyMaterial::Elasticity, v); }
void xHavokPhysicsObject::SetLinearDamping(float v) { SystemSetHavokFloatScalar(*this, BodyMaterial::LinearDamping, v); }
void xHavokPhysicsObject::SetAngularDamping(float v) { SystemSetHavokFloatScalar(*this, BodyMaterial::AngularDamping, v); }

void xHavokPhysicsObject::ApplyLinearImpulse(const Vec3& impulse, SystemApplicationType apply) {
    SystemApplyHavok(*this, apply, [&impulse](PhysicsBody* b) {
        b->activate();
        b->applyLinearImpulse(impulse);
    });
}

void xHavokPhysicsObject::SetLinearVelocity(const Vec3& v, SystemApplicationType apply) {
    SystemApplyHavok(*this, apply, [&v](PhysicsBody* b) {
        b->activate();
        b->setLinearVelocity(v);
    });
}

void xHavokPhysicsObject::SetAngularVelocity(const Vec3& v, SystemApplicationType apply) {
    SystemApplyHavok(*this, apply, [&v](PhysicsBody* b) {
        b->activate();
        b->setAngularVelocity(v);
    });
}

void xHavokPhysicsObject::SetMotionType(MotionType motionType, SystemApplicationType apply) {
    SystemApplyHavok(*this, apply, [motionType](PhysicsBody* b) {
        b->setMotionType(motionType);
        // Comes after the change so that the body is woken under its new motion type.
        b->activate();
    });
}

void xHavokPhysicsObject::Activate() {
    for (int i = 0; i < GetRigidBodyCount(); ++i) {
        PhysicsBody* b = GetRigidBody(i);
        if (b->motionType() != MotionType::Fixed && !b->isActive()) b->activate();
    }
}

void xHavokPhysicsObject::Deactivate() {
    for (int i = 0; i < GetRigidBodyCount(); ++i) {
        PhysicsBody* b = GetRigidBody(i);
        if (b->motionType() != MotionType::Fixed) b->deactivate();
    }
}

void xHavokPhysicsObject::SetCollisionFilter(int layerArg) {
    const uint32_t layer = static_cast<uint32_t>(layerArg) & 31u;
    requestedLayer = static_cast<int>(layer);
    if (!physicsSystem) return;
    xHavokPackedSystem packed;
    if (physicsObjectType == SYSTEM && xHavokPackedSystem::Of(packedPhysicsData, packed)) {
        for (int i = 0; i < GetRigidBodyCount() && i < packed.BodyCount(); ++i) {
            PhysicsBody* b = GetRigidBody(i);
            const uint32_t word = packed.Body(i).collisionFilterInfo.Get();
            // On eNoCollisionLayer both sub-system ids become 0. They are read from the packed
            // word each time, not from the body, so a later change to another layer brings them
            // back.
            const bool none = layer == eNoCollisionLayer;
            const int group = PhysicsKit::PhysicsFilter::systemGroupOf(b->filterInfo());
            WriteFilterInfo(b, PhysicsKit::PhysicsFilter::calcFilterInfo(static_cast<int>(layer), group, none ? 0 : static_cast<int>(word >> 16),
                                                                         none ? 0 : static_cast<int>(word & 0xFFFFu)));
        }
        return;
    }
    for (int i = 0; i < GetRigidBodyCount(); ++i) {
        PhysicsBody* b = GetRigidBody(i);
        // The mask clears bits 0 to 4 and bit 15 and keeps the rest: 0x00018065 with layer 3
        // becomes 0x00010063.
        WriteFilterInfo(b, (b->filterInfo() & 0xFFFF7FE0u) | layer);
    }
}

void xHavokPhysicsObject::SetOwner(const void* owner) {
    // This is the live body's user data. The joint and renderable lookups read the packed
    // record's, so the owner pointer does not disturb them.
    for (int i = 0; i < GetRigidBodyCount(); ++i) GetRigidBody(i)->setUserData(reinterpret_cast<uintptr_t>(owner));
}

int xHavokPhysicsObject::GetRigidBodyCount() const { return physicsSystem ? physicsSystem->bodyCount() : 0; }

// Null for any index out of range, which callers rely on for undriven joints (-1) and for objects
// without bodies.
PhysicsBody* xHavokPhysicsObject::GetRigidBody(int i) const { return i >= 0 && i < GetRigidBodyCount() ? physicsSystem->body(i) : nullptr; }

bool xHavokPhysicsObject::IsPackedAnchor(int i) const {
    xHavokPackedSystem packed;
    return xHavokPackedSystem::Of(packedPhysicsData, packed) && i >= 0 && i < packed.BodyCount() && IsAnchorBody(packed.Body(i).userData.Get());
}

int xHavokPhysicsObject::GetGraphicsAssociationDataFromRigidBody(uint32_t userData, unsigned& index) {
    index = 0;
    if (userData == 0) return 0;
    // 0x5200000C gives index 12 and returns 2; with a top byte outside the two cases the index is
    // still filled in but the result is 0.
    index = userData & 0xFFFFu;
    switch (userData >> 24) {
    case 0x4A: return 1;
    case 0x52: return 2;
    default: return 0;
    }
}

namespace {
// Only body 0 is measured, in world space at its current transform, so the size can change as the
// body turns.
bool Body0Box(const xHavokPhysicsObject& o, Vec3& lo, Vec3& hi) {
    const PhysicsBody* b = o.GetRigidBody(0);
    if (!b) return false;
    b->shape()->getAabb(b->transform(), 0.0f, lo, hi);
    return true;
}
} // namespace

bool xHavokPhysicsObject::GetBoundingSphere(xSphere* sphere) const {
    Vec3 lo, hi;
    if (!Body0Box(*this, lo, hi)) return false;
    const xVec3 half{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    sphere->center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    // Half the box's diagonal: a box of 2 by 4 by 4 has halves 1, 2, 2 and gives a radius of 3.
    sphere->r = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    return true;
}

bool xHavokPhysicsObject::GetBoundingBoxSize(xVec3* size) const {
    Vec3 lo, hi;
    if (!Body0Box(*this, lo, hi)) return false;
    *size = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    return true;
}

void xHavokPhysicsObject::StartSystem() {
    assert(!physicsSystem);
    physicsSystem = PhysicsKit::PhysicsSystem::create();
    // The new object goes to the head of the list, and the old head learns its predecessor so that
    // Cleanup can unlink an object from the middle.
    nextBuilt_ = gFirstBuilt;
    if (gFirstBuilt) gFirstBuilt->prevBuilt_ = this;
    gFirstBuilt = this;
}

// Each Cleanup unlinks the head, which is what ends the loop.
void xHavokPhysicsObject::CleanupAllBuilt() {
    while (gFirstBuilt) gFirstBuilt->Cleanup();
}

void xHavokPhysicsObject::Cleanup() {
    // StartSystem makes the system and the list link together, so an object that was never built,
    // or is cleaned up twice, skips undoing both.
    if (physicsSystem) {
        physicsSystem->removeReference();
        (prevBuilt_ ? prevBuilt_->nextBuilt_ : gFirstBuilt) = nextBuilt_;
        if (nextBuilt_) nextBuilt_->prevBuilt_ = prevBuilt_;
        prevBuilt_ = nextBuilt_ = nullptr;
    }
    // Release is given the blob as well, so this has to come before packedPhysicsData is cleared.
    if (jointTable) xHavokJointTable::Release(packedPhysicsData, jointTable);
    jointTable = nullptr;
    reportedPoseFault = false;
    packedPhysicsData = nullptr;
    physicsSystem = nullptr;
    physicsObjectType = NONE;
}
