/*
 * Shows, hides and fades an NPC's model and sets its collision and collectible flag. The fades add
 * up elapsedTime, which Begin zeroes, and keep running until the alpha reaches its end; the other
 * actions do their work in a single Update and complete even when nothing had to change.
 */
#include "Engine/Game/zNPCBTModelActions.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

/// How close the alpha must come to its end for a fade to finish.
constexpr float kFadeDoneTolerance = 0.00001f;

// An NPC without a model is skipped, and the fade still runs its time and completes.
void SetModelAlpha(zNPCEntity* entity, float alpha) {
    if (entity && entity->ogModel) entity->ogModel->SetColorMulAlpha(alpha);
}

float FadeDuration(const Zozu::ActionBase* asset) { return static_cast<const Zozu::Action_NPC_Fade*>(asset)->Duration; }

} // namespace

eTaskState zNPCBTShowAction::Update(float) {
    zNPCEntity* entity = GetNPCEntity();
    if (entity && !entity->visible) {
        // The entity's own visible mark and the engine's visibility are separate, so xEntShow is
        // called only if the engine still has it hidden.
        if (!entity->IsVisible()) xEntShow(entity);
        entity->visible = true;
    }
    return eTaskState_Complete;
}

eTaskState zNPCBTHideAction::Update(float) {
    zNPCEntity* entity = GetNPCEntity();
    if (entity && entity->visible) {
        if (entity->IsVisible()) xEntHide(entity);
        entity->visible = false;
    }
    return eTaskState_Complete;
}

// A zero duration lands on the final alpha at once: the time has always reached it.
eTaskState zNPCBTFadeInAction::Update(float dt) {
    elapsedTime += dt;
    const float duration = FadeDuration(actionAsset);
    // With a duration of 2 s, 0.5 s in gives 0.5 / 2 = 0.25.
    const float alpha = elapsedTime >= duration ? 1.0f : elapsedTime / duration;
    SetModelAlpha(GetNPCEntity(), alpha);
    return std::fabs(alpha - 1.0f) <= kFadeDoneTolerance ? eTaskState_Complete : eTaskState_Running;
}

eTaskState zNPCBTFadeOutAction::Update(float dt) {
    elapsedTime += dt;
    const float duration = FadeDuration(actionAsset);
    // With a duration of 2 s, 0.5 s in gives 1.5 / 2 = 0.75.
    const float alpha = elapsedTime >= duration ? 0.0f : (duration - elapsedTime) / duration;
    SetModelAlpha(GetNPCEntity(), alpha);
    return std::fabs(alpha) <= kFadeDoneTolerance ? eTaskState_Complete : eTaskState_Running;
}

void zNPCBTSetCollidesAction::Setup(const Zozu::ActionBase* asset) {
    collides = static_cast<const Zozu::Action_NPC_SetCollides*>(asset)->Collides != 0;
}

eTaskState zNPCBTSetCollidesAction::Update(float) {
    zNPCEntity* entity = GetNPCEntity();
    if (!entity) return eTaskState_Complete;
    // Collision is switched only when it differs from the wanted state, so repeating the action
    // does not enable or remove it twice.
    const bool on = entity->collisionType != eNPCEntityCollType_None;
    if (collides && !on) entity->EnableCollision();
    else if (!collides && on) entity->RemoveCollision();
    return eTaskState_Complete;
}

eTaskState zNPCBTSetCollectibleAction::Update(float) {
    npcBase->collectible = static_cast<const Zozu::Action_NPC_SetCollectible*>(actionAsset)->Collectible != 0;
    return eTaskState_Complete;
}
