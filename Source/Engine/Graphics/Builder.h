#pragma once
// Geometry builders: what a geometry entity hands the renderer about one drawable piece of a model
// (material, parameter blocks, primitive, bounds, levels of detail and the vertex and index data),
// from which every model made of it gets its own geometry. A static builder's geometry is drawn from
// the asset's own buffers, never built per frame.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/Memory/StackAllocator.h"

#include <cstdint>

namespace Graphics {

constexpr int kGeometryPrimitiveCount = 6;
/// The primitive of each record number (0 to 5).
inline constexpr PrimitiveType kGeometryPrimitives[kGeometryPrimitiveCount] = {PRIM_Points,    PRIM_Lines,         PRIM_LineStrip,
                                                                               PRIM_Triangles, PRIM_TriangleStrip, PRIM_TriangleFan};

/// One level of detail as the builder draws it: the four counts of the record's index level.
struct BuilderLod {
    uint16_t indexCount = 0;
    uint16_t primCount = 0;
    uint16_t triCount = 0;
    uint16_t vertCount = 0;
};

/// Node types of the builders.
constexpr NodeTypeEnum T_StaticBuilder = static_cast<NodeTypeEnum>(10);
constexpr NodeTypeEnum T_SkinBuilder = static_cast<NodeTypeEnum>(11);
constexpr NodeTypeEnum T_StaticGeometry = static_cast<NodeTypeEnum>(15);

/// The vertex layout a geometry drawn with `effect` has: its first shader's geometry record when
/// that shader is a generic shader; null otherwise (and for no effect).
const Wii_GeometryStateOp* WiiGeomStateOpOf(const Effect* effect);

class Builder : public Node {
public:
    /// What every builder is made from.
    struct Common {
        const Material* material = nullptr;
        Effect::ParamData* geomParamData = nullptr;
        Effect::ParamData* rendParamData = nullptr;
        PrimitiveType primType = PRIM_Triangles;
        float boundAABB[6] = {}; ///< lower, then upper
        float boundSphere[4] = {};
        ViewAttrib viewAttrib;
        float lodDistance[2] = {};
        uint32_t flags = 0;
    };

    const Material* GetMaterial() const { return common.material; }
    /// The frame's building of a geometry that is built every frame it is drawn: Build, then
    /// HackCompleteBuild once every geometry is built, and Unbuild after the frame's drawing. A
    /// builder whose geometry is built once does nothing in them.
    virtual void Build(Geometry*, void*) {}
    virtual void HackCompleteBuild(Geometry*) {}
    virtual void Unbuild(Geometry*) {}
    /// Makes a model's geometry of this builder in place: material, parameters, primitive, bounds
    /// and the counts of its levels of detail (at most Geometry::kMaxIndexLods of them).
    virtual void InitGeometry(Geometry& g) const;
    /// Bytes and alignment one geometry of this builder takes in a model's block.
    virtual int GetCreateGeometrySize(int& align) const;
    /// Makes a model's geometry of this builder at the allocator's mark; null when it does not fit.
    virtual Geometry* CreateGeometry(Memory::StackAllocator& a);
    /// Takes a model's geometry of this builder out of the scene graph.
    void DetachGeometry(Geometry& g) const;

    Common common;
    int vertexCount = 0;
    int lodCount = 0;
    const BuilderLod* lods = nullptr; ///< `lodCount`, kept by the builder's owner
};

class StaticBuilder;

/// A model's geometry made by a static builder: drawn from the builder's buffers, never built per
/// frame (so `builder` stays null), and received on through the builder's collision tree.
class StaticGeometry : public Geometry {
public:
    StaticGeometry() { type = T_StaticGeometry; }
    const StaticBuilder* staticBuilder = nullptr;
};

class StaticBuilder : public Builder {
public:
    StaticBuilder() { type = T_StaticBuilder; }
    void Create(const Common& c, uint32_t sectorLight);
    /// The vertex streams and index lists (display lists), with their byte sizes, whose sum is what
    /// the data cache must hold written; the size arrays need not outlive the call. Each stream gets
    /// a record in `streamBuffers` (`streamCount` of them, kept by the caller), which the models'
    /// geometries read, and each index list its display list record.
    void SetStaticBuffers(const void* const* streams, const uint32_t* streamSizes, int streamCount, const void* const* indexLists,
                          const uint32_t* indexSizes, int indexListCount, VertexBuffer* streamBuffers);
    /// The base's, with the display lists and vertex streams.
    void InitGeometry(Geometry& g) const override;
    int GetCreateGeometrySize(int& align) const override;
    /// A StaticGeometry of this builder.
    Geometry* CreateGeometry(Memory::StackAllocator& a) override;

    uint32_t sectorLight = 0;
    const void* const* streamData = nullptr;
    int streamCount = 0;
    uint64_t streamBytes = 0;
    const void* const* indexData = nullptr;
    int indexListCount = 0;
    uint64_t indexBytes = 0;
    IndexBuffer lodLists[Geometry::kMaxIndexLods];
    VertexBuffer* vertexBuffers = nullptr;
    /// The geometry's collision tree with its corners fixed, or no triangles: what receives shadows.
    Math::CollKDTree colltree{};
};

} // namespace Graphics
