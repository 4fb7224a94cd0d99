/*
 * Turns an immediate geometry record into the lasting template that per-frame contexts draw from.
 * Create checks the record's tables, activates the material, then sizes one heap block from the
 * material's effect and lays out the entity, shader contexts, texture lists and both parameter
 * blocks in it. ImmediateContextBase later hands the geometry parameters and shader contexts on by
 * pointer but copies the renderable parameters for each context. Deactivate undoes all this and
 * also serves as Create's failure path once the entity exists.
 */
#include "Source/Engine/World/ImmediateGeometryEntity.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>
#include <new>

namespace World {

namespace {

// The cast gives OSReport the exact type %llX expects, whichever integer type uint64_t is.
unsigned long long Uid(uint64_t v) { return static_cast<unsigned long long>(v); }

} // namespace

Entity* ImmediateGeometryEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    // The record itself is checked before its fields are read, then its lists before they are
    // counted or loaded. Nothing is held yet, so these failures just return.
    if (!blob.Check(blobData, 1, sizeof(ImmediateGeometryAsset), "immediate geometry record")) return nullptr;
    const auto& a = *static_cast<const ImmediateGeometryAsset*>(blobData);
    if (!ShaderEntity::ParamCargo::ListFits(handle, blob, a.geomParams.Get(), a.geomParamCount, "geometry parameters") ||
        !ShaderEntity::ParamCargo::ListFits(handle, blob, a.rendParams.Get(), a.rendParamCount, "renderable parameters") ||
        !blob.Check(a.streamMapBuffer.Get(), a.streamMapBufferCount, 1, "stream map")) {
        return nullptr;
    }
    // The material comes first because its effect determines the sizes below.
    EntityHandleBase* mh = ActivateDependency(handle, a.materialID, kMaterialTid, "material");
    if (!mh) return nullptr;
    auto* material = static_cast<MaterialEntity*>(mh->entity);
    const Graphics::Effect& fx = *material->material.effect;
    const int geomTextures = ShaderEntity::ParamCargo::CountTextures(a.geomParams.Get(), a.geomParamCount);
    const int rendTextures = ShaderEntity::ParamCargo::CountTextures(a.rendParams.Get(), a.rendParamCount);
    const size_t geomBytes = static_cast<size_t>(fx.GetParamDataSize(Graphics::Effect::PARAM_Geometry));
    const size_t rendBytes = static_cast<size_t>(fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable));
    int contextAlign = 4;
    const size_t contextBytes = static_cast<size_t>(fx.GetGeometryContextListSize(contextAlign));
    // The context list is given contextAlign extra bytes to cover the padding before it: 20 bytes
    // at alignment 4 count as 24, rounded to 32. Both texture lists share one term because they
    // lie back to back. A piece added to the allocations below must be added here too.
    const size_t size = AlignUp<size_t>(sizeof(ImmediateGeometryEntity), 16) + AlignUp<size_t>(contextBytes + static_cast<size_t>(contextAlign), 16) +
                        AlignUp<size_t>(sizeof(TextureResourceEntity*) * (geomTextures + rendTextures), 16) + AlignUp<size_t>(geomBytes, 16) +
                        AlignUp<size_t>(rendBytes, 16);
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_Immediate, false);
    if (!block) {
        OSReport("entity 0x%016llX ImmediateGeometry: no memory for %zu bytes\n", Uid(handle->blobUID), size);
        // No entity exists yet for Deactivate to work on, so the material is given back directly.
        ReleaseDependency(mh);
        return nullptr;
    }
    Memory::StackAllocator alloc(block, size);
    // The entity must be the first piece, since Deactivate frees the block through `this`.
    auto* e = new (alloc.Alloc(sizeof(ImmediateGeometryEntity), 16)) ImmediateGeometryEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->memSize = static_cast<int>(size);
    e->vertexDeclHash = a.vertexDeclHash;
    void* contexts = alloc.Alloc(contextBytes, static_cast<size_t>(contextAlign));
    BuilderData& d = e->builderData;
    // Set before the first step that can fail, so that Deactivate finds the material to release.
    d.materialEnt = material;
    d.geomParamCargo.textureEnts =
        static_cast<TextureResourceEntity**>(alloc.Alloc(sizeof(TextureResourceEntity*) * geomTextures, alignof(TextureResourceEntity*)));
    d.rendParamCargo.textureEnts =
        static_cast<TextureResourceEntity**>(alloc.Alloc(sizeof(TextureResourceEntity*) * rendTextures, alignof(TextureResourceEntity*)));
    auto* geomData = static_cast<unsigned char*>(alloc.Alloc(geomBytes, 16));
    auto* rendData = static_cast<unsigned char*>(alloc.Alloc(rendBytes, 16));
    if (!d.geomParamCargo.Activate(handle, a.geomParams.Get(), a.geomParamCount)) {
        // Deactivate calls Release on both cargos, although the renderable one has not been
        // activated at this point.
        e->Deactivate();
        return nullptr;
    }
    if (!d.rendParamCargo.Activate(handle, a.rendParams.Get(), a.rendParamCount)) {
        e->Deactivate();
        return nullptr;
    }
    // Bytes that no parameter writes stay zero rather than holding old heap contents.
    std::memset(geomData, 0, geomBytes);
    std::memset(rendData, 0, rendBytes);
    d.geomParamCargo.LoadParams(geomData, a.geomParams.Get(), a.geomParamCount, fx.params[Graphics::Effect::PARAM_Geometry]);
    d.rendParamCargo.LoadParams(rendData, a.rendParams.Get(), a.rendParamCount, fx.params[Graphics::Effect::PARAM_Renderable]);
    d.shaderContextList = fx.CreateGeometryContextList(contexts, static_cast<int>(contextBytes), a.streamMapBuffer.Get());
    e->builderInfo.geomParamData = reinterpret_cast<Graphics::Effect::ParamData*>(geomData);
    e->builderInfo.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(rendData);
    return e;
}

// Points into the material entity, so it is valid only while this entity keeps its material
// active.
const Graphics::Material* ImmediateGeometryEntity::GetMaterial() const { return builderData.materialEnt ? &builderData.materialEnt->material : nullptr; }

void ImmediateGeometryEntity::Deactivate() {
    builderData.geomParamCargo.Release();
    builderData.rendParamCargo.Release();
    if (builderData.materialEnt) ReleaseDependency(builderData.materialEnt->handle);
    // The block holds this object, so no member may be touched from here on.
    this->~ImmediateGeometryEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

} // namespace World
