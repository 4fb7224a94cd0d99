#include "Engine/Core/x/xHavokPhysicsObject.h"

#include "Engine/Core/x/xModel.h"

void xHavokPhysicsObject::Cleanup() {
    physicsObjectType = NONE;
    bodyCount = 0;
    inWorld = false;
    for (xHavokRigidBody& b : bodies) b = xHavokRigidBody{};
}

void xHavokPhysicsObject::SetCollisionFilter(int layer) {
    requestedLayer = layer;
    for (int i = 0; i < bodyCount; ++i) bodies[i].layer = layer;
}

void xHavokPhysicsObject::SetMotionType(hkpMotionType type) {
    for (int i = 0; i < bodyCount; ++i) bodies[i].motionType = type;
}

void xHavokPhysicsObject::Activate() {
    for (int i = 0; i < bodyCount; ++i)
        if (bodies[i].motionType != hkpMotionType::MOTION_FIXED) bodies[i].active = true;
}

void xHavokPhysicsObject::Deactivate() {
    for (int i = 0; i < bodyCount; ++i)
        if (bodies[i].motionType != hkpMotionType::MOTION_FIXED) bodies[i].active = false;
}

void xHavokPhysicsObject::SetLinearVelocity(const xVec3& v) {
    for (int i = 0; i < bodyCount; ++i) bodies[i].linearVelocity = v;
}

void xHavokPhysicsObject::SetAngularVelocity(const xVec3& v) {
    for (int i = 0; i < bodyCount; ++i) bodies[i].angularVelocity = v;
}

namespace {
void Blend(xVec3& to, const xVec3& from, float blend) {
    to.x += (from.x - to.x) * blend;
    to.y += (from.y - to.y) * blend;
    to.z += (from.z - to.z) * blend;
}
} // namespace

void xHavokPhysicsObject::MatchRenderedModelToPhysics(World::xOGModel* model, float blend, JointTransformSpace, bool) const {
    xMat4x3& root = *xModelRoot(model);
    Blend(root.right, transform.right, blend);
    Blend(root.up, transform.up, blend);
    Blend(root.at, transform.at, blend);
    Blend(root.pos, transform.pos, blend);
}

void xHavokPhysicsObject::MatchPhysicsToRenderedModel(const World::xOGModel* model, JointTransformSpace) {
    transform = *xModelRoot(model);
}

void xHavokPhysicsObject::UpdateKeyframedMotion(float, const xVec3& pos, const xQuat& rotation) {
    xMat3x3 m{};
    xQuatToMat(&rotation, &m);
    xMat3x3MulScaleC(&transform, &m, creationScale.x, creationScale.y, creationScale.z);
    transform.pos = pos;
}
