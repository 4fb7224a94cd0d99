/*
 * Changes how a quad is drawn while leaving its material alone. One path copies the material's
 * packed render states into frame memory, rewrites the blend factor in the copy and attaches the
 * resulting mode to the scene graph. The other works in two steps: Set finds the byte offset of a
 * parameter and keeps a sampler for it, and Apply later copies that sampler to the same offset in
 * a renderable's parameters. The renderable given to Apply must therefore use the parameter layout
 * of the effect that Set examined.
 */
#include "Engine/Game/zUIQuadLook.h"

#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>
#include <new>

namespace {

// A render state as a mode stores it: big-endian id, priority and value.
constexpr size_t kStateBytes = 8;

// The type is checked before the cast, so a handle to another kind of entity gives null, as does
// one without an entity.
Graphics::Texture* TextureOf(const World::EntityHandleBase* handle) {
    if (!handle || handle->typeID != World::kTextureTid || !handle->entity) return nullptr;
    return static_cast<const World::TextureResourceEntity*>(handle->entity)->GetTexture();
}

} // namespace

World::ImmediatePrototypeEntity* zUIQuadPrototype(const World::EntityHandleBase* handle) {
    return handle && handle->typeID == World::kImmediateModelTid ? static_cast<World::ImmediatePrototypeEntity*>(handle->entity) : nullptr;
}

const Graphics::RenderMode* zUIMakeBrightRenderMode(const Graphics::Material* material, uint8_t brightness) {
    const Graphics::RenderMode* from = material ? material->renderMode : nullptr;
    if (!from || !from->renderStates || from->renderStateCount <= 0) return nullptr;
    const size_t stateBytes = kStateBytes * static_cast<size_t>(from->renderStateCount);
    // Rounds the mode's size up to a multiple of 16, so the states copied behind it start at a
    // 16-byte offset in the block; a size of 40 would give 48.
    const size_t modeBytes = (sizeof(Graphics::RenderMode) + 15) & ~size_t{15};
    auto* block = static_cast<unsigned char*>(Memory::updateFrameAllocator.AllocAligned128(modeBytes + stateBytes));
    if (!block) return nullptr;
    unsigned char* states = block + modeBytes;
    std::memcpy(states, from->renderStates, stateBytes);
    bool hasBlendFactor = false;
    for (int i = 0; i < from->renderStateCount; ++i) {
        unsigned char* state = states + kStateBytes * static_cast<size_t>(i);
        if (Shared::LoadBE<uint16_t>(state) != Graphics::RS_BLENDFACTOR) continue;
        // The value sits in bytes 4 to 7, behind the id and priority. A brightness of 128 is
        // stored as FF FF FF 80.
        Shared::StoreBE<uint32_t>(state + 4, zUIBrightBlendFactor(brightness));
        hasBlendFactor = true;
    }
    // The frame's memory is simply left behind: it is taken back wholesale when the frame ends.
    if (!hasBlendFactor) return nullptr;
    // Built only once a blend factor has been found, so the early returns leave nothing attached.
    auto* mode = new (block) Graphics::RenderMode;
    mode->spaceLayer = from->spaceLayer;
    mode->sortOrder = from->sortOrder;
    mode->renderStates = states;
    mode->renderStateCount = from->renderStateCount;
    mode->attached = true;
    mode->updateThread = true;
    Graphics::SceneGraph::AttachTemporaryNode(mode, nullptr);
    mode->RenderAttach();
    return mode;
}

bool zUITextureOverride::Set(World::ImmediatePrototypeEntity* prototype, const World::EntityHandleBase* texture) {
    const World::ImmediateGeometryEntity* geometry = prototype ? prototype->GetImmediateGeometry(0) : nullptr;
    const Graphics::Material* material = geometry ? geometry->GetMaterial() : nullptr;
    const Graphics::Effect* effect = material ? material->effect : nullptr;
    if (!effect) return false;
    const uint16_t handle = effect->FindParam(Graphics::Effect::PARAM_Renderable, "diffuseMap");
    const Graphics::Effect::ParamTable& table = effect->GetParamFormatTable(Graphics::Effect::PARAM_Renderable);
    // The handle is a byte offset, and the whole sampler must fit behind it: with 32 bytes of data
    // and a 16-byte sampler, 16 is the last offset accepted.
    if (handle == Graphics::Effect::kNoHandle || size_t{handle} + sizeof(Graphics::Sampler) > table.dataSize) return false;
    Graphics::Sampler sampler{};
    // Starts from the geometry's own sampler where it has parameters, otherwise from a zeroed one.
    if (geometry->builderInfo.rendParamData) std::memcpy(&sampler, reinterpret_cast<const unsigned char*>(geometry->builderInfo.rendParamData) + handle, sizeof sampler);
    sampler.SetTexture(TextureOf(texture));
    // The members change only after the checks have passed, so a failed call leaves an earlier
    // override in force.
    overrideTexture = true;
    textureParamHandle = handle;
    overrideSamplerData = sampler;
    return true;
}

void zUITextureOverride::Apply(Graphics::Renderable3D* renderable) const {
    if (!overrideTexture || !renderable || !renderable->paramData || textureParamHandle == 0xFFFF) return;
    std::memcpy(reinterpret_cast<unsigned char*>(renderable->paramData) + textureParamHandle, &overrideSamplerData, sizeof overrideSamplerData);
}
