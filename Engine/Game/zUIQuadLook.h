#pragma once
// What image and box widgets change in the look of their quads: a render mode made for one frame
// whose blend factor carries the widget's brightness, and a texture put in place of the
// "diffuseMap" of the quad's effect.

#include "Source/Engine/Graphics/Sampler.h"

#include <cstdint>

namespace Graphics {
class Material;
class RenderMode;
class Renderable3D;
} // namespace Graphics

namespace World {
class EntityHandleBase;
class ImmediatePrototypeEntity;
} // namespace World

/// The prototype of a handle, when it is a live immediate model.
World::ImmediatePrototypeEntity* zUIQuadPrototype(const World::EntityHandleBase* handle);

/// The blend factor of a brightened quad: white, with the brightness as alpha.
constexpr uint32_t zUIBrightBlendFactor(uint8_t brightness) { return 0xFFFFFF00u | brightness; }

/// A copy of the material's render mode, made in this frame's memory and attached for this frame,
/// whose blend factor is zUIBrightBlendFactor(brightness); null when the material has no render mode,
/// its mode sets no blend factor, or the frame's memory runs out.
const Graphics::RenderMode* zUIMakeBrightRenderMode(const Graphics::Material* material, uint8_t brightness);

/// A texture put in place of the "diffuseMap" of a quad's renderable parameters.
struct zUITextureOverride {
    /// Finds the prototype's renderable-level "diffuseMap" and takes its sampler with the texture of
    /// `texture` (none for a null handle or one that is no texture) and that texture's tiling. False,
    /// changing nothing, when the prototype's first geometry has no such parameter.
    bool Set(World::ImmediatePrototypeEntity* prototype, const World::EntityHandleBase* texture);
    /// Writes the sampler into the renderable's parameters; nothing without an override.
    void Apply(Graphics::Renderable3D* renderable) const;

    bool overrideTexture = false;
    uint16_t textureParamHandle = 0xFFFF;
    Graphics::Sampler overrideSamplerData{};
};
