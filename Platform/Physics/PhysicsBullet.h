#pragma once
// Conversions between the layer's value types and the inner engine's. Only the layer's own sources
// include this header.

#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsMemory.h"

#include <LinearMath/btTransform.h>

#include <new>

namespace PhysicsKit {

inline btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(const Transform& t) { return btTransform(ToBullet(t.rotation), ToBullet(t.translation)); }

inline Vec3 FromBullet(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }
inline Quat FromBullet(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}; }
inline Transform FromBullet(const btTransform& t) { return Transform{FromBullet(t.getRotation()), FromBullet(t.getOrigin())}; }

/// An inner-engine object that declares no allocator of its own, made in the layer's heap.
template <typename T, typename... Args>
T* MakeInHeap(Args&&... args) {
    void* block = PhysicsAllocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return ::new (block) T(static_cast<Args&&>(args)...);
}

template <typename T>
void DestroyInHeap(T* object) {
    if (object != nullptr) {
        object->~T();
        PhysicsRelease(object);
    }
}

} // namespace PhysicsKit
