#pragma once
// The image data of a texture entity, as the save banner copies it.

#include <cstdint>

namespace World {
class Entity;
}

namespace Graphics {

/// The texels of the base level of a texture entity's first image and their size in bytes; null
/// (size 0) when the entity is none, not a texture, or a texture without an image.
void* TextureImageData(World::Entity* texture, uint32_t* size);

} // namespace Graphics
