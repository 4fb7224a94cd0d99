#pragma once
// Geometry: a drawable set of vertices and index lists with its material and geometry-level
// parameters. Waits for the renderer: only the members the engine writes and reads exist.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class Builder;
class Material;

/// How the vertex references of an index list form primitives.
enum PrimitiveType : uint8_t { PRIM_Points, PRIM_Lines, PRIM_LineStrip, PRIM_Triangles, PRIM_TriangleStrip, PRIM_TriangleFan, PRIM_Quads };

/// One vertex stream of a geometry.
struct VertexBuffer {
    void* handle = nullptr; ///< the vertex memory
};

/// The index list of a geometry as the graphics processor reads it.
struct IndexBuffer {
    struct Handle {
        void* displayList = nullptr;
        uint32_t headerAndSize = 0; ///< byte size of the display list in the upper 20 bits
    };
    Handle handle;
};

/// One level of detail of a geometry's indices.
struct IndexLod {
    int indexCount = 0;
};

class Geometry : public Node {
public:
    /// Flag: with no alpha from its diffuse map, the geometry is drawn at full alpha.
    static constexpr uint32_t kFlagFullAlphaWithoutDiffuse = 0x04;

    const Material* material = nullptr;
    const Effect* effect = nullptr;
    /// Builds the geometry each frame it is drawn (null for geometry that is built once).
    Builder* builder = nullptr;
    bool hackBuilt = false;
    bool hackCompleteBuilt = false;
    Effect::ParamData* paramData = nullptr;
    int vertexCount = 0;
    IndexLod indexLods[1];
    uint32_t flags = 0;
};

} // namespace Graphics
