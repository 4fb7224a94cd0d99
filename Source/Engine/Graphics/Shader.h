#pragma once
// A shader of an effect: its default render mode and, as far as geometry reads it, its vertex
// attribute indexing.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/RenderMode.h"

#include <cstdint>

namespace Graphics {

class Shader : public Node {
public:
    /// What a geometry keeps of a shader it is drawn with; defined by the renderer.
    struct GeometryContext;

    /// Vertex attributes that each vertex reference of an index list indexes separately.
    uint8_t indexedAttribCount = 0;
    /// The render mode of an effect's shader reference that names none.
    RenderMode defaultRenderMode;
};

} // namespace Graphics
