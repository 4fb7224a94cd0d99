#pragma once
// The binding of a camera group to the renderer: it hands the final view matrix and field of view
// to one 3-D viewport, or, with none bound, to every 3-D viewport of the main screen view.

#include "Engine/Core/x/xMat.h"
#include "Source/Engine/Math/Matrix.h"

namespace Graphics {
class Viewport;
}

class iCamera {
public:
    /// Binds a viewport, which at once receives the stored frame.
    void SetViewport(Graphics::Viewport* vp);
    /// Stores the field of view (radians) and hands the projection over.
    void SetFOV(float radians);
    /// Stores the frame and hands it over.
    void SetMatrix(const xMat4x3& m);

    Graphics::Viewport* camViewport = nullptr;
    float fov = 0.0f;
    xMat4x3 frame{};
};

/// The vertical angle handed to the renderer for a camera field of view. Level data was tuned
/// against this conversion, which treats tan(fov / 2) * 4/3 * 3/4 as an angle: an 85 degree camera
/// shows about 52.5 degrees vertically.
float iCameraProjectionAngle(float fov);
/// The renderer's projection aspect the binding hands over with that angle.
constexpr float kCameraProjectionAspect = 0.75f;
/// The renderer's camera matrix of a frame: its rows are the frame's columns (right, up, at, position).
Math::Matrix43 RendererCameraMatrix(const xMat4x3& frame);
