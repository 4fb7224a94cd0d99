#pragma once
// A shader of an effect, as far as geometry reads it before the renderer exists.

#include <cstdint>

namespace Graphics {

class Shader {
public:
    /// What a geometry keeps of a shader it is drawn with; defined by the renderer.
    struct GeometryContext;

    /// Vertex attributes that each vertex reference of an index list indexes separately.
    uint8_t indexedAttribCount = 0;
};

} // namespace Graphics
