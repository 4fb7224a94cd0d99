#include "Engine/Core/x/xModel.h"

void xModelUpdate(World::xOGModel* model, float dt) {
    xAnimPlayUpdateRefModels(model, dt);
    xAnimPlay* play = model->Anim;
    if (!play || !(model->Flags & World::kModelStepAnim)) return;
    if (model->Flags & World::kModelChooseTransitions) xAnimPlayChooseTransition(play);
    for (int i = 0; i < play->NumSingle; ++i) {
        xAnimSingle* layer = &play->Single[i];
        SingleUpdate(layer, dt);
        if (layer->State && layer->State->StateCallback) layer->State->StateCallback(layer->State, layer, play->Object);
    }
}

void xModelEval(World::xOGModel* model) {
    if ((model->Flags & World::kModelEvalOnUpdate) && model->Anim) {
        xAnimPlayEval(model->Anim, &model->visCount);
        xModelUpdatePartsVis(model);
    }
    // A model without reference animations has nothing for this to do.
    xAnimPlayEvalRefModels(model);
}
