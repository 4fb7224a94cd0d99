#pragma once
// An animation a level object asks the player to play (0x08): the object sends the player the
// triggered-animation event with the number 0 to 3 of one of "Triggered01" to "Triggered04", the
// player plays it once and goes back to idle, and the object hears "finished" through the player's
// links. Its entries rank below every standard one, so the request waits while anything else leads
// out of the player's state; a number outside 0 to 3 plays nothing.

#include "Engine/Game/zCommonPlayerAction.h"

#include <cstdint>

class xBase;

class zPlayerTriggered : public zPlayerAction {
public:
    /// The animations a request can name, and the number that names none.
    static constexpr int kTriggeredAnimCount = 4;
    static constexpr int kNoTriggeredAnim = kTriggeredAnimCount;

    zPlayerTriggered* AsTriggered() override { return this; }
    /// Into each of the four states by the request test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// The standard entry at priority 200.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::Triggered; }
    void AddStates(xAnimTable* table) override;
    /// When the animation ends the player idles.
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override { triggeredAnimIndex = kNoTriggeredAnim; }
    /// Tells the player's links (as from the object that asked) which animation finished; the
    /// request is used up.
    void End() override;

    /// The player's event: the object `sender` asks for animation `index`.
    void Request(int32_t index, xBase* sender);

    /// The destination's action is enabled and the transition leads into the requested state.
    static uint32_t anTriggeredAnimCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    xAnimState* triggeredAnims[kTriggeredAnimCount] = {};
    xBase* triggeredAnimSender = nullptr;
    int32_t triggeredAnimIndex = kNoTriggeredAnim;
};
