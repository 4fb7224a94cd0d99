/*
 * Keeps one physics body whose primitive shape is resized in place instead of being rebuilt.
 * Create must come first: the setters work through pRigidBody and do nothing while it is null.
 * Each setter passes its sizes on without looking at the shape's type, so it has to match the type
 * given to Create.
 */
#include "Engine/Core/x/HavokPrimObj.h"

#include "Engine/Core/x/xHavokVec.h"

#include "Platform/Physics/PhysicsBody.h"

using PhysicsKit::PhysicsShape;
using PhysicsKit::ShapeType;
using PhysicsKit::Vec3;

namespace {

PhysicsShape* UnitShape(ShapeType type) {
    const Vec3 top{0.0f, 1.0f, 0.0f}, bottom{0.0f, -1.0f, 0.0f};
    switch (type) {
    case ShapeType::Sphere:
        return PhysicsShape::createSphere(1.0f);
    case ShapeType::Cylinder:
        return PhysicsShape::createCylinder(top, bottom, 1.0f, PhysicsKit::kDefaultConvexRadius);
    case ShapeType::Box:
        return PhysicsShape::createBox(Vec3{1.0f, 1.0f, 1.0f}, PhysicsKit::kDefaultConvexRadius);
    case ShapeType::Capsule:
        return PhysicsShape::createCapsule(top, bottom, 1.0f);
    default:
        return nullptr;
    }
}


} // namespace

void HavokPrimObj::Create(ShapeType type) {
    PhysicsShape* shape = UnitShape(type);
    if (shape == nullptr) {
        return;
    }
    PhysicsKit::BodyInfo info;
    info.shape = shape;
    pRigidBody = PhysicsKit::PhysicsBody::create(info);
    // Drops the creation reference, leaving the body to keep the shape alive.
    shape->removeReference();
}

void HavokPrimObj::Delete() {
    if (pRigidBody != nullptr) {
        pRigidBody->removeReference();
        // Clearing the pointer makes a second Delete do nothing and turns later setter calls into
        // no-ops.
        pRigidBody = nullptr;
    }
}

void HavokPrimObj::SetSphere(const xVec4& pos, float radius) {
    if (pRigidBody == nullptr) {
        return;
    }
    pRigidBody->shape()->setSphereRadius(radius);
    pRigidBody->setPosition(xHavok_ToKit(pos));
}

void HavokPrimObj::SetBox(const xVec4& pos, const xVec4& halfExtents) {
    if (pRigidBody == nullptr) {
        return;
    }
    pRigidBody->shape()->setBoxHalfExtents(xHavok_ToKit(halfExtents));
    pRigidBody->setPosition(xHavok_ToKit(pos));
}

void HavokPrimObj::SetCylinder(const xVec4& pos, const xVec4& vertexA, const xVec4& vertexB, float radius) {
    if (pRigidBody == nullptr) {
        return;
    }
    // The end points are in the body's own space. The position is applied to the body separately,
    // so world-space ends would be offset twice.
    pRigidBody->shape()->setCylinder(xHavok_ToKit(vertexA), xHavok_ToKit(vertexB), radius);
    pRigidBody->setPosition(xHavok_ToKit(pos));
}
