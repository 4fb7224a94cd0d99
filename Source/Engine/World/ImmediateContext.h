#pragma once
// Immediate geometry contexts: geometry that game code builds anew every frame (decals, ropes, the
// quads of a texture font) with the material and shaders of one geometry of an immediate prototype.
// A context carves a renderable, a copy of its parameters, an optional transform and the geometry
// from one block of per-frame memory (or of memory the caller provides); the scene graph detaches
// them at the end of the frame, so a context must not outlive its frame.
//
// Use: construct, check that `state` is not STATE_ERROR, write `verts` and `indices` (one index per
// vertex reference), Commit, set state on the returned renderable, AddToScene with it.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/PreallocImmediateGeomMem.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/World/ImmediateGeometry.h"

#include <cstdint>
#include <type_traits>

namespace Graphics {
class Material;
class Scene;
} // namespace Graphics

namespace World {

class ImmediateGeometryEntity;
class ImmediatePrototypeEntity;

/// What every context does, whatever its vertex record.
class ImmediateContextBase {
public:
    enum StateEnum { STATE_ERROR = -1, STATE_Constructed = 0, STATE_Committed = 1, STATE_Added = 2 };

    /// Finishes the written indices, flushes the data and attaches the geometry (and, for the render
    /// thread, the renderable) for this frame. Returns this context's renderable; null, changing
    /// nothing, for a failed context.
    Graphics::Renderable3D* Commit();
    /// Adjusts the renderable's alpha multiplier and adds it to the scene (attaching it first for
    /// the update thread); nothing for a failed context.
    void AddToScene(Graphics::Scene* scene, Graphics::Renderable3D* rend);
    /// Stores the bounds box and sphere (centre xyz, radius w) on the geometry; nothing for a failed
    /// context.
    void SetBroadBound(const Graphics::BroadBound& box, const Math::Vector4& sphere) {
        if (!geom) return;
        geom->bbound = box;
        geom->boundSphere = sphere;
    }

    uint16_t* indices = nullptr;               ///< the geometry's index memory, written by the caller
    ImmediateGeometryEntity* geomEnt = nullptr; ///< the geometry entity chosen from the prototype
    ImmediateGeometry* geom = nullptr;          ///< the geometry made for this frame, or null
    int vertexCount;
    int primCount;
    int indexCount;
    StateEnum state;

protected:
    /// Builds the context for geometry `index` of `proto`; on failure it is left in STATE_ERROR with
    /// nothing taken.
    ImmediateContextBase(ImmediatePrototypeEntity* proto, int index, int vertices, int prims, int indexRefs, bool renderThread,
                         Graphics::PreallocImmediateGeomMem* mem, Graphics::Renderable3DTransform** xform,
                         const Graphics::Material* overrideMaterial, Graphics::PrimitiveType primType, int vertexSize, uint32_t vertexDeclHash);

private:
    Graphics::Renderable3D* rend_ = nullptr;
};

/// A context over the vertex record T: one of the game's immediate vertex records, plain data written
/// straight into vertex memory, naming the hash of the vertex declaration it needs.
template <typename T>
class ImmediateContext : public ImmediateContextBase {
    static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>, "an immediate vertex record");
    static_assert(std::is_same_v<decltype(T::kVertexDeclHash), const uint32_t>, "a vertex record names its declaration's hash");

public:
    /// Builds the context for geometry `index` of `proto`, whose vertex declaration must be T's.
    /// `mem` null: per-frame memory; `xform` null: no transform (else it receives the transform's
    /// address); `overrideMaterial` null: the entity's material. On failure `state` is STATE_ERROR.
    ImmediateContext(ImmediatePrototypeEntity* proto, int index, int vertices, int prims, int indexRefs, bool renderThread,
                     Graphics::PreallocImmediateGeomMem* mem, Graphics::Renderable3DTransform** xform,
                     const Graphics::Material* overrideMaterial, Graphics::PrimitiveType primType)
        : ImmediateContextBase(proto, index, vertices, prims, indexRefs, renderThread, mem, xform, overrideMaterial, primType,
                               static_cast<int>(sizeof(T)), T::kVertexDeclHash),
          verts(geom ? reinterpret_cast<T*>(geom->vertexData) : nullptr) {}

    T* verts; ///< the geometry's `vertexCount` vertices, written by the caller
};

} // namespace World
