#pragma once
// Geometry: a drawable set of vertices and index lists with its material and geometry-level
// parameters.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Builder;
class Material;

/// The pipe's draw command for a primitive on vertex format 0: the byte a display list starts the
/// primitive with, followed by its 16-bit vertex count. Display lists leave code 1 out, so every
/// primitive after quads sits one code above its number.
constexpr uint8_t DrawCommand(GXPrimitive p) { return static_cast<uint8_t>(0x80 | (p == GX_QUADS ? 0 : p + 1) << 3); }

/// How the vertex references of an index list form primitives, as the draw command that starts them.
enum PrimitiveType : uint8_t {
    PRIM_Quads = DrawCommand(GX_QUADS),
    PRIM_Triangles = DrawCommand(GX_TRIANGLES),
    PRIM_TriangleStrip = DrawCommand(GX_TRIANGLESTRIP),
    PRIM_TriangleFan = DrawCommand(GX_TRIANGLEFAN),
    PRIM_Lines = DrawCommand(GX_LINES),
    PRIM_LineStrip = DrawCommand(GX_LINESTRIP),
    PRIM_Points = DrawCommand(GX_POINTS),
};
static_assert(PRIM_Quads == 0x80 && PRIM_Triangles == 0x90 && PRIM_TriangleStrip == 0x98 && PRIM_TriangleFan == 0xA0 && PRIM_Lines == 0xA8 &&
              PRIM_LineStrip == 0xB0 && PRIM_Points == 0xB8);

/// One vertex stream of a geometry.
struct VertexBuffer {
    void* handle = nullptr; ///< the vertex memory
    uint32_t offset = 0;    ///< where it starts in memory written per frame
};

/// The index list of a geometry as the graphics processor reads it.
struct IndexBuffer {
    struct Handle {
        void* displayList = nullptr;
        uint32_t headerAndSize = 0; ///< byte size of the display list in the upper 20 bits, then the header's
    };
    Handle handle;
    int firstIndex = 0;
};

/// One level of detail of a geometry's indices.
struct IndexLod {
    IndexBuffer indexBuffer;
    int primCount = 0;
    int triCount = 0;
    int indexCount = 0;
    int lodVertCount = 0;
};

struct Wii_GeometryStateOp;

/// An axis-aligned box.
struct BroadBound {
    Math::Vector lower, upper;
};

class Geometry : public Node {
public:
    static constexpr int kMaxIndexLods = 2;

    /// Whether the geometry is built anew every frame it is drawn.
    virtual bool IsDynamic() const { return false; }
    const IndexBuffer& GetIndexBuffer(int i) const { return indexLods[i].indexBuffer; }

    /// Flag: with no alpha from its diffuse map, the geometry is drawn at full alpha.
    static constexpr uint32_t kFlagFullAlphaWithoutDiffuse = 0x04;

    const Material* material = nullptr;
    const Effect* effect = nullptr;
    /// Builds the geometry each frame it is drawn (null for geometry that is built once).
    Builder* builder = nullptr;
    bool hackBuilt = false;
    bool hackCompleteBuilt = false;
    Effect::ParamData* paramData = nullptr;
    Shader::GeometryContext** shaderContextList = nullptr;
    PrimitiveType primType = PRIM_Triangles;
    int vertexCount = 0;
    IndexLod indexLods[kMaxIndexLods];
    int indexLodCount = 0;
    VertexBuffer* vertexBuffers = nullptr; ///< `vertexBufferCount` streams, following the geometry's record
    int vertexBufferCount = 0;
    uint32_t flags = 0;
    /// Bounds in the geometry's own space, or already in world space when `degenerateBound`.
    BroadBound bbound{};
    Math::Vector4 boundSphere{0.0f, 0.0f, 0.0f, 0.0f}; ///< centre xyz, radius w
    bool degenerateBound = false;
    /// Distance at which renderables of the geometry have faded out (0: never), and beyond which
    /// they draw their coarser vertex level.
    float offDist = 0.0f;
    float vertLodDist = 0.0f;
    uint32_t sectorLight = 0xFFFFFFFF; ///< four slots into a light sector's lights; 0xFFFFFFFF none
    /// Skinned geometry: its cluster's joint matrices, its morph weights and vertex-bone list, as
    /// its model's skeleton hands them over.
    const Math::Matrix43* skinMat = nullptr;
    const float* morphWeights = nullptr;
    int wiiVBoneCount = 0;
    const void* wiiVBoneList = nullptr;
    /// Vertices sent directly rather than from arrays; the vertex layout of the effect's first
    /// generic shader (null without one).
    bool wiiDirect = false;
    const Wii_GeometryStateOp* wiiGeomStateOp = nullptr;
};

} // namespace Graphics
