#pragma once
// A light kit: an ambient colour and five directional lights, with an optional lookup texture.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"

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
    /// Light 0's colour and direction (the lookup's first axis), light 1's direction (its second
    /// axis) and those of lights 2 and 3, and the colours of lights 2 and 3.
    Math::Vector4 specColor{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 specDir{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 lookupVec[3] = {};
    Math::Vector4 lookupColor[2] = {};
};

class LightKit : public Node {
public:
    LightKit() { type = T_LightKit; }

    void Create(const LightKitData& from) { data = from; }

    LightKitData data;
};

} // namespace Graphics
