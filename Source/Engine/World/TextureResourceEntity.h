#pragma once
// The entity of a texture asset, as far as the users of textures read it: its renderer texture.

#include "Source/Engine/World/Entity.h"

namespace Graphics {
class Texture;
}

namespace World {

class TextureResourceEntity : public Entity {
public:
    Graphics::Texture* GetTexture() const { return texture; }

    Graphics::Texture* texture = nullptr;
};

} // namespace World
