#pragma once
// A texture, as far as the engine reads it before the renderer exists: the scale its alpha channel
// contributes to the alpha of what it is drawn on.

namespace Graphics {

class Texture {
public:
    float alphaScale = 0.0f;
};

} // namespace Graphics
