/*
 * Plays a short reaction to a light hit and then hands the player back to idling or moving. The
 * hit type stored on the player drives it: anHitCheck reads it to let the player in, and End
 * clears it so that the same hit cannot start the reaction again. In between, the player keeps
 * moving through its ordinary movement code, while zHitBE has chosen the animation file before the
 * state began.
 */
#include "Engine/Game/zCommonPlayerActionHit.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCommonPlayer.h"

namespace {

constexpr uint32_t kHitUserFlags = 0x20;

} // namespace

void zHitBE(xAnimPlay*, xAnimState* state, void*) {
    const xAnimMultiFile* files = state ? state->MultiFile : nullptr;
    if (!files || files->Count == 0) return;
    const zCommonPlayerAction* hit = zCommonPlayerAction::StateAction(state);
    // A state that belongs to no action counts as out of water and gets the "Normal" file.
    const bool swimming = hit && hit->Player()->InWaterVolume();
    // The file IDs are compared with string hashes here, unlike the landing's four-character
    // codes, so a file has to be marked with the hash of one of these words.
    const uint32_t code = xStrHash(swimming ? "Swimming" : "Normal");
    const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
    for (uint32_t i = 0; i < count; ++i) {
        if (files->Files[i].ID != code) continue;
        state->Data = files->Files[i].File;
        return;
    }
    // Reached only with at least one file, because an empty list has already returned above.
    state->Data = files->Files[0].File;
}

uint32_t zPlayerHit::anHitCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || !a->IsEnabled()) return false;
    zCommonPlayer* p = a->Player();
    const HitType hit = p->currentHitType;
    // A hit that kills does not lead in here, as the player is already dead when the test is made.
    return !p->InWaterVolume() && (hit == eHitType_Light || hit == eHitType_Electric) && !p->IsDead();
}

void zPlayerHit::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                    uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Hit01", anHitCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerHit::AddStates(xAnimTable* table) {
    NewState(table, "Hit01", AnimState_EndTransition, kHitUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zHitBE, nullptr, nullptr, nullptr,
             0);
}

void zPlayerHit::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    // These leave when the animation has ended, with no blend.
    for (uint32_t id : {Idle, Walk, Run})
        manager->AddTransitionsTo(id, table, "Hit*", nullptr, nullptr, kActionStandardPriority, 0.0f, AnimTran_Default, 0, DefaultAction);
}

void zPlayerHit::Begin() { Player()->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity; }

void zPlayerHit::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zPlayerHit::End() {
    zCommonPlayer* p = Player();
    p->currentHitType = eHitType_None;
    p->ResetInvincibilityTimer();
}
