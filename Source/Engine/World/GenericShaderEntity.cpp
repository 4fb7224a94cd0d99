/*
 * Builds a shader entity from a blob's record in one block of memory. The record is checked
 * against the blob first; then the state tables, parameter offsets, texture pointers and parameter
 * values are laid out behind the entity object. The shader is created over those copies, so the
 * block has to outlive its use. Creation ends by attaching the shader for rendering, and Detach
 * undoes that before it lets the textures go.
 */
#include "Source/Engine/World/GenericShaderEntity.h"

#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/RenderRecords.h"

#include <cstring>
#include <new>

namespace World {

namespace {

// Indices 0 to 3 stand for shaderOps, materialOps, geomOps and rendOps; the arguments of
// shader.Create in Create rely on this order.
const StateOpTableAsset& TableOf(const GenericShaderAsset& r, int i) {
    const StateOpTableAsset* tables[4] = {&r.shaderOps, &r.materialOps, &r.geomOps, &r.rendOps};
    return *tables[i];
}

// Every state table, parameter, value and format inside the blob, and every value inside its format
// and the parameter block.
bool ShaderRecordFits(const EntityHandleBase* h, const BlobSpan& blob, const GenericShaderAsset& r) {
    // The caller must have proved that the fixed part of the record lies in the blob, or even this
    // count could not be read. The parameters follow the record directly, and their size is
    // computed in 64 bits so that a huge count cannot wrap to a small one.
    const uint32_t count = r.shaderParamFormats.count;
    if (!blob.Holds(&r, sizeof(GenericShaderAsset) + uint64_t{count} * sizeof(MaterialParam))) {
        return RefuseCreate(h, "its %u parameters run past the blob's end", count), false;
    }
    for (int i = 0; i < 4; ++i) {
        const StateOpTableAsset& t = TableOf(r, i);
        // An empty table passes whatever its pointer holds, since nothing reads it. Refusing
        // negative sizes here is what lets Create cast the sizes to unsigned and add them up.
        if (t.stateSize < 0 || (t.stateSize > 0 && !blob.Holds(t.states.Get(), static_cast<uint32_t>(t.stateSize)))) {
            return RefuseCreate(h, "its state table %d (%d bytes) runs past the blob's end", i, static_cast<int>(t.stateSize)), false;
        }
    }
    const auto* params = reinterpret_cast<const MaterialParam*>(&r + 1);
    if (count > 0 && !blob.Holds(r.shaderParamFormats.entries.Get(), uint64_t{count} * sizeof(MaterialParamFormat))) {
        return RefuseCreate(h, "its %u parameter formats run past the blob's end", count), false;
    }
    if (!ShaderEntity::ParamCargo::ValuesFit(h, blob, params, static_cast<int>(count))) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const MaterialParamFormat& f = r.shaderParamFormats.entries.Get()[i];
        const uint32_t bytes = ShaderEntity::ParamCargo::BlockBytes(params[i]);
        // With a dataSize of 64, a format of 16 bytes at offset 48 just fits (48 + 16 = 64), while
        // one at 52 is refused (68).
        if (bytes > f.size || uint32_t{f.offset} + f.size > r.shaderParamFormats.dataSize) {
            return RefuseCreate(h, "its parameter %u (%u bytes) does not fit its format (%u bytes at %u of %u)", i, bytes, unsigned{f.size},
                                unsigned{f.offset}, unsigned{r.shaderParamFormats.dataSize}),
                   false;
        }
    }
    return true;
}

} // namespace

Entity* GenericShaderEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    // The data argument is only tested for null; the record itself is read from the start of the
    // blob's span.
    if (!data || !blob.Holds(blob.Begin(), sizeof(GenericShaderAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its record"));
    }
    const auto& r = *reinterpret_cast<const GenericShaderAsset*>(blob.Begin());
    if (!ShaderRecordFits(h, blob, r)) return nullptr;
    const int count = r.shaderParamFormats.count;
    const auto* params = reinterpret_cast<const MaterialParam*>(&r + 1);
    const int textures = ParamCargo::CountTextures(params, count);

    // Example of the layout, with 8-byte pointers: if the tables end at byte 401, three offsets
    // start at 402 and end at 408, two texture pointers fill 408 to 424, and the parameter block
    // starts at 432.
    uint64_t tableBytes = 0;
    for (int i = 0; i < 4; ++i) tableBytes += static_cast<uint32_t>(TableOf(r, i).stateSize);
    // The tables are copied byte for byte: the offsets behind them keep their own alignment.
    const uint64_t offsetsAt = AlignUp(sizeof(GenericShaderEntity) + tableBytes, alignof(uint16_t));
    const uint64_t texturesAt = AlignUp(offsetsAt + 2ull * count, alignof(TextureResourceEntity*));
    const uint64_t dataAt = AlignUp(texturesAt + sizeof(TextureResourceEntity*) * uint64_t(textures), 16);
    const uint64_t bytes = dataAt + r.shaderParamFormats.dataSize;
    void* block = AllocEntityBlock(h, bytes, eMemMgrTag_EntShaders);
    if (!block) return nullptr;
    auto* base = static_cast<unsigned char*>(block);
    auto* e = new (block) GenericShaderEntity;
    e->handle = h;
    e->typeID = kGenericShaderTid;
    e->memSize = static_cast<int>(bytes);

    void* tables[4];
    unsigned char* at = base + sizeof(GenericShaderEntity);
    for (int i = 0; i < 4; ++i) {
        const StateOpTableAsset& t = TableOf(r, i);
        // The pointer of an empty table was not checked, so it must not be copied from. Such a
        // table still gets an address, the one where the next table starts, along with its size of
        // 0.
        if (t.stateSize > 0) std::memcpy(at, t.states.Get(), static_cast<uint32_t>(t.stateSize));
        tables[i] = at;
        at += static_cast<uint32_t>(t.stateSize);
    }
    auto* offsets = reinterpret_cast<uint16_t*>(base + offsetsAt);
    const MaterialParamFormat* formats = r.shaderParamFormats.entries.Get();
    for (int i = 0; i < count; ++i) offsets[i] = formats[i].offset;
    // Set before Activate, which is handed no other place for the textures; the room was sized by
    // CountTextures over the same parameters.
    e->paramCargo.textureEnts = reinterpret_cast<TextureResourceEntity**>(base + texturesAt);
    if (!e->paramCargo.Activate(h, params, count)) {
        DestroyEntity(e);
        return nullptr;
    }
    unsigned char* paramData = base + dataAt;
    // One running texture index goes through all the calls, so the parameters have to be loaded in
    // record order.
    int textureIndex = 0;
    for (int i = 0; i < count; ++i) e->paramCargo.LoadParam(paramData, &textureIndex, params[i], formats[i].offset, formats[i].size);
    e->shader.Create(h->blobUID, r.featureFlags, tables[0], r.shaderOps.stateSize, tables[1], r.materialOps.stateSize, tables[2], r.geomOps.stateSize,
                     tables[3], r.rendOps.stateSize, offsets, count, paramData, r.flags);
    e->shader.AttachForRendering();
    return e;
}

// The shader leaves rendering first, so that it is not drawn with textures already released.
void GenericShaderEntity::Detach() {
    shader.DetachFromRendering();
    paramCargo.Release();
}

void GenericShaderEntity::Destroy() { DestroyEntity(this); }

} // namespace World
