#pragma once
// A texture: the console texture file it shows, how it tiles, and the scale its alpha channel
// contributes to the alpha of what it is drawn on. The file's image stays undecoded until the
// renderer uploads it.

#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

struct _GXTexObj;

namespace Graphics {

class Texture : public Node {
public:
    Texture() { type = T_Texture; }

    /// An empty texture, over the given graphics texture object when there is one.
    void Create(_GXTexObj* object);
    /// Takes its image from a console texture file of `size` bytes in memory; the memory must
    /// outlive the texture or the next call.
    void AmendImageFromFileInMemory(const void* file, int size);

    _GXTexObj* texObj = nullptr;
    const void* imageFile = nullptr;
    int imageFileSize = 0;
    int8_t tileX = 0;
    int8_t tileY = 0;
    int8_t tileZ = 0;
    float alphaScale = 0.0f;
};

} // namespace Graphics
