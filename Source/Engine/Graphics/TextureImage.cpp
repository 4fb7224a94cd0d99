// Waits for the renderer's texture entities: no entity is a texture yet, so none has an image.
#include "Source/Engine/Graphics/TextureImage.h"

namespace Graphics {

void* TextureImageData(World::Entity*, uint32_t* size) {
    if (size) *size = 0;
    return nullptr;
}

} // namespace Graphics
