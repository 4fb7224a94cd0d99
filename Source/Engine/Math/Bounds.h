#pragma once

#include "Source/Engine/Math/Matrix.h"

namespace Math {

/// World-space bounds of the local box [boxMin, boxMax] transformed by m; only x, y, z of the
/// outputs are written.
void ConvertOBBToAABB(Vector& outMin, Vector& outMax, const Vector& boxMin, const Vector& boxMax, const Matrix43& m);

/// The sphere around the box [min, max]: centre its midpoint (xyz), radius (w) half its diagonal.
void ConvertAABBToSphere(Vector4& out, const Vector& min, const Vector& max);

} // namespace Math
