// The transform side of the entity physics object: its world placement, keyframed motion, matching
// the model's root with the bodies, and constraint attachment in scaled body spaces.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xModel.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Physics/ConstraintData.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

using PhysicsKit::PhysicsBody;
using PhysicsKit::Quat;
using PhysicsKit::Transform;
using PhysicsKit::Vec3;

namespace xHavokTransform {

Quat FromAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    const float m00 = x.x, m11 = y.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return Normalized(q);
}

void ToAxes(const Quat& q, Vec3& x, Vec3& y, Vec3& z) {
    x = Rotate(q, {1.0f, 0.0f, 0.0f});
    y = Rotate(q, {0.0f, 1.0f, 0.0f});
    z = Rotate(q, {0.0f, 0.0f, 1.0f});
}

} // namespace xHavokTransform

namespace {

Vec3 HkKit(const xVec3& v) { return {v.x, v.y, v.z}; }
xVec3 HkGame(const Vec3& v) { return {v.x, v.y, v.z}; }

float HkDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 HkScaled(const Vec3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
Vec3 HkMinus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 HkCross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 HkUnit(const Vec3& v) {
    const float l = std::sqrt(HkDot(v, v));
    return l > 0.0f ? HkScaled(v, 1.0f / l) : v;
}

// The rigid placement of a game matrix (rows are the axes): the axes made orthonormal, x first.
Transform HkFromGameMatrix(const xMat4x3& m) {
    const Vec3 x = HkUnit(HkKit(m.right));
    Vec3 y = HkUnit(HkMinus(HkKit(m.up), HkScaled(x, HkDot(x, HkKit(m.up)))));
    Vec3 z = HkCross(x, y);
    if (HkDot(z, HkKit(m.at)) < 0.0f) z = HkScaled(z, -1.0f);
    if (HkDot(x, x) == 0.0f || HkDot(y, y) == 0.0f) return {Quat{}, HkKit(m.pos)};
    return {xHavokTransform::FromAxes(x, y, z), HkKit(m.pos)};
}

void HkToGameMatrix(const Transform& t, xMat4x3& m) {
    Vec3 x, y, z;
    xHavokTransform::ToAxes(t.rotation, x, y, z);
    m.right = HkGame(x);
    m.up = HkGame(y);
    m.at = HkGame(z);
    m.pos = HkGame(t.translation);
}

bool HkDiffersBeyond(const xMat4x3& a, const xMat4x3& b) {
    const xVec3* ra[] = {&a.right, &a.up, &a.at, &a.pos};
    const xVec3* rb[] = {&b.right, &b.up, &b.at, &b.pos};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(ra[i]->x - rb[i]->x) > 0.00001f || std::fabs(ra[i]->y - rb[i]->y) > 0.00001f || std::fabs(ra[i]->z - rb[i]->z) > 0.00001f)
            return true;
    }
    return false;
}

bool HkIsUnit(const Vec3& s) { return std::fabs(s.x - 1.0f) <= 0.001f && std::fabs(s.y - 1.0f) <= 0.001f && std::fabs(s.z - 1.0f) <= 0.001f; }
bool HkIsUniform(const Vec3& s) { return s.x == s.y && s.y == s.z; }
Vec3 HkTimes(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// An axis of a body's space carried into the scaled space; a zero axis stays zero.
Vec3 HkScaledAxis(const Vec3& axis, const Vec3& scale) { return HkIsUniform(scale) ? axis : HkUnit(HkTimes(axis, scale)); }

} // namespace

Transform xHavokPhysicsObject::GetTransform() const {
    const PhysicsBody* body = GetRigidBody(0);
    if (!body) return Transform{};
    // A copied system answers the placement it was made at, worked out from its first body and
    // where that body sits in the packed system (scaled as made), so that placing the object and
    // reading it back agree for every body.
    xHavokPackedSystem packed;
    if (physicsObjectType != SYSTEM || !xHavokPackedSystem::Of(packedPhysicsData, packed) || packed.BodyCount() == 0) return body->transform();
    Transform first = packed.BodyTransform(0);
    first.translation = HkTimes(first.translation, creationScale);
    return xHavokTransform::Mul(body->transform(), xHavokTransform::Inverse(first));
}

void xHavokPhysicsObject::GetTransform(xMat4x3& out) const { HkToGameMatrix(GetTransform(), out); }

void xHavokPhysicsObject::SetTransform(const Transform& t) {
    if (!physicsSystem) return;
    if (physicsObjectType == SHAPE) {
        if (PhysicsBody* b = GetRigidBody(0)) b->setTransform(t);
        return;
    }
    const Transform move = xHavokTransform::Mul(t, xHavokTransform::Inverse(GetTransform()));
    for (int i = 0; i < GetRigidBodyCount(); ++i) GetRigidBody(i)->setTransform(xHavokTransform::Mul(move, GetRigidBody(i)->transform()));
}

void xHavokPhysicsObject::SetTransform(const xMat4x3& m) { SetTransform(HkFromGameMatrix(m)); }

void xHavokPhysicsObject::SetPosition(const Vec3& pos) {
    Transform t = GetTransform();
    t.translation = pos;
    SetTransform(t);
}

void xHavokPhysicsObject::UpdateKeyframedMotion(float dt, const Vec3& pos, const Quat& rot) {
    if (!physicsSystem) return;
    const Transform move = xHavokTransform::Mul(Transform{rot, pos}, xHavokTransform::Inverse(GetTransform()));
    for (int i = 0; i < GetRigidBodyCount(); ++i) {
        PhysicsBody* b = GetRigidBody(i);
        if (b->motionType() != PhysicsKit::MotionType::Keyframed) continue;
        const Transform n = xHavokTransform::Mul(move, b->transform());
        xHavok_UpdateRigidBodyMotion(b, n.translation, n.rotation, dt);
    }
}

void xHavokPhysicsObject::MatchRenderedModelToPhysics(World::xOGModel* model, float physicsBlend, JointTransformSpace, bool) const {
    if (!model || physicsObjectType == NONE || !GetRigidBody(0)) return;
    if (physicsObjectType == SYSTEM) {
        if (physicsBlend <= 0.0f) return;
        if (model->hasSkeleton) {
            static bool reported = false;
            if (!reported) OSReport("xHavokPhysicsObject: a skinned model has no joint table for its bodies; its root follows the first body\n");
            reported = true;
        }
    }
    xMat4x3 pose{};
    GetTransform(pose);
    if (HkDiffersBeyond(pose, *xModelRoot(model))) {
        *xModelRoot(model) = pose;
        model->rootDirty |= 0x1;
    }
}

void xHavokPhysicsObject::MatchPhysicsToRenderedModel(const World::xOGModel* model, JointTransformSpace) {
    if (!model || !GetRigidBody(0)) return;
    const Transform root = HkFromGameMatrix(*xModelRoot(model));
    if (physicsObjectType == SYSTEM) SetTransform(root);
    else GetRigidBody(0)->setTransform(root);
}

Physics::ConstraintData xHavokPhysicsObject::ScaleConstraintBodyAttachSpace(const Physics::ConstraintData& data, const Vec3& scaleBodyA,
                                                                            const Vec3& scaleBodyB, bool force) {
    if (HkIsUnit(scaleBodyA) && HkIsUnit(scaleBodyB) && !force) return data;
    Physics::ConstraintData out = data;
    switch (data.kind) {
    case Physics::PhysicsConstraintKind::Ragdoll:
        out.planeAxisA = HkScaledAxis(data.planeAxisA, scaleBodyA);
        out.planeAxisB = HkScaledAxis(data.planeAxisB, scaleBodyB);
        [[fallthrough]];
    case Physics::PhysicsConstraintKind::Hinge:
        out.axisA = HkScaledAxis(data.axisA, scaleBodyA);
        out.axisB = HkScaledAxis(data.axisB, scaleBodyB);
        if (data.kind == Physics::PhysicsConstraintKind::Hinge) {
            out.axisA = HkUnit(out.axisA);
            out.axisB = HkUnit(out.axisB);
        }
        [[fallthrough]];
    case Physics::PhysicsConstraintKind::StiffSpring:
        out.pivotA = HkTimes(data.pivotA, scaleBodyA);
        out.pivotB = HkTimes(data.pivotB, scaleBodyB);
        break;
    }
    return out;
}
