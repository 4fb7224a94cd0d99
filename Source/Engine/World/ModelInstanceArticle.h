#pragma once
// One drawable copy of a model prototype, embedded in its owner: built in two phases, GetCreateInfo
// (activates what the instance uses and sizes its memory) and Create (builds the model in the
// owner's block), with per-instance parameters, light kit, shadow settings and render customizers.

#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

#include <cstdint>

namespace World {

class ModelPrototypeEntity;
class RenderCustomizerBaseEntity;
struct RenderCustomizerData;

struct RenderCustomizerInfo {
    RenderCustomizerData* instanceData;
    RenderCustomizerBaseEntity* renderCustomizerEntity;
};

class ModelInstanceArticle {
public:
    enum eShadow { eDontCastShadow = 0, eCastShadow = 1, eCastSimpleShadow = 2, eCastSimpleShadowIfNeeded = 3 };
    /// Parameter type of a sampler instance parameter.
    static constexpr uint16_t kSamplerParam = 3;

    struct CreateInfo {
        int memSize = 0;
        int memAlign = 1;
        ModelPrototypeEntity* protoEnt = nullptr;
        int modelCreateSize = 0;
        int modelCreateAlign = 1;
        int allParamDataBufferSize = 0;
        int validRenderCustomizerCount = 0;
        Entity* lightKitEnt = nullptr;
        int cargoBufferSize = 0;
        int textureCount = 0;
        const EntityHandleBase* owner = nullptr; ///< the handle of the blob the asset lies in, named in reports
    };

    /// Activates the prototype, light kit and customizers the asset names and sizes the article.
    /// `owner` is the handle of the blob the asset lies in: its parameter and customizer tables must
    /// lie in it. False, with a report and nothing held, when they do not or the named prototype is
    /// not loaded (an asset naming no prototype gives an article without a model, and true). A light
    /// kit or customizer that cannot be had is left out, with a report.
    static bool GetCreateInfo(CreateInfo& info, const ModelInstanceAsset& asset, const EntityHandleBase* owner);
    /// Gives back what GetCreateInfo took, for an article that will not be created.
    static void GiveBack(const CreateInfo& info, const ModelInstanceAsset& asset);
    /// Builds the article in `mem` (info.memSize bytes aligned to info.memAlign). False, with
    /// everything GetCreateInfo took given back, when a texture is not loaded or a part does not fit.
    bool Create(void* mem, const CreateInfo& info, const ModelInstanceAsset& asset, bool temporary);
    /// Gives back every reference the article holds but its prototype's, which Destroy gives back.
    void Deactivate();
    /// Gives back the textures of the instance parameters.
    void ReleaseTextures();
    /// The shadow kind the record asks for; a kind this program does not know casts none (reported).
    static eShadow ShadowKindOf(const ModelInstanceAsset& asset);
    /// Bytes ShadowCacheFill may take from its allocator for a kind, alignment included.
    static int ShadowCacheBytes(eShadow kind);
    /// Gives a created article its blob-shadow cache (kinds 2 and 3, from `allocator`, over the
    /// prototype's shadow texture or else `shadowID`; none when neither exists) and its renderables
    /// their shadow visibility and flags.
    static void ShadowCacheFill(uint64_t protoID, ModelInstanceArticle* article, eShadow castShadow, uint64_t shadowID,
                                Memory::StackAllocator& allocator);
    /// Destroys the model, when there is one, then gives back its prototype.
    void Destroy();
    /// Takes the model's renderables and geometries out of the scene graph.
    void Detach();
    /// Applies each customizer whose entity type shares a bit with `mask`.
    void ApplyRenderCustomizers(uint32_t mask);
    void AmendViewportVisibleMask(uint32_t mask);
    bool HasModel() const { return protoEnt != nullptr; }
    /// Puts each renderable's colour multiplier back to the one the asset's instance parameters give
    /// it, else to its builder's default; with `alphaOnly` only the alpha.
    void ResetColorMultiplier(const ModelInstanceAsset& asset, bool alphaOnly);

    /// Walks the instance parameter entries: `fn(key, value, words)` for each; false (with a
    /// report) when an entry runs past the record.
    template <typename Fn>
    static bool ForEachInstanceParam(const ModelInstanceAsset& asset, const BlobSpan& record, Fn fn);

    uint32_t projectShadowCache = 0xFFFFFFFF;
    void* simpleShadowCachePtr = nullptr;
    /// The blob shadow's link to the renderable it lies on.
    Graphics::Renderable3DLink simpleShadowCastOn;
    int sceneRefCount = 0;
    ModelPrototypeEntity* protoEnt = nullptr;
    int textureCount = 0;
    Entity** textureEnts = nullptr;
    Graphics::Model model;
    Entity* lightKitEnt = nullptr;
    RenderCustomizerInfo* renderCustomizers = nullptr;
    int renderCustomizerCount = 0;
    void* memoryPtr = nullptr;
};

template <typename Fn>
bool ModelInstanceArticle::ForEachInstanceParam(const ModelInstanceAsset& asset, const BlobSpan& record, Fn fn) {
    const unsigned char* at = asset.instanceParams.Get();
    for (uint32_t i = 0; i < asset.instanceParamCount; ++i) {
        if (!record.Check(at, 1, 8, "instance parameter")) return false;
        const uint64_t key = Shared::LoadBE<uint64_t>(at);
        const uint32_t words = static_cast<uint32_t>(key & 0xFF) + 1;
        const uint64_t entryBytes = 16 + ((key >> 1) & 0x7F) * 8;
        if (!record.Check(at, 1, 8 + 4 * words, "instance parameter value") || !record.Check(at, 1, entryBytes, "instance parameter")) return false;
        fn(key, at + 8, words);
        at += entryBytes;
    }
    return true;
}

/// The article pool the world module reserves: 1,200 articles and one row of 300 blocks of 368
/// bytes, handed out by nothing in this program.
struct ModelInstanceArticlePool {
    static constexpr int kArticles = 1200, kBlocks = 300, kBlockBytes = 368;
    /// Reserves the pool; false when the heap cannot hold it.
    static bool Init();
    static void Destroy();
};

} // namespace World
