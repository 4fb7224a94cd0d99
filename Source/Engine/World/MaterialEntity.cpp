/*
 * Builds a renderer material from a record in one block: the entity, its texture pointers, then
 * the parameter data. Create first checks the record against its blob, then takes the effect and
 * render mode, since the effect's material-level layout decides both whether the parameters fit
 * and how large the block is. Textures are activated next, and only then are the parameters loaded
 * and the material attached. The material points into the effect and render mode entities, so
 * their references are held until Deactivate.
 */
#include "Source/Engine/World/MaterialEntity.h"

#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EffectEntity.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/MaterialParam.h"
#include "Source/Engine/World/RenderModeEntity.h"
#include "Source/Engine/World/RenderRecords.h"

#include <new>

namespace World {

namespace {

// Parameter i of the material is written where the effect's material-level format i says.
bool ParamsFitEffect(const EntityHandleBase* h, const Graphics::Effect& effect, const MaterialParam* params, int count) {
    const Graphics::Effect::ParamTable& table = effect.GetParamFormatTable(Graphics::Effect::PARAM_Material);
    // Fewer parameters than formats are accepted; more would index past the table. The comma drops
    // RefuseCreate's result so that the function returns false after reporting.
    if (count > table.count) return RefuseCreate(h, "it has %d parameters, its effect's materials %d", count, table.count), false;
    for (int i = 0; i < count; ++i) {
        const Graphics::Effect::ParamFormat& f = table.formats[i];
        const uint32_t bytes = ShaderEntity::ParamCargo::BlockBytes(params[i]);
        // The value must fit its slot and the slot must fit the block. In a 64-byte block, 12
        // bytes fit a 16-byte slot at 48, since 48 + 16 = 64; the same slot at 52 is refused.
        if (bytes > f.size || uint32_t{f.offset} + f.size > table.dataSize) {
            return RefuseCreate(h, "its parameter %d (%u bytes) does not fit its effect's format (%u bytes at %u of %u)", i, bytes, unsigned{f.size},
                                unsigned{f.offset}, unsigned{table.dataSize}),
                   false;
        }
    }
    return true;
}

} // namespace

Entity* MaterialEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data || !blob.Holds(blob.Begin(), sizeof(MaterialAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its record"));
    }
    const auto& r = *reinterpret_cast<const MaterialAsset*>(blob.Begin());
    const int count = r.materialParamCount;
    const auto* params = reinterpret_cast<const MaterialParam*>(&r + 1);
    if (!blob.Holds(params, sizeof(MaterialParam) * uint64_t(count))) return static_cast<Entity*>(RefuseCreate(h, "its %d parameters run past the blob's end", count));
    if (!ShaderEntity::ParamCargo::ValuesFit(h, blob, params, count)) return nullptr;

    EntityHandleBase* effect = ActivateDependency(h, r.effectID, kEffectTid, "effect");
    if (!effect) return nullptr;
    // A null mode can mean that none was named or that activation failed, so the test below looks
    // at the id as well.
    EntityHandleBase* mode = r.renderModeID != 0 ? ActivateDependency(h, r.renderModeID, kRenderModeTid, "render mode") : nullptr;
    const auto* effectEnt = static_cast<EffectEntity*>(effect->entity);
    void* block = nullptr;
    if ((r.renderModeID == 0 || mode) && ParamsFitEffect(h, effectEnt->effect, params, count)) {
        const int textures = ShaderEntity::ParamCargo::CountTextures(params, count);
        // Starts the parameter data at a multiple of 16: if the entity and pointers take 200
        // bytes, the data starts at 208, and 64 bytes of it make a block of 272.
        const uint64_t dataAt = AlignUp(sizeof(MaterialEntity) + sizeof(TextureResourceEntity*) * uint64_t(textures), 16);
        const uint64_t bytes = dataAt + static_cast<uint32_t>(effectEnt->effect.GetParamDataSize(Graphics::Effect::PARAM_Material));
        block = AllocEntityBlock(h, bytes, eMemMgrTag_MaterialEnt);
        if (block) {
            auto* e = new (block) MaterialEntity;
            e->memSize = static_cast<int>(bytes);
            // The pointer array must be in place before Activate, which is given no other storage
            // for the textures.
            e->paramCargo.textureEnts = reinterpret_cast<TextureResourceEntity**>(e + 1);
            if (!e->paramCargo.Activate(h, params, count)) {
                DestroyEntity(e);
                block = nullptr;
            }
        }
    }
    // Failures after the effect was taken meet here with a null block, so the references are
    // handed back in one place.
    if (!block) {
        ReleaseDependency(mode);
        ReleaseDependency(effect);
        return nullptr;
    }
    auto* e = static_cast<MaterialEntity*>(block);
    e->handle = h;
    e->typeID = kMaterialTid;
    e->effectEnt = static_cast<EffectEntity*>(effect->entity);
    e->renderModeEnt = mode ? static_cast<RenderModeEntity*>(mode->entity) : nullptr;
    // Finds the data from the block's end, which gives the same offset as dataAt above: 272 - 64 =
    // 208.
    auto* paramData = reinterpret_cast<unsigned char*>(block) + (e->memSize - e->effectEnt->effect.GetParamDataSize(Graphics::Effect::PARAM_Material));
    const Graphics::Effect::ParamFormat* formats = e->effectEnt->effect.GetParamFormatTable(Graphics::Effect::PARAM_Material).formats;
    int textureIndex = 0;
    // Parameters match formats by position, and ParamsFitEffect has already checked each slot.
    // textureIndex is kept across the calls because all of them share the one texture list.
    for (int i = 0; i < count; ++i) e->paramCargo.LoadParam(paramData, &textureIndex, params[i], formats[i].offset, formats[i].size);
    Graphics::Material& m = e->material;
    m.effect = &e->effectEnt->effect;
    m.renderMode = e->renderModeEnt ? &e->renderModeEnt->renderMode : nullptr;
    m.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(paramData);
    m.depthBias = r.depthBias;
    // Every material built from a record is lit by a light kit.
    m.materialFlags = static_cast<uint16_t>(r.materialFlags | Graphics::Material::kFlagLit);
    // Attached last, when the effect, render mode, parameters and flags are all set.
    m.AttachForRendering();
    return e;
}

void MaterialEntity::Deactivate() {
    // Detaches before anything is released, because the material still points at the effect, the
    // render mode and the parameter data in this block.
    material.DetachFromRendering();
    paramCargo.Release();
    ReleaseDependency(effectEnt->handle);
    if (renderModeEnt) ReleaseDependency(renderModeEnt->handle);
    DestroyEntity(this);
}

} // namespace World
