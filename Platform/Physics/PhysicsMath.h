#pragma once
// The small value types of the physics layer's interface. They carry no behaviour of their own: the
// engine converts its own vectors into these at the layer's edge, and the layer converts them to the
// inner engine's types inside.

namespace PhysicsKit {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

/// A unit quaternion (x, y, z vector part, w scalar part).
struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

/// A rigid placement: rotate, then translate.
struct Transform {
    Quat rotation;
    Vec3 translation;
};

/// A 3x3 matrix by rows.
struct Mat3 {
    Vec3 rows[3];
};

/// Whether every component is a finite number.
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

} // namespace PhysicsKit
