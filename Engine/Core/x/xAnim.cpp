// Poses wait for the animation subsystem: evaluation, part visibility and reference models do
// nothing, and a layer's bookkeeping (state, time, speed, running blend) is all there is.
#include "Engine/Core/x/xAnim.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

void ReleaseTransition(xAnimTransition* transition) {
    if (transition && (transition->Flags & AnimTran_Temp)) xMemPoolFree(&sxAnimTempTranPool, transition);
}

} // namespace

void xAnimPlaySetState(xAnimSingle* layer, xAnimState* state, float time) {
    ReleaseTransition(layer->Blend);
    layer->Blend = nullptr;
    layer->State = state;
    layer->Time = time;
}

void xAnimPlayStartTransition(xAnimPlay* player, xAnimTransition* transition) {
    const int index = transition->Dest ? static_cast<int>(transition->Dest->Flags & AnimState_IndexMask) : player->NumSingle;
    if (index >= player->NumSingle) {
        ReleaseTransition(transition);
        return;
    }
    xAnimSingle& layer = player->Single[index];
    if (layer.Blend != transition) ReleaseTransition(layer.Blend);
    layer.State = transition->Dest;
    layer.Time = transition->DestTime;
    layer.Blend = transition;
    layer.BlendElapsed = 0.0f;
}

void SingleUpdate(xAnimSingle* layer, float dt) {
    layer->Time += dt * layer->CurrentSpeed;
    if (!layer->Blend) return;
    layer->BlendElapsed += dt;
    if (layer->Blend->BlendRecip > 0.0f && layer->BlendElapsed * layer->Blend->BlendRecip < 1.0f) return;
    ReleaseTransition(layer->Blend);
    layer->Blend = nullptr;
}

void xAnimPlayUpdate(xAnimPlay* player, float dt) {
    for (int i = 0; i < player->NumSingle; ++i) SingleUpdate(&player->Single[i], dt);
}

void xAnimPlayEval(xAnimPlay*, void*) {}
void xAnimPlayChooseTransition(xAnimPlay*) {}

xAnimPlay* xAnimPoolAlloc(void*, void* object, xAnimTable* table, World::xOGModel* model) {
    auto* player = static_cast<xAnimPlay*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xAnimPlay), 0, eMemMgrTag_Anim));
    if (!player) return nullptr;
    *player = xAnimPlay{};
    player->Object = object;
    player->Table = table;
    model->Anim = player;
    return player;
}

void xModelUpdatePartsVis(World::xOGModel*) {}
void xAnimPlayUpdateRefModels(World::xOGModel*, float) {}
void xAnimPlayEvalRefModels(World::xOGModel*) {}
