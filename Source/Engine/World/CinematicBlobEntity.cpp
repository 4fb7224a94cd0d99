/*
 * Plays a cinematic: a run of timed chunks, each with one camera flight and a set of model
 * animations. Create checks the record, instances the models and registers the entity; from then
 * on CinematicUpdate advances the clock, swaps chunks when one runs out, and evaluates the current
 * one. Evaluation sets the viewport's camera, poses the models and marks the parts wanted this
 * frame, and a last pass over the models brings the scene in line with those marks. When no chunk
 * is left, Reset takes the models out of the scene and tells the callback sink. Deactivate ends
 * the entity's life and frees what it owns.
 */
#include "Source/Engine/World/CinematicBlobEntity.h"

#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CameraFlyBlobEntity.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <algorithm>
#include <new>

namespace World {

namespace {

constexpr uint32_t kCinematicBlobTid = Util::RTTID_IndexOfName("CinematicBlob");
// The header without its declared first animation, 16 bytes, so that a chunk with no animations
// still passes the check.
constexpr uint64_t kCinematicChunkHeaderBytes = offsetof(CinematicChunkHeader, anims);
// One less than the slots, because slot 0 is kept for part 0 and track v may need slot v + 1.
constexpr int kCinematicMaxVisTracks = CinematicBlobEntity::kVisSlots - 1;

const CinematicAsset::ModelTableEntry* CinematicModelRows(const CinematicAsset* a) { return a->modelTable; }

const ModelInstanceAsset* CinematicModelRecord(const CinematicAsset* a, uint32_t i) {
    return reinterpret_cast<const ModelInstanceAsset*>(CinematicModelRows(a)[i].model.Get());
}

const CinematicChunkHeader* CinematicChunkAt(const CinematicAsset* a, uint32_t index) {
    const auto* toc = reinterpret_cast<const BE<uint32_t>*>(a->chunkTOC.Get());
    // Entries are two words wide and the offset is the first, so chunk 3 is read from word 6.
    return reinterpret_cast<const CinematicChunkHeader*>(a->dataBlock.Get() + toc[2 * index].Get());
}

const ComboAnimBlobAssetV2* CinematicAnimOf(const CinematicChunkHeader::CinematicAnim& row) {
    return reinterpret_cast<const ComboAnimBlobAssetV2*>(row.anim.Get());
}

// Every table the counts describe lies in the blob; false, with a report, when one does not.
// Animations naming a model past the table and visibility tracks past the slots are reported and
// later left out.
bool CheckCinematicRecord(const EntityHandleBase* h, const CinematicAsset* a, const BlobSpan& blob) {
    // The fixed part is checked first, since `numModels` may only be read once it is known to lie
    // in the blob. The chunk header and the animation record below are checked in the same two
    // steps.
    if (!blob.Holds(a, offsetof(CinematicAsset, modelTable)) || !blob.Holds(a->modelTable, a->numModels, sizeof(CinematicAsset::ModelTableEntry))) {
        return RefuseCreate(h, "its model table runs past the blob's end (%u bytes)", h->Record().bytes) != nullptr;
    }
    for (uint32_t i = 0; i < a->numModels; ++i) {
        if (!blob.Holds(CinematicModelRecord(a, i), sizeof(ModelInstanceAsset))) return RefuseCreate(h, "its model %u runs past the blob's end", i) != nullptr;
    }
    if (!blob.Holds(a->chunkTOC.Get(), a->numChunks, 8)) return RefuseCreate(h, "its chunk table runs past the blob's end") != nullptr;
    for (uint32_t c = 0; c < a->numChunks; ++c) {
        const CinematicChunkHeader* chunk = CinematicChunkAt(a, c);
        if (!blob.Holds(chunk, kCinematicChunkHeaderBytes) || !blob.Holds(chunk->anims, chunk->numAnims, sizeof(CinematicChunkHeader::CinematicAnim))) {
            return RefuseCreate(h, "its chunk %u runs past the blob's end", c) != nullptr;
        }
        for (uint32_t k = 0; k < chunk->numAnims; ++k) {
            const CinematicChunkHeader::CinematicAnim& row = chunk->anims[k];
            const ComboAnimBlobAssetV2* anim = CinematicAnimOf(row);
            if (!blob.Holds(anim, sizeof(ComboAnimBlobAssetV2)) || !blob.Holds(anim, anim->RecordBytes())) {
                return RefuseCreate(h, "the animation %u of its chunk %u runs past the blob's end", k, c) != nullptr;
            }
            ComboAnimBlobFault fault;
            if (!CheckComboAnimBlob(anim, blob.From(anim), fault)) return RefuseCreate(h, "the animation %u of its chunk %u: %s", k, c, fault.text) != nullptr;
            // Not a reason to refuse: Evaluate skips a row whose model index is past the table.
            if (row.modelIndex >= a->numModels) {
                OSReport("cinematic 0x%016llX: chunk %u animation %u names model %u of %u; it stays still\n", static_cast<unsigned long long>(h->blobUID), c, k,
                         row.modelIndex.Get(), a->numModels.Get());
            }
            if (anim->visCount > kCinematicMaxVisTracks) {
                OSReport("cinematic 0x%016llX: chunk %u animation %u has %u visibility tracks; only the first %d are read\n",
                         static_cast<unsigned long long>(h->blobUID), c, k, static_cast<unsigned>(anim->visCount), kCinematicMaxVisTracks);
            }
        }
    }
    return true;
}

// The transforms an animation poses on a model: the skeleton's evaluated transforms, or the
// model's child transforms when it has no skeleton.
int CinematicPosedTransforms(const Graphics::Model& m) {
    const Graphics::Skeleton* skeleton = m.modelProto->desc.skeleton;
    return skeleton ? skeleton->totalTransformCount : m.GetChildTransformCount();
}

// An animation drives no more joints than the model has transforms to take them.
bool CinematicAnimFits(const ComboAnimBlobAssetV2& anim, const ModelInstanceArticle& article) {
    // Without a model there is nothing to overrun, so the animation counts as fitting and goes
    // unreported.
    return !article.HasModel() || anim.jointCount <= CinematicPosedTransforms(article.model);
}

// Reports, once, each animation whose joints outnumber the transforms of its model.
void ReportCinematicAnimsThatDoNotFit(const EntityHandleBase* h, const CinematicAsset* a, const CinematicBlobEntity::ModelInstanceTableEntry* table) {
    for (uint32_t c = 0; c < a->numChunks; ++c) {
        const CinematicChunkHeader* chunk = CinematicChunkAt(a, c);
        for (uint32_t k = 0; k < chunk->numAnims; ++k) {
            const CinematicChunkHeader::CinematicAnim& row = chunk->anims[k];
            // The index test must come first, as it guards the table lookup in the second test.
            if (row.modelIndex >= a->numModels || CinematicAnimFits(*CinematicAnimOf(row), table[row.modelIndex].modelInstance)) continue;
            OSReport("cinematic 0x%016llX: chunk %u animation %u drives %u joints of a model of %d; it is not posed\n", static_cast<unsigned long long>(h->blobUID),
                     c, k, CinematicAnimOf(row)->jointCount.Get(), CinematicPosedTransforms(table[row.modelIndex].modelInstance.model));
        }
    }
}

// Sets each child transform of a model without skeleton to its animated rotation and scale, then
// its translation. Channels the animation does not key stay at rest.
void PoseCinematicRigidParts(Graphics::Model& m, const ComboAnimBlobAssetV2& anim, float time) {
    const int count = m.GetChildTransformCount();
    if (count == 0) return;
    // The three arrays are scratch on the thread stack, given back when the mark leaves scope, so
    // no pointer to them may outlive this call.
    Memory::ThreadStackMarkSentry mark;
    const size_t bytes = sizeof(Math::Vector4) * static_cast<size_t>(count);
    auto* rotations = static_cast<Math::Vector4*>(Memory::ThreadStackAlloc(bytes));
    auto* scales = static_cast<Math::Vector4*>(Memory::ThreadStackAlloc(bytes));
    auto* translations = static_cast<Math::Vector4*>(Memory::ThreadStackAlloc(bytes));
    // The rest pose is filled in before evaluation: no rotation, scale 1 and no offset. Without it
    // an unkeyed channel would feed stack leftovers into the matrices.
    std::fill(rotations, rotations + count, Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    std::fill(scales, scales + count, Math::Vector4(1.0f, 1.0f, 1.0f, 0.0f));
    std::fill(translations, translations + count, Math::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // The last argument is the stride from one joint to the next, 16 bytes, because each array
    // holds Vector4. AnimateModel has already made sure that the animation has no more joints than
    // `count`, so the writes stay inside the arrays.
    anim.RefEvalJoints(time, &rotations->data.x, &scales->data.x, &translations->data.x, static_cast<int>(sizeof(Math::Vector4)));
    for (int j = 0; j < count; ++j) {
        Math::Matrix43 rotation;
        Graphics::MakeQuaternionMatrix(rotation, rotations[j]);
        Math::Matrix43 local;
        Math::Mul(local, Math::MATRIX_OP_SCALE, rotation, Math::Vector(scales[j].data.x, scales[j].data.y, scales[j].data.z));
        // Set after the multiplication, so the translation itself is not scaled.
        local.SetPos(translations[j].data.x, translations[j].data.y, translations[j].data.z);
        m.SetChildTransform(j, local);
    }
}

// Blocks come from the main global heap with 16-byte alignment and must go back to that same heap.
// The result can be null, so callers test it.
void* CinematicAlloc(uint64_t bytes, eMemMgrTag tag) {
    return Memory::AllocGlobalHeap(static_cast<unsigned long>(bytes), Memory::GlobalHeapMain, 16, tag, false);
}

// Instances model i in its table entry; an entry whose model cannot be had stays without one.
void InstanceCinematicModel(const EntityHandleBase* h, const ModelInstanceAsset& record, CinematicBlobEntity::ModelInstanceTableEntry& e) {
    ModelInstanceArticle::CreateInfo info;
    if (!ModelInstanceArticle::GetCreateInfo(info, record, h)) return;
    void* mem = CinematicAlloc(AlignUp(static_cast<uint64_t>(info.memSize), 16), eMemMgrTag_Cinematic);
    if (!mem) {
        // Create will not run on this path, so the info it would have used is handed back here.
        ModelInstanceArticle::GiveBack(info, record);
        OSReport("cinematic 0x%016llX: no memory for a model of %d bytes\n", static_cast<unsigned long long>(h->blobUID), info.memSize);
        return;
    }
    if (!e.modelInstance.Create(mem, info, record, false)) {
        Memory::FreeGlobalHeap(mem, Memory::GlobalHeapMain);
        return;
    }
    // Recorded only once Create has succeeded; Destroy frees whatever is stored here, so the
    // failure path above must free its block itself.
    e.modelMem = mem;
    e.modelMemSize = info.memSize;
    if (record.shadowType != ModelInstanceArticle::eDontCastShadow && e.modelInstance.HasModel()) {
        constexpr uint32_t kDefaultAndShadow = 5;
        e.modelInstance.AmendViewportVisibleMask(kDefaultAndShadow);
    }
}

} // namespace

// Checks the whole record before allocating anything, so a refused blob leaves nothing to clean
// up. A model that cannot be instanced does not fail the entity; its table entry just stays
// without one.
Entity* CinematicBlobEntity::Create(EntityHandleBase* h, void* data) {
    const auto* a = static_cast<const CinematicAsset*>(data);
    BlobSpan blob = BlobSpan::Of(h);
    blob.uid = h->blobUID;
    if (!CheckCinematicRecord(h, a, blob)) return nullptr;
    void* block = AllocEntityBlock(h, sizeof(CinematicBlobEntity), eMemMgrTag_Cinematic);
    if (!block) return nullptr;
    auto* e = new (block) CinematicBlobEntity;
    e->handle = h;
    e->typeID = kCinematicBlobTid;
    e->asset = a;
    e->scene = WorldPrivate::primaryScene;
    e->blob_ = blob;
    if (a->numModels > 0) {
        void* table = CinematicAlloc(uint64_t{a->numModels} * sizeof(ModelInstanceTableEntry), eMemMgrTag_Cinematic);
        if (!table) {
            // Neither the table nor the registration exists yet, so releasing the entity block is
            // enough.
            DestroyEntity(e);
            return static_cast<Entity*>(RefuseCreate(h, "no memory for its %u models", a->numModels.Get()));
        }
        e->instanceTable = static_cast<ModelInstanceTableEntry*>(table);
        for (uint32_t i = 0; i < a->numModels; ++i) {
            ModelInstanceTableEntry& entry = *new (&e->instanceTable[i]) ModelInstanceTableEntry;
            // Plain assignment leaves kShown clear, so ShowAndHide treats the slots as not yet
            // shown.
            for (Visibility& v : entry.visParts) v.stateMask = kWanted;
            InstanceCinematicModel(h, *CinematicModelRecord(a, i), entry);
        }
        // Has to follow the loop, because it compares joint counts with the transforms of the
        // instanced models.
        ReportCinematicAnimsThatDoNotFit(h, a, e->instanceTable);
    }
    // Registered last, so that the list only ever receives a fully built entity.
    Video::AddCinematic(e);
    return e;
}

const CinematicChunkHeader* CinematicBlobEntity::Chunk(uint32_t index) const { return CinematicChunkAt(asset, index); }

// Acts only on a playing cinematic; a stopped one, or one still preparing to play, is left as it
// is.
void CinematicBlobEntity::Pause() {
    if (state == CIN_PLAYING) state = CIN_PAUSED;
}

// Adds up the stored chunk lengths without regard to `timeMultiplier`: chunks of 2 s and 3.5 s
// give 5.5 s even at double speed.
float CinematicBlobEntity::GetTotalCinematicTime() const {
    float total = 0.0f;
    for (uint32_t c = 0; c < asset->numChunks; ++c) total += Chunk(c)->chunkTime;
    return total;
}

void CinematicBlobEntity::CinematicUpdate(float dt) {
    switch (state) {
    case CIN_STOPPED: return;
    // The first update ignores `dt` and advances by zero, which loads the first chunk without
    // skipping any of its opening.
    case CIN_PREPARE_TO_PLAY:
        state = CIN_PLAYING;
        AdvanceTime(0.0f);
        break;
    case CIN_PLAYING: AdvanceTime(dt); break;
    // The clock stands still but Evaluate still runs, so camera and models are set again at the
    // same time every update.
    case CIN_PAUSED: break;
    }
    Evaluate();
}

void CinematicBlobEntity::AdvanceTime(float dt) {
    // `time` counts within the active chunk, while `currentCinematicTime` runs on across chunks.
    time += timeMultiplier * dt;
    currentCinematicTime += timeMultiplier * dt;
    // A chunk holds its last pose for at most 0.01 s of overrun.
    constexpr float kOverrun = 0.01f;
    // In a 2 s chunk, a time of 2.006 is set back to 2.0 and the last pose is held; a time of 2.02
    // moves on to the next chunk.
    if (activeChunk && time <= activeChunk->chunkTime + kOverrun) {
        if (time > activeChunk->chunkTime) time = activeChunk->chunkTime;
        return;
    }
    // The old chunk's table and camera must go before LoadChunkData overwrites the pointers to
    // them.
    ClearAnimationData();
    do {
        // A following chunk starts at zero and the overrun is dropped. With no chunk active,
        // `time` is kept, and a first chunk shorter than it is skipped.
        if (activeChunk) time = 0.0f;
        // `nextChunkIndex` stays one ahead of the active chunk. Past the last chunk the pointer
        // becomes null, which Evaluate takes as the end.
        activeChunk = nextChunkIndex < asset->numChunks ? Chunk(nextChunkIndex++) : nullptr;
    } while (activeChunk && time > activeChunk->chunkTime);
    if (activeChunk) LoadChunkData();
}

// Needs an active chunk and cleared animation data. Row k of the table belongs to animation k of
// the chunk, a pairing Evaluate depends on. If the allocation fails the table stays null and the
// chunk plays without model animation.
void CinematicBlobEntity::LoadChunkData() {
    const uint32_t anims = activeChunk->numAnims;
    if (anims > 0) {
        animTable = static_cast<AnimTableEntry*>(CinematicAlloc(uint64_t{anims} * sizeof(AnimTableEntry), eMemMgrTag_Cinematic));
        for (uint32_t k = 0; animTable && k < anims; ++k) new (&animTable[k]) AnimTableEntry{CinematicAnimOf(activeChunk->anims[k]), 0.0f};
    }
    const auto* record = reinterpret_cast<const CameraFlyAsset*>(activeChunk->cameraAnim.Get());
    // Null when the camera's keys do not lie in the blob; EvaluateCamera then leaves the viewport
    // alone.
    camera = CameraFlyBlobEntity::CreateInChunk(record, blob_);
}

// Both pointers are nulled, so a second call does nothing. That happens at the end of the last
// chunk, where AdvanceTime and then Reset call it.
void CinematicBlobEntity::ClearAnimationData() {
    if (animTable) Memory::FreeGlobalHeap(animTable, Memory::GlobalHeapMain);
    animTable = nullptr;
    if (camera) camera->Deactivate();
    camera = nullptr;
}

void CinematicBlobEntity::Evaluate() {
    if (!activeChunk) {
        Reset();
    } else {
        EvaluateCamera();
        // Cleared for all models first and set again by AnimateModel, so a model the current chunk
        // does not animate gets hidden below.
        for (uint32_t i = 0; i < ModelCount(); ++i) instanceTable[i].active = false;
        for (uint32_t k = 0; animTable && k < activeChunk->numAnims; ++k) {
            const uint32_t model = activeChunk->anims[k].modelIndex;
            if (model < ModelCount()) AnimateModel(instanceTable[model], animTable[k]);
        }
        Host::TracePrint(Host::Trace::Motion, "motion cinematic 0x%016llX chunk %u time %.9g total %.9g", static_cast<unsigned long long>(handle->blobUID),
                         nextChunkIndex - 1, static_cast<double>(time), static_cast<double>(currentCinematicTime));
    }
    // Runs after every animation has been applied, so each model's marks are final before the
    // scene is touched.
    for (uint32_t i = 0; i < ModelCount(); ++i) ShowAndHide(instanceTable[i]);
}

void CinematicBlobEntity::EvaluateCamera() {
    Graphics::Viewport* vp = AttachedScreenViewport();
    if (!vp || !camera) return;
    Math::Matrix43 m;
    CameraFlyBlobEntity::UpdateStruct pose;
    // Without a pose for this time the viewport keeps the camera it had.
    if (!camera->Evaluate(time, m, pose)) return;
    vp->AmendFOVY(pose.yfov);
    vp->AmendCameraMatrix(m);
    ApplyDepthOfField(pose);
}

void CinematicBlobEntity::AnimateModel(ModelInstanceTableEntry& e, AnimTableEntry& a) {
    e.active = true;
    a.time = time;
    const int tracks = std::min<int>(a.anim->visCount, kCinematicMaxVisTracks);
    e.visCount = static_cast<int8_t>(tracks);
    if (e.modelInstance.HasModel()) e.modelInstance.ApplyRenderCustomizers(0xFFFFFFFF);
    // Part 0 is wanted by default, so a model without a track for it is shown; a track for part 0
    // may clear the mark in the loop below.
    e.visParts[0].stateMask |= kWanted;
    e.visParts[0].partIndex = 0;
    for (int v = 0; v < tracks; ++v) {
        uint8_t part = 0;
        const bool visible = a.anim->RefEvalVisibility(a.time, static_cast<unsigned>(v), part);
        // A track for part 0 shares slot 0 whatever its index; any other goes to the slot after
        // its index, so track 1 driving part 4 uses slot 2.
        Visibility& slot = e.visParts[part != 0 ? v + 1 : 0];
        slot.stateMask = visible ? (slot.stateMask | kWanted) : (slot.stateMask & ~kWanted);
        slot.partIndex = part;
    }
    if (!e.modelInstance.HasModel()) return;
    const int parts = e.modelInstance.model.modelProto->GetPartCount();
    // The slots cover only part 0 when there are no tracks, so the parts of a multi-part model are
    // shown directly. Repeating this each frame is harmless, as ShowPart passes over renderables
    // already in a scene.
    if (tracks == 0 && parts > 1) {
        for (int p = 0; p < parts; ++p) ShowPart(e, static_cast<uint32_t>(p), true);
    }
    // A model hidden this frame is neither posed nor committed.
    if (!(e.visParts[0].stateMask & kWanted) || !CinematicAnimFits(*a.anim, e.modelInstance)) return;
    Graphics::Model& m = e.modelInstance.model;
    if (Graphics::Skeleton* skeleton = m.modelProto->desc.skeleton) skeleton->Evaluate(m, *a.anim, a.time);
    else PoseCinematicRigidParts(m, *a.anim, a.time);
}

void CinematicBlobEntity::ShowAndHide(ModelInstanceTableEntry& e) {
    if (!e.active) {
        const int parts = e.modelInstance.HasModel() ? e.modelInstance.model.modelProto->GetPartCount() : 0;
        for (int p = 0; p < parts; ++p) ShowPart(e, static_cast<uint32_t>(p), false);
        return;
    }
    // The bound is inclusive because slot 0 comes on top of the tracks: with 2 tracks, slots 0 to
    // 2 are visited. The scene is touched only where wanted and shown differ.
    for (int v = 0; v <= e.visCount; ++v) {
        Visibility& slot = e.visParts[v];
        if (!(slot.stateMask & kWanted) && (slot.stateMask & kShown)) {
            ShowPart(e, slot.partIndex, false);
            slot.stateMask &= ~kShown;
        } else if ((slot.stateMask & kWanted) && !(slot.stateMask & kShown)) {
            ShowPart(e, slot.partIndex, true);
            slot.stateMask |= kShown;
        }
        // Slot 0 alone triggers the commit, so it happens at most once per model and frame, after
        // the posing done in AnimateModel.
        if ((slot.stateMask & kWanted) && v == 0 && e.modelInstance.HasModel()) e.modelInstance.model.CommitWorldTransformDetached();
        // The wish lasts one frame; AnimateModel has to renew it before the next pass.
        slot.stateMask &= ~kWanted;
    }
}

void CinematicBlobEntity::ShowPart(ModelInstanceTableEntry& e, uint32_t part, bool show) {
    if (!e.modelInstance.HasModel() || !scene) return;
    Graphics::Model& m = e.modelInstance.model;
    const Graphics::ModelPrototype::Desc& d = m.modelProto->desc;
    if (part >= static_cast<uint32_t>(d.partCount)) return;
    const Graphics::ModelPart& p = d.parts[part];
    // Also bounded by the model's own renderable count, in case the prototype's range reaches
    // further.
    for (int r = p.rendStartIndex; r < p.rendStartIndex + p.rendCount && r < m.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = m.GetRenderable(r);
        // `visibleCount` changes only together with a real add or remove, so repeated calls with
        // the same `show` keep it balanced. Hiding leaves renderables of another scene untouched.
        if (show && !rend.showScene) {
            scene->AddRenderable(&rend);
            rend.showScene = scene;
            ++m.visibleCount;
        } else if (!show && rend.showScene == scene) {
            scene->RemoveRenderable(&rend);
            rend.showScene = nullptr;
            --m.visibleCount;
        }
    }
}

void CinematicBlobEntity::Reset() {
    ClearAnimationData();
    activeChunk = nullptr;
    nextChunkIndex = 0;
    currentCinematicTime = 0.0f;
    // A playback speed lasts for one run only and must be set again for the next.
    timeMultiplier = 1.0f;
    for (uint32_t i = 0; i < ModelCount(); ++i) {
        ModelInstanceTableEntry& e = instanceTable[i];
        if (!(e.visParts[0].stateMask & kShown)) continue;
        if (e.modelInstance.HasModel() && scene) {
            Graphics::Model& m = e.modelInstance.model;
            for (int r = 0; r < m.GetRenderableCount(); ++r) {
                Graphics::Renderable3D& rend = m.GetRenderable(r);
                if (!rend.showScene) continue;
                scene->RemoveRenderable(&rend);
                rend.showScene = nullptr;
                --m.visibleCount;
            }
        }
        e.visParts[0].stateMask &= ~kShown;
    }
    // The sink is told only when the cinematic was not already stopped. `state` is written after
    // the call, so a state set from inside Stopped is overwritten.
    if (state != CIN_STOPPED) {
        Host::TracePrint(Host::Trace::Motion, "motion cinematic 0x%016llX stopped", static_cast<unsigned long long>(handle->blobUID));
        if (cbSink) cbSink->Stopped(false);
    }
    state = CIN_STOPPED;
}

void CinematicBlobEntity::Deactivate() {
    // Set before Reset so that the sink is not called during teardown. Reset in turn comes before
    // the models are detached, since it still walks their renderables to take them out of the
    // scene.
    state = CIN_STOPPED;
    Video::RemoveCinematic(this);
    Reset();
    for (uint32_t i = 0; i < ModelCount(); ++i) {
        ModelInstanceArticle& art = instanceTable[i].modelInstance;
        if (art.HasModel()) art.Detach();
        art.Deactivate();
    }
    Destroy();
}

// Each model is destroyed before the block it was created in is freed. The entries were built by
// placement new in a raw block, so their destructors are called by hand. DestroyEntity comes last,
// and the entity must not be used after it.
void CinematicBlobEntity::Destroy() {
    for (uint32_t i = 0; i < ModelCount(); ++i) {
        ModelInstanceTableEntry& e = instanceTable[i];
        if (e.modelInstance.HasModel()) e.modelInstance.Destroy();
        if (e.modelMem) Memory::FreeGlobalHeap(e.modelMem, Memory::GlobalHeapMain);
        e.~ModelInstanceTableEntry();
    }
    if (instanceTable) Memory::FreeGlobalHeap(instanceTable, Memory::GlobalHeapMain);
    instanceTable = nullptr;
    DestroyEntity(this);
}

} // namespace World
