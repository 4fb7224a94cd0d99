/*
 * Carries one animation request from the asking object through the player's animation table and
 * back. Request stores a number and the object that sent it, and the shared test lets through the
 * entry whose destination is the state with that number. AddStates must have filled the state
 * pointers before that test can match. Leaving the action reports the number back and clears the
 * request, so the same animation does not start again from idle.
 */
#include "Engine/Game/zCommonPlayerActionTriggered.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Shared/ByteOrder.h"

namespace {

constexpr const char* kTriggeredStates[zPlayerTriggered::kTriggeredAnimCount] = {"Triggered01", "Triggered02", "Triggered03", "Triggered04"};
constexpr uint32_t kTriggeredUserFlags = 0x20;
// Below the standard entries of every other action.
constexpr uint16_t kTriggeredPriority = 200;
// Back to idle ahead of anything else once the animation has played.
constexpr uint16_t kTriggeredExitPriority = 2000;
constexpr uint32_t kEventTriggeredAnimDone = 0x7543E2E6;

// The finished event's parameter: the number of the animation that played.
struct TriggeredAnimDoneParams : Zozu::EventAny {
    BE<uint32_t> index;
};

} // namespace

void zPlayerTriggered::Request(int32_t index, xBase* sender) {
    triggeredAnimIndex = index;
    triggeredAnimSender = sender;
}

uint32_t zPlayerTriggered::anTriggeredAnimCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* owner = transition && transition->Dest ? static_cast<zPlayerAction*>(transition->Dest->CallbackData) : nullptr;
    zPlayerTriggered* t = owner ? owner->AsTriggered() : nullptr;
    if (!t || !t->IsEnabled()) return false;
    const int32_t index = t->triggeredAnimIndex;
    // Request stores its number unchecked, so the range is tested before the array is read: 4,
    // which means no request, and negative numbers fail here.
    return index >= 0 && index < kTriggeredAnimCount && transition->Dest == t->triggeredAnims[index];
}

void zPlayerTriggered::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The four entries share one test. With request 2, the entry into "Triggered03" is the one it
    // lets through.
    for (const char* state : kTriggeredStates)
        AddActionTransition(table, fromState, state, anTriggeredAnimCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerTriggered::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kTriggeredPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

void zPlayerTriggered::AddStates(xAnimTable* table) {
    for (int i = 0; i < kTriggeredAnimCount; ++i)
        triggeredAnims[i] = NewState(table, kTriggeredStates[i], AnimState_EndTransition, kTriggeredUserFlags, 1.0f, nullptr, nullptr, 0.0f,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void zPlayerTriggered::AddActionTransitions(xAnimTable* table) {
    manager->AddTransitionsTo(zCommonActionID::Idle, table, "Triggered#", nullptr, nullptr, kTriggeredExitPriority, kActionStandardBlend,
                              AnimTran_Default, 0, DefaultAction);
}

void zPlayerTriggered::End() {
    TriggeredAnimDoneParams params{};
    // The number is copied before the reset below; the other way round the event would report 4.
    params.index = static_cast<uint32_t>(triggeredAnimIndex);
    zEntEvent(triggeredAnimSender, 0, player, kEventTriggeredAnimDone, &params, FE_NO);
    triggeredAnimIndex = kNoTriggeredAnim;
}
