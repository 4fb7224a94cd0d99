#pragma once
// The vector arithmetic the character proxy's solver works in. The solver shares the layer's own
// vector (PhysicsMath.h), so the kit hands it positions and velocities as they are; the operators
// live beside the vector so that they are found wherever it is used.

#include "Platform/Physics/PhysicsMath.h"

namespace PhysicsKit {

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr float LengthSquared(Vec3 a) { return Dot(a, a); }

} // namespace PhysicsKit

namespace Physics {

using PhysicsKit::Cross;
using PhysicsKit::Dot;
using PhysicsKit::IsFinite;
using PhysicsKit::LengthSquared;
using PhysicsKit::Vec3;

} // namespace Physics
