#pragma once
// Geometry built for one frame: placed by its immediate context in per-frame memory, with its vertex
// memory and index display list reserved for the frame. It and its renderable own nothing, so the
// scene graph's detachment after the frame ends them in place.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/PreallocImmediateGeomMem.h"
#include "Source/Engine/Graphics/Shader.h"

#include <cstdint>

namespace World {

class ImmediateGeometry : public Graphics::Geometry {
public:
    ImmediateGeometry() { type = Graphics::T_ImmediateGeometry; }

    /// Initialises the geometry and reserves its vertex memory and index display list, each from
    /// `mem` when `mem` supplies that region (recording what it used) and else from the build
    /// buffer. Every index reference takes `indexStride` bytes, twice the indexed attributes of the
    /// effect's first shader (0 without indices). When either reservation does not fit, neither is
    /// kept and `vertexData` and `indexData` are null.
    void Create(const Graphics::Effect* fx, const Graphics::Material* mat, Graphics::Effect::ParamData* geomParams,
                Graphics::Shader::GeometryContext** contexts, Graphics::PrimitiveType prim, int vertices, int prims, int indexCount,
                Graphics::VertexBuffer* vb, int vbCount, int vertexBytes, bool renderThread, Graphics::PreallocImmediateGeomMem& mem);
    /// Lowers the counts of a geometry not yet committed to `vertices` vertices, `prims` primitives
    /// and `indexCount` index references (each at most what it was made for), clearing the unused
    /// end of its display list so that the pipe reads no stale commands there.
    void Shrink(int vertices, int prims, int indexCount);
    /// Detached after its frame: a geometry of the update thread ends here.
    void RenderDetach() override;
    /// The detach callback of a temporary renderable: takes it out of its scene, when it has one, and
    /// ends it when its geometry came from preallocated memory or belongs to the update thread.
    static void DetachCallback(Graphics::Node* node);

    int primCount = 0;
    int vertexSize = 0;
    unsigned char* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    Graphics::VertexBuffer* vertexBuffer = nullptr;
    Graphics::IndexBuffer indexBuffer;
    int indexStride = 0; ///< bytes per vertex reference of the index list
    bool flushVertexData = false;
    bool isRenderThread = false;
    bool allocatedFromSpecializedBuffer = false; ///< the caller's descriptor supplied memory
};

} // namespace World
