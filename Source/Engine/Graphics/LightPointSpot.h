#pragma once
// A point or spot light of a scene.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Scene;

class LightPointSpot : public Node {
public:
    /// What the viewports' light arrays are built from.
    struct Data {
        Math::Vector4 color;         ///< w 0
        Math::Vector4 posInvRadius;  ///< position, w = 1 / reach
        Math::Vector4 spotDirection; ///< a point light's (0, 0, 1, 1)
    };
    struct Flags {
        uint16_t viewportVisibleMask = 1;
        uint16_t lightMask = 0;
    };

    Scene* scene = nullptr; ///< set and cleared by the scene
    Flags flags;
    Data data{};
    Math::Vector4 boundData{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Graphics
