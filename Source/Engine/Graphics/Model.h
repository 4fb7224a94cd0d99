#pragma once
// One drawable instance of a model prototype, living in a block its creator supplies: the root and
// child transforms with their dirty bits, the committed world transforms the renderables read, the
// joint and morph-weight buffers a skeleton fills, its geometries and renderables.
//
// Transform numbering: 0 is the root, i >= 1 is child transform i - 1. The prototype's own children
// come first, then the children of its reference-model instances; every parent precedes its child.

#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Graphics {

class ModelPrototype;
class Node;
class Scene;

/// A ring of committed transform records; a model's own ring has one buffer.
struct ModelXformBuffer {
    Renderable3DTransform* data;
    ModelXformBuffer* next;
    int updateFrame;
};
/// A ring of skin joint matrix buffers.
struct ModelJointBuffer {
    Math::Matrix43* data;
    ModelJointBuffer* next;
    int updateFrame;
};
/// A ring of morph weight buffers.
struct ModelMorphWeightBuffer {
    float* data;
    ModelMorphWeightBuffer* next;
    int updateFrame;
};

class Model {
public:
    /// Fills the model: no renderable shown, every transform dirty. A null child array means the
    /// prototype's; the joint and morph buffers are null without a skeleton, respectively weights.
    void Create(const ModelPrototype* proto, Geometry** geometries, Renderable3D** rends, const Math::Matrix43& root, ModelXformBuffer* xformBuffer,
                Renderable3DTransform* refChildXforms, ModelJointBuffer* jointBuffer, ModelMorphWeightBuffer* morphBuffer, uint32_t* dirtyBits,
                Math::Matrix43* children);
    /// Destroys the renderables, then the geometries, in place; the block stays its creator's.
    void Destroy();

    /// Shows every renderable in `scene`.
    void Show(Scene* scene);
    /// Shows renderable `r` in `scene`, unless it is shown there already.
    void ShowRenderable(Scene* scene, int r);
    /// Takes renderable `r` out of `scene`, unless it is shown in no scene.
    void HideRenderable(Scene* scene, int r);
    /// Shows, respectively hides, the renderables of part `part`; a part number not below the part
    /// count changes nothing.
    void ShowPart(Scene* scene, int part);
    void HidePart(Scene* scene, int part);
    int GetPartCount() const;
    /// Sets each renderable's two attachment flags and attaches it.
    void AttachRenderables();
    /// The same, each renderable a temporary node of the frame with the given detach callback.
    void AttachTemporaryRenderables(void (*detach)(Node*));

    /// Replaces the root unless each of its 12 values is within 0.00001 of the current one.
    void SetRootTransform(const Math::Matrix43& m);
    /// Replaces local child transform `i` and marks it dirty.
    void SetChildTransform(int i, const Math::Matrix43& m);
    /// Index 0: the root; index i >= 1: child transform i - 1.
    void SetTransform(int index, const Math::Matrix43& m);
    /// The world matrices of all 1 + N transforms into `out`, from the dirty ones and the committed
    /// records of the clean ones, without committing (dirty bits may gain propagated bits).
    void CalcWorldChildTransforms(Math::Matrix43* out);
    /// Recomputes the dirty transforms and hands the renderables their records.
    void CommitWorldTransformAttached();
    /// Recomputes every transform and hands the renderables their records, as for a model not yet
    /// shown.
    void CommitWorldTransformDetached();
    /// Marks the transform buffer as last updated two frames before the current update frame.
    void InvalidateUpdateFrame();

    /// Scales every renderable's fade-out and vertex-LOD distances by `scale`.
    void AmendLODScale(float scale);
    /// Never fades out, always the finest vertex level.
    void DisableLOD();

    bool JointsUpdatedThisFrame() const;
    /// The joint buffer of this update frame: moves on in the ring (and says so) once per frame.
    Math::Matrix43* NextJointMatrices(bool& advanced);
    Math::Matrix43* GetJointMatrices() const { return joints->data; }
    float* NextMorphWeights(bool& advanced);

    Renderable3D& GetRenderable(int i) { return *renderables[i]; }
    int GetRenderableCount() const { return renderableCount; }
    int GetGeometryCount() const;
    int GetChildTransformCount() const { return childTransformCount; }
    int GetNonRefTransformCount() const;
    const uint16_t* GetRenderableTransformParents() const { return childTransformParents; }

    Math::Matrix43 rootTransform;
    const ModelPrototype* modelProto = nullptr;
    Geometry** geoms = nullptr;
    Renderable3D** renderables = nullptr;
    Math::Matrix43* childTransforms = nullptr;
    const uint16_t* childTransformParents = nullptr;
    const uint16_t* renderableTransformMap = nullptr;
    uint16_t renderableCount = 0;
    uint16_t childTransformCount = 0;
    uint16_t visibleCount = 0;
    ModelXformBuffer* xforms = nullptr;
    ModelJointBuffer* joints = nullptr;
    ModelMorphWeightBuffer* morphWeights = nullptr;
    Renderable3DTransform* refModelInstanceChildXforms = nullptr;
    uint16_t dirtyRefChildTransformCount = 0;
    uint16_t dirtyNonRefChildTransformCount = 0;
    uint32_t* xformDirtyBits = nullptr;

private:
    bool Dirty(int t) const { return (xformDirtyBits[t >> 5] >> (t & 31)) & 1u; }
    void MarkDirty(int t) { xformDirtyBits[t >> 5] |= 1u << (t & 31); }
    void SetAllDirty();
    void ClearDirty();
    int RefCount() const;
    /// The renderables of part `part` (first, end), or an empty range.
    void PartRange(int part, int& first, int& end) const;
};

/// The reciprocal axis lengths of m (each axis length at least 1e-12), w the largest length.
Math::Vector4 RecipScale(const Math::Matrix43& m);

} // namespace Graphics
