#pragma once
// The image data of a texture entity, as the save banner copies it.

#include <cstdint>

namespace World {
class Entity;
}

namespace Graphics {

/// The console image data of a texture entity and its size in bytes; null (size 0) when the entity
/// is none or not a texture.
void* TextureImageData(World::Entity* texture, uint32_t* size);

} // namespace Graphics
