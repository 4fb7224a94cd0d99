#pragma once
// Shape geometry: geometry whose vertices and indices a callback writes every frame it is drawn,
// into the frame's build memory. The builder makes the geometry records and their renderables, each
// renderable with its own copy of the per-instance parameters.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Memory/StackAllocator.h"

#include <cstdint>

namespace Graphics {

constexpr NodeTypeEnum T_ShapeBuilder = static_cast<NodeTypeEnum>(13);
constexpr NodeTypeEnum T_ShapeGeometry = static_cast<NodeTypeEnum>(20);

class ShapeGeometry;

/// Writes a shape's indices (big-endian, as the pipe reads its display lists) and vertices for the
/// frame; either memory is null when it did not fit the frame's build memory.
using ShapeBuildCallback = void (*)(void* context, ShapeGeometry* geometry, uint16_t* indexMem, void* vertexMem);

class ShapeGeometry : public Geometry {
public:
    ShapeGeometry() { type = T_ShapeGeometry; }
    bool IsDynamic() const override { return true; }
    /// Attached for a new frame: to be built again.
    void RenderAttach() override;
    void RenderDetach() override {}

    VertexBuffer vertBuffer;
    uint16_t* indexMem = nullptr;
    void* vertMem = nullptr;
    ShapeBuildCallback buildCB = nullptr;
    void* buildContext = nullptr;
    int vertStride = 0; ///< bytes per vertex
};

class ShapeBuilder : public Builder {
public:
    /// Indices one shape may have: the count of its display list's draw command.
    static constexpr int kMaxIndices = 0xFFFF;

    ShapeBuilder() { type = T_ShapeBuilder; }
    void Create(const Effect* effect, const Material* material, Effect::ParamData* paramData, Shader::GeometryContext** contexts,
                ViewAttrib viewAttrib, Effect::ParamData* rendParamData);

    int GetCreateGeometrySize(int& align) const override;
    /// A line strip with no vertices or indices and a unit box around the origin; the caller sets the
    /// callback, stride, primitive and counts. Null when `a` has no room.
    ShapeGeometry* CreateGeometry(Memory::StackAllocator& a) override;
    ShapeGeometry* CreateGeometry(void* mem, int size);
    /// Takes the geometry's index display list and vertex memory from the frame's build memory and
    /// calls its callback. What does not fit is reported and left null; a geometry without its display
    /// list draws nothing this frame.
    void Build(Geometry* g, void* prealloc) override;
    /// The geometry's first vertex stream takes the memory its build took.
    void HackCompleteBuild(Geometry* g) override;
    void AttachGeometry(Geometry* g);
    /// Attached for this frame only: detached after it, then `detach` is called with it.
    void AttachTemporaryGeometry(Geometry* g, void (*detach)(Node*));
    void DetachGeometry(Geometry* g);
    static void DestroyGeometry(Geometry* g);

    /// A renderable record rounded to 16 bytes, then the effect's per-instance parameters rounded to 16.
    int GetCreateRenderableSize(int& align) const;
    /// A renderable of `g` with a copy of `params`, or of the builder's default block when null; one
    /// made while the frame renders is attached for that frame. Null when `a` has no room.
    Renderable3D* CreateRenderable(Memory::StackAllocator& a, Geometry* g, const Effect::ParamData* params);
    Renderable3D* CreateRenderable(void* mem, int size, Geometry* g, const Effect::ParamData* params);
    static void DestroyRenderable(Renderable* r);

    const Effect* effect = nullptr;
    const Material* material = nullptr;
    Effect::ParamData* paramData = nullptr;
    Shader::GeometryContext** shaderContextList = nullptr;
    ViewAttrib viewAttrib;
};

} // namespace Graphics
