#pragma once
// Conversions between the layer's value types and the inner engine's. Only the layer's own sources
// include this header.

#include "Platform/Physics/PhysicsMath.h"

#include <LinearMath/btTransform.h>

namespace PhysicsKit {

inline btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(const Transform& t) { return btTransform(ToBullet(t.rotation), ToBullet(t.translation)); }

inline Vec3 FromBullet(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }
inline Quat FromBullet(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}; }
inline Transform FromBullet(const btTransform& t) { return Transform{FromBullet(t.getRotation()), FromBullet(t.getOrigin())}; }

} // namespace PhysicsKit
