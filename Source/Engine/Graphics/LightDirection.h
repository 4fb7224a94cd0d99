#pragma once
// The direction a light with a stored orientation shines along.

#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

namespace Graphics {

/// The forward axis of the orientation: (sin yaw cos pitch, -sin pitch, cos yaw cos pitch); roll
/// turns about that axis and so leaves it alone.
inline Math::Vector LightDirection(float yaw, float pitch, float roll) {
    Math::Matrix33 m;
    m.MakeEulerInternal(yaw, pitch, roll);
    return m.GetForward();
}

} // namespace Graphics
