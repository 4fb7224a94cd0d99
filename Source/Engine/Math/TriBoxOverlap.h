#pragma once

#include "Source/Engine/Math/Vector.h"

namespace Math {

/// Whether the triangle v0, v1, v2 touches the axis-aligned box (separating-axis test: box normals,
/// the nine edge axes and the triangle's plane; touching counts as overlap).
bool TriBoxOverlap(const Vector& boxCenter, const Vector& boxHalfSize, const Vector& v0, const Vector& v1,
                   const Vector& v2);

} // namespace Math
