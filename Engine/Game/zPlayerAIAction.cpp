#include "Engine/Game/zPlayerAIAction.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"

namespace {

const xMat4x3* PlayerMat(zPlayer* p) {
    if (!p) return nullptr;
    if (p->frame) return &p->frame->mat;
    return p->GetMat();
}

} // namespace

zPlayerInputAI* zPlayerAIAction::GetAIPad() const {
    if (!thePlayer || !thePlayer->playerInput || thePlayer->playerInput->GetOwnerType() != zPlayerInputNS::OWNER_AI) return nullptr;
    return static_cast<zPlayerInputAI*>(thePlayer->playerInput);
}

xVec3 zPlayerAIAction::ForwardOf(zPlayer* p) {
    const xMat4x3* m = PlayerMat(p);
    return m ? m->at : g_Z3;
}

xVec3 zPlayerAIAction::RightOf(zPlayer* p) {
    const xMat4x3* m = PlayerMat(p);
    return m ? m->right : g_X3;
}

void zPlayerAIAction::PressButtons(uint32_t mask) const {
    if (zPlayerInputAI* pad = GetAIPad()) pad->SetButtons(static_cast<zPlayerInput::Action>(mask), false);
}

void zPlayerAIAction::SetStick(float x, float y) const {
    if (zPlayerInputAI* pad = GetAIPad()) pad->SetAnalog(0, {x, y});
}

uint32_t zPlayerAIAction::CurrentActionID() const { return thePlayer ? thePlayer->actionManager.GetCurrentActionID() : 0; }
