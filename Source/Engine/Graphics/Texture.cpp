#include "Source/Engine/Graphics/Texture.h"

namespace Graphics {

void Texture::Create(_GXTexObj* object) {
    texObj = object;
    imageFile = nullptr;
    imageFileSize = 0;
}

void Texture::AmendImageFromFileInMemory(const void* file, int size) {
    imageFile = file;
    imageFileSize = size > 0 ? size : 0;
}

} // namespace Graphics
