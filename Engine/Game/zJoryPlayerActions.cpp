#include "Engine/Game/zJoryPlayerActions.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zScene.h"

namespace {

zPlayerIdleVYRN::IdleType JoryMoodOfScene() {
    const uint32_t id = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    if (id == zSceneIdOf("JUA3") || id == zSceneIdOf("CVA3")) return zPlayerIdleVYRN::Idle_Scared;
    if (id == zSceneIdOf("PF01")) return zPlayerIdleVYRN::Idle_Angry;
    return zPlayerIdleVYRN::Idle_Normal;
}

bool JoryIdleVariantExcluded(zPlayerIdleVYRN::IdleType mood, int index) {
    switch (mood) {
    case zPlayerIdleVYRN::Idle_Scared: return index != 0;
    case zPlayerIdleVYRN::Idle_Angry: return index != 1;
    default: return index == 0 || index == 1;
    }
}

void JorySilenceBugle(zPlayer* player) {
    // Waits for the boy's backpack (the next step of Playable characters): the backpack the bugle hid
    // shown again.
    if (player && player->eName == PLAYER_JORY) static_cast<zJoryPlayer*>(player)->bugleOn = false;
}

} // namespace

void zJoryPlayerIdle::Reset() {
    SelectMood(JoryMoodOfScene());
    zPlayerIdleVYRN::Reset();
}

void zJoryPlayerIdle::SelectMood(IdleType mood) {
    ClearExtraIdleData();
    idleType = mood;
    ExtraIdleTableEntry& second = extraIdleTable[kExtraIdleEntry];
    for (int index = 0; index < second.numVariants; ++index)
        if (JoryIdleVariantExcluded(mood, index)) second.variants[index]->UserData |= kIdleVariantExcluded;
    ResetExtraIdleTable();
}

void zJoryPlayerHit::Begin() {
    zVYRNHumanPlayerHit::Begin();
    JorySilenceBugle(Player());
}

void zJoryPlayerHitLaunch::Begin() {
    zVYRNHumanPlayerHitLaunch::Begin();
    JorySilenceBugle(Player());
}
