#include "Source/Engine/World/ImmediateGeometryEntity.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/RenderRecords.h"

#include <cstring>
#include <new>

namespace World {

namespace {

constexpr Util::Referrer kImmediateGeometry{};
constexpr uint32_t kMaterialType = Util::RTTID_IndexOfName("Material");

constexpr size_t Align16(size_t v) { return (v + 15) & ~size_t{15}; }

unsigned long long Uid(uint64_t v) { return static_cast<unsigned long long>(v); }

} // namespace

Entity* ImmediateGeometryEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(ImmediateGeometryAsset), "immediate geometry record")) return nullptr;
    const auto& a = *static_cast<const ImmediateGeometryAsset*>(blobData);
    if (!ParamCargo::CheckParams(a.geomParams.Get(), a.geomParamCount, blob, "geometry parameters") ||
        !ParamCargo::CheckParams(a.rendParams.Get(), a.rendParamCount, blob, "renderable parameters")) {
        return nullptr;
    }
    EntityHandleBase* mh = GetEntityManager()->FindHandle(a.materialID);
    if (mh) mh->Activate(kImmediateGeometry);
    if (!mh || !mh->entity || !Util::RTTID_DerivesFrom(mh->typeID, kMaterialType) || !static_cast<MaterialEntity*>(mh->entity)->material.effect) {
        OSReport("entity 0x%016llX ImmediateGeometry: material 0x%016llX is not loaded\n", Uid(handle->blobUID), Uid(a.materialID));
        if (mh) mh->Release(kImmediateGeometry);
        return nullptr;
    }
    auto* material = static_cast<MaterialEntity*>(mh->entity);
    const Graphics::Effect& fx = *material->material.effect;
    const int geomTextures = ParamCargo::CountTextures(a.geomParams.Get(), a.geomParamCount);
    const int rendTextures = ParamCargo::CountTextures(a.rendParams.Get(), a.rendParamCount);
    const size_t geomBytes = static_cast<size_t>(fx.GetParamDataSize(Graphics::Effect::PARAM_Geometry));
    const size_t rendBytes = static_cast<size_t>(fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable));
    const size_t size = Align16(sizeof(ImmediateGeometryEntity)) + Align16(sizeof(Entity*) * (geomTextures + rendTextures)) + Align16(geomBytes) +
                        Align16(rendBytes);
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_Immediate, false);
    if (!block) {
        OSReport("entity 0x%016llX ImmediateGeometry: no memory for %zu bytes\n", Uid(handle->blobUID), size);
        mh->Release(kImmediateGeometry);
        return nullptr;
    }
    Memory::StackAllocator alloc(block, size);
    auto* e = new (alloc.Alloc(sizeof(ImmediateGeometryEntity), 16)) ImmediateGeometryEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->memSize = static_cast<int>(size);
    e->vertexDeclHash = a.vertexDeclHash;
    BuilderData& d = e->builderData;
    d.materialEnt = material;
    d.geomParamCargo.textureEnts = static_cast<Entity**>(alloc.Alloc(sizeof(Entity*) * geomTextures, alignof(Entity*)));
    d.rendParamCargo.textureEnts = static_cast<Entity**>(alloc.Alloc(sizeof(Entity*) * rendTextures, alignof(Entity*)));
    auto* geomData = static_cast<unsigned char*>(alloc.Alloc(geomBytes, 16));
    auto* rendData = static_cast<unsigned char*>(alloc.Alloc(rendBytes, 16));
    if (!d.geomParamCargo.Activate(a.geomParams.Get(), a.geomParamCount, handle->blobUID)) {
        e->Deactivate();
        return nullptr;
    }
    if (!d.rendParamCargo.Activate(a.rendParams.Get(), a.rendParamCount, handle->blobUID)) {
        e->Deactivate();
        return nullptr;
    }
    std::memset(geomData, 0, geomBytes);
    std::memset(rendData, 0, rendBytes);
    d.geomParamCargo.LoadParams(geomData, a.geomParams.Get(), a.geomParamCount, fx.params[Graphics::Effect::PARAM_Geometry]);
    d.rendParamCargo.LoadParams(rendData, a.rendParams.Get(), a.rendParamCount, fx.params[Graphics::Effect::PARAM_Renderable]);
    e->builderInfo.geomParamData = reinterpret_cast<Graphics::Effect::ParamData*>(geomData);
    e->builderInfo.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(rendData);
    return e;
}

void ImmediateGeometryEntity::Deactivate() {
    builderData.geomParamCargo.Release();
    builderData.rendParamCargo.Release();
    if (builderData.materialEnt) builderData.materialEnt->handle->Release(kImmediateGeometry);
    this->~ImmediateGeometryEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

} // namespace World
