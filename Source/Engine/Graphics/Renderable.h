#pragma once
// A renderable: one geometry drawn with a parameter block of its own, placed in a scene.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Geometry;
struct SceneRef;

/// Which spaces of its scene a renderable shows in.
struct ViewAttrib {
    uint8_t spaceFilter = 0;
};

class Renderable : public Node {
public:
    /// Multiplies the two floats of the alpha-multiplier parameter by the alpha scales of the
    /// diffuse-map and light-map textures. A map without a handle, or without a texture in the
    /// block its exposure names, gives 0.0; with no diffuse alpha a geometry flagged to keep full
    /// alpha gives 1.0. Nothing changes when the effect has no alpha multiplier.
    void AdjustAlphaMultiplier();
    /// Sets the fourth component of the colour-multiplier parameter, when it has one.
    void SetColorMulAlpha(float alpha);
    /// Sets the fourth component of the four-float parameter at `handle`, when it has one.
    void SetEffectParamAlpha(uint16_t handle, float alpha);
    /// Writes a four-float parameter at `handle` of its block; nothing for kNoHandle or a handle
    /// whose four floats do not fit the block.
    void SetEffectParam(uint16_t handle, const Math::Vector4& value);
    /// The four floats at `handle`, or zero for a handle without them.
    Math::Vector4 GetEffectParam(uint16_t handle) const;

    Geometry* geom = nullptr;
    Effect::ParamData* paramData = nullptr;
    SceneRef* sceneRef = nullptr; ///< its place in a scene, null outside one
    /// Handles of the colour-multiplier and outline-colour parameters (four floats each).
    uint16_t colorMulHandle = Effect::kNoHandle;
    uint16_t outlineColorHandle = Effect::kNoHandle;
    ViewAttrib viewAttrib;
    /// The technique of its effect it is drawn with.
    uint8_t activeTechIndex = 0;
    /// What the frame's entry gave the renderable to draw with.
    float hackAlphaFade = 1.0f;
    uint8_t hackVertLOD = 0;
};

} // namespace Graphics
