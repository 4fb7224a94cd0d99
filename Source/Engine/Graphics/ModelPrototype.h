#pragma once
// The shared definition of a model (its builders, renderables, transform hierarchy, per-instance
// parameter slots, parts and reference models) and the models made from it. Waits for the renderer:
// a model holds its geometries, renderables and world transforms; drawing is the renderer's.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Graphics {

class Model;
class Skeleton;

/// Which parameter of which renderable a per-instance parameter key drives.
struct InstanceParamSlot {
    uint16_t rendIndex;
    uint16_t geomIndex;
    uint16_t paramIndex; ///< in the effect's per-renderable level
    uint16_t paramType;  ///< 3: sampler; otherwise words copied as they are
};

/// A part of a model: a run of renderables shown and hidden together.
struct ModelPart {
    uint32_t partIndex;
    uint16_t rendStartIndex;
    uint16_t rendCount;
};

class ModelPrototype {
public:
    struct PerInstanceData {
        int rootTransformIndex;
        int collFilter;
    };
    /// One run of consecutive instances of one referenced prototype.
    struct ReferenceModelEntry {
        uint64_t id;
        const void* collMesh;
        PerInstanceData* instances;
        uint16_t numChildTransforms;
        uint16_t numInstances;
        uint16_t childTransformOffset;
        uint16_t numRenderables;
        uint16_t firstRenderableOffset;
    };
    /// What a prototype is made from; every array stays its owner's.
    struct Desc {
        Builder* const* builders = nullptr;
        const uint16_t* rendToGeom = nullptr;
        const Math::Matrix43* transforms = nullptr; ///< local, relative to the parent
        const uint16_t* transformParents = nullptr; ///< 0: the root, else 1 + the parent's index
        const uint16_t* rendToTransform = nullptr;  ///< 0: the root, else 1 + the transform's index
        ReferenceModelEntry* refEntries = nullptr;
        int geomCount = 0;
        int rendCount = 0;
        int transformCount = 0; ///< own and referenced
        int ownTransformCount = 0;
        int refEntryCount = 0;
        int instanceParamCount = 0;
        const uint64_t* keys = nullptr; ///< ascending
        const InstanceParamSlot* slots = nullptr;
        const ModelPart* parts = nullptr;
        int partCount = 0;
        const Skeleton* skeleton = nullptr;
        bool segmented = false;
    };

    /// Takes the description and computes the create size and alignment of a model.
    void Create(const Desc& d);
    /// Builds a model in `buffer` (at least `modelCreateSize` bytes, aligned to `modelCreateAlign`).
    void CreateModel(Model* model, void* buffer, int size, const Math::Matrix43& root, bool temporary) const;
    /// The slots of a key: their number (0 when none) and the first in `first`.
    int InstanceParamLookup(uint64_t key, const InstanceParamSlot*& first) const;
    int GetRenderableCount() const { return desc.rendCount; }
    int GetPartCount() const { return desc.partCount; }
    /// The builder of a renderable's geometry.
    const Builder& RenderableBuilder(int rend) const { return *desc.builders[desc.rendToGeom[rend]]; }

    Desc desc;
    int modelCreateSize = 0;
    int modelCreateAlign = 16;
};

class Model {
public:
    Renderable3D& GetRenderable(int i) { return renderables[i]; }
    int GetRenderableCount() const { return renderableCount; }
    /// Sets each renderable's two attachment flags and attaches it.
    void AttachRenderables();
    /// The same, each renderable a temporary node of the frame with the given detach callback.
    void AttachTemporaryRenderables(void (*detach)(Node*));
    /// World transforms of every transform from the root, each renderable placed by its own.
    void CommitWorldTransformDetached();
    /// Marks the transforms as last updated two frames before the current update frame.
    void InvalidateUpdateFrame();
    /// Destroys the geometries and renderables in place.
    void Destroy();

    const ModelPrototype* proto = nullptr;
    Geometry* geometries = nullptr;
    Renderable3D* renderables = nullptr;
    int geometryCount = 0;
    int renderableCount = 0;
    Math::Matrix43* worldTransforms = nullptr; ///< [0] the root, then one per transform
    int transformCount = 0;
    int visibleCount = 0;
    int updateFrame = 0;
    bool temporary = false;
};

/// The update frame the model transforms count by.
extern int g_modelUpdateFrame;

} // namespace Graphics
