#pragma once
// A font drawn from a texture: every glyph a textured quad of the font module's immediate model, a
// whole batch one quad list. The font record names its glyph asset and its texture.

#include "Source/Engine/UI/Font.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Graphics {
class Material;
}

namespace World {

/// The font record: the ids of its glyph asset and its texture.
struct FontAsset {
    BE<uint64_t> assetWidget;
    BE<uint64_t> assetTexture;

    /// The create callback of the font type: a texture font holding one reference on each of the two
    /// assets; refused, holding nothing, when the record leaves its blob or an id names no loaded
    /// asset of its type.
    static Entity* Create(EntityHandleBase* handle, void* asset);
};
static_assert(sizeof(FontAsset) == 16);

} // namespace World

namespace UI {

class TextureFont : public Font {
public:
    ~TextureFont() override;
    /// Gives the texture back, then destroys the font.
    void Deactivate() override;
    /// Destroys and frees the font; the destructor gives back what it still holds.
    void Destroy();
    void Draw(Graphics::Scene* scene, const Batch& batch) override;
    /// A copy of the material for this frame whose blend factor is white with `brightness` as alpha;
    /// the material itself when it has no render mode, null when the frame's memory is used up.
    static const Graphics::Material* MakeBrightMaterial(const Graphics::Material* material, unsigned char brightness);
};

} // namespace UI
