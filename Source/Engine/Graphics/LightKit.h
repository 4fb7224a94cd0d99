#pragma once
// A light kit: an ambient colour and five directional lights, with an optional lookup texture.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class Texture;

/// What a light kit lights with; renderables lit by the kit are handed this.
struct LightKitData {
    static constexpr int kDirCount = 5;
    struct Directional {
        float color[3];
        float orientation[3];
    };

    float ambientColor[3] = {};
    Directional dir[kDirCount] = {};
    const Texture* lookup = nullptr;
};

class LightKit : public Node {
public:
    LightKit() { type = T_LightKit; }

    void Create(const LightKitData& from) { data = from; }

    LightKitData data;
};

} // namespace Graphics
