#include "Engine/Core/x/xModel.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimPlay.h"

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
        xModelUpdatePartsVis(model);
    }
    if (model->referenceAnimations) xAnimPlayEvalRefModels(model);
}
