#pragma once
// A renderable placed in the world: its transform and bounds, its level-of-detail distances, its
// lighting and its shadow settings.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/LightingState.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace World {
class ModelInstanceArticle;
}

namespace Graphics {

struct LightKitData;
class Renderable3D;
class Texture;
class Viewport;

/// A world placement: the matrix and the reciprocal lengths of its axes, w the largest length.
struct Renderable3DTransform {
    Math::Matrix43 worldMat;
    Math::Vector4 recipScale;

    /// The transform every renderable starts with.
    static Renderable3DTransform g_identity;
};

/// A link from something that lies on a renderable (a blob shadow, a shadow's receiver) to it, in the
/// renderable's circular list headed by its own `links`; a renderable that goes away clears them all.
struct Renderable3DLink {
    /// Leaves the list it is in, then joins the end of r's list (r null: stays out, rend null).
    void SetLink(Renderable3D* r);
    /// Leaves the list it is in; rend becomes null.
    void Clear();
    bool IsLinked() const { return rendNext != nullptr; }

    Renderable3D* rend = nullptr;
    Renderable3DLink* rendPrev = nullptr;
    Renderable3DLink* rendNext = nullptr;
};

class Renderable3D : public Renderable {
public:
    /// The distance a renderable fades out over: from alpha 1 at (off - 4) to 0 at off.
    static constexpr float kFadeLength = 4.0f;
    /// Beyond every distance: never culled.
    static constexpr float kFar = 1e38f;

    Renderable3D() { type = T_Renderable3D; }
    /// Initialises the renderable, placed by the caller, on a geometry and its own parameter block,
    /// outside any scene.
    void Create(Geometry* g, Effect::ParamData* params, const uint8_t* lightSectorIndices);

    /// Places the renderable; with computeScale, first derives the transform's reciprocal scale.
    void SetTransform(Renderable3DTransform* transform, bool computeScale);
    void SetTransformInternal(Renderable3DTransform* transform) { SetTransform(transform, false); }
    /// Recomputes lodData from an off distance and a vertex-LOD distance.
    void SetLOD(float offDist, float vertLodDist);
    /// Bits of cameraRelativeFlags, in three groups; within a group only the first bit listed acts.
    /// Orientation:
    static constexpr int kCameraRelRotate = 0x001;        ///< the camera's rotation after the world matrix's
    static constexpr int kCameraRelYaw = 0x100;           ///< turned by the camera's yaw
    static constexpr int kCameraRelFaceCamUp = 0x010;     ///< z toward the camera, keeping the camera's up
    static constexpr int kCameraRelFaceFlat = 0x020;      ///< z toward the camera in the horizontal plane
    static constexpr int kCameraRelFaceAboutX = 0x040;    ///< turned about its own x axis toward the camera
    static constexpr int kCameraRelFaceWorldUp = 0x080;   ///< z toward the camera, keeping the world's up
    /// Position:
    static constexpr int kCameraRelPosCamSpace = 0x002;   ///< translation taken into camera space
    static constexpr int kCameraRelPosXZ = 0x400;         ///< moved by the camera's x and z
    static constexpr int kCameraRelPosY = 0x200;          ///< moved by the camera's y
    static constexpr int kCameraRelPosXYZ = 0x800;        ///< moved by the camera position
    /// Scale:
    static constexpr int kCameraRelConstantSize = 0x004;  ///< grows with the depth in front of the camera

    /// A camera-relative renderable is never culled by its bound.
    void SetCameraRelative(int flags);
    /// The matrix the renderable is drawn with in `viewport`: its world matrix turned, moved and
    /// scaled as its cameraRelativeFlags ask.
    void ComputeObjectMatrix(Math::Matrix43& out, const Viewport& viewport) const;
    void AmendCameraRelative(int flags) { SetCameraRelative(flags); }
    /// The bound sphere of its scene reference: the geometry's, placed by the transform.
    Math::Vector4 WorldBoundSphere() const;
    /// The model-view matrix: the camera's inverse times the object matrix.
    void ComputeViewMatrix(Math::Matrix43& out, const Viewport& viewport) const;
    /// Empties the list of links lying on the renderable, clearing each.
    void ClearLinks();

    void SetParentInstance(World::ModelInstanceArticle* article) { parentInstance = article; }
    void SetLightMask(uint16_t mask) { lightState.lightMask = mask; }
    uint16_t GetLightMask() const { return lightState.lightMask; }
    void SetLightKit(const LightKitData* kit) { lightState.kit = kit; }
    const LightingState& GetLightState() const { return lightState; }
    void SetProjectShadowCast(void* cast) { projectShadowCast = cast; }
    /// The bucket whose shadow the renderable is being drawn to receive, read by its
    /// "shadow_receive" state; null otherwise.
    void SetProjectShadowReceive(void* bucket) { projectShadowReceive = bucket; }
    void SetProjectShadowCachePtr(uint32_t* cache) { projectShadowCachePtr = cache; }
    void SetProjectShadowFlag(uint32_t f) { projectShadowFlags = f; }
    uint32_t GetProjectShadowFlag() const { return projectShadowFlags; }
    void SetShadowColor(const Math::Vector4& c) { shadowColor = c; }
    void SetShadowCastDepth(float d) { shadowCastDepth = d; }
    void SetShadowCastStartDepth(float d) { shadowCastStartDepth = d; }
    void SetShadowMinBlur(unsigned b) { shadowMinBlur = static_cast<uint16_t>(b); }
    void SetShadowMaxBlur(unsigned b) { shadowMaxBlur = static_cast<uint16_t>(b); }

    Math::Vector4 lodData{0.0f, 1.0f, kFar, kFar};
    BroadBound worldBound{};
    LightingState lightState;
    Math::Vector4 postColorMul{1.0f, 1.0f, 1.0f, 0.0f};
    Math::Vector4 shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    float shadowCastDepth = 10.0f;
    float shadowCastStartDepth = 1.0f;
    uint16_t shadowMinBlur = 256;
    uint16_t shadowMaxBlur = 256;
    int cameraRelativeFlags = 0;
    Renderable3DTransform* xform = &Renderable3DTransform::g_identity;
    void* projectShadowCast = nullptr;
    void* projectShadowReceive = nullptr;
    Scene* showScene = nullptr; ///< the scene it is shown in
    World::ModelInstanceArticle* parentInstance = nullptr;
    Renderable3DLink links;
    uint32_t projectShadowCache = 0xFFFFFFFF;
    uint32_t* projectShadowCachePtr = &projectShadowCache;
    uint32_t projectShadowFlags = 0;
    uint32_t previousProjectShadowFlags = 0;
    void* simpleShadowCachePtr = nullptr;
    int transformIndex = 0; ///< which of its model's transforms places it
};

/// Binds `texture` to the "diffuseMap" of the renderable's effect, in the parameter block of the level
/// that exposes it (a copy of the sampler there with its texture replaced); nothing when the effect has none.
void BindDiffuseMapTexture(Renderable3D& rend, Texture* texture);

} // namespace Graphics
