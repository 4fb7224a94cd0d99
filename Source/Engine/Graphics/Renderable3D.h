#pragma once
// A renderable placed in the world, and the transform such a renderable may be given.

#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace World {
class ModelInstanceArticle;
}

namespace Graphics {

struct LightKitData;
class Scene;
class Viewport;

/// The lights a renderable is lit by this frame: at most seven of the scene's point and spot lights.
/// Static geometry in light sectors names its sector's lights through `lightSectorIndices`, four
/// 8-bit slots of `lightSector` (lowest first, 0xFF ends them).
struct LightingState {
    const LightKitData* kit;
    uint16_t lightMask;
    uint8_t pointSpotCount;
    uint8_t pointSpotIdx[7];
    const uint8_t* lightSectorIndices;
    uint32_t lightSector;
};

/// A world placement: the matrix and the reciprocal scale of its axes.
struct Renderable3DTransform {
    Math::Matrix43 worldMat;
    Math::Vector recipScale;
};

/// Viewports that draw a renderable.
enum VisibilityMask : uint32_t { VISIBILITY_MASK_DEFAULT = 1, VISIBILITY_MASK_UI = 2, VISIBILITY_MASK_SHADOW = 4, VISIBILITY_MASK_COLLISION = 8 };

class Renderable3D : public Renderable {
public:
    Renderable3D() { type = T_Renderable3D; }
    /// Initialises the renderable, placed by the caller, on a geometry and its own parameter block,
    /// outside any scene.
    void Create(Geometry* geometry, Effect::ParamData* params, unsigned char* extra);

    void SetParentInstance(World::ModelInstanceArticle* article) { parentInstance = article; }
    void SetLightMask(uint16_t mask) { lightMask = mask; }
    uint16_t GetLightMask() const { return lightMask; }
    void SetLightKit(const LightKitData* kit) { lightKit = kit; }
    void SetProjectShadowCachePtr(uint32_t* cache) { projectShadowCachePtr = cache; }
    void SetProjectShadowFlag(uint32_t f) { projectShadowFlag = f; }
    uint32_t GetProjectShadowFlag() const { return projectShadowFlag; }
    void SetShadowColor(const Math::Vector4& c) { shadowColor = c; }
    void SetShadowCastDepth(float d) { shadowCastDepth = d; }
    void SetShadowCastStartDepth(float d) { shadowCastStartDepth = d; }
    void SetShadowMinBlur(uint16_t b) { shadowMinBlur = b; }
    void SetShadowMaxBlur(uint16_t b) { shadowMaxBlur = b; }
    /// Writes the view attribute, also into the sort key of the renderable's scene entry.
    void SetViewAttrib(ViewAttrib attrib);
    ViewAttrib GetViewAttrib() const { return viewAttrib; }
    /// attribute = (attribute & ~mask) | value.
    void SetViewAttribSpaceFilter(uint8_t value, uint8_t mask);
    void SetViewportVisibleMask(uint32_t mask) { viewportVisibleMask = mask; }
    /// Collects the lights reaching the bound sphere from the light arrays of the viewport's batch.
    void RefreshLightState(const Math::Vector4& boundSphere, const Viewport& viewport);

    World::ModelInstanceArticle* parentInstance = nullptr;
    Renderable3DTransform* xform = nullptr;
    LightingState lightState = {};
    const LightKitData* lightKit = nullptr;
    uint32_t* projectShadowCachePtr = nullptr;
    Scene* showScene = nullptr; ///< the scene it is shown in
    Math::Vector4 shadowColor{};
    float shadowCastDepth = 0.0f;
    float shadowCastStartDepth = 0.0f;
    uint32_t projectShadowFlag = 0;
    uint32_t viewportVisibleMask = 0;
    uint16_t lightMask = 0;
    uint16_t shadowMinBlur = 0;
    uint16_t shadowMaxBlur = 0;
    int transformIndex = 0; ///< which of its model's transforms places it
};

} // namespace Graphics
