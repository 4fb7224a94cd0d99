#pragma once
// A renderable: one geometry drawn with a parameter block of its own, placed in a scene.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Geometry;
class RenderMode;
class Scene;
struct RenderableSceneRef;

/// Which spaces of its scene a renderable shows in.
struct ViewAttrib {
    uint8_t spaceFilter = 0;
};

/// Viewports that draw a renderable.
enum VisibilityMask : uint32_t { VISIBILITY_MASK_DEFAULT = 1, VISIBILITY_MASK_UI = 2, VISIBILITY_MASK_SHADOW = 4, VISIBILITY_MASK_COLLISION = 8 };

class Renderable : public Node {
public:
    Renderable() { type = T_Renderable; }

    /// Initialises the renderable on a geometry and its own parameter block, outside any scene,
    /// with the parameter handles of the geometry's effect.
    void Create(Geometry* g, Effect::ParamData* params);

    /// Stores the mask, also into the scene reference.
    void SetViewportVisibleMask(uint32_t mask);
    /// Writes the factor at its handle, when the effect has one.
    void SetTextureBlendFactor(float v);
    /// Writes the colour multiplier and marks the scene reference alpha-faded when its alpha is
    /// not exactly 1.
    void SetColorMultiplier(const Math::Vector4& c);
    /// The same for the colour multiplier's alpha alone.
    void SetColorMulAlpha(float alpha);
    /// The alpha factors of a draw: (hackAlphaFade x scale, 0, 0, 0) while the renderable fades (its
    /// scene reference marked alpha-faded, or a fade below 1), else (alm[0..2] x scale, alm[3]).
    void GetAlphaMultiplier(float out[4], const float* alm, float scale) const;
    /// The colour multiplier's alpha; 1 without a colour multiplier.
    float GetColorMulAlpha() const;
    /// Multiplies the two floats of the alpha-multiplier parameter by the alpha scales of the
    /// diffuse-map and light-map textures. A map without a handle, or without a texture in the
    /// block its exposure names, gives 0.0; with no diffuse alpha a geometry flagged to keep full
    /// alpha gives 1.0. Nothing changes when the effect has no alpha multiplier.
    void AdjustAlphaMultiplier();
    void SetInstRenderMode(const RenderMode* mode) { instRenderMode = mode; }
    /// Writes the view attribute, also into the scene reference.
    void SetViewAttrib(ViewAttrib attrib);
    /// spaceFilter = (spaceFilter & ~mask) | bits, kept to 8 bits.
    void SetViewAttribSpaceFilter(int bits, int mask);
    ViewAttrib GetViewAttrib() const { return viewAttrib; }
    /// Sets the fourth component of the four-float parameter at `handle`, when it has one.
    void SetEffectParamAlpha(uint16_t handle, float alpha);
    /// Writes a four-float parameter at `handle` of its block; nothing for kNoHandle or a handle
    /// whose four floats do not fit the block.
    void SetEffectParam(uint16_t handle, const Math::Vector4& value);
    /// The four floats at `handle`, or zero for a handle without them.
    Math::Vector4 GetEffectParam(uint16_t handle) const;

    Scene* scene = nullptr;                 ///< null outside a scene
    RenderableSceneRef* sceneRef = nullptr; ///< its place in the scene's pool; moves with the pool
    Effect::ParamData* paramData = nullptr;
    const RenderMode* instRenderMode = nullptr;
    Geometry* geom = nullptr;
    /// What the frame's entry gave the renderable to draw with.
    float hackAlphaFade = 1.0f;
    /// Byte offsets into paramData, copied from the effect; kNoHandle for none.
    uint16_t colorMulHandle = Effect::kNoHandle;
    uint16_t outlineColorHandle = Effect::kNoHandle;
    uint16_t textureBlendFactorHandle = Effect::kNoHandle;
    uint16_t textureBlendTextureHandle = Effect::kNoHandle;
    uint16_t textureBlendSpecularHandle = Effect::kNoHandle;
    uint16_t viewportVisibleMask = VISIBILITY_MASK_DEFAULT;
    uint16_t extraData = 0xFFFF;
    uint8_t hackVertLOD = 0;
    uint8_t activeTechIndex = 0;
    ViewAttrib viewAttrib;

private:
    void SetAlphaFaded(float alpha);
};

} // namespace Graphics
