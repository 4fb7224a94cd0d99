// A viewport's setters and its refresh: the rectangle from the corners, the projection, the camera's
// inverse and the view-projection, the pixel-size factors and the frustum planes. The post-process
// list the 3-D viewports join at Finish belongs to the post effects, which keep none yet.
#include "Source/Engine/Graphics/Viewport.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/PostProcess.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Math/Scalar.h"

#include <cmath>

namespace Graphics {

namespace {

// Rows of the fog formula's constants, by fog mode.
constexpr Math::Vector4 kFogModeRows[] = {
    {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, -1.0f, 1.0f},
    {1.0f, 0.0f, -1.0f, 2.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 2.0f},
};
constexpr unsigned kFogModeCount = sizeof(kFogModeRows) / sizeof(kFogModeRows[0]);

float RowDot(const Math::Vector4& a, const Math::Vector4& b) {
    return a.data.x * b.data.x + a.data.y * b.data.y + a.data.z * b.data.z + a.data.w * b.data.w;
}

// Row i of the full 4x4 matrix: three rows lie in mat, and the fourth is kept in col3 despite that
// name.
Math::Vector4 ViewMatrixRow(const ViewMatrix& m, int i) { return i < 3 ? m.mat.v[i] : m.col3; }

// The perspective or orthographic projection of a view volume; nothing when it has no extent.
void BuildProjection(Viewport& vp) {
    const float n = vp.znear, f = vp.zfar;
    // Returning early avoids a division by zero and leaves the previous projection in place.
    if (vp.width == 0.0f || vp.height == 0.0f || n == f) return;
    Math::Matrix43& p = vp.viewMat[1].mat;
    p.v[0] = {2.0f / vp.width, 0.0f, 0.0f, 0.0f};
    p.v[1] = {0.0f, 2.0f / vp.height, 0.0f, 0.0f};
    if (vp.projMode == Viewport::PROJ_PERSP) {
        // Maps depth to GX's clip range, -1 at the near plane and 0 at the far plane. With n = 1
        // and f = 101 the row ends in -0.01, -1.01: z = -1 gives -1 over w = 1, and z = -101 gives
        // 0. The -1 in col3 makes w the distance in front of the camera.
        p.v[2] = {0.0f, 0.0f, n / (n - f), n * f / (n - f)};
        vp.viewMat[1].col3 = {0.0f, 0.0f, -1.0f, 0.0f};
    } else {
        // The same depth range without the perspective divide: z = -n gives -1, z = -f gives 0,
        // and w stays 1.
        p.v[2] = {0.0f, 0.0f, 1.0f / (n - f), f / (n - f)};
        vp.viewMat[1].col3 = {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

Math::Vector4 RowPlusScaled(const Math::Vector4& a, float s, const Math::Vector4& b) {
    return {a.data.x + s * b.data.x, a.data.y + s * b.data.y, a.data.z + s * b.data.z, a.data.w + s * b.data.w};
}

void BuildFrustum(FrustumPlanes& frust, const ViewMatrix& m, const Math::Matrix43& camera) {
    const Math::Vector4 r0 = ViewMatrixRow(m, 0), r1 = ViewMatrixRow(m, 1), r2 = ViewMatrixRow(m, 2), r3 = ViewMatrixRow(m, 3);
    const Math::Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    // Each plane is one clip condition written as a sum of rows: x >= -w, x <= w, y <= w, y >= -w,
    // z >= -w and z <= 0. GetCorners relies on this order: left, right, top, bottom, near, far.
    const Math::Vector4 raw[FrustumPlanes::kPlaneCount] = {RowPlusScaled(r3, 1.0f, r0), RowPlusScaled(r3, -1.0f, r0), RowPlusScaled(r3, -1.0f, r1),
                                                           RowPlusScaled(r3, 1.0f, r1), RowPlusScaled(r3, 1.0f, r2),  RowPlusScaled(zero, -1.0f, r2)};
    for (int i = 0; i < FrustumPlanes::kPlaneCount; ++i) {
        const Math::Vector4& a = raw[i];
        const float x = a.data.x * a.data.x + a.data.y * a.data.y + a.data.z * a.data.z;
        // A zero or overflowing normal is scaled by its own squared length: a zero plane stays zero.
        const float f = Math::rsqrt(x);
        // The normal points into the volume and the distance is stored negated, so a point is
        // inside when n.p >= w. OutsideAPlane and CornerISect both count on that sign.
        frust.planes[i] = {a.data.x * f, a.data.y * f, a.data.z * f, -a.data.w * f};
    }
    frust.campos = {camera.v[0].data.w, camera.v[1].data.w, camera.v[2].data.w, frust.planes[0].data.w};
}

// n.c < w - r for some plane.
bool OutsideAPlane(const FrustumPlanes& f, const Math::Vector4& s) {
    // The test errs towards keeping: a sphere near an edge can lie outside the volume and still
    // pass every plane. For the plane (0, 0, -1) with w = 1, radius 1 at z = 0.5 gives -0.5 < 0
    // and is rejected, while z = -0.5 gives 0.5 and is kept. A zero plane rejects nothing as long
    // as the radius is not negative.
    for (const Math::Vector4& p : f.planes) {
        if (p.data.x * s.data.x + p.data.y * s.data.y + p.data.z * s.data.z < p.data.w - s.data.w) return true;
    }
    return false;
}

// Where three planes meet (Cramer's rule); the origin when they do not meet in a point.
Math::Vector CornerISect(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c) {
    // Solves n.p = w for the three planes at once; each numerator below is this determinant with
    // one column replaced by the w values.
    const float det = a.data.x * (b.data.y * c.data.z - b.data.z * c.data.y) - a.data.y * (b.data.x * c.data.z - b.data.z * c.data.x) +
                      a.data.z * (b.data.x * c.data.y - b.data.y * c.data.x);
    if (det == 0.0f) return Math::Vector(0.0f, 0.0f, 0.0f);
    const float x = a.data.w * (b.data.y * c.data.z - b.data.z * c.data.y) - a.data.y * (b.data.w * c.data.z - b.data.z * c.data.w) +
                    a.data.z * (b.data.w * c.data.y - b.data.y * c.data.w);
    const float y = a.data.x * (b.data.w * c.data.z - b.data.z * c.data.w) - a.data.w * (b.data.x * c.data.z - b.data.z * c.data.x) +
                    a.data.z * (b.data.x * c.data.w - b.data.w * c.data.x);
    const float z = a.data.x * (b.data.y * c.data.w - b.data.w * c.data.y) - a.data.y * (b.data.x * c.data.w - b.data.w * c.data.x) +
                    a.data.w * (b.data.x * c.data.y - b.data.y * c.data.x);
    return Math::Vector(x / det, y / det, z / det);
}

} // namespace

// Like the other projection setters this only stores values. The matrices, the scales and the
// frustum follow at the next Refresh.
void Viewport::SetProjection(float w, float h) {
    width = w;
    height = h;
}

void Viewport::SetProjectionZ(float w, float h, float n, float f) {
    SetProjection(w, h);
    SetZPlanes(n, f);
}

void Viewport::SetPerspProjection(float fovy, float aspect) {
    projMode = PROJ_PERSP;
    ConvertFovyAspectToWidthHeight(width, height, fovy, aspect);
}

void Viewport::SetPerspProjectionZ(float fovy, float aspect, float n, float f) {
    SetPerspProjection(fovy, aspect);
    SetZPlanes(n, f);
}

void Viewport::SetFOVY(float fovy) {
    // The aspect is taken from the old size before both values are overwritten, so a 4:3 view
    // stays 4:3. A zero height falls back to a square view.
    const float aspect = height != 0.0f ? width / height : 1.0f;
    ConvertFovyAspectToWidthHeight(width, height, fovy, aspect);
}

void Viewport::SetOrthoProjection(float w, float h, float n, float f) {
    projMode = PROJ_ORTHO;
    SetProjectionZ(w, h, n, f);
}

void Viewport::SetZPlanes(float n, float f) {
    znear = n;
    zfar = f;
}

void Viewport::SetDepthRange(float zMin, float zMax) {
    zmin = zMin;
    zmax = zMax;
}

void Viewport::SetFogStartEnd(float start, float end, unsigned mode) {
    // The two distances may come in either order. Equal ones must leave through the branch below,
    // since the slopes divide by their difference.
    fogStart = start < end ? start : end;
    fogEnd = start < end ? end : start;
    if (fogStart == fogEnd || mode == FOGMODE_None) {
        fogLerpParam.data.x = fogLerpParam.data.y = 1e-6f;
        SetFogMode(FOGMODE_None);
        return;
    }
    if (mode <= FOGMODE_Exponential2) {
        // A line x + y * d that rises from 0 at fogStart to 1 at fogEnd. With 10 and 60, y is 0.02
        // and x is -0.2.
        fogLerpParam.data.y = 1.0f / (fogEnd - fogStart);
        fogLerpParam.data.x = -fogStart * fogLerpParam.data.y;
    } else if (mode <= FOGMODE_InverseExponential2) {
        // The inverse modes fall from 1 at fogStart to 0 at fogEnd: with 10 and 60, y is -0.02 and
        // x is 1.2. A mode beyond them keeps the previous line.
        fogLerpParam.data.y = -1.0f / (fogEnd - fogStart);
        fogLerpParam.data.x = -fogEnd * fogLerpParam.data.y;
    }
    SetFogMode(mode);
}

void Viewport::SetFogMode(unsigned mode) {
    // A mode without a row of constants (from outside data) keeps the row it had.
    fogMode = mode;
    if (mode < kFogModeCount) fogModeParam = kFogModeRows[mode];
}

void Viewport::SetFogColor(float r, float g, float b) { fogColor = {r, g, b, 0.0f}; }

void Viewport::SetRelativeCorner(float x0, float y0, float x1, float y1) {
    // Relative corners are fractions of the target's size, which Refresh scales and adds to the
    // absolute corners: 0.5 on a target 640 wide adds 320.
    relativeCorner[0][0] = x0;
    relativeCorner[0][1] = y0;
    relativeCorner[1][0] = x1;
    relativeCorner[1][1] = y1;
}

void Viewport::ConvertFovyAspectToWidthHeight(float& w, float& h, float fovy, float aspect) {
    // The angle is in radians, and the result is the size of the view at distance 1, as
    // BuildProjection expects. A fovy of pi / 2 with aspect 1.5 gives h = 2 and w = 3.
    h = 2.0f * std::tan(fovy * 0.5f);
    w = h * aspect;
}

// The camera turned half about its Y axis (so its +Z viewing axis becomes view space's -Z), inverted,
// and the projection applied after it.
void Viewport::ComputeCameraAndProjectionMatrix(ViewMatrix& viewProj, Math::Matrix43& inv, const Math::Matrix43& camera, const ViewMatrix& proj) {
    Math::Matrix43 c = camera;
    for (Math::Vector4& row : c.v) {
        row.data.x = -row.data.x;
        row.data.z = -row.data.z;
    }
    // Negating two columns is a half turn, so an orthonormal camera is still orthonormal here and
    // its special inverse applies.
    if (c.CheckHint(Math::HINT_ORTHONORMAL)) {
        inv = c;
        inv.Invert(Math::HINT_ORTHONORMAL);
    } else {
        Math::Invert(inv, c, Math::HINT_INVERTIBLE);
    }
    // 4x4 product with inv's fourth row (0, 0, 0, 1).
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4 p = ViewMatrixRow(proj, i);
        float out[4];
        for (int j = 0; j < 4; ++j) {
            // Points at column j of the first row; steps of 4 floats reach the same column in the
            // next rows, so the matrix must stay three packed rows of four floats.
            const float* col = &inv.v[0].data.x + j;
            out[j] = p.data.x * col[0] + p.data.y * col[4] + p.data.z * col[8] + (j == 3 ? p.data.w : 0.0f);
        }
        const Math::Vector4 r{out[0], out[1], out[2], out[3]};
        if (i < 3) {
            viewProj.mat.v[i] = r;
        } else {
            viewProj.col3 = r;
        }
    }
}

// The order of the steps matters: the rectangle fixes the aspect, the aspect the projection, the
// projection the view-projection, and that the frustum planes. A null target counts as size 0,
// leaving only the absolute corners.
void Viewport::Refresh(RenderTarget* target) {
    const float tw = target ? static_cast<float>(target->width) : 0.0f;
    const float th = target ? static_cast<float>(target->height) : 0.0f;
    const int x0 = static_cast<int>(absoluteCorner[0][0] + relativeCorner[0][0] * tw);
    const int y0 = static_cast<int>(absoluteCorner[0][1] + relativeCorner[0][1] * th);
    const int x1 = static_cast<int>(absoluteCorner[1][0] + relativeCorner[1][0] * tw);
    const int y1 = static_cast<int>(absoluteCorner[1][1] + relativeCorner[1][1] * th);
    // The size is the difference of the truncated corners, so neighbours that share a corner value
    // meet exactly. On a target 641 wide, two halves split at 0.5 get widths 320 and 321.
    const Rect2D derived = {x0, y0, x1 - x0, y1 - y0};
    if (derived.x != rect.x || derived.y != rect.y || derived.w != rect.w || derived.h != rect.h)
        Host::TracePrint(Host::Trace::Render, "render viewport %d rect %d %d %d %d", static_cast<int>(viewportIndex), derived.x, derived.y, derived.w,
                         derived.h);
    rect = derived;
    const bool hasArea = rect.w != 0 && rect.h != 0;

    // An explicit projection is used as it stands in viewMat[1]; its width and height are not
    // adjusted either.
    if (projMode != PROJ_EXPLICIT) {
        const float rw = static_cast<float>(rect.w), rh = static_cast<float>(rect.h);
        // One extent follows from the other and the rectangle's shape: height 2 in a 640 x 480
        // rectangle with pixel_aspect 1 gives a width of about 2.67. An empty rectangle keeps the
        // old extents.
        if (hasArea && aspectMode == ASPECT_WIDTH) width = height * (rw / rh) * pixel_aspect;
        if (hasArea && aspectMode == ASPECT_HEIGHT && pixel_aspect != 0.0f) height = width * (rh / rw) / pixel_aspect;
        BuildProjection(*this);
    }
    ComputeCameraAndProjectionMatrix(viewMat[0], invCameraMat, cameraMat, viewMat[1]);

    // All four are cleared first, so an empty rectangle yields zeros instead of dividing by its
    // size, and the pair of the other projection kind never keeps an old value.
    perspScale = orthoScale = depthFirstPerspFudgeFactor = depthFirstOrthoFudgeFactor = 0.0f;
    if (hasArea && projMode == PROJ_PERSP) {
        perspScale = 1.0f / static_cast<float>(rect.h);
        // For width 2 on 640 pixels this is 500 / 1280, about 0.39.
        depthFirstPerspFudgeFactor = 250.0f * width / (2.0f * static_cast<float>(rect.w));
    } else if (hasArea) {
        orthoScale = height / static_cast<float>(rect.h);
        depthFirstOrthoFudgeFactor = 2.0f * (250.0f / static_cast<float>(rect.w));
    }
    // Planes taken from the view-projection lie in world space, so the spheres given to Cull must
    // too. The camera position comes from cameraMat itself, not from the half-turned copy.
    BuildFrustum(frust, viewMat[0], cameraMat);
}

void Viewport::UpdateLightArrays(Scene* scene) {
    const LightKitManager* kits = LightKitManager::g_instance;
    const int count = scene->lightsPointSpot.size;
    // The block covers the scene's point and spot lights plus those of the light kits, none when
    // there is no manager.
    const int bytes = LightArrays::HardwareBytes(count, kits ? kits->count : 0);
    lights = bytes > 0 ? reinterpret_cast<GXLightObj*>(g_renderBuildBuffer.AllocVertices(bytes)) : nullptr;
    // The kit lights start right after the scene's lights.
    kitLightIndex = count;
    // Needs the inverse camera of this frame, so Refresh has to run first.
    g_viewportLights.Build(scene->lightsPointSpot.pool, count, visibleMask, invCameraMat, lights, kits);
}

void Viewport::Start(RenderTarget* target) {
    // The post effects run as the interface viewport starts, before it draws, so they do not touch
    // the interface. The 3-D viewports join their list in Finish and therefore have to finish
    // earlier.
    if (viewportIndex == VIEWPORT_UI && target && target->type == T_ScreenRenderTarget) target->RenderPostEffects();
    if (lights) GXSetArray(GX_LIGHT_ARRAY, lights, sizeof(GXLightObj));
    if (rect.w <= 0) return; // the range adjustment spreads over the width
    float projection[4][4];
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4 r = ViewMatrixRow(viewMat[1], i);
        projection[i][0] = r.data.x, projection[i][1] = r.data.y, projection[i][2] = r.data.z, projection[i][3] = r.data.w;
    }
    GXInitFogAdjTable(&fogTable, static_cast<uint16_t>(rect.w), projection);
    // The adjustment is centred on the middle of the rectangle in target pixels: x = 320 with w =
    // 320 gives 480.
    GXSetFogRangeAdj(true, static_cast<uint16_t>(rect.x + rect.w / 2), &fogTable);
}

void Viewport::LoadProjection() const {
    Mtx44 projection;
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4 row = ViewMatrixRow(viewMat[1], i);
        projection[i][0] = row.data.x, projection[i][1] = row.data.y, projection[i][2] = row.data.z, projection[i][3] = row.data.w;
    }
    // GX keeps only six entries of the matrix, and the type tells which ones; all modes except
    // PROJ_PERSP are loaded as orthographic.
    GXSetProjection(projection, projMode == PROJ_PERSP ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC);
}

void Viewport::Finish() {
    if (viewportIndex == VIEWPORT_3D) g_PostProcess.AddViewport(this);
}

bool FrustumPlanes::Cull(const Math::Vector4& sphere) const { return OutsideAPlane(*this, sphere); }

bool FrustumPlanes::CullLOD(const Math::Vector4& sphere, const Math::Vector4& lodData, float& fade, int& lowLod) const {
    const float dx = campos.data.x - sphere.data.x, dy = campos.data.y - sphere.data.y, dz = campos.data.z - sphere.data.z;
    // The distance stays squared to save a root, so the thresholds in lodData.z and lodData.w must
    // be squared distances as well.
    const float q = dx * dx + dy * dy + dz * dz;
    if (OutsideAPlane(*this, sphere) || q > lodData.data.w) return true;
    // The fade is linear in the squared distance and is not clamped. With lodData (-0.01, 5, 225,
    // 400), distance 18 gives q = 324, fade 1.76 and lowLod 1, while distance 21 gives 441 and is
    // culled. A culled sphere leaves both outputs unwritten.
    fade = lodData.data.x * q + lodData.data.y;
    lowLod = q > lodData.data.z ? 1 : 0;
    return false;
}

void FrustumPlanes::GetCorners(Math::Vector* corners) const {
    // Plane indices in BuildFrustum's order. The four near corners come first, then the four far
    // ones, each going left top, right top, right bottom, left bottom.
    static constexpr int kTriples[8][3] = {{0, 2, 4}, {1, 2, 4}, {1, 3, 4}, {0, 3, 4}, {0, 2, 5}, {1, 2, 5}, {1, 3, 5}, {0, 3, 5}};
    for (int i = 0; i < 8; ++i) corners[i] = CornerISect(planes[kTriples[i][0]], planes[kTriples[i][1]], planes[kTriples[i][2]]);
}

} // namespace Graphics

void Math::MulProject(Vector& out, const Vector& v, const Graphics::ViewMatrix& m) {
    const Vector4 p{v.GetScalarX(), v.GetScalarY(), v.GetScalarZ(), 1.0f};
    // With a perspective view-projection this is the distance in front of the camera, so the point
    // must not lie in the camera's plane, where it is 0. Behind the camera it is negative and
    // mirrors x and y.
    const float w = Graphics::RowDot(m.col3, p);
    out = Vector(Vector4(Graphics::RowDot(m.mat.v[0], p) / w, Graphics::RowDot(m.mat.v[1], p) / w, Graphics::RowDot(m.mat.v[2], p) / w, 1.0f));
}
