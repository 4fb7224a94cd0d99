/*
 * Builds the renderer's skeleton from a skeleton blob and keeps it attached for rendering until
 * the entity is deactivated. Create works in stages: it bounds the header, then the tables packed
 * behind it, then the tables each skin cluster points to, and only then allocates the entity. The
 * skeleton checks its own tables once it is built, and attaching comes last, so no failing path
 * has to detach anything.
 */
#include "Source/Engine/World/SkeletonBlobEntity.h"

#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/RenderRecords.h"

#include <new>

namespace World {

Entity* SkeletonBlobEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data) return static_cast<Entity*>(RefuseCreate(h, "the blob has no record"));
    // The record is read from the blob's start; the data pointer only has to be non-null.
    const auto* record = reinterpret_cast<const SkeletonBlobAsset*>(blob.Begin());
    if (!blob.Holds(record, sizeof(SkeletonBlobAsset))) return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its header"));
    const uint32_t evals = record->evalCount, groups = record->groupCount, skins = record->skinCount;
    const uint32_t transforms = record->totalTransformCount;
    // The tables follow one another without gaps, so each address depends on the counts before it.
    // They are only computed here and not read until the check below has passed.
    const auto* evalInfo = reinterpret_cast<const Graphics::Skeleton::EvaluatorInfo*>(record + 1);
    const auto* groupNodes = reinterpret_cast<const Graphics::Skeleton::GroupNode*>(evalInfo + evals);
    const auto* clusters = reinterpret_cast<const Graphics::SkinCluster*>(groupNodes + groups);
    const auto* transformMap = reinterpret_cast<const signed char*>(clusters + skins);
    // The sum is made in 64 bits so that large counts cannot wrap. With 2 evaluators, 3 groups, 1
    // cluster and 10 transforms, 8 + 12 + one SkinCluster + 10 bytes must follow the header.
    if (!blob.Holds(record, sizeof(SkeletonBlobAsset) + 4ull * evals + 4ull * groups + uint64_t{sizeof(Graphics::SkinCluster)} * skins + transforms)) {
        return static_cast<Entity*>(RefuseCreate(h, "its %u evaluators, %u groups, %u skin clusters and %u transforms run past the blob's end", evals,
                                                 groups, skins, transforms));
    }
    if (evals == 0) return static_cast<Entity*>(RefuseCreate(h, "the skeleton has no evaluator"));
    // An empty table may have no address.
    const auto fits = [&blob](const void* p, uint64_t bytes) { return bytes == 0 || blob.Holds(p, bytes); };
    for (uint32_t c = 0; c < skins; ++c) {
        const Graphics::SkinCluster& s = clusters[c];
        const uint64_t joints = s.jointCount;
        // A cluster of 20 joints needs 20 bytes of parent indices and 960 bytes of matrices, 48
        // for each joint.
        if (!fits(s.parentIndices.Get(), joints) || !fits(s.sections.Get(), 4ull * s.sectionCount) || !fits(s.invBindMat.Get(), 48 * joints) ||
            !fits(s.geomIndices.Get(), s.geomCount)) {
            return static_cast<Entity*>(RefuseCreate(h, "the tables of skin cluster %u run past the blob's end", c));
        }
    }
    // One byte per evaluator is added behind the entity for the callbacks that e + 1 addresses
    // below.
    void* block = AllocEntityBlock(h, sizeof(SkeletonBlobEntity) + evals, eMemMgrTag_EntBlobs);
    if (!block) return nullptr;
    auto* e = new (block) SkeletonBlobEntity;
    e->handle = h;
    e->typeID = kSkeletonBlobTid;
    // One callback per evaluator, zeroed with the block: no user scale.
    const auto* callbacks = reinterpret_cast<const Graphics::Skeleton::EvaluatorCallback*>(e + 1);
    e->skel.Create(evalInfo, static_cast<int>(evals), callbacks, groupNodes, static_cast<int>(groups), clusters, static_cast<int>(skins),
                   record->skinJointTotal, reinterpret_cast<const int8_t*>(transformMap), static_cast<int>(record->morphWeightTotal.Get()),
                   static_cast<int>(transforms));
    // The skeleton is not attached yet, so destroying the entity is enough here.
    if (const char* fault = e->skel.CheckTables()) {
        DestroyEntity(e);
        return static_cast<Entity*>(RefuseCreate(h, "%s", fault));
    }
    e->skel.AttachForRendering();
    return e;
}

void SkeletonBlobEntity::Deactivate() {
    // The skeleton lies inside the entity's block, so it must leave the renderer before that
    // memory goes.
    skel.DetachFromRendering();
    DestroyEntity(this);
}

} // namespace World
