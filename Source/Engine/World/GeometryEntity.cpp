/*
 * Prepares what a geometry builder needs from a geometry record, in two steps. ReserveBuilderData
 * checks the record, takes hold of its material and works out how much memory the second step
 * uses; CreateBuilderData then carves that memory from a stack allocator, takes the raw blobs and
 * textures and fills the parameter blocks. DeactivateBuilderData gives everything back, and also
 * cleans up when the second step fails halfway. BuilderCommon and LodDistances turn the finished
 * data and the record into the builder's arguments.
 */
#include "Source/Engine/World/GeometryEntity.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cassert>
#include <cstring>
#include <new>

namespace World {

namespace {

unsigned long long GeometryId(uint64_t uid) { return static_cast<unsigned long long>(uid); }

const unsigned char* Stream(const GeometryAsset& a, int i) { return a.streams.Get() + i * GeometryEntity::kStreamBytes; }
const unsigned char* Lod(const GeometryAsset& a, int i) { return a.lods.Get() + i * GeometryEntity::kLodBytes; }

// Valid only for a handle activated as kRawBlobTid, as TakeBlob does; the cast checks nothing.
RawBlobEntity* RawOf(const EntityHandleBase* blob) { return static_cast<RawBlobEntity*>(blob->entity); }

// Activates the raw blob `uid` and links the geometry in as one of its owners; null, with a report,
// when there is no such raw blob.
EntityHandleBase* TakeBlob(GeometryEntity::BlobRef& ref, EntityHandleBase* geometry, uint64_t uid, const char* what) {
    ref.blob = ActivateDependency(geometry, uid, kRawBlobTid, what);
    if (ref.blob) RawOf(ref.blob)->AddOwner(&ref.owner);
    return ref.blob;
}

// Entries without a blob are skipped: optional streams, and those a failed creation never reached.
// The owner is unlinked while the blob is still held, and the pointer is then cleared so that a
// second call does nothing for it.
void GiveBlobs(GeometryEntity::BlobRef* refs, int count) {
    for (int i = 0; i < count; ++i) {
        if (!refs[i].blob) continue;
        RawOf(refs[i].blob)->RemoveOwner(&refs[i].owner);
        ReleaseDependency(refs[i].blob);
        refs[i].blob = nullptr;
    }
}

} // namespace

// All checks come before the material is activated, so a refusal leaves nothing held. On success
// info carries the held material, which CreateBuilderData passes on to the builder data.
bool GeometryEntity::ReserveBuilderData(BuilderInfo& info, const GeometryAsset& a, const EntityHandleBase* handle) {
    info = {};
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!ShaderEntity::ParamCargo::ListFits(handle, blob, a.geomParams.Get(), a.geomParamCount, "geometry parameters") ||
        !ShaderEntity::ParamCargo::ListFits(handle, blob, a.rendParams.Get(), a.rendParamCount, "renderable parameters") ||
        !blob.Check(a.streams.Get(), a.streamCount, kStreamBytes, "vertex streams") || !blob.Check(a.lods.Get(), a.lodCount, kLodBytes, "index levels")) {
        return false;
    }
    // CreateBuilderData indexes the primitive table with this value and does not test it again.
    if (a.prim >= Graphics::kGeometryPrimitiveCount) {
        OSReport("blob 0x%016llX: primitive type %u is not one of the %d known\n", GeometryId(blob.uid), a.prim, Graphics::kGeometryPrimitiveCount);
        return false;
    }
    EntityHandleBase* h = ActivateDependency(handle, a.materialID, kMaterialTid, "material");
    if (!h) return false;
    info.materialEnt = static_cast<MaterialEntity*>(h->entity);
    const int b = ShaderEntity::ParamCargo::CountTextures(a.geomParams.Get(), a.geomParamCount);
    const int e = ShaderEntity::ParamCargo::CountTextures(a.rendParams.Get(), a.rendParamCount);
    const int ptr = static_cast<int>(sizeof(TextureResourceEntity*));
    info.geomParamCreateInfo = {b * ptr, b};
    info.rendParamCreateInfo = {e * ptr, e};
    const Graphics::Effect& fx = *info.materialEnt->material.effect;
    // The sum mirrors the allocations of CreateBuilderData and has to change with them. Each
    // parameter block is rounded up to 16, so 20 bytes count as 32; the blob references and
    // texture pointers are rounded together as one run, and the last 16 bytes cover an allocator
    // that does not start on a 16-byte boundary.
    info.size = AlignUp(fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable), 16) + AlignUp(fx.GetParamDataSize(Graphics::Effect::PARAM_Geometry), 16) +
                AlignUp(e * ptr + (a.streamCount + a.lodCount) * static_cast<int>(sizeof(BlobRef)) + b * ptr, 16) + 16;
    return true;
}

// Expects the info that a successful ReserveBuilderData gave for the same record, and room for
// info.size bytes in the allocator. On failure it releases the material too, so the caller has
// nothing left to give back.
bool GeometryEntity::CreateBuilderData(Memory::StackAllocator& alloc, BuilderData& data, const BuilderInfo& info, const GeometryAsset& a,
                                       EntityHandleBase* handle) {
    data = {};
    data.materialEnt = info.materialEnt;
    data.streamCount = a.streamCount;
    data.indexLODCount = a.lodCount;
    data.streamBlobs = static_cast<BlobRef*>(alloc.Alloc(sizeof(BlobRef) * a.streamCount, alignof(BlobRef)));
    data.indexLODBlobs = static_cast<BlobRef*>(alloc.Alloc(sizeof(BlobRef) * a.lodCount, alignof(BlobRef)));
    data.geomParamCargo.textureEnts =
        static_cast<TextureResourceEntity**>(alloc.Alloc(info.geomParamCreateInfo.bufferSize, alignof(TextureResourceEntity*)));
    data.rendParamCargo.textureEnts =
        static_cast<TextureResourceEntity**>(alloc.Alloc(info.rendParamCreateInfo.bufferSize, alignof(TextureResourceEntity*)));
    const Graphics::Effect& fx = *info.materialEnt->material.effect;
    const int geomBytes = fx.GetParamDataSize(Graphics::Effect::PARAM_Geometry);
    const int rendBytes = fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable);
    data.geomParamData = static_cast<unsigned char*>(alloc.Alloc(geomBytes, 16));
    data.rendParamData = static_cast<unsigned char*>(alloc.Alloc(rendBytes, 16));
    assert(data.streamBlobs && data.indexLODBlobs && data.geomParamData && data.rendParamData && "the builder data fits its reservation");
    // Every reference starts out empty before the first blob is taken, because the cleanup after a
    // failure walks both arrays in full.
    for (int i = 0; i < a.streamCount; ++i) new (&data.streamBlobs[i]) BlobRef{};
    for (int i = 0; i < a.lodCount; ++i) new (&data.indexLODBlobs[i]) BlobRef{};
    for (int i = 0; i < a.streamCount; ++i) data.streamBlobs[i].owner.res = handle;
    for (int i = 0; i < a.lodCount; ++i) data.indexLODBlobs[i].owner.res = handle;

    bool ok = true;
    // Each level starts with the big-endian 64-bit id of its index blob. The loops stop at the
    // first blob that cannot be had.
    for (int i = 0; ok && i < a.lodCount; ++i) ok = TakeBlob(data.indexLODBlobs[i], handle, Shared::LoadBE<uint64_t>(Lod(a, i)), "index blob") != nullptr;
    for (int i = 0; ok && i < a.streamCount; ++i) {
        const uint64_t id = Shared::LoadBE<uint64_t>(Stream(a, i));
        // A stream with id 0 has no vertex blob; its reference stays empty and this is not an
        // error.
        if (id == 0) continue;
        EntityHandleBase* blob = TakeBlob(data.streamBlobs[i], handle, id, "vertex blob");
        // Byte 8 of a stream is its bytes per vertex: 1000 vertices of 32 bytes need a blob of at
        // least 32000. The product is 64 bits wide so that it cannot wrap below the blob's size.
        const uint64_t need = uint64_t{a.vertexCount} * Stream(a, i)[8];
        if (blob && need > blob->Record().bytes) {
            OSReport("entity 0x%016llX: vertex blob 0x%016llX holds %u bytes, not %llu\n", GeometryId(handle->blobUID), GeometryId(id), blob->Record().bytes,
                     static_cast<unsigned long long>(need));
            // Only the local pointer is cleared, to signal the failure. The reference in
            // streamBlobs keeps the blob, so that DeactivateBuilderData unlinks and releases it.
            blob = nullptr;
        }
        ok = blob != nullptr;
    }
    ok = ok && data.geomParamCargo.Activate(handle, a.geomParams.Get(), a.geomParamCount);
    if (ok && !data.rendParamCargo.Activate(handle, a.rendParams.Get(), a.rendParamCount)) {
        data.geomParamCargo.Release();
        ok = false;
    }
    if (!ok) {
        DeactivateBuilderData(data);
        return false;
    }
    data.primType = Graphics::kGeometryPrimitives[a.prim];
    // Zeroed first, so that effect parameters the record does not set read as 0 rather than as
    // leftover allocator bytes.
    std::memset(data.geomParamData, 0, geomBytes);
    std::memset(data.rendParamData, 0, rendBytes);
    data.geomParamCargo.LoadParams(data.geomParamData, a.geomParams.Get(), a.geomParamCount, fx.params[Graphics::Effect::PARAM_Geometry]);
    data.rendParamCargo.LoadParams(data.rendParamData, a.rendParams.Get(), a.rendParamCount, fx.params[Graphics::Effect::PARAM_Renderable]);
    data.viewAttrib.spaceFilter = a.viewAttrib;
    return true;
}

// Returns the holds but not the memory, which belongs to the stack allocator. The material is
// reached through its entity's handle, and clearing the pointer keeps a second call from releasing
// it twice.
void GeometryEntity::DeactivateBuilderData(BuilderData& data) {
    data.geomParamCargo.Release();
    data.rendParamCargo.Release();
    GiveBlobs(data.streamBlobs, data.streamCount);
    GiveBlobs(data.indexLODBlobs, data.indexLODCount);
    if (data.materialEnt) ReleaseDependency(data.materialEnt->handle);
    data.materialEnt = nullptr;
}

// The distance is the big-endian float at byte 16 of a level. Without a second level, or with a
// distance of 0 there, the second value becomes 1.0e19: levels at 50 and 0 give {50, 1.0e19}, and
// no levels give {0, 1.0e19}.
void GeometryEntity::LodDistances(const GeometryAsset& a, float (&out)[2]) {
    out[0] = a.lodCount > 0 ? Shared::LoadBE<float>(Lod(a, 0) + 16) : 0.0f;
    const float second = a.lodCount > 1 ? Shared::LoadBE<float>(Lod(a, 1) + 16) : 0.0f;
    out[1] = second != 0.0f ? second : 1.0e19f;
}

// The material and both parameter blocks are passed as pointers into the builder data, so that
// data and its allocator memory must stay alive while the result is used; the bounds, distances
// and flags are copied.
Graphics::Builder::Common GeometryEntity::BuilderCommon(const BuilderData& data, const GeometryAsset& a, const float (&lodDist)[2]) {
    Graphics::Builder::Common c;
    c.material = &data.materialEnt->material;
    c.geomParamData = reinterpret_cast<Graphics::Effect::ParamData*>(data.geomParamData);
    c.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(data.rendParamData);
    c.primType = data.primType;
    for (int i = 0; i < 6; ++i) c.boundAABB[i] = a.boundAABB[i];
    for (int i = 0; i < 4; ++i) c.boundSphere[i] = a.boundSphere[i];
    c.viewAttrib = data.viewAttrib;
    c.lodDistance[0] = lodDist[0];
    c.lodDistance[1] = lodDist[1];
    c.flags = a.flags;
    return c;
}

} // namespace World
