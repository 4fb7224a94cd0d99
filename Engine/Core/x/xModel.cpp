/*
 * Steps, poses and tears down a model's animation and hands light kits to its renderables.
 * xModelUpdate advances the animation and xModelEval evaluates it; both handle the reference
 * animations apart from the player in model->Anim, so a model without a player still gets them.
 * xModelReleaseAnimations ends both kinds.
 */
#include "Engine/Core/x/xModel.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/LightKitEntity.h"

void xModelUpdate(World::xOGModel* model, float dt) {
    xAnimPlayUpdateRefModels(model, dt);
    xAnimPlay* play = model->Anim;
    if (!play || !(model->Flags & World::kModelStepAnim)) return;
    if (model->Flags & World::kModelChooseTransitions) xAnimPlayChooseTransition(play);
    xAnimPlayUpdate(play, dt);
}

void xModelReleaseAnimations(World::xOGModel* model) {
    if (xAnimPlay* play = model->Anim) {
        for (uint16_t layer = 0; layer < play->NumSingle; ++layer) {
            // The effects are stopped while the player still holds its layers, before
            // xAnimPoolFree takes it back.
            EffectSingleStopOwnerGone(&play->Single[layer]);
            if (play->Single[layer].Blend) EffectSingleStopOwnerGone(play->Single[layer].Blend);
        }
        xAnimPoolFree(play);
        model->Anim = nullptr;
    }
    if (model->referenceAnimations) model->ReleaseReferenceAnimations();
}

void xModelEval(World::xOGModel* model) {
    if ((model->Flags & World::kModelEvalOnUpdate) && model->Anim) {
        xAnimPlayEval(model->Anim, &model->visModel);
        // Follows the player's evaluation, which leaves its visibility requests in visModel for
        // this call to carry out.
        xModelUpdatePartsVis(model);
    }
    if (model->referenceAnimations) xAnimPlayEvalRefModels(model);
}

void xModelSetLightKit(World::xOGModel* model, const Graphics::LightKit* kit) {
    if (!model) return;
    Graphics::Model& m = model->mModelArt.model;
    for (int r = 0; r < m.GetRenderableCount(); ++r) m.GetRenderable(r).SetLightKit(kit ? &kit->data : nullptr);
}

const Graphics::LightKit* xModelFindLightKit(uint64_t id) {
    const World::EntityManager* entities = World::GetEntityManager();
    const World::EntityHandleBase* h = entities && id ? entities->FindHandle(id) : nullptr;
    // The type test has to come before the static_cast below, which checks nothing at run time.
    if (!h || !h->entity || h->typeID != World::kLightKitTid) return nullptr;
    return &static_cast<const World::LightKitEntity*>(h->entity)->lightKit;
}

void XModelAmendViewportVisibleMask(World::xOGModel* model, unsigned mask) {
    if (model) model->mModelArt.AmendViewportVisibleMask(mask);
}
