#pragma once
// The game's four-float vectors at the edge of the physics layer: the layer works on three floats,
// and a fourth component the game keeps (a distance beside a normal) is given separately.

#include "Engine/Core/x/xVec3.h"

#include "Platform/Physics/PhysicsMath.h"

inline PhysicsKit::Vec3 xHavok_ToKit(const xVec4& v) { return PhysicsKit::Vec3{v.x, v.y, v.z}; }
inline xVec4 xHavok_FromKit(const PhysicsKit::Vec3& v, float w = 0.0f) { return xVec4{v.x, v.y, v.z, w}; }
