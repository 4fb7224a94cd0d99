#pragma once
// A viewport: the part of a view's target it draws into, with what it shows. The cameras, projections,
// fog and lights of a viewport come with the views; for now a viewport is its corners, its rectangle
// (derived from the target's size at each refresh) and its depth range.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Graphics {

class RenderTarget;
class View;

class Viewport : public Node {
public:
    enum ViewportIndex : int {
        VIEWPORT_3D = 0,
        VIEWPORT_UI = 1,
        VIEWPORT_SHADOWMAP = 2,
        VIEWPORT_COLLISION = 3,
        VIEWPORT_PROJECTSHADOW = 4,
        VIEWPORT_CLOUD = 5,
    };
    struct Rect2D {
        int32_t x, y, w, h;
    };
    struct Corner {
        float x, y;
    };

    /// Derives the rectangle from the corners and the target's size.
    void Refresh(RenderTarget* target);
    /// The UI viewport of the screen runs the screen's post effects before the UI is drawn.
    void Start(RenderTarget* target);
    void Finish();

    uint16_t visibleMask = 1;
    bool rendering = true;
    View* parent = nullptr;
    ViewportIndex viewportIndex = VIEWPORT_3D;
    Corner relativeCorner[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    Corner absoluteCorner[2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    Rect2D rect = {0, 0, 0, 0};
    float zmin = 0.0f, zmax = 1.0f;

    // The camera a baked track drives: kept here as plain values until the renderer's cameras and
    // projections arrive with the views.
    void AmendYFov(float fov) { yfov = fov; }
    void AmendCameraMatrix(const Math::Matrix43& m) { cameraMatrix = m; }
    float yfov = 0.0f;
    Math::Matrix43 cameraMatrix{};
};

} // namespace Graphics
