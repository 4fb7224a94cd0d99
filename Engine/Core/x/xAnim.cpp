// Poses wait for the animation subsystem: evaluation, part visibility and reference models do
// nothing, and a layer's bookkeeping (state, time, speed, running blend) is all there is.
#include "Engine/Core/x/xAnim.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstring>

namespace {
xAnimTransition gTempTransitions[kAnimTempTransitions];
}

xAnimState* xAnimTableGetState(xAnimTable* table, const char* name) {
    if (!table) return nullptr;
    for (int i = 0; i < table->StateCount; ++i)
        if (std::strcmp(table->States[i].Name, name) == 0) return &table->States[i];
    return nullptr;
}

xAnimState* xAnimTableGetStateID(xAnimTable* table, uint32_t id) {
    if (!table) return nullptr;
    for (int i = 0; i < table->StateCount; ++i)
        if (table->States[i].ID == id) return &table->States[i];
    return nullptr;
}

void xAnimPlaySetState(xAnimSingle* layer, xAnimState* state, float time) {
    if (layer->Blend) layer->Blend->inUse = false;
    layer->Blend = nullptr;
    layer->State = state;
    layer->Time = time;
}

xAnimTransition* xAnimTempTransitionAlloc(void*) {
    for (xAnimTransition& t : gTempTransitions) {
        if (t.inUse) continue;
        t = xAnimTransition{};
        t.inUse = true;
        return &t;
    }
    return nullptr;
}

void xAnimTempTransitionInit(int) {
    for (xAnimTransition& t : gTempTransitions) t = xAnimTransition{};
}

void xAnimPlayStartTransition(xAnimPlay* player, xAnimTransition* transition) {
    xAnimSingle& layer = player->Single[0];
    if (layer.Blend && layer.Blend != transition) layer.Blend->inUse = false;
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
    layer->Blend->inUse = false;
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
