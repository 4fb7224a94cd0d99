/*
 * Builds and tears down entities that show a placed model, and simpler ones that only point at
 * their record. Basic3DEntity::Create checks the record, takes one heap block for the entity and
 * its model data, enters the renderables in the primary scene and moves the model to the recorded
 * transform. Deactivate undoes the scene work before it frees that block.
 */
#include "Source/Engine/World/Basic3DEntity.h"

#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cmath>
#include <new>

namespace World {

Entity* Basic3DEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(Basic3DAsset), "Basic3D record")) return nullptr;
    const auto& a = *static_cast<const Basic3DAsset*>(blobData);
    ModelInstanceArticle::CreateInfo info;
    if (!ModelInstanceArticle::GetCreateInfo(info, a.model, handle)) return nullptr;
    // Rounds the entity's size up to the model data's alignment, which must be a power of two for
    // the mask to work: size 200 with alignment 16 gives (200 + 15) & ~15 = 208.
    const size_t artOffset = (sizeof(Basic3DEntity) + info.memAlign - 1) & ~static_cast<size_t>(info.memAlign - 1);
    const size_t size = artOffset + static_cast<size_t>(info.memSize);
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_BasicEnt, false);
    if (!block) {
        // No entity exists yet whose teardown could return what GetCreateInfo obtained, so it is
        // given back here.
        ModelInstanceArticle::GiveBack(info, a.model);
        OSReport("entity 0x%016llX Basic3D: no memory for %zu bytes\n", static_cast<unsigned long long>(handle->blobUID), size);
        return nullptr;
    }
    auto* e = new (block) Basic3DEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    handle->updateFlags = kUpdateRender;
    e->scene = WorldPrivate::primaryScene;
    e->memSize = static_cast<int>(size);
    e->hackVisible = a.hackVisible != 0;
    for (int row = 0; row < 3; ++row) {
        e->startMat.v[row] = Math::Vector4(a.transform[4 * row], a.transform[4 * row + 1], a.transform[4 * row + 2], a.transform[4 * row + 3]);
    }
    if (!e->modelArt.Create(static_cast<unsigned char*>(block) + artOffset, info, a.model, false)) {
        e->~Basic3DEntity();
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        return nullptr;
    }
    if (e->modelArt.HasModel()) {
        Graphics::Model& m = e->modelArt.model;
        for (int r = 0; e->hackVisible && e->scene && r < m.GetRenderableCount(); ++r) {
            Graphics::Renderable3D& rend = m.GetRenderable(r);
            // A renderable that already has a scene is skipped, so it is neither added nor counted
            // twice.
            if (rend.showScene) continue;
            e->scene->AddRenderable(&rend);
            rend.showScene = e->scene;
            ++m.visibleCount;
        }
        bool moved = false;
        for (int row = 0; row < 3; ++row) {
            const float* was = &m.rootTransform.v[row].data.x;
            const float* want = &e->startMat.v[row].data.x;
            // One element off by more than 0.00001 is enough to commit the new transform; a model
            // already in place skips that work.
            for (int k = 0; k < 4; ++k) moved = moved || std::fabs(was[k] - want[k]) > 0.00001f;
        }
        if (moved) {
            m.rootTransform = e->startMat;
            m.CommitWorldTransformDetached();
        }
    } else {
        e->hackVisible = false;
    }
    e->hackScale = e->startMat.GetScale();
    return e;
}

void Basic3DEntity::UpdateRender() {
    if (modelArt.HasModel()) modelArt.ApplyRenderCustomizers(~0u);
}

// The scene was given the renderables' addresses, so they are taken out before the model is
// detached and destroyed. The entity frees its own memory last, and nothing may use it after this
// call.
void Basic3DEntity::Deactivate() {
    if (modelArt.HasModel()) {
        Graphics::Model& m = modelArt.model;
        for (int r = 0; hackVisible && scene && r < m.GetRenderableCount(); ++r) {
            Graphics::Renderable3D& rend = m.GetRenderable(r);
            // Mirrors the test in Create: a renderable no longer in this entity's scene is left
            // alone, and so is the count.
            if (rend.showScene != scene) continue;
            scene->RemoveRenderable(&rend);
            rend.showScene = nullptr;
            --m.visibleCount;
        }
        modelArt.Detach();
    }
    modelArt.Deactivate();
    modelArt.Destroy();
    this->~Basic3DEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

Entity* RecordEntity::Create(EntityHandleBase* handle, void* blobData) {
    void* mem = Memory::AllocGlobalHeap(sizeof(RecordEntity), Memory::GlobalHeapMain, 16, eMemMgrTag_Graphics, false);
    if (!mem) return nullptr;
    auto* e = new (mem) RecordEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    // The record is kept by pointer and not copied, so the blob must stay loaded while mAsset is
    // in use.
    e->mAsset = blobData;
    return e;
}

void RecordEntity::Deactivate() {
    this->~RecordEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

} // namespace World
