/*
 * Builds, changes and tears down one drawable copy of a model inside a block supplied by its
 * owner. GetCreateInfo checks the record's tables, takes references on the prototype, light kit
 * and customizers and adds up the block's size. Create then carves that block, in order, into
 * model, texture list, parameter copies and customizer data. Both must get the same asset, since
 * their walks over its parameters and customizers have to agree. Deactivate must run before
 * Destroy, because both return at once when protoEnt is null. GiveBack stands in for that pair
 * when no article is created.
 */
#include "Source/Engine/World/ModelInstanceArticle.h"

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/ShadowSimpleCache.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/RenderCustomizerEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>

namespace World {

namespace {

constexpr Util::Referrer kArticle{};

// The record keeps this table as plain bytes. GetCreateInfo checks that renderCustomizerCount
// entries of 16 bytes lie in the record before any of them is read through this cast.
const ModelInstanceAsset::PackCustomizerInfo* Customizers(const ModelInstanceAsset& a) {
    return reinterpret_cast<const ModelInstanceAsset::PackCustomizerInfo*>(a.renderCustomizers.Get());
}

// Needs a renderable whose geometry, material and effect are set; none of the three pointers is
// tested.
const Graphics::Effect& EffectOf(const Graphics::Renderable& r) { return *r.geom->material->effect; }

// The 4-float colour of an RGBA word, red in the top byte.
Math::Vector4 Colour(uint32_t rgba) {
    // 0x80FF00FF gives about (0.502, 1, 0, 1).
    return Math::Vector4(static_cast<float>(rgba >> 24) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f);
}

} // namespace

// Calls `fn(handle, count, slots)` for each customizer of the asset that drives `count` > 0 of the
// prototype's instance parameters (`slots`) and whose handle is found.
template <typename Fn>
void ForEachCustomizer(const ModelInstanceAsset& a, const Graphics::ModelPrototype& proto, Fn fn) {
    // GetCreateInfo, GiveBack and Create all rely on this walk giving the same customizers and
    // counts for the same asset, as references are taken and given back by it.
    for (uint32_t i = 0; i < a.renderCustomizerCount; ++i) {
        const Graphics::InstanceParamSlot* slot = nullptr;
        const int n = proto.InstanceParamLookup(Customizers(a)[i].instanceParamKey, slot);
        // The handle is looked up only when the key drives something, so a customizer of an unused
        // parameter is passed over without a report.
        EntityHandleBase* ch = n > 0 ? GetEntityManager()->FindHandle(Customizers(a)[i].customizerUID) : nullptr;
        if (ch) fn(ch, n, slot);
    }
}

// Whether the customizer's handle holds a customizer the article took references on.
bool IsCustomizer(const EntityHandleBase* ch) { return ch->entity && Util::RTTID_DerivesFrom(ch->typeID, kRenderCustomizerBaseTid); }

// Works one renderable at a time: the record's value first, then the builder's default, then
// white. Renderables without a colour multiplier parameter are left alone, and an article without
// a model is not touched.
void ModelInstanceArticle::ResetColorMultiplier(const ModelInstanceAsset& a, bool alphaOnly) {
    if (!protoEnt) return;
    const int count = model.GetRenderableCount();
    bool anyColour = false;
    // Looks for one colour multiplier first, so that a model with none is spared the walk over the
    // record for each renderable.
    for (int r = 0; r < count; ++r) anyColour |= model.GetRenderable(r).colorMulHandle != Graphics::Effect::kNoHandle;
    if (!anyColour) return;
    const Graphics::ModelPrototype& proto = protoEnt->modelProto;
    // The record's colour of renderable `r`, big-endian; null where the record gives none.
    auto fromRecord = [&](int r) {
        const unsigned char* found = nullptr;
        // The span starts at the first entry and is practically unbounded, because GetCreateInfo
        // has already walked these entries against the real record.
        ForEachInstanceParam(a, BlobSpan(a.instanceParams.Get(), 0x7FFFFFFF), [&](uint64_t key, const unsigned char* value, uint32_t words) {
            const Graphics::InstanceParamSlot* slot = nullptr;
            // A colour needs four floats, so an entry of fewer than 4 words is passed over. A key
            // the prototype does not know returns 0 and leaves the slot null, which is why that
            // test comes first.
            if (proto.InstanceParamLookup(key, slot) == 0 || slot->paramType != 0 || slot->rendIndex != r || words < 4) return;
            const Graphics::Renderable3D& rend = model.GetRenderable(r);
            // The parameter is the colour multiplier when its offset in the block equals
            // colorMulHandle. A later match replaces an earlier one, so the last entry wins, as it
            // does when Create writes them in order.
            if (EffectOf(rend).FindParam(Graphics::Effect::PARAM_Renderable, slot->paramIndex) == rend.colorMulHandle) found = value;
        });
        return found;
    };
    for (int r = 0; r < count; ++r) {
        Graphics::Renderable3D& rend = model.GetRenderable(r);
        const uint16_t at = rend.colorMulHandle;
        if (at == Graphics::Effect::kNoHandle) continue;
        Math::Vector4 colour(1.0f, 1.0f, 1.0f, 1.0f);
        if (const unsigned char* v = fromRecord(r)) {
            // Record values are big-endian, so each float is loaded separately at 4-byte steps.
            colour = Math::Vector4(Shared::LoadBE<float>(v), Shared::LoadBE<float>(v + 4), Shared::LoadBE<float>(v + 8), Shared::LoadBE<float>(v + 12));
        } else if (const auto* defaults = reinterpret_cast<const unsigned char*>(proto.RenderableBuilder(r).common.rendParamData);
                   defaults && at + sizeof(Math::Vector4) <= EffectOf(rend).params[Graphics::Effect::PARAM_Renderable].dataSize) {
            float v[4];
            // The builder's defaults are native floats, so they are copied without a byte swap.
            std::memcpy(v, defaults + at, sizeof v);
            colour = Math::Vector4(v[0], v[1], v[2], v[3]);
        }
        if (alphaOnly) rend.SetColorMulAlpha(colour.data.w);
        else rend.SetColorMultiplier(colour);
    }
}

bool ModelInstanceArticle::GetCreateInfo(CreateInfo& info, const ModelInstanceAsset& a, const EntityHandleBase* owner) {
    info = {};
    info.owner = owner;
    const uint64_t protoID = a.modelPrototypeID;
    // No prototype named is a success: protoEnt stays null and memSize 0, and Create then returns
    // true without building a model.
    if (protoID == 0) return true;
    const BlobSpan record = BlobSpan::Of(owner);
    // Both tables are checked before anything is activated, so this failure has no references to
    // undo. The empty callback makes the walk a pure bounds check, and later walks depend on it
    // having passed.
    if (!record.Check(a.renderCustomizers.Get(), a.renderCustomizerCount, sizeof(ModelInstanceAsset::PackCustomizerInfo), "render customizers") ||
        !ForEachInstanceParam(a, record, [](uint64_t, const unsigned char*, uint32_t) {})) {
        return false;
    }
    EntityHandleBase* ph = ActivateDependency(owner, protoID, kModelTid, "model prototype");
    if (!ph) return false;
    info.protoEnt = static_cast<ModelPrototypeEntity*>(ph->entity);
    const Graphics::ModelPrototype& proto = info.protoEnt->modelProto;
    info.modelCreateSize = proto.createSize;
    info.modelCreateAlign = proto.createAlign;
    for (int r = 0; r < proto.GetRenderableCount(); ++r) {
        const Graphics::Effect& fx = *proto.RenderableBuilder(r).GetMaterial()->effect;
        // Each renderable's block starts on a 16-byte boundary, matching the aligned allocations
        // in Create. Sizes of 20 and 40 give 32 and then 32 + 48 = 80.
        info.allParamDataBufferSize = AlignUp(info.allParamDataBufferSize, 16) + AlignUp(fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable), 16);
    }
    ForEachInstanceParam(a, record, [&](uint64_t key, const unsigned char* value, uint32_t) {
        const Graphics::InstanceParamSlot* slot = nullptr;
        // Counts one texture pointer per entry, not per slot, because Create activates the texture
        // once and shares it between the slots. The conditions must match those in Create, or
        // textureEnts would be too short.
        if (proto.InstanceParamLookup(key, slot) > 0 && slot->paramType == kSamplerParam && Shared::LoadBE<uint64_t>(value) != 0) {
            ++info.textureCount;
            info.cargoBufferSize += static_cast<int>(sizeof(Entity*));
        }
    });
    // The block is aligned to at least 16, as the parameter copies and the customizer data are
    // placed on 16-byte boundaries.
    info.memAlign = info.modelCreateAlign > 16 ? info.modelCreateAlign : 16;
    // The extra 16 bytes leave room for padding between the parts. A model of 100 bytes, 16 bytes
    // of texture pointers and 80 of parameters give 80 + 128 + 16 = 224.
    info.memSize = info.allParamDataBufferSize + AlignUp(info.cargoBufferSize + AlignUp(info.modelCreateSize, 4), 16) + 16;
    if (a.lightKitID != 0) {
        // A light kit that cannot be had leaves a null pointer and the instance is still made.
        EntityHandleBase* lh = ActivateDependency(owner, a.lightKitID, kLightKitTid, "light kit", Missing::LeavesOut);
        info.lightKitEnt = lh ? lh->entity : nullptr;
    }
    info.memSize = AlignUp(info.memSize, 16) + static_cast<int>(sizeof(void*)) * static_cast<int>(a.renderCustomizerCount.Get());
    // A customizer driving n parameters ends up with n references: one from ActivateDependency and
    // n - 1 from the loop. Create makes one list entry per parameter and Deactivate releases one
    // reference per entry, so the counts balance.
    ForEachCustomizer(a, proto, [&](EntityHandleBase* ch, int n, const Graphics::InstanceParamSlot*) {
        if (!ActivateDependency(owner, ch->blobUID, kRenderCustomizerBaseTid, "render customizer", Missing::LeavesOut)) return;
        // One reference for each parameter it drives.
        for (int j = 1; j < n; ++j) ch->Activate(kArticle);
        info.validRenderCustomizerCount += n;
        // Each parameter gets its own instance data, with 16 bytes added to cover the alignment
        // Create does before it. For n = 2 and 20 bytes of data this adds 72.
        info.memSize = AlignUp(info.memSize, 16) + n * (static_cast<RenderCustomizerBaseEntity*>(ch->entity)->GetInstanceDataSize() + 16);
    });
    info.memSize = AlignUp(info.memSize, 16) + info.validRenderCustomizerCount * static_cast<int>(sizeof(RenderCustomizerInfo));
    return true;
}

// Walks the customizers as GetCreateInfo did and drops n references for each. The prototype is
// released last, because the walk looks its parameters up in it. An info without a prototype holds
// nothing.
void ModelInstanceArticle::GiveBack(const CreateInfo& info, const ModelInstanceAsset& a) {
    if (!info.protoEnt) return;
    ForEachCustomizer(a, info.protoEnt->modelProto, [](EntityHandleBase* ch, int n, const Graphics::InstanceParamSlot*) {
        // A handle can be found and still hold no customizer; GetCreateInfo took nothing on such a
        // one, so nothing is released.
        if (!IsCustomizer(ch)) return;
        for (int j = 0; j < n; ++j) ReleaseDependency(ch);
    });
    if (info.lightKitEnt) ReleaseDependency(info.lightKitEnt->handle);
    ReleaseDependency(info.protoEnt->handle);
}

// The allocations below follow the sizes added up by GetCreateInfo. The article hands out its own
// address and that of a member to the renderables, so it must stay where it is while the model
// lives.
bool ModelInstanceArticle::Create(void* mem, const CreateInfo& info, const ModelInstanceAsset& a, bool temporary) {
    // Cleared first so that an article without a model is ignored by Deactivate, Destroy and
    // Detach.
    protoEnt = nullptr;
    if (!info.protoEnt) return true;
    memoryPtr = mem;
    Memory::StackAllocator alloc(mem, static_cast<size_t>(info.memSize));
    void* modelMem = alloc.Alloc(info.modelCreateSize, info.modelCreateAlign);
    textureEnts = static_cast<Entity**>(alloc.Alloc(info.cargoBufferSize, 4 > alignof(Entity*) ? 4 : alignof(Entity*)));
    auto* paramBuffer = static_cast<unsigned char*>(alloc.Alloc(info.allParamDataBufferSize, 16));
    protoEnt = info.protoEnt;
    textureCount = 0;
    lightKitEnt = info.lightKitEnt;
    renderCustomizers = nullptr;
    renderCustomizerCount = 0;
    const Graphics::ModelPrototype& proto = protoEnt->modelProto;
    // Kept apart from `ok`, which a missing texture can still turn false: the model is destroyed
    // on failure only if it was really built.
    const bool built = modelMem && textureEnts && paramBuffer && proto.CreateModel(&model, modelMem, info.modelCreateSize, Math::_matIdentity, temporary);
    bool ok = built;
    if (ok) {
        // Every instance its own copy of each renderable's parameters.
        Memory::StackAllocator params(paramBuffer, static_cast<size_t>(info.allParamDataBufferSize));
        for (int r = 0; r < model.GetRenderableCount(); ++r) {
            Graphics::Renderable3D& rend = model.GetRenderable(r);
            const Graphics::Effect& fx = EffectOf(rend);
            const int bytes = fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable);
            auto* copy = static_cast<unsigned char*>(params.Alloc(bytes, 16));
            // Zeroed first, so bytes the copy below does not reach, or a renderable without
            // parameter data, start from zero.
            std::memset(copy, 0, bytes);
            if (rend.paramData) std::memcpy(copy, rend.paramData, fx.params[Graphics::Effect::PARAM_Renderable].dataSize);
            // From here on, parameter writes for this renderable land in the instance's copy and
            // not in the data it was created with.
            rend.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(copy);
        }
    }
    // GetCreateInfo proved the entries fit their record.
    ForEachInstanceParam(a, BlobSpan(a.instanceParams.Get(), 0x7FFFFFFF), [&](uint64_t key, const unsigned char* value, uint32_t words) {
        const Graphics::InstanceParamSlot* slot = nullptr;
        // The walk cannot be stopped from inside the callback, so after a failure the lookup
        // yields 0 and the remaining entries are passed over.
        const int n = ok ? proto.InstanceParamLookup(key, slot) : 0;
        if (n == 0) return;
        if (slot->paramType == kSamplerParam) {
            // A sampler value is an 8-byte texture id, a 32-bit word and a float. An id of 0 still
            // writes a sampler, with a null texture.
            const uint64_t textureID = Shared::LoadBE<uint64_t>(value);
            Graphics::Texture* texture = nullptr;
            if (textureID != 0) {
                EntityHandleBase* th = ActivateDependency(info.owner, textureID, kTextureTid, "texture");
                if (!th) {
                    ok = false;
                    return;
                }
                // Listed as soon as it is activated, so that ReleaseTextures can give it back if a
                // later entry fails.
                textureEnts[textureCount++] = th->entity;
                texture = static_cast<TextureResourceEntity*>(th->entity)->GetTexture();
            }
            const Graphics::Sampler sampler{texture, {Shared::LoadBE<uint32_t>(value + 8), Shared::LoadBE<float>(value + 12)}};
            for (int j = 0; j < n; ++j) {
                Graphics::Renderable3D& rend = model.GetRenderable(slot[j].rendIndex);
                const Graphics::Effect& fx = EffectOf(rend);
                const uint16_t at = fx.FindParam(Graphics::Effect::PARAM_Renderable, slot[j].paramIndex);
                // A sampler is written whole or not at all; a slot whose effect lacks the
                // parameter, or has no room for it, is skipped and the others go on.
                if (at == Graphics::Effect::kNoHandle || at + sizeof(Graphics::Sampler) > fx.params[Graphics::Effect::PARAM_Renderable].dataSize) continue;
                std::memcpy(reinterpret_cast<unsigned char*>(rend.paramData) + at, &sampler, sizeof sampler);
            }
            return;
        }
        for (int j = 0; j < n; ++j) {
            Graphics::Renderable3D& rend = model.GetRenderable(slot[j].rendIndex);
            const Graphics::Effect& fx = EffectOf(rend);
            const uint16_t at = fx.FindParam(Graphics::Effect::PARAM_Renderable, slot[j].paramIndex);
            // With an offset of 24 and 4 words the block must hold at least 40 bytes; otherwise
            // the slot is left as it was.
            if (at == Graphics::Effect::kNoHandle || at + 4u * words > fx.params[Graphics::Effect::PARAM_Renderable].dataSize) continue;
            // The block holds native floats and words.
            for (uint32_t w = 0; w < words; ++w) {
                // Loading as an integer swaps the bytes without interpreting them, so the same
                // copy serves floats and integers.
                const uint32_t v = Shared::LoadBE<uint32_t>(value + 4 * w);
                std::memcpy(reinterpret_cast<unsigned char*>(rend.paramData) + at + 4 * w, &v, 4);
            }
        }
    });
    // The model goes before the prototype it was built from. The customizer list is still empty
    // here, so GiveBack, not Deactivate, returns those references, and clearing protoEnt keeps
    // Deactivate and Destroy from releasing them again.
    if (!ok) {
        if (built) model.Destroy();
        ReleaseTextures();
        GiveBack(info, a);
        protoEnt = nullptr;
        OSReport("model instance: its memory or a texture could not be had; the article has no model\n");
        return false;
    }
    const ModelPrototypeAsset& pa = protoEnt->Asset();
    const uint16_t lightMask = pa.lightMask;
    const uint16_t flags = a.shadowFlags;
    const uint32_t overrideColour = a.shadowColorOverride;
    // An override with alpha 0 counts as not set, and the prototype's colour is used.
    const Math::Vector4 colour = Colour((overrideColour & 0xFF) != 0 ? overrideColour : pa.shadowColor.Get());
    // Zero or less means not set: the instance's depth comes first, then the prototype's, then 10.
    // The start depth has no such last default, and for the blurs only 0 means not set.
    const float depth = a.shadowMaxDepthOverride > 0.0f ? a.shadowMaxDepthOverride.Get() : pa.shadowMaxDepth > 0.0f ? pa.shadowMaxDepth.Get() : 10.0f;
    const float startDepth = a.shadowStartDepthOverride > 0.0f ? a.shadowStartDepthOverride.Get() : pa.shadowStartDepth.Get();
    const uint32_t minBlur = a.shadowMinBlurOverride != 0 ? a.shadowMinBlurOverride : pa.shadowMinBlur;
    const uint32_t maxBlur = a.shadowMaxBlurOverride != 0 ? a.shadowMaxBlurOverride : pa.shadowMaxBlur;
    for (int r = 0; r < model.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = model.GetRenderable(r);
        rend.SetParentInstance(this);
        // The prototype's light mask is a number counted from 1, not a set of bits: 3 adds bit 2
        // (value 4), while 0 adds the lowest four bits. Bits already set are kept.
        rend.SetLightMask(static_cast<uint16_t>(rend.GetLightMask() | (lightMask != 0 ? 1u << ((lightMask - 1) & 15) : 0xFu)));
        rend.SetViewAttrib(rend.GetViewAttrib());
        rend.SetViewportVisibleMask(Graphics::VISIBILITY_MASK_DEFAULT);
        // Only materials lit by a kit of their own take the instance's light kit.
        if (lightKitEnt && rend.geom && rend.geom->material && (rend.geom->material->GetMaterialFlags() & 1)) {
            rend.SetLightKit(&static_cast<LightKitEntity*>(lightKitEnt)->lightKit.data);
        }
        if (!temporary) rend.SetProjectShadowCachePtr(&projectShadowCache);
        if (flags & 1) rend.SetProjectShadowFlag(rend.GetProjectShadowFlag() | 0x80);
        if (flags & 2) rend.SetProjectShadowFlag(rend.GetProjectShadowFlag() | 0x100);
        if (flags & 4) rend.SetViewAttribSpaceFilter(6, 7);
        rend.SetShadowColor(colour);
        rend.SetShadowCastDepth(depth);
        rend.SetShadowCastStartDepth(startDepth);
        rend.SetShadowMinBlur(static_cast<uint16_t>(minBlur));
        rend.SetShadowMaxBlur(static_cast<uint16_t>(maxBlur));
        rend.AdjustAlphaMultiplier();
    }
    // The customizer array and each piece of instance data start on a 16-byte boundary, as
    // GetCreateInfo assumed in its sizes.
    alloc.Align(16);
    if (info.validRenderCustomizerCount > 0) {
        renderCustomizers = static_cast<RenderCustomizerInfo*>(alloc.Alloc(sizeof(RenderCustomizerInfo) * info.validRenderCustomizerCount, alignof(RenderCustomizerInfo)));
    }
    if (renderCustomizers) {
        ForEachCustomizer(a, proto, [&](EntityHandleBase* ch, int n, const Graphics::InstanceParamSlot* slot) {
            if (!IsCustomizer(ch)) return;
            auto* c = static_cast<RenderCustomizerBaseEntity*>(ch->entity);
            // One entry per driven parameter, each standing for one of the references taken
            // earlier. The second condition keeps the writes inside the array.
            for (int j = 0; j < n && renderCustomizerCount < info.validRenderCustomizerCount; ++j) {
                alloc.Align(16);
                renderCustomizers[renderCustomizerCount++] = {c->CreateInstanceData(alloc, *this, slot[j]), c};
            }
        });
    }
    model.CommitWorldTransformDetached();
    model.InvalidateUpdateFrame();
    if (proto.desc.skeleton) proto.desc.skeleton->InitWiiVBones(model);
    // Attached last, after the parameters, light kit and shadow settings made here are in place.
    if (temporary) model.AttachTemporaryRenderables(nullptr);
    else model.AttachRenderables();
    return true;
}

// Setting the count to 0 makes a second call harmless, since both a failed Create and Deactivate
// come here.
void ModelInstanceArticle::ReleaseTextures() {
    for (int i = 0; i < textureCount; ++i) ReleaseDependency(textureEnts[i]->handle);
    textureCount = 0;
}

// Leaves protoEnt set, as Destroy still needs it to find the model and its prototype.
void ModelInstanceArticle::Deactivate() {
    if (!protoEnt) return;
    ReleaseTextures();
    if (lightKitEnt) ReleaseDependency(lightKitEnt->handle);
    for (int i = 0; i < renderCustomizerCount; ++i) ReleaseDependency(renderCustomizers[i].renderCustomizerEntity->handle);
    renderCustomizerCount = 0;
    // Only the texture reference is given back; the cache itself lies in memory from the allocator
    // passed to ShadowCacheFill.
    if (simpleShadowCachePtr) ReleaseDependency(static_cast<Graphics::ShadowSimpleCache*>(simpleShadowCachePtr)->textureHandle);
    simpleShadowCachePtr = nullptr;
    // The ground's list must not keep a link into memory about to be freed.
    simpleShadowCastOn.Clear();
}

void ModelInstanceArticle::Destroy() {
    if (!protoEnt) return;
    // The model reads its prototype's description until it is gone, so the prototype goes last.
    model.Destroy();
    ReleaseDependency(protoEnt->handle);
    protoEnt = nullptr;
}

// Must run before Destroy, since it reads the model and the prototype's builders. Geometry g is
// detached by the builder of the same index.
void ModelInstanceArticle::Detach() {
    if (!protoEnt) return;
    for (int r = 0; r < model.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = model.GetRenderable(r);
        rend.attached = false;
        rend.detachPending = false;
        rend.RenderDetach();
    }
    for (int g = 0; g < model.GetGeometryCount(); ++g) protoEnt->modelProto.desc.builders[g]->DetachGeometry(*model.geoms[g]);
}

void ModelInstanceArticle::ApplyRenderCustomizers(uint32_t mask) {
    for (int i = 0; i < renderCustomizerCount; ++i) {
        RenderCustomizerInfo& c = renderCustomizers[i];
        // An entry without instance data is skipped but stays in the list, so Deactivate still
        // releases its reference.
        if ((mask & c.renderCustomizerEntity->typeID) && c.instanceData) c.renderCustomizerEntity->Apply(c.instanceData, Globals::dt);
    }
}

// The mask is passed on as given; a caller that wants the shadow bit set by ShadowCacheFill has to
// include it.
void ModelInstanceArticle::AmendViewportVisibleMask(uint32_t mask) {
    for (int r = model.GetRenderableCount() - 1; r >= 0; --r) model.GetRenderable(r).SetViewportVisibleMask(mask);
}

namespace {
void* gArticlePool[4] = {};
} // namespace

bool ModelInstanceArticlePool::Init() {
    // The two pointer-sized rows take 8 * 1200 = 9600 and 8 * 300 = 2400 bytes, and the blocks 368
    // * 300 = 110400.
    const unsigned long sizes[4] = {sizeof(ModelInstanceArticle) * kArticles, 8ul * kArticles, static_cast<unsigned long>(kBlockBytes) * kBlocks, 8ul * kBlocks};
    // All four are requested even if one fails. Those obtained stay in gArticlePool, so Destroy is
    // needed after a false return too.
    for (int i = 0; i < 4; ++i) gArticlePool[i] = Memory::AllocGlobalHeap(sizes[i], Memory::GlobalHeapMain, 16, eMemMgrTag_Model, false);
    return gArticlePool[0] && gArticlePool[1] && gArticlePool[2] && gArticlePool[3];
}

void ModelInstanceArticlePool::Destroy() {
    // Taken by reference, so that clearing `p` clears the entry in the array.
    for (void*& p : gArticlePool) {
        Memory::FreeGlobalHeap(p, Memory::GlobalHeapMain);
        p = nullptr;
    }
}

} // namespace World
