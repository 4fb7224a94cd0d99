#pragma once
// Rigid placements of the physics layer (rotate, then translate) as the entity physics object
// combines them: A·B applies B first.

#include "Platform/Physics/PhysicsMath.h"

#include <cmath>

namespace xHavokTransform {

inline PhysicsKit::Quat Mul(const PhysicsKit::Quat& a, const PhysicsKit::Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline PhysicsKit::Quat Conjugate(const PhysicsKit::Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

inline PhysicsKit::Quat Normalized(const PhysicsKit::Quat& q) {
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return l > 0.0f ? PhysicsKit::Quat{q.x / l, q.y / l, q.z / l, q.w / l} : PhysicsKit::Quat{};
}

inline PhysicsKit::Vec3 Rotate(const PhysicsKit::Quat& q, const PhysicsKit::Vec3& v) {
    const PhysicsKit::Quat r = Mul(Mul(q, {v.x, v.y, v.z, 0.0f}), Conjugate(q));
    return {r.x, r.y, r.z};
}

/// a·b: b's placement carried by a.
inline PhysicsKit::Transform Mul(const PhysicsKit::Transform& a, const PhysicsKit::Transform& b) {
    const PhysicsKit::Vec3 t = Rotate(a.rotation, b.translation);
    return {Normalized(Mul(a.rotation, b.rotation)), {t.x + a.translation.x, t.y + a.translation.y, t.z + a.translation.z}};
}

inline PhysicsKit::Transform Inverse(const PhysicsKit::Transform& t) {
    const PhysicsKit::Quat r = Conjugate(t.rotation);
    const PhysicsKit::Vec3 p = Rotate(r, t.translation);
    return {r, {-p.x, -p.y, -p.z}};
}

/// The unit quaternion of a rotation given by its three axes (the matrix's columns).
PhysicsKit::Quat FromAxes(const PhysicsKit::Vec3& x, const PhysicsKit::Vec3& y, const PhysicsKit::Vec3& z);

/// The three axes of a rotation.
void ToAxes(const PhysicsKit::Quat& q, PhysicsKit::Vec3& x, PhysicsKit::Vec3& y, PhysicsKit::Vec3& z);

} // namespace xHavokTransform
