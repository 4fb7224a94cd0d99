#pragma once
// A shader of an effect: its default render mode and, as far as geometry reads it, its vertex
// attribute indexing.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/RenderMode.h"

#include <cstdint>

namespace Graphics {

class Effect;
class Renderable;
class Viewport;

class Shader : public Node {
public:
    /// The frame draws a run of renderables of one shader reference between BeginRender and
    /// EndRender; consecutive runs of one shader share the bracket. The drawing comes with the
    /// shaders.
    virtual void BeginRender() const {}
    virtual void Render(const Effect* /*effect*/, uint8_t /*shaderIndex*/, Renderable** /*renderables*/, int /*count*/, Viewport* /*viewport*/) const {}
    virtual void EndRender() const {}

    /// What a geometry keeps of a shader it is drawn with; defined by the renderer.
    struct GeometryContext;

    /// Bytes of a geometry's context of this shader, one per stream it reads rounded to a word;
    /// `align` receives their alignment.
    int GetGeometrySize(int& align) const {
        align = 4;
        return (vertexStreamCount + 3) & ~3;
    }
    /// Builds a geometry's context of this shader in `mem` (`size`, GetGeometrySize bytes): on this
    /// console it carries nothing of the geometry's streams, only its first byte cleared.
    GeometryContext* CreateGeometryContext(const unsigned char* streamMap, void* mem, int size) const;

    /// Vertex attributes that each vertex reference of an index list indexes separately.
    uint8_t indexedAttribCount = 0;
    /// Vertex channels and streams the shader reads (its shader table's first record gives them).
    int vertexChannelCount = 0;
    int vertexStreamCount = 0;
    /// The render mode of an effect's shader reference that names none.
    RenderMode defaultRenderMode;
};

} // namespace Graphics
