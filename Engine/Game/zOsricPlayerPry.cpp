/*
 * Plays a button mash against the length of a state: in, the prying, then out or failure. Update
 * counts presses into numPressed, and the exit from Pry01 compares that count with the number
 * needed. The pry point is kept not here but in the old man's pryPoint, which the clip choice, the
 * counting, the success test and its callback all read. It must therefore stay set until End
 * clears it.
 */
#include "Engine/Game/zOsricPlayerPry.h"

#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPry.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"

namespace {

// The cast tests nothing itself, so both the id and the character must match first.
zOsricPlayerPry* PryOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::SourceVYRNAction(single);
    return a && a->GetID() == zOsricPlayerPry::kActionID && a->Player()->eName == PLAYER_OSRIC ? static_cast<zOsricPlayerPry*>(a) : nullptr;
}

} // namespace

void zOsricPlayerPry::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "PryIn01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zOsricPlayerPry::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t userFlags) {
        NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zPryBE, nullptr, nullptr, nullptr, 0);
    };
    add("PryIn01", kPromptFlag);
    add("Pry01", kPromptFlag);
    add("PryOut01", 0);
    add("PryFail01", 0);
}

void zOsricPlayerPry::AddInternalTransitions(xAnimTable* table) {
    xAnimTableNewTransition(table, "PryIn01", "Pry01", nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                            kActionStandardBlend, nullptr);
    // Both exits leave Pry01 with the default flag, and the failure has no check. Success
    // therefore has a priority of its own; at equal priority the unconditional failure could be
    // taken despite five presses.
    xAnimTableNewTransition(table, "Pry01", "PryOut01", anPrySuccessCheck, nullptr, anPrySuccessCB, AnimTran_Default, 0, 0.0f, 0.0f,
                            kSuccessPriority, 0, kActionStandardBlend, nullptr);
    xAnimTableNewTransition(table, "Pry01", "PryFail01", nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                            kActionStandardBlend, nullptr);
}

void zOsricPlayerPry::AddActionTransitions(xAnimTable* table) {
    for (const char* ending : {"PryOut01", "PryFail01"}) manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, ending);
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch}) manager->AddStandardTransitionsTo(id, table, "Pry*");
}

void zOsricPlayerPry::Begin() {
    zVYRNPlayerInterAction::Begin();
    // The vertical speed is left as it was.
    if (player->frame) player->frame->vel.x = player->frame->vel.z = 0.0f;
    BeginMash(false);
}

void zOsricPlayerPry::End() {
    zVYRNPlayerInterAction::End();
    player->interactionManager.StopCurrentInteraction();
    if (player->eName == PLAYER_OSRIC) static_cast<zOsricPlayer*>(player)->pryPoint = nullptr;
    player->fallingTime = 0.0f;
}

void zOsricPlayerPry::Update(float dt) {
    zVYRNPlayerInterAction::Update(dt);
    const zPry* point = PryPoint();
    // A shake count of 5 is not enough, 6 is. The last argument is false only for a one-shot
    // point, so it is true when there is no point.
    masher.Mash(dt, numPressed, kPressesNeeded, [](zPlayerInput& input) { return input.GetShakeCount(Zozu::ePad_Primary) > kShakeCount; },
                kPromptFlag, !(point && point->OneShot()));
}

zPry* zOsricPlayerPry::PryPoint() const { return player->eName == PLAYER_OSRIC ? static_cast<zOsricPlayer*>(player)->pryPoint : nullptr; }

// At an ordinary point four presses give false and five give true; a one-shot point gives true at
// zero. Without a point the count alone decides.
bool zOsricPlayerPry::Succeeded() const {
    const zPry* point = PryPoint();
    return (point && point->OneShot()) || numPressed >= kPressesNeeded;
}

uint32_t zOsricPlayerPry::anPrySuccessCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zOsricPlayerPry* a = PryOf(single);
    return a && a->Succeeded();
}

// PryOut01 belongs to the same action as Pry01, so End has not yet cleared the point here. The
// sound does not depend on the point being there.
uint32_t zOsricPlayerPry::anPrySuccessCB(xAnimTransition*, xAnimSingle* single, void*) {
    const zOsricPlayerPry* a = PryOf(single);
    if (!a) return 0;
    if (zPry* point = a->PryPoint()) point->PrySuccess();
    if (zOsricPlayer* oldMan = zOsricPlayer::GetInstance()) zVyrnWiimoteSoundHelper::GetInstance()->Play(ePry, oldMan);
    return 0;
}

void zPryBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    zPry* point = p->eName == PLAYER_OSRIC ? static_cast<zOsricPlayer*>(p)->pryPoint : nullptr;
    zMashStateClip(state, point ? point->GetAnimPackage(p->eName) : nullptr, p->eName);
}
