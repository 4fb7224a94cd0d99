// Waits for the animation subsystem: no model is queued, so an update has nothing to do, and the
// fast heap is not made (instances come from the main global heap). Showing, hiding and the render
// update keep the instance's own record; putting an instance's renderables into the primary scene
// waits for the scene to hold game models.
#include "Source/Engine/World/xOGModel.h"

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cstring>
#include <new>

namespace World {

xOGModelUpdater g_modelUpdateDefault;

void xOGModelUpdater::DoUpdate() {}
void xOGModel::WiiFastHeapInit(unsigned int, unsigned int, unsigned int) {}

void xOGModel::Show() {
    if (lodScale == 0.0f) lodScale = 1.0f;
    disableVisibilityAnim = false;
    visCount = 0;
    shown = true;
    inUpdaterList = true;
    UpdateRender();
}

void xOGModel::Hide() {
    disableVisibilityAnim = true;
    shown = false;
    inUpdaterList = false;
}

void xOGModel::UpdateRender() { ++renderUpdates; }

void xOGModel::DeferDestroy() {
    if (mMemSize == 0) return;
    // Rendering runs on the frame's own copy of the scene lists, so the article can go at once.
    if (mModelArt.HasModel()) mModelArt.Detach();
    mModelArt.Deactivate();
    mModelArt.Destroy();
    this->~xOGModel();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

xOGModel* xOGModel::Create(const ModelInstanceAsset& asset, ModelInstanceArticle::eShadow shadow, const EntityHandleBase* owner) {
    ModelInstanceArticle::CreateInfo info;
    if (!ModelInstanceArticle::GetCreateInfo(info, asset, owner)) return nullptr;
    const unsigned long instanceBytes = (sizeof(xOGModel) + 15) & ~15ul;
    const unsigned long blockBytes = instanceBytes + static_cast<unsigned long>(info.memSize);
    const unsigned long align = info.memAlign > 16 ? static_cast<unsigned long>(info.memAlign) : 16;
    void* block = Memory::AllocGlobalHeap(blockBytes, Memory::GlobalHeapMain, align, eMemMgrTag_xOGEntModel, false);
    if (!block) {
        OSReport("model instance of 0x%016llX: no room for its %lu bytes\n", static_cast<unsigned long long>(asset.modelPrototypeID.Get()), blockBytes);
        ModelInstanceArticle::GiveBack(info, asset);
        return nullptr;
    }
    auto* model = new (block) xOGModel;
    model->castShadow = shadow;
    model->mMemSize = static_cast<int>(blockBytes);
    if (!model->mModelArt.Create(static_cast<unsigned char*>(block) + instanceBytes, info, asset, false)) {
        model->~xOGModel();
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        return nullptr;
    }
    return model;
}

bool xOGModel::SwapRenderModel(xOGModel*& held, const ModelInstanceAsset& asset, const EntityHandleBase* owner) {
    xOGModel* old = held;
    xOGModel* swapped = Create(asset, old->castShadow, owner);
    if (!swapped) return false;
    swapped->lodScale = old->lodScale;
    for (int i = 0; i < 4; ++i) {
        swapped->Mat[i] = old->Mat[i];
        swapped->rootTransform[i] = old->rootTransform[i];
    }
    swapped->Anim = old->Anim;
    swapped->Flags = old->Flags;
    old->Anim = nullptr;
    swapped->colorMultiplier = old->colorMultiplier;
    Graphics::Model& render = swapped->mModelArt.model;
    for (int i = 0; i < render.GetRenderableCount(); ++i) render.GetRenderable(i).SetEffectParam(render.GetRenderable(i).colorMulHandle, old->colorMultiplier);
    swapped->updater = old->updater;
    swapped->updateParent = old->updateParent;
    swapped->shown = old->shown;
    swapped->disableVisibilityAnim = false;
    swapped->visCount = 0;
    swapped->inUpdaterList = swapped->shown;
    swapped->UpdateRender();
    old->DeferDestroy();
    held = swapped;
    return true;
}

void xOGModel::MoveToUpdater(xOGModelUpdater* to) {
    updater = to;
    updateParent = nullptr;
    inUpdaterList = shown;
}

void xOGModel::SetColorMulAlpha(float alpha) {
    Graphics::Model& model = mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) model.GetRenderable(i).SetColorMulAlpha(alpha);
}

void xOGModel::SetOutlineAlpha(float alpha) {
    Graphics::Model& model = mModelArt.model;
    for (int i = 0; i < model.GetRenderableCount(); ++i) {
        Graphics::Renderable3D& r = model.GetRenderable(i);
        r.SetEffectParamAlpha(r.outlineColorHandle, alpha);
    }
}

namespace {

// Binds the texture of `textureId`, with its tiling, to the material parameter `name` of the
// renderable's material; a texture that is not loaded or a name the material lacks binds nothing.
void BindMaterialTexture(Graphics::Renderable3D& r, const char* name, uint64_t textureId) {
    EntityHandleBase* handle = GetEntityManager()->FindHandle(textureId);
    if (!handle || !handle->entity || !Util::RTTID_DerivesFrom(handle->typeID, kTextureTid)) return;
    Graphics::Texture* texture = static_cast<TextureResourceEntity*>(handle->entity)->GetTexture();
    const Graphics::Material* material = r.geom ? r.geom->material : nullptr;
    if (!texture || !material || !material->effect || !material->paramData) return;
    const Graphics::Effect::ParamTable& table = material->effect->GetParamFormatTable(Graphics::Effect::PARAM_Material);
    for (int i = 0; i < table.count; ++i) {
        const Graphics::Effect::ParamFormat& f = table.formats[i];
        if (!f.name || std::strcmp(f.name, name) != 0 || f.offset + sizeof(Graphics::Sampler) > table.dataSize) continue;
        unsigned char* at = reinterpret_cast<unsigned char*>(material->paramData) + f.offset;
        Graphics::Sampler sampler{};
        std::memcpy(&sampler, at, sizeof sampler);
        sampler.SetTexture(texture);
        std::memcpy(at, &sampler, sizeof sampler);
        return;
    }
}

} // namespace

void xOGModel::StartTextureBlend(float time, float start, float end, uint64_t textureId, uint64_t specularId) {
    blendTime = blendTimeCurrent = time;
    blendStart = start;
    blendEnd = end;
    Graphics::Model& model = mModelArt.model;
    if (model.GetRenderableCount() == 0 || !GetEntityManager()->FindHandle(textureId)) return;
    BindMaterialTexture(model.GetRenderable(0), "diffuseMap1", textureId);
    BindMaterialTexture(model.GetRenderable(0), "specularMap1", specularId);
}

} // namespace World
