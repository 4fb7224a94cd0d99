#pragma once
// A viewport: a rectangle of its view's target with a camera, a projection, fog, a visibility mask and
// a level-of-detail switch. Before a batch is drawn it derives its pixel rectangle, projection,
// view-projection matrix and frustum planes from the target's size.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Scene;
struct BroadBound;

class RenderTarget;
class View;

/// Rows 0..2 and row 3 of a 4x4 matrix.
struct ViewMatrix {
    Math::Matrix43 mat;
    Math::Vector4 col3;
};

/// A view volume: six planes (n, w) with the inside where n.p >= w, and the camera position.
struct FrustumPlanes {
    static constexpr int kPlaneCount = 6;

    /// True when the sphere (centre xyz, radius w) lies wholly outside one of the planes.
    bool Cull(const Math::Vector4& sphere) const;
    /// Cull, and also true beyond lodData.w squared distance from the camera; otherwise sets the fade
    /// (lodData.x * d2 + lodData.y) and the vertex level of detail (1 beyond lodData.z).
    bool CullLOD(const Math::Vector4& sphere, const Math::Vector4& lodData, float& fade, int& lowLod) const;
    /// The eight corners, where the plane triples (0,2,4), (1,2,4), (1,3,4), (0,3,4), (0,2,5), (1,2,5),
    /// (1,3,5), (0,3,5) meet.
    void GetCorners(Math::Vector* corners) const;

    Math::Vector4 campos;
    Math::Vector4 planes[kPlaneCount];
};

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
    enum AspectMode : int { ASPECT_NONE = 0, ASPECT_WIDTH = 1, ASPECT_HEIGHT = 2 };
    enum ProjectionMode : int { PROJ_EXPLICIT = 0, PROJ_PERSP = 1, PROJ_ORTHO = 2 };
    enum FogInterpolationMode : unsigned {
        FOGMODE_None = 0,
        FOGMODE_Linear = 1,
        FOGMODE_Exponential = 2,
        FOGMODE_Exponential2 = 3,
        FOGMODE_InverseExponential = 4,
        FOGMODE_InverseExponential2 = 5,
    };
    struct Rect2D {
        int32_t x, y, w, h;
    };
    struct MoBlurSettings {
        bool enabled;
        float blurAmt;
        float zoomAmt;
        Math::Vector2 blurCenter;
        float blurMaskScale;
    };

    Viewport() { type = T_Viewport; }

    void SetVisibleMask(unsigned short m) { visibleMask = m; }
    unsigned short GetVisibleMask() const { return visibleMask; }
    void SetRendering(bool on) { rendering = on; }
    bool GetRendering() const { return rendering; }
    /// The camera's world transform; its inverse is derived at Refresh.
    void SetCameraMatrix(const Math::Matrix43& m) { cameraMat = m; }
    void SetProjectionMode(ProjectionMode mode) { projMode = mode; }
    void SetProjection(float w, float h);
    void SetProjectionZ(float w, float h, float n, float f);
    /// Perspective with a vertical field of view in radians.
    void SetPerspProjection(float fovy, float aspect);
    void SetPerspProjectionZ(float fovy, float aspect, float n, float f);
    /// A new vertical field of view (radians) keeping the width-to-height ratio; a viewport without a
    /// height yet has no ratio to keep and takes a square one.
    void SetFOVY(float fovy);
    void SetOrthoProjection(float w, float h, float n, float f);
    void SetZPlanes(float n, float f);
    void SetDepthRange(float zMin, float zMax);
    void SetAspectMode(AspectMode mode) { aspectMode = mode; }
    void SetLodEnabled(bool on) { isLodEnabled = on; }
    bool GetLodEnabled() const { return isLodEnabled; }
    void SetHackTransparentDepthWrite(bool on) { hackTransparentDepthWrite = on; }
    /// Fog between the nearer and the farther distance; equal distances or mode 0 switch it off.
    void SetFogStartEnd(float start, float end, unsigned mode);
    void SetFogMode(unsigned mode);
    void SetFogColor(float r, float g, float b);
    void SetRelativeCorner(float x0, float y0, float x1, float y1);
    void SetMoBlurSettings(const MoBlurSettings& s) { moBlurSettings = s; }
    /// h = 2 tan(fovy / 2), w = h * aspect.
    static void ConvertFovyAspectToWidthHeight(float& w, float& h, float fovy, float aspect);
    /// viewProj = proj applied after the inverse of the camera turned half about its Y axis (so its
    /// +Z viewing axis becomes view space's -Z); inv receives that inverse.
    static void ComputeCameraAndProjectionMatrix(ViewMatrix& viewProj, Math::Matrix43& inv, const Math::Matrix43& camera, const ViewMatrix& proj);

    // Amending applies at once: nothing in this program defers it.
    void AmendRendering(bool on) { SetRendering(on); }
    void AmendCameraMatrix(const Math::Matrix43& m) { SetCameraMatrix(m); }
    void AmendPerspProjection(float fovy, float aspect) { SetPerspProjection(fovy, aspect); }
    void AmendFOVY(float fovy) { SetFOVY(fovy); }
    void AmendLodEnabled(bool on) { SetLodEnabled(on); }
    void AmendZPlanes(float n, float f) { SetZPlanes(n, f); }
    void AmendFogStartEnd(float start, float end, unsigned mode) { SetFogStartEnd(start, end, mode); }
    void AmendFogColor(float r, float g, float b) { SetFogColor(r, g, b); }
    void AmendRelativeCorner(float x0, float y0, float x1, float y1) { SetRelativeCorner(x0, y0, x1, y1); }
    void AmendMoBlurSettings(const MoBlurSettings& s) { SetMoBlurSettings(s); }

    const FrustumPlanes& GetFrustumPlanes() const { return frust; }
    const Math::Matrix43& GetInverseCameraMat() const { return invCameraMat; }
    int GetKitLightIndex() const { return kitLightIndex; }

    /// Derives the rectangle, the projection (unless explicit), the camera and view-projection
    /// matrices, the pixel-size factors and the frustum from the target's size. A rectangle without
    /// width or height, or a view volume without extent, leaves what would divide by it as it was.
    void Refresh(RenderTarget* target);
    /// Before a batch: the UI viewport of the screen runs the screen's post effects first; the light
    /// array is bound and the fog range adjustment set.
    void Start(RenderTarget* target);
    /// A 3-D viewport registers for the screen's post effects.
    void Finish();
    /// Loads the projection (viewMat[1]) into the pipe, perspective or orthographic by the mode.
    void LoadProjection() const;
    /// Before a batch's space gathers: refills the shared light arrays with the scene's lights this
    /// viewport sees and builds their hardware lights, and those of the light kits, in build memory
    /// (none when it is full: the arrays are still filled).
    void UpdateLightArrays(Scene* scene);
    /// The pixel rectangle (x, y, width, height) of this viewport covering the part of the box inside
    /// the frustum whose eight corners are given (FrustumPlanes::GetCorners); false, with the
    /// rectangle (0, 0, -1, -1), when none of the box is inside.
    bool ComputeScissorAABB(int32_t* rect, const BroadBound& box, const Math::Vector* frustumCorners) const;

    uint16_t visibleMask = 1;
    AspectMode aspectMode = ASPECT_NONE;
    bool isLodEnabled = false;
    bool rendering = true;
    View* parent = nullptr;
    float absoluteCorner[2][2] = {};
    float relativeCorner[2][2] = {};
    float zmin = 0.0f, zmax = 0.0f;
    Rect2D rect = {0, 0, 0, 0};
    ProjectionMode projMode = PROJ_EXPLICIT;
    float width = 0.0f, height = 0.0f;
    float znear = 1.0f, zfar = 200.0f;
    float perspScale = 0.0f, orthoScale = 0.0f;
    float pixel_aspect = 0.0f;
    float fogStart = 0.0f, fogEnd = 0.0f;
    ViewportIndex viewportIndex = VIEWPORT_3D;
    bool hackTransparentDepthWrite = false;
    bool isCullViewport = false;
    uint8_t cullViewportIndex = 0;
    Math::Matrix43 cameraMat = Math::_matZero;
    Math::Matrix43 invCameraMat = Math::_matZero;
    ViewMatrix viewMat[2] = {};
    Math::Vector4 fogLerpParam{1e-6f, 1e-6f, 0.0f, 0.0f};
    Math::Vector4 fogColor{0.5f, 0.5f, 0.5f, 0.0f};
    Math::Vector4 fogModeParam{0.0f, 0.0f, 0.0f, 1.0f};
    unsigned fogMode = FOGMODE_None;
    FrustumPlanes frust = {};
    float depthFirstPerspFudgeFactor = 0.0f, depthFirstOrthoFudgeFactor = 0.0f;
    GXLightObj* lights = nullptr;
    int32_t kitLightIndex = 0;
    GXFogAdjTable fogTable = {};
    MoBlurSettings moBlurSettings = {};

};

} // namespace Graphics

namespace Math {
/// out = (rows 0..2 of m applied to (v, 1)) divided by row 3 applied to it; out.w = 1.
void MulProject(Vector& out, const Vector& v, const Graphics::ViewMatrix& m);
} // namespace Math
