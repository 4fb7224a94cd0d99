#pragma once
// The shared, read-only definition of a model: its builders, renderables, transform hierarchy,
// per-instance parameter slots, parts, reference models and skeleton, and the size of the block a
// model made from it needs.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Graphics {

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
        Math::Matrix43* transforms = nullptr;       ///< local, relative to the parent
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
        Skeleton* skeleton = nullptr;
        bool segmented = false; ///< every model keeps its own copy of the child transforms
    };

    /// Takes the description, sums the reference instances and transforms and computes the size
    /// and alignment of a model's block.
    void Create(const Desc& d);
    /// Builds a model in `memory` (`size` bytes aligned to `createAlign`) with the given root. The
    /// child transforms are the model's own copy for a segmented prototype, else `childSource` when
    /// given, else the prototype's. False, with a report and no model, when the memory is missing
    /// or smaller than `createSize`.
    bool CreateModel(Model* model, void* memory, int size, const Math::Matrix43& root, bool temporary, Math::Matrix43* childSource = nullptr) const;
    /// The slots of a key: their number (0 when none) and the first in `first`.
    int InstanceParamLookup(uint64_t key, const InstanceParamSlot*& first) const;
    /// Entry `index`, or null when there is none.
    const ReferenceModelEntry* GetReferenceModelEntry(int index) const;
    /// The entry whose instances hold instance number `instance` (numbered across the entries in
    /// order) and the number's index inside it; a null entry for a number not below the count.
    void GetReferenceModelInfoFromInstanceNumber(int instance, const ReferenceModelEntry*& entry, int& localIndex) const;
    /// Where instance number `instance` sits in the model: the rest transform it hangs from carried
    /// by its parents' up to the root; the identity for the root or a number not below the count.
    void GetInstanceMatrix(int instance, Math::Matrix43& out) const;
    const Math::Matrix43& GetChildTransform(int i) const { return desc.transforms[i]; }
    int GetRenderableCount() const { return desc.rendCount; }
    int GetPartCount() const { return desc.partCount; }
    /// The builder of a renderable's geometry.
    const Builder& RenderableBuilder(int rend) const { return *desc.builders[desc.rendToGeom[rend]]; }

    Desc desc;
    int refInstanceCount = 0;  ///< instances of all reference entries
    int refTransformCount = 0; ///< child transforms of the reference instances
    int createSize = 0;
    int createAlign = 16;
};

} // namespace Graphics
