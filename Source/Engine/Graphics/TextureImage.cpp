#include "Source/Engine/Graphics/TextureImage.h"

#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/TextureResourceEntity.h"

namespace Graphics {

void* TextureImageData(World::Entity* texture, uint32_t* size) {
    const Texture* made = nullptr;
    if (texture && texture->typeID == World::kTextureTid) made = static_cast<World::TextureResourceEntity*>(texture)->Texture();
    if (size) *size = made ? static_cast<uint32_t>(made->imageFileSize) : 0;
    return made ? const_cast<void*>(made->imageFile) : nullptr;
}

} // namespace Graphics
