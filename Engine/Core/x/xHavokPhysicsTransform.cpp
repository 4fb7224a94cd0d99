// The transform side of the entity physics object: its world placement, keyframed motion, matching
// the model's root with the bodies, and constraint attachment in scaled body spaces.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokJointTable.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xMat.h"

#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/Physics/ConstraintData.h"

#include <cmath>

using PhysicsKit::PhysicsBody;
using PhysicsKit::Quat;
using PhysicsKit::Transform;
using PhysicsKit::Vec3;

namespace xHavokTransform {

// Callers pass axes that are already orthogonal. The final normalise takes out rounding, so the
// rotation handed on is a unit quaternion.
Quat FromAxes(const Vec3& x, const Vec3& y, const Vec3& z) { return Normalized(Physics::QuatFromAxes(x, y, z)); }

// The reverse of FromAxes: each output is the matching base axis turned by q, so a unit q gives
// unit axes.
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
// A zero vector comes back as zero instead of being divided by its length. HkFromGameMatrix relies
// on that to detect an unusable axis.
Vec3 HkUnit(const Vec3& v) {
    const float l = std::sqrt(HkDot(v, v));
    return l > 0.0f ? HkScaled(v, 1.0f / l) : v;
}

// The rigid placement of a game matrix (rows are the axes): the axes made orthonormal, x first.
Transform HkFromGameMatrix(const xMat4x3& m) {
    const Vec3 x = HkUnit(HkKit(m.right));
    // Takes out the part of up that lies along x before normalising, so y is square to x even when
    // the matrix is sheared. For x = (1,0,0) and up = (1,1,0) this leaves (0,1,0).
    Vec3 y = HkUnit(HkMinus(HkKit(m.up), HkScaled(x, HkDot(x, HkKit(m.up)))));
    Vec3 z = HkCross(x, y);
    if (HkDot(z, HkKit(m.at)) < 0.0f) z = HkScaled(z, -1.0f);
    // With right zero, or up zero or parallel to it, there is no rotation to recover, so the
    // placement keeps its position and takes the identity rotation.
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

// The tolerance applies to each component separately: (1.0005, 1, 1) counts as unit scale, (1.002,
// 1, 1) does not.
bool HkIsUnit(const Vec3& s) { return std::fabs(s.x - 1.0f) <= 0.001f && std::fabs(s.y - 1.0f) <= 0.001f && std::fabs(s.z - 1.0f) <= 0.001f; }
// The comparison is exact, so even a tiny difference between components sends an axis through the
// scaling path.
bool HkIsUniform(const Vec3& s) { return s.x == s.y && s.y == s.z; }
Vec3 HkTimes(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// An axis of a body's space carried into the scaled space; a zero axis stays zero.
Vec3 HkScaledAxis(const Vec3& axis, const Vec3& scale) { return HkIsUniform(scale) ? axis : HkUnit(HkTimes(axis, scale)); }

} // namespace

namespace {

// The model's root placement as the root body's joint puts it: that joint's world transform, then
// joint 0's, then back to the model's origin. Joint 0 driven by a body of its own is taken from that
// body, as its entry is relative to the body and not to the root body's joint.
bool JointRootPlacement(const xHavokPhysicsObject& o, Math::Matrix43& out) {
    using Table = xHavokPhysicsObject::PhysicsJointRelativeTransforms;
    const Table* table = o.jointTable;
    // False tells the callers to work out the placement from the packed system instead. A missing
    // root body further down still returns true, with the identity as the answer.
    if (!table || table->bodyRelativeJointTransforms.empty()) return false;
    const Table::RelativeJointEntry& root = table->bodyRelativeJointTransforms[table->rootRigidBodyJointIndex];
    const Table::RelativeJointEntry& joint0 = table->bodyRelativeJointTransforms[0];
    const PhysicsBody* rootBody = o.GetRigidBody(root.rigidBodyIndex);
    if (!rootBody) {
        out = Math::_matIdentity;
        return true;
    }
    Math::Matrix43 joint0World;
    // Null here means joint 0 hangs from the root body's joint, or its own body can't be found.
    // Both cases take the longer chain through the root body.
    const PhysicsBody* joint0Body = joint0.transformSpace == Table::RIGID_BODY_RELATIVE ? o.GetRigidBody(joint0.rigidBodyIndex) : nullptr;
    if (joint0Body) {
        xHavokPhysicsObject::ConvertHKTransformToGraphicsTransform(joint0Body->transform(), joint0World);
        Math::Mul(joint0World, joint0World, joint0.mat);
    } else {
        xHavokPhysicsObject::ConvertHKTransformToGraphicsTransform(rootBody->transform(), joint0World);
        // The order matters: root.mat takes the body to its joint, then joint0.mat takes that
        // joint to joint 0. Each product is applied on the right, in the frame reached so far.
        Math::Mul(joint0World, joint0World, root.mat);
        Math::Mul(joint0World, joint0World, joint0.mat);
    }
    Math::Mul(out, joint0World, table->rootJointInvBindMat);
    return true;
}

// A copied system without a joint table answers the placement it was made at, worked out from its
// first body and where that body sits in the packed system (scaled as made), so that placing the
// object and reading it back agree for every body.
Transform PackedPlacement(const xHavokPhysicsObject& o, const PhysicsBody* body) {
    xHavokPackedSystem packed;
    if (!xHavokPackedSystem::Of(o.packedPhysicsData, packed) || packed.BodyCount() == 0) return body->transform();
    Transform first = packed.BodyTransform(0);
    // Only the offset is scaled, since bodies keep their rotation. If body 0 is packed at x = 1,
    // the scale is 2 and the body now stands unrotated at x = 10, then first sits at x = 2 and the
    // object's placement is x = 8.
    first.translation = HkTimes(first.translation, o.creationScale);
    return xHavokTransform::Mul(body->transform(), xHavokTransform::Inverse(first));
}

} // namespace

Transform xHavokPhysicsObject::GetTransform() const {
    const PhysicsBody* body = GetRigidBody(0);
    if (!body) return Transform{};
    if (physicsObjectType != SYSTEM) return body->transform();
    Math::Matrix43 m;
    if (!JointRootPlacement(*this, m)) return PackedPlacement(*this, body);
    // The joint matrices may carry scale or shear, which a rotation and translation can't hold, so
    // the axes are cleaned before conversion.
    Math::Orthonormalize(m, m);
    return ConvertGraphicsTransformToHKTransform(m);
}

void xHavokPhysicsObject::GetTransform(Math::Matrix43& out) const {
    if (!physicsSystem) {
        out = Math::_matIdentity;
        return;
    }
    const PhysicsBody* body = GetRigidBody(0);
    if (!body) return;
    // The joint result goes out untouched, so scale in the joint matrices survives here, unlike in
    // the overload that returns a Transform.
    if (physicsObjectType == SYSTEM && JointRootPlacement(*this, out)) return;
    ConvertHKTransformToGraphicsTransform(physicsObjectType == SYSTEM ? PackedPlacement(*this, body) : body->transform(), out);
}

void xHavokPhysicsObject::GetTransform(xMat4x3& out) const { HkToGameMatrix(GetTransform(), out); }

void xHavokPhysicsObject::SetTransform(const Transform& t) {
    if (!physicsSystem) return;
    if (physicsObjectType == SHAPE) {
        if (PhysicsBody* b = GetRigidBody(0)) b->setTransform(t);
        return;
    }
    // The world-space step from the current placement to t, worked out once before the loop:
    // GetTransform reads the bodies, so asking again after one has moved would give a different
    // step. With no rotation, an object at x = 2 sent to x = 5 gives a step of 3, and a body at x
    // = 4 lands at x = 7.
    const Transform move = xHavokTransform::Mul(t, xHavokTransform::Inverse(GetTransform()));
    for (int i = 0; i < GetRigidBodyCount(); ++i) GetRigidBody(i)->setTransform(xHavokTransform::Mul(move, GetRigidBody(i)->transform()));
}

void xHavokPhysicsObject::SetTransform(const xMat4x3& m) { SetTransform(HkFromGameMatrix(m)); }

void xHavokPhysicsObject::SetPosition(const Vec3& pos) {
    // Goes through the full placement so that the rotation is kept and the other bodies move along
    // with the first.
    Transform t = GetTransform();
    t.translation = pos;
    SetTransform(t);
}

void xHavokPhysicsObject::UpdateKeyframedMotion(float dt, const Vec3& pos, const Quat& rot) {
    if (!physicsSystem) return;
    // The same rigid step as in SetTransform, but each body is given its target and dt instead of
    // being placed there at once. It is measured from where the bodies are now, so it must be
    // worked out anew on each call.
    const Transform move = xHavokTransform::Mul(Transform{rot, pos}, xHavokTransform::Inverse(GetTransform()));
    for (int i = 0; i < GetRigidBodyCount(); ++i) {
        PhysicsBody* b = GetRigidBody(i);
        // Bodies of other motion types are left to the simulation, though they can still affect
        // the step if the object's placement is read from them.
        if (b->motionType() != PhysicsKit::MotionType::Keyframed) continue;
        const Transform n = xHavokTransform::Mul(move, b->transform());
        xHavok_UpdateRigidBodyMotion(b, n.translation, n.rotation, dt);
    }
}

Physics::ConstraintData xHavokPhysicsObject::ScaleConstraintBodyAttachSpace(const Physics::ConstraintData& data, const Vec3& scaleBodyA,
                                                                            const Vec3& scaleBodyB, bool force) {
    if (HkIsUnit(scaleBodyA) && HkIsUnit(scaleBodyB) && !force) return data;
    Physics::ConstraintData out = data;
    // The cases fall through on purpose, each kind adding to the next: a ragdoll scales plane
    // axes, main axes and pivots, a hinge main axes and pivots, a stiff spring pivots only. Other
    // kinds return the plain copy.
    switch (data.kind) {
    case Physics::PhysicsConstraintKind::Ragdoll:
        // For scale (2,1,1) the axis (0.6, 0.8, 0) becomes (1.2, 0.8, 0), then about (0.83, 0.55,
        // 0) at unit length. A uniform scale leaves the axis as it is.
        out.planeAxisA = HkScaledAxis(data.planeAxisA, scaleBodyA);
        out.planeAxisB = HkScaledAxis(data.planeAxisB, scaleBodyB);
        [[fallthrough]];
    case Physics::PhysicsConstraintKind::Hinge:
        out.axisA = HkScaledAxis(data.axisA, scaleBodyA);
        out.axisB = HkScaledAxis(data.axisB, scaleBodyB);
        // HkScaledAxis hands an axis back unnormalised under a uniform scale, so hinge axes are
        // brought to unit length here. Ragdoll axes keep the length they came with in that case.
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

void xHavokPhysicsObject::ConvertHKTransformToGraphicsTransform(const Transform& t, Math::Matrix43& out) {
    Graphics::MakeQuaternionMatrix(out, Math::Vector4(t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w));
    out.SetPos(t.translation.x, t.translation.y, t.translation.z);
}

Transform xHavokPhysicsObject::ConvertGraphicsTransformToHKTransform(const Math::Matrix43& m) {
    Math::Matrix43 o;
    Math::Orthonormalize(o, m);
    // The matrix is stored as three rows of four floats, so a column is gathered across the rows.
    // Columns 0 to 2 are the axes and column 3 is the position.
    const auto column = [&o](int c) { return Vec3{(&o.v[0].data.x)[c], (&o.v[1].data.x)[c], (&o.v[2].data.x)[c]}; };
    return {xHavokTransform::FromAxes(column(0), column(1), column(2)), column(3)};
}

namespace {

// The unit quaternion of a rotation matrix (columns are the axes), with w kept non-negative on the
// largest-diagonal branch; a degenerate matrix gives the identity.
Math::Quaternion BlendQuaternionOf(const Math::Matrix43& m) {
    const auto at = [&m](int r, int c) { return (&m.v[r].data.x)[c]; };
    Math::Quaternion q;
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    // A positive trace means w is above 0.5, so dividing by s is well conditioned. The identity
    // has trace 3, giving s = 2 and w = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(1.0f + trace);
        const float f = 0.5f / s;
        q.v = Math::Vector4((at(2, 1) - at(1, 2)) * f, (at(0, 2) - at(2, 0)) * f, (at(1, 0) - at(0, 1)) * f, s * 0.5f);
        return q;
    }
    // Otherwise the largest diagonal entry picks the largest of x, y and z to solve for first,
    // which keeps the divisor away from zero. A half turn about x has diagonal (1, -1, -1), so i =
    // 0, s = 2 and the result is x = 1, w = 0.
    int i = 0;
    if (at(1, 1) > at(0, 0)) i = 1;
    if (at(2, 2) > at(i, i)) i = 2;
    // j and k follow i in cyclic order, which gives the difference used for w its correct sign.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float s = std::sqrt(1.0f + at(i, i) - at(j, j) - at(k, k));
    if (std::fabs(s) < 0.00001f) {
        q.v = Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
        return q;
    }
    const float f = 0.5f / s;
    float xyz[3];
    xyz[i] = s * 0.5f;
    xyz[j] = f * (at(j, i) + at(i, j));
    xyz[k] = f * (at(k, i) + at(i, k));
    float w = f * (at(k, j) - at(j, k));
    // A quaternion and its negative are the same rotation, so flipping all four parts changes only
    // the representation.
    const float sign = w < 0.0f ? -1.0f : 1.0f;
    q.v = Math::Vector4(xyz[0] * sign, xyz[1] * sign, xyz[2] * sign, w * sign);
    return q;
}

} // namespace

void xHavokPhysicsObject::InterpolateTransformsNoScale(Math::Matrix43& out, const Math::Matrix43& a, const Math::Matrix43& b, float blend) {
    Math::Matrix43 unitA, unitB;
    Math::Normalize(unitA, a);
    Math::Normalize(unitB, b);
    Math::Quaternion q;
    Math::Slerp(q, BlendQuaternionOf(unitA), BlendQuaternionOf(unitB), blend);
    // Positions come from the original matrices, and both are read before out is written, so out
    // may be the same matrix as a or b. Between x = 0 and x = 8, a blend of 0.25 gives x = 2.
    const Math::Vector pa = a.GetPos(), pb = b.GetPos();
    Graphics::MakeQuaternionMatrix(out, q.v);
    out.SetPos(pa.GetScalarX() * (1.0f - blend) + pb.GetScalarX() * blend, pa.GetScalarY() * (1.0f - blend) + pb.GetScalarY() * blend,
               pa.GetScalarZ() * (1.0f - blend) + pb.GetScalarZ() * blend);
}

Transform xHavokPhysicsObject::GetFlattenedTransform(const PhysicsKit::PhysicsShape* shape) {
    Transform out{};
    while (shape && shape->type() == PhysicsKit::ShapeType::ConvexTransform && shape->childCount() > 0) {
        // Wrappers are chained from the outside in, so each inner placement is applied on the
        // right. An outer offset of (1,0,0) around an inner one of (0,2,0) gives (1,2,0). A null
        // or unwrapped shape gives the identity.
        out = xHavokTransform::Mul(out, shape->childPlacement());
        shape = shape->child(0);
    }
    return out;
}

void xHavokPhysicsObject::SetFlattenedHKTransform(PhysicsBody* body, const Transform& t) {
    // The child's world placement is the body's times the flattened one, so multiplying t by the
    // inverse cancels the wrappers and leaves the child at t.
    body->setTransform(xHavokTransform::Mul(t, xHavokTransform::Inverse(GetFlattenedTransform(body->shape()))));
}
