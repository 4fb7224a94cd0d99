/*
 * Follows a texture entity to its first texture object. A null on the way or another type ID falls
 * through to a null result, and the pointer returned is the object's own image memory, not a copy.
 */
#include "Source/Engine/Graphics/TextureImage.h"

#include "Platform/Console/GX/GXTexture.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/TextureResourceEntity.h"

namespace Graphics {

void* TextureImageData(World::Entity* texture, uint32_t* size) {
    const Texture* made = nullptr;
    if (texture && texture->typeID == World::kTextureTid) made = static_cast<World::TextureResourceEntity*>(texture)->GetTexture();
    const GXTexObj* image = made ? made->tex : nullptr;
    if (size) *size = image ? GXGetTexBufferSize(image->width, image->height, image->format, false, 0) : 0;
    return image ? const_cast<void*>(image->image) : nullptr;
}

} // namespace Graphics
