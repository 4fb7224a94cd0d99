#pragma once
// Rotation quaternions: v = (x, y, z, w) with w the scalar part; identity (0, 0, 0, 1). A quaternion
// describes the same rotation as a Matrix33 under the column-vector convention.

#include "Source/Engine/Math/Vector.h"

namespace Math {

/// A rotation quaternion.
class Quaternion {
public:
    Vector4 v;

    /// The quaternion of Matrix33::MakeEulerInternal(yaw, pitch, roll), with w >= 0.
    void MakeEuler(float yaw, float pitch, float roll);
    /// The same with yaw, pitch, roll = a.x, a.y, a.z.
    void MakeEuler(const Vector& a);
};

/// Spherical interpolation along the shorter arc from a (t = 0) to b (t = 1); t is not clamped and
/// o may be a or b. Nearly equal inputs are lerped and renormalised.
void Slerp(Quaternion& o, const Quaternion& a, const Quaternion& b, float t);

} // namespace Math
