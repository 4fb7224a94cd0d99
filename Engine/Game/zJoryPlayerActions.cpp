/*
 * Chooses the boy's idle mood, his gaze and the end of the bugle around the inherited idle and hit
 * actions. A reset turns the current scene into a mood and marks the extra-idle variants that mood
 * leaves out before the base reset runs. Beginning the idle may then give his head a companion to
 * follow. Both hit actions run their inherited begin first and put the bugle away afterwards.
 */
#include "Engine/Game/zJoryPlayerActions.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zScene.h"

namespace {

zPlayerIdleVYRN::IdleType JoryMoodOfScene() {
    // With no current scene the id is 0, which is compared like any other id.
    const uint32_t id = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    if (id == zSceneIdOf("JUA3") || id == zSceneIdOf("CVA3")) return zPlayerIdleVYRN::Idle_Scared;
    if (id == zSceneIdOf("PF01")) return zPlayerIdleVYRN::Idle_Angry;
    return zPlayerIdleVYRN::Idle_Normal;
}

// With four variants, normal may draw 2 and 3, scared only 0 and angry only 1.
bool JoryIdleVariantExcluded(zPlayerIdleVYRN::IdleType mood, int index) {
    switch (mood) {
    case zPlayerIdleVYRN::Idle_Scared: return index != 0;
    case zPlayerIdleVYRN::Idle_Angry: return index != 1;
    default: return index == 0 || index == 1;
    }
}

void JorySilenceBugle(zPlayer* player) {
    if (!player || player->eName != PLAYER_JORY) return;
    zJoryPlayer* jory = static_cast<zJoryPlayer*>(player);
    jory->bugleOn = false;
    // The bugle came out of the backpack: it goes back in.
    jory->ShowBackpackModel();
}

// The first listed player of the name when it is visible, as each character's class-wide
// GetInstance and InstanceIsVisible answer; null otherwise.
zPlayer* JoryVisibleCompanion(ePlayerName name) {
    zPlayer* found = GetPlayerByName(nullptr, name);
    return found && (found->zPlayerFlags & kPlayerFlagVisible) ? found : nullptr;
}

} // namespace

void zJoryPlayerIdle::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Idle::AddActionTransitions(table);
    using namespace zJoryActionID;
    for (uint32_t id : {RopeCut, JoryRope, LedgeShimmy, BugleIn, NetIn, Canteen})
        manager->AddTransitionsTo(id, table, "Idle*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

void zJoryPlayerIdle::Begin() {
    zPlayerIdleVYRN::Begin();
    zCommonPlayer* jory = Player();
    const xEnt* focus = jory->headTrackPoiEnt;
    // Something that is no player keeps his gaze; a player, or nothing, lets the list below choose
    // again in its order.
    if (focus && !xBaseIsA(focus, kPlayerTypeIndex)) return;
    for (ePlayerName name : {PLAYER_QUIB, PLAYER_BOSK, PLAYER_OSRIC})
        if (zPlayer* companion = JoryVisibleCompanion(name)) {
            jory->HeadTrackingSetFocusEnt(companion);
            return;
        }
}

void zJoryPlayerIdle::Reset() {
    SelectMood(JoryMoodOfScene());
    zPlayerIdleVYRN::Reset();
}

void zJoryPlayerIdle::SelectMood(IdleType mood) {
    // The loop below only sets the exclusion bit, so the old data is cleared first, and the table
    // is reset last, when the new marks stand.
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
