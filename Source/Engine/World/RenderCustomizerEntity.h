#pragma once
// Render customizers: small assets that change one per-instance shader parameter of a model instance
// over time by writing two rows of a texture matrix into the renderable's parameter block (UV
// scrolling, scaling and rotation; stepping through the cells of a texture atlas). Movie and
// front-buffer customizers only exist for the code that reads their records.

#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Engine/World/RecordMembers.h"

namespace Graphics {
struct InstanceParamSlot;
}

namespace World {

class ModelInstanceArticle;

struct UVSet {
    BE<float> U;
    BE<float> V;
};

struct UVMovementSettingsAsset {
    BE<float> InitialDegree;
    BE<float> DegreePerSec;
    UVSet InitialScale;
    UVSet ScalePerSec;
    UVSet InitialTranslate;
    UVSet TranslatePerSec;
};
static_assert(sizeof(UVMovementSettingsAsset) == 40 && offsetof(UVMovementSettingsAsset, TranslatePerSec) == 32);

/// The layout of the game's texture animation record; its frame rows are (1-based cell, sixtieths).
struct TextureAnimationSettingsAsset {
    BE<uint32_t> TextureRows;
    BE<uint32_t> TextureColumns;
    BE<float> TextureAnimationRateMultiplier;
    ArrayMember TextureFrameTable;
};
static_assert(sizeof(TextureAnimationSettingsAsset) == 20 && offsetof(TextureAnimationSettingsAsset, TextureFrameTable) == 12);

/// Per-instance data of a customizer, in the article's block.
struct RenderCustomizerData {
    float* rows = nullptr; ///< 8 floats in the renderable's parameter block, null when not found
};

struct UVMovementInstanceData : RenderCustomizerData {
    float scale[2];
    float scalePerSec[2];
    float rotation;
    float rotationPerSec;
    float translation[2];
    float translationPerSec[2];
};

struct TextureAnimationInstanceData : RenderCustomizerData {
    float translation[2];
    uint32_t currentTextureFrameTableIndex;
    uint32_t currentTextureIndex;
    float currentTime;
    float timeToDisplay;
};

class RenderCustomizerBaseEntity : public Entity {
public:
    /// Places the instance data at the allocator's mark (null for customizers that keep none, and
    /// when it does not fit).
    virtual RenderCustomizerData* CreateInstanceData(Memory::StackAllocator& alloc, ModelInstanceArticle& article,
                                                     const Graphics::InstanceParamSlot& slot) = 0;
    virtual int GetInstanceDataSize() const = 0;
    /// One step with the frame time.
    virtual void Apply(RenderCustomizerData* data, float dt) = 0;
    void Deactivate() override;

    const void* mAsset = nullptr;
};

class UVMovementSettingsEntity : public RenderCustomizerBaseEntity {
public:
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    RenderCustomizerData* CreateInstanceData(Memory::StackAllocator& alloc, ModelInstanceArticle& article, const Graphics::InstanceParamSlot& slot) override;
    int GetInstanceDataSize() const override { return sizeof(UVMovementInstanceData); }
    void Apply(RenderCustomizerData* data, float dt) override;
    void RefreshInstanceData(UVMovementInstanceData& d) const;
};

class TextureAnimationSettingsEntity : public RenderCustomizerBaseEntity {
public:
    /// Null, with a report, for an atlas of no rows or columns, an empty frame table or one that
    /// runs past the blob.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    RenderCustomizerData* CreateInstanceData(Memory::StackAllocator& alloc, ModelInstanceArticle& article, const Graphics::InstanceParamSlot& slot) override;
    int GetInstanceDataSize() const override { return sizeof(TextureAnimationInstanceData); }
    void Apply(RenderCustomizerData* data, float dt) override;
    void RefreshInstanceData(TextureAnimationInstanceData& d) const;
    /// Frames the index steps through before it wraps: the table's rows, at most rows × columns.
    uint32_t FrameCycle() const;
};

/// Movie and front-buffer customizers: no instance data, nothing applied.
class DTRCustomizerEntity : public RenderCustomizerBaseEntity {
public:
    static Entity* CreateMovie(EntityHandleBase* handle, void* blobData);
    /// Null, with a report, when the front-buffer list is full.
    static Entity* CreateFrontBuffer(EntityHandleBase* handle, void* blobData);
    RenderCustomizerData* CreateInstanceData(Memory::StackAllocator&, ModelInstanceArticle&, const Graphics::InstanceParamSlot&) override { return nullptr; }
    int GetInstanceDataSize() const override { return 8; }
    void Apply(RenderCustomizerData*, float) override {}
    void Deactivate() override;
};

/// The live front-buffer customizers, in creation order but for the swap on removal.
constexpr int kMaxFrontBufferCustomizers = 8;
extern DTRCustomizerEntity* DTR_FRONTBUFFER[kMaxFrontBufferCustomizers];
extern int nDTR_FRONTBUFFER;

/// A translation component kept in [0, 1): 1 + t − round-half-even(t), less 1 when that is ≥ 1.
float WrapUnit(float t);

} // namespace World
