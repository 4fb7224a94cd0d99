/*
 * Builds an immediate model as one heap block, the entity followed by an array of geometry
 * handles. Create checks the record and its ids against the blob, then activates each geometry in
 * record order, so slot numbers match the record. Deactivate and a failed Create share
 * ReleaseAndFree, which releases as many handles as geomCount says.
 */
#include "Source/Engine/World/ImmediatePrototypeEntity.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"

#include <new>

namespace World {

Entity* ImmediatePrototypeEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(ImmediatePrototypeAsset), "immediate model record")) return nullptr;
    const auto& a = *static_cast<const ImmediatePrototypeAsset*>(blobData);
    const int count = a.geomCount;
    const auto* ids = reinterpret_cast<const BE<uint64_t>*>(&a + 1);
    // The count comes from the record itself, so the ids are checked before the first one is read.
    if (!blob.Check(ids, count, 8, "immediate geometry ids")) return nullptr;
    static_assert(alignof(ImmediatePrototypeEntity) >= alignof(EntityHandleBase*), "the handles follow the entity");
    // One handle per id: with 8-byte pointers, three geometries add 24 bytes behind the entity.
    const size_t size = sizeof(ImmediatePrototypeEntity) + sizeof(EntityHandleBase*) * count;
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_Immediate, false);
    if (!block) {
        OSReport("entity 0x%016llX ImmediateModel: no memory for %zu bytes\n", static_cast<unsigned long long>(handle->blobUID), size);
        return nullptr;
    }
    auto* e = new (block) ImmediatePrototypeEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->memSize = static_cast<int>(size);
    for (int i = 0; i < count; ++i) {
        EntityHandleBase* h = ActivateDependency(handle, ids[i], kImmediateGeometryTid, "immediate geometry");
        if (!h) {
            e->ReleaseAndFree();
            return nullptr;
        }
        // geomCount grows only after a handle is taken. If the third of five ids fails, it is 2
        // and ReleaseAndFree never reads the slots still unfilled.
        e->Handles()[e->geomCount++] = h;
    }
    return e;
}

void ImmediatePrototypeEntity::ReleaseAndFree() {
    // The handles lie in the block being freed, so they are released first; nothing may use the
    // entity after this method.
    for (int i = 0; i < geomCount; ++i) ReleaseDependency(Handles()[i]);
    this->~ImmediatePrototypeEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

void ImmediatePrototypeEntity::Deactivate() { ReleaseAndFree(); }

ImmediateGeometryEntity* ImmediatePrototypeEntity::GetImmediateGeometry(int i) const {
    if (i < 0 || i >= geomCount) return nullptr;
    const EntityHandleBase* handle = GeometryHandles()[i];
    return handle ? static_cast<ImmediateGeometryEntity*>(handle->entity) : nullptr;
}

} // namespace World
