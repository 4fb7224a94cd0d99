// Game model instances. The render model does not keep a root transform of its own yet: the
// instance keeps it (rootTransform, rootDirty) and places the render model's root from it.
#include "Source/Engine/World/xOGModel.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace World {

xOGModelUpdater g_modelUpdateDefault;
xOGModelUpdater g_modelUpdateNone;
xOGModel::WiiFastHeap xOGModel::wiiFastHeap;
uint64_t xOGModel::simpleShadowID = 0;
// These hooks may stay null: each use tests its pointer first and leaves that step out.
uint64_t (*xOGModel::findUIDByName)(const char* name) = nullptr;
void (*xOGModel::bindAnimation)(xOGModel* model) = nullptr;
void (*xOGModel::releaseAnimations)(xOGModel* model) = nullptr;
void (*xOGModel::releaseDecals)(const xOGModel* model) = nullptr;

namespace {

// A root transform element that moves by no more than this leaves the render model clean.
constexpr float kRootTolerance = 0.00001f;
// LOD scales this close to 1 are taken as 1: the instance is not really scaled.
constexpr float kLODScaleOne = 1.0001f;
// The least alignment of a model block; Create raises it when the create info asks for more.
constexpr int kModelBlockAlign = 16;

// Gives 0 when there is no render model, so callers can test visibility without checking HasModel
// first.
int VisibleRenderables(const xOGModel& m) { return m.mModelArt.HasModel() ? m.mModelArt.model.visibleCount : 0; }

// Tells which heap a block came from by its address alone. Without a fast heap the start is null
// and the answer is false, which sends the block to the main heap.
bool InFastHeap(const void* block) {
    const auto* at = static_cast<const unsigned char*>(block);
    const auto* start = static_cast<const unsigned char*>(xOGModel::wiiFastHeap.buffer);
    return start && at >= start && at < start + xOGModel::wiiFastHeap.bufferSize;
}

// Tries the fast heap for blocks up to its size limit, then falls back to the main heap when the
// block is too large, the fast heap is full or there is none. The caller need not know which was
// used, as FreeModelBlock finds out from the address.
void* AllocModelBlock(unsigned long bytes, int align) {
    xOGModel::WiiFastHeap& heap = xOGModel::wiiFastHeap;
    if (heap.handle && bytes <= static_cast<unsigned long>(heap.maxInstanceSize)) {
        if (void* block = MEMAllocFromExpHeapEx(heap.handle, static_cast<uint32_t>(bytes), align)) {
            // Counts the size the heap reports for the block, not the bytes asked for, so that
            // FreeModelBlock subtracts the same amount and the count returns to exactly 0.
            heap.bufferUsed += static_cast<int>(MEMGetSizeForMBlockExpHeap(block));
            return block;
        }
    }
    return Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, static_cast<unsigned long>(align), eMemMgrTag_xOGEntModel, false);
}

void FreeModelBlock(void* block) {
    xOGModel::WiiFastHeap& heap = xOGModel::wiiFastHeap;
    if (InFastHeap(block)) {
        // The size must be read while the block is still allocated, so this comes before the free.
        heap.bufferUsed -= static_cast<int>(MEMGetSizeForMBlockExpHeap(block));
        MEMFreeToExpHeap(heap.handle, block);
    } else {
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
    }
}

// A colour multiplier component within this of the renderable's own is not written again.
constexpr float kColourTolerance = 0.00001f;

bool ColoursDiffer(const Math::Vector4& a, const Math::Vector4& b) {
    return std::fabs(a.data.x - b.data.x) > kColourTolerance || std::fabs(a.data.y - b.data.y) > kColourTolerance ||
           std::fabs(a.data.z - b.data.z) > kColourTolerance || std::fabs(a.data.w - b.data.w) > kColourTolerance;
}

// The light kit the model's renderables were given (by its instance or by an event): the first one
// found; a kit its scene lends every renderable that enters without one is not the model's.
const Graphics::LightKitData* OwnLightKit(xOGModel& m) {
    if (!m.mModelArt.HasModel()) return nullptr;
    Graphics::Model& model = m.mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) {
        const Graphics::Renderable3D& r = model.GetRenderable(i);
        if (r.lightState.kit && !(r.scene && r.scene->LendsKit(r.lightState.kit))) return r.lightState.kit;
    }
    return nullptr;
}

// The new model's renderables look as the old model's did: its colour multiplier and its light kit.
void TakeOverRenderableLook(xOGModel& from, xOGModel& to) {
    if (!to.mModelArt.HasModel()) return;
    const Graphics::LightKitData* kit = OwnLightKit(from);
    Graphics::Model& model = to.mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) {
        Graphics::Renderable3D& r = model.GetRenderable(i);
        const bool coloured = r.colorMulHandle != Graphics::Effect::kNoHandle;
        // A renderable that has no colour parameter, or already holds nearly this colour, is left
        // alone.
        if (coloured && ColoursDiffer(r.GetEffectParam(r.colorMulHandle), from.colorMultiplier)) r.SetColorMultiplier(from.colorMultiplier);
        if (kit) r.SetLightKit(kit);
    }
}

// An id of 0 means not found yet, so each model creation tries the lookup again until it succeeds.
void ResolveSimpleShadowID() {
    if (xOGModel::simpleShadowID == 0 && xOGModel::findUIDByName) xOGModel::simpleShadowID = xOGModel::findUIDByName("Simple_Shadow_Texture");
}

// Binds the texture of `textureId`, with its tiling, to the material parameter `name` of the
// renderable's material; a texture that is not loaded or a name the material lacks binds nothing.
void BindMaterialTexture(Graphics::Renderable3D& r, const char* name, uint64_t textureId) {
    // Each early return leaves the material as it was. The type test must come before the cast
    // below, because an id may name an entity of another type.
    EntityHandleBase* handle = GetEntityManager()->FindHandle(textureId);
    if (!handle || !handle->entity || !Util::RTTID_DerivesFrom(handle->typeID, kTextureTid)) return;
    Graphics::Texture* texture = static_cast<TextureResourceEntity*>(handle->entity)->GetTexture();
    const Graphics::Material* material = r.geom ? r.geom->material : nullptr;
    if (!texture || !material || !material->effect || !material->paramData) return;
    const Graphics::Effect::ParamTable& table = material->effect->GetParamFormatTable(Graphics::Effect::PARAM_Material);
    for (int i = 0; i < table.count; ++i) {
        const Graphics::Effect::ParamFormat& f = table.formats[i];
        // A parameter whose offset leaves no room for a whole sampler inside the parameter data is
        // passed over, so the copies below stay within the table's size.
        if (!f.name || std::strcmp(f.name, name) != 0 || f.offset + sizeof(Graphics::Sampler) > table.dataSize) continue;
        unsigned char* at = reinterpret_cast<unsigned char*>(material->paramData) + f.offset;
        Graphics::Sampler sampler{};
        // The existing sampler is read, given the new texture and written back, which keeps its
        // other settings. The write goes to the material's own data, so whatever else uses that
        // material sees the new texture too.
        std::memcpy(&sampler, at, sizeof sampler);
        sampler.SetTexture(texture);
        std::memcpy(at, &sampler, sizeof sampler);
        return;
    }
}

} // namespace

// The list is a ring closed by the head node: an empty list points at itself, so Append and Unlink
// need no null checks for the ends.
xOGModelUpdater::xOGModelUpdater() { head.next = head.prev = &head; }

// Adds at the tail, so DoUpdate visits models in the order they were linked. The node must not be
// in a list already; UpdaterCheckShow tests that first.
void xOGModelUpdater::Append(xOGModelUpdateNode& node) {
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
    ++size;
}

void xOGModelUpdater::Unlink(xOGModelUpdateNode& node) {
    node.prev->next = node.next;
    node.next->prev = node.prev;
    // Cleared links mark the node as free. Unlinking it a second time would go through null, so
    // callers test IsLinked first.
    node.next = node.prev = nullptr;
    --size;
}

void xOGModelUpdater::DoUpdate() {
    for (xOGModelUpdateNode* n = head.next; n != &head;) {
        // The successor is fetched before the call, so the walk goes on even if the update unlinks
        // the current node.
        xOGModelUpdateNode* next = n->next;
        if (VisibleRenderables(*n->model) != 0) n->model->UpdateRender();
        n = next;
    }
}

void xOGModel::ResetColorMultiplier(const ModelInstanceAsset& asset, bool alphaOnly) { mModelArt.ResetColorMultiplier(asset, alphaOnly); }

// Replaces the id on each call, even with 0 when no lookup is installed; a later Create then tries
// again through ResolveSimpleShadowID.
void xOGModel::SceneSetup() { simpleShadowID = findUIDByName ? findUIDByName("Simple_Shadow_Texture") : 0; }

// Sets up, resizes or removes the fast heap. A call changes nothing while a model still lives in
// the current heap; otherwise the old heap goes first, and a size of 0 or less leaves none, so
// models use the main heap.
void xOGModel::WiiFastHeapInit(int size, int extraBlocks, int maxInstanceSize) {
    WiiFastHeap& heap = wiiFastHeap;
    if (heap.bufferUsed != 0) return;
    if (heap.buffer) {
        MEMDestroyExpHeap(heap.handle);
        Memory::FreeGlobalHeap(heap.buffer, Memory::GlobalHeapMain);
        heap = WiiFastHeap{};
    }
    if (size <= 0) return;
    // Adds 16 bytes for each extra block: a size of 65536 with 100 extra blocks gives 67136 bytes.
    // A negative block count adds nothing.
    const int bytes = size + 16 * std::max(extraBlocks, 0);
    void* buffer = Memory::AllocGlobalHeap(static_cast<unsigned long>(bytes), Memory::GlobalHeapMain, eMemMgrTag_xOGEntModel, false);
    if (!buffer) {
        OSReport("model fast heap: no room for its %d bytes; models use the main heap\n", bytes);
        return;
    }
    heap.buffer = buffer;
    heap.bufferSize = bytes;
    heap.maxInstanceSize = maxInstanceSize;
    heap.handle = MEMCreateExpHeapEx(buffer, static_cast<uint32_t>(bytes), 0);
}

// Builds a model in one block laid out as the xOGModel record, the article's memory and the shadow
// cache, in that order. Returns null when the create info cannot be had, the block does not fit or
// the article fails. The shadow argument counts only when there is no prototype entity.
xOGModel* xOGModel::Create(const ModelInstanceAsset& asset, ModelInstanceArticle::eShadow shadow, const EntityHandleBase* owner) {
    ModelInstanceArticle::CreateInfo info;
    if (!ModelInstanceArticle::GetCreateInfo(info, asset, owner)) return nullptr;
    // An instance of a prototype casts the shadow its record asks for.
    if (info.protoEnt) shadow = ModelInstanceArticle::ShadowKindOf(asset);
    const int align = std::max(info.memAlign, kModelBlockAlign);
    // Rounds the record up to a multiple of the alignment so the article's memory behind it starts
    // aligned: with an alignment of 32, a 500-byte record would take 512. The mask works only for
    // powers of two.
    const unsigned long recordBytes = (sizeof(xOGModel) + static_cast<unsigned long>(align) - 1) & ~(static_cast<unsigned long>(align) - 1);
    const auto shadowBytes = static_cast<unsigned long>(ModelInstanceArticle::ShadowCacheBytes(shadow));
    const unsigned long blockBytes = recordBytes + static_cast<unsigned long>(info.memSize) + shadowBytes;
    void* block = AllocModelBlock(blockBytes, align);
    if (!block) {
        OSReport("model instance of 0x%016llX: no room for its %lu bytes\n", static_cast<unsigned long long>(asset.modelPrototypeID.Get()), blockBytes);
        // The create info was already obtained, so it is handed back when no model will be built
        // to use it.
        ModelInstanceArticle::GiveBack(info, asset);
        return nullptr;
    }
    auto* model = new (block) xOGModel;
    model->castShadow = shadow;
    // A size other than 0 also marks the model as living in a block of its own, which Destroy
    // requires before it frees anything.
    model->mMemSize = static_cast<int>(blockBytes);
    if (!model->mModelArt.Create(static_cast<unsigned char*>(block) + recordBytes, info, asset, false)) {
        model->~xOGModel();
        FreeModelBlock(block);
        return nullptr;
    }
    model->renderCustomizerCount = model->mModelArt.renderCustomizerCount;
    model->hasSkeleton = model->mModelArt.HasModel() && model->mModelArt.model.modelProto && model->mModelArt.model.modelProto->desc.skeleton;
    if (const CollisionMeshBlobEntity* mesh = CollisionMeshOf(model->mModelArt.protoEnt)) model->collisionFilter = mesh->GetCollisionLayer();
    // The shadow texture id must be settled before the cache is filled, as it is passed in there.
    ResolveSimpleShadowID();
    // The shadow cache gets exactly the tail of the block, behind the record and the article's
    // memory.
    Memory::StackAllocator rest(static_cast<unsigned char*>(block) + recordBytes + info.memSize, shadowBytes);
    ModelInstanceArticle::ShadowCacheFill(asset.modelPrototypeID, &model->mModelArt, shadow, simpleShadowID, rest);
    return model;
}

// Replaces the model in held with a new one made from asset, carrying over placement, animation,
// look, updater and visibility. The held pointer must not be null. When the new model cannot be
// created, held and the old model stay untouched and the result is false. On success the old model
// is destroyed, so other pointers to it become invalid.
bool xOGModel::SwapRenderModel(xOGModel*& held, const ModelInstanceAsset& asset, const EntityHandleBase* owner) {
    xOGModel* old = held;
    xOGModel* swapped = Create(asset, old->castShadow, owner);
    if (!swapped) return false;
    // A scale of 1 rather than 0 counts as measured, so AutoLODScale will not measure the new
    // model again; the old model's scale replaces it if there was one.
    swapped->lodScale = 1.0f;
    if (old->lodScale != 0.0f && old->lodScale != swapped->lodScale) {
        swapped->lodScale = old->lodScale;
        if (swapped->mModelArt.HasModel()) swapped->mModelArt.model.AmendLODScale(swapped->lodScale);
    }
    for (int i = 0; i < 4; ++i) {
        swapped->Mat[i] = old->Mat[i];
        swapped->rootTransform[i] = old->rootTransform[i];
    }
    swapped->Scale = old->Scale;
    swapped->Anim = old->Anim;
    swapped->Flags = old->Flags;
    swapped->renderCustomizerMask = old->renderCustomizerMask;
    // The animation now belongs to the new model. Were it left here, DeferDestroy would see it and
    // ask for its release.
    old->Anim = nullptr;
    // The player must pose the new model, with its skeleton's counts, before the old one goes.
    if (swapped->Anim && bindAnimation) bindAnimation(swapped);
    // The new render model is still placed where its prototype put it: the next refresh pushes the
    // placement taken over.
    swapped->rootDirty |= 0x1;
    swapped->colorMultiplier = old->colorMultiplier;
    TakeOverRenderableLook(*old, *swapped);
    // The updater must be handed over before UpdaterCheckShow below, which appends the new model
    // to it.
    swapped->updater = old->updater;
    swapped->updateParent = old->updateParent;
    swapped->shown = old->shown;
    if (VisibleRenderables(*old) != 0) swapped->ShowRenderables();
    // Places the new model at once if it is visible. A hidden one returns early with rootDirty
    // still set, so its placement follows at the first update after it is shown.
    swapped->UpdateRender();
    swapped->visModel.disableVisibilityAnim = false;
    swapped->visModel.visCount = 0;
    swapped->UpdaterCheckShow();
    old->DeferDestroy();
    held = swapped;
    return true;
}

void xOGModel::ShowRenderables() {
    Graphics::Scene* scene = WorldPrivate::primaryScene;
    if (scene && mModelArt.HasModel()) mModelArt.model.Show(scene);
}

// Takes each renderable out of the scene it was actually shown in, not the current primary scene,
// and lowers visibleCount with it. Renderables that are not shown are skipped, so repeated calls
// do no harm to the count.
void xOGModel::HideRenderables() {
    if (!mModelArt.HasModel()) return;
    Graphics::Model& model = mModelArt.model;
    for (int r = 0; r < model.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = model.GetRenderable(r);
        if (!rend.showScene) continue;
        rend.showScene->RemoveRenderable(&rend);
        rend.showScene = nullptr;
        --model.visibleCount;
    }
}

void xOGModel::ShowPart(int part) {
    Graphics::Scene* scene = WorldPrivate::primaryScene;
    if (scene && mModelArt.HasModel()) mModelArt.model.ShowPart(scene, part);
}

// The updater link is not touched here: a model whose parts have all been hidden stays linked, and
// DoUpdate passes over it because nothing is visible.
void xOGModel::HidePart(int part) {
    Graphics::Scene* scene = WorldPrivate::primaryScene;
    if (scene && mModelArt.HasModel()) mModelArt.model.HidePart(scene, part);
}

// The order matters. The LOD scale is settled before anything is drawn, the renderables must be
// visible before UpdaterCheckShow will link the model, and the final update places it at once
// instead of waiting for the updater's next walk.
void xOGModel::Show() {
    AutoLODScale();
    visModel.visCount = 0;
    visModel.disableVisibilityAnim = false;
    shown = true;
    ShowRenderables();
    UpdaterCheckShow();
    UpdateRender();
}

void xOGModel::Hide() {
    visModel.disableVisibilityAnim = true;
    shown = false;
    HideRenderables();
    // Unlinks only when nothing is visible any more, so hidden models cost the updater no walk
    // time.
    if (VisibleRenderables(*this) == 0 && IsLinked()) updater->Unlink(updateNode);
}

// Derives the LOD scale from the longest axis row of Mat, once: 0 means not measured, and later
// calls return at the first test. Axis lengths of 2, 1 and 1 give a largest square of 4 and a
// scale of 2. Shrunken models count as 1, since the square is raised to at least 1 before the
// root.
void xOGModel::AutoLODScale() {
    if (lodScale != 0.0f) return;
    float largest = 0.0f;
    for (int row = 0; row < 3; ++row) {
        const Math::Vector4& r = Mat[row];
        largest = std::max(largest, r.data.x * r.data.x + r.data.y * r.data.y + r.data.z * r.data.z);
    }
    float s = std::sqrt(std::max(largest, 1.0f));
    if (s < kLODScaleOne) s = 1.0f;
    lodScale = s;
    if (s != 1.0f && mModelArt.HasModel()) mModelArt.model.AmendLODScale(s);
}

// Links the model if it has something visible and is not linked yet, which makes repeated calls
// harmless.
void xOGModel::UpdaterCheckShow() {
    if (!IsLinked() && VisibleRenderables(*this) != 0) updater->Append(updateNode);
}

// Combines Mat with Scale, and hands the result to the render model if it differs from the last
// one pushed or the dirty bit is set.
void xOGModel::PushRootTransform() {
    Math::Vector4 w[4] = {Mat[0], Mat[1], Mat[2], Mat[3]};
    // A zero x scale means no scale is set at all, so y and z are ignored too. Row 3, the
    // position, is never scaled.
    if (Scale.data.x != 0.0f) {
        const float s[3] = {Scale.data.x, Scale.data.y, Scale.data.z};
        for (int row = 0; row < 3; ++row) {
            w[row].data.x *= s[row];
            w[row].data.y *= s[row];
            w[row].data.z *= s[row];
        }
    }
    bool moved = false;
    for (int row = 0; row < 4; ++row) {
        const float* was = &rootTransform[row].data.x;
        const float* want = &w[row].data.x;
        // The comparison is with the last accepted transform, not last frame's, so slow drift adds
        // up until it passes the tolerance and is pushed.
        for (int k = 0; k < 3; ++k) moved = moved || std::fabs(was[k] - want[k]) > kRootTolerance;
    }
    if (moved) {
        for (int row = 0; row < 4; ++row) rootTransform[row] = w[row];
        rootDirty |= 0x1;
    }
    // Without a render model the dirty bit stays set, so the placement is not lost.
    if (!(rootDirty & 0x1) || !mModelArt.HasModel()) return;
    // Our rows are the axes; the render model's columns are.
    Graphics::Model& model = mModelArt.model;
    Math::Matrix43 root;
    for (int r = 0; r < 3; ++r) {
        const auto axis = [&](int row) { return (&rootTransform[row].data.x)[r]; };
        // Transposes the rows: a position row of (5, 6, 7) becomes the fourth components of the
        // three matrix rows, 5 in the first, 6 in the second and 7 in the third.
        root.v[r] = Math::Vector4(axis(0), axis(1), axis(2), axis(3));
    }
    model.SetRootTransform(root);
    model.CommitWorldTransformDetached();
    rootDirty &= ~0x1u;
}

// Moves a running texture blend on by one step; a negative remaining time means none is running.
// With blendTime 2, start 0, end 1 and a step of 0.5, the remaining time becomes 1.5 and the
// factor 0.25. The step that takes the time below 0 writes blendEnd exactly, and the test for a
// zero blendTime avoids dividing by it.
void xOGModel::AdvanceTextureBlend() {
    if (blendTimeCurrent < 0.0f) return;
    blendTimeCurrent -= Globals::dt;
    const float value = (blendTimeCurrent < 0.0f || blendTime == 0.0f) ? blendEnd
                                                                        : blendStart + (blendEnd - blendStart) * (blendTime - blendTimeCurrent) / blendTime;
    SetTextureBlendFactor(value);
    overrideAnimTexMerge = 1;
}

// The counter rises even for an invisible model, but the rest is skipped, so a texture blend
// stands still while nothing is visible.
void xOGModel::UpdateRender() {
    ++renderUpdates;
    if (VisibleRenderables(*this) == 0) return;
    mModelArt.ApplyRenderCustomizers(renderCustomizerMask);
    PushRootTransform();
    AdvanceTextureBlend();
}

// Takes the model out of everything that refers to it before freeing it: the scene, the updater
// and the animation player. Destroy comes last because it ends the life of this object, and no
// member may be touched afterwards.
void xOGModel::DeferDestroy() {
    HideRenderables();
    if (mModelArt.HasModel()) mModelArt.Detach();
    mModelArt.Deactivate();
    if (IsLinked()) updater->Unlink(updateNode);
    // Animations on reference instances need releasing even when the model has no animation of its
    // own.
    if ((Anim || referenceAnimations) && releaseAnimations) releaseAnimations(this);
    Anim = nullptr;
    Destroy();
}

// Does nothing for a model without a block size, as its memory did not come from Create. The
// article is torn down before the destructor runs, and the object sits at the start of its block,
// so its own address is what gets freed.
void xOGModel::Destroy() {
    if (mMemSize == 0) return;
    if (releaseDecals) releaseDecals(this);
    mModelArt.Destroy();
    this->~xOGModel();
    FreeModelBlock(this);
}

void xOGModel::MoveToUpdater(xOGModelUpdater* to) {
    // The node must leave the old updater before the pointer changes, or the wrong updater's size
    // would be lowered.
    if (IsLinked()) updater->Unlink(updateNode);
    updater = to;
    updateParent = nullptr;
    UpdaterCheckShow();
}

// Writes the alpha to the renderables alone; colorMultiplier keeps its own alpha, and that is what
// SwapRenderModel passes on.
void xOGModel::SetColorMulAlpha(float alpha) {
    Graphics::Model& model = mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) model.GetRenderable(i).SetColorMulAlpha(alpha);
}

// Takes each component only if it lies between 0 and 1 and keeps the former value otherwise: (1,
// 0.5, 0, -1) changes the colour and leaves the alpha. The merged result goes to the renderables
// and is kept for a later model swap.
void xOGModel::SetColorMultiplier(const Math::Vector4& c) {
    float* kept[4] = {&colorMultiplier.data.x, &colorMultiplier.data.y, &colorMultiplier.data.z, &colorMultiplier.data.w};
    const float given[4] = {c.data.x, c.data.y, c.data.z, c.data.w};
    for (int k = 0; k < 4; ++k)
        if (given[k] >= 0.0f && given[k] <= 1.0f) *kept[k] = given[k];
    Graphics::Model& model = mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) model.GetRenderable(i).SetColorMultiplier(colorMultiplier);
}

void xOGModel::SetOutlineAlpha(float alpha) {
    Graphics::Model& model = mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) {
        Graphics::Renderable3D& r = model.GetRenderable(i);
        r.SetEffectParamAlpha(r.outlineColorHandle, alpha);
    }
}

// Limits the factor to the range 0 to 1, so 1.5 is written as 1, and passes over renderables whose
// effect has no blend parameter.
void xOGModel::SetTextureBlendFactor(float f) {
    Graphics::Model& model = mModelArt.model;
    const float clamped = std::clamp(f, 0.0f, 1.0f);
    for (int r = 0; r < model.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = model.GetRenderable(r);
        if (rend.textureBlendFactorHandle != Graphics::Effect::kNoHandle) rend.SetTextureBlendFactor(clamped);
    }
}

// Changes the first renderable's material only. If the diffuse id has no handle, nothing is bound,
// not even the specular texture.
void xOGModel::SetTextureParamFromUID(uint64_t diffuseTexture, uint64_t specularTexture) {
    Graphics::Model& model = mModelArt.model;
    if (model.GetRenderableCount() == 0 || !GetEntityManager()->FindHandle(diffuseTexture)) return;
    BindMaterialTexture(model.GetRenderable(0), "specularMap1", specularTexture);
    BindMaterialTexture(model.GetRenderable(0), "diffuseMap1", diffuseTexture);
}

// Binds the textures and records the blend; the factor itself is first written by
// AdvanceTextureBlend at the next visible update. A time of 0 jumps to the end value there, and a
// negative time starts no blend.
void xOGModel::StartTextureBlend(float time, float start, float end, uint64_t textureId, uint64_t specularId) {
    blendTime = blendTimeCurrent = time;
    blendStart = start;
    blendEnd = end;
    SetTextureParamFromUID(textureId, specularId);
}

} // namespace World
