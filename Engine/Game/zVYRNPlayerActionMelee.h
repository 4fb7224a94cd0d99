#pragma once
// The melee attack every game character has (id 0x14). The action only plays its swings; the hits
// come from the combat component, whose attack rows the characters' own melee subclasses add: a
// state marked 0x04000000 starts an attack, one marked 0x08000000 continues it. After half a second
// of a swing the attack button starts the next one, and a swing switches between its standing and
// moving animations without restarting the attack. The button arrives as the activity
// "melee attack" of the player's context actions.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerMelee : public zVYRNPlayerAction {
public:
    /// Into "Melee" by the melee's start test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Melee; }
    /// Offers the attack (balloon popping while fainted) as the player's activity, unless a device is in use.
    void ContextCheckForActivity() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The swish on the remote's speaker as a swing starts; characters that make one give it here.
    virtual void PlayWiimoteSound() {}

    /// The destination's melee is enabled, the player may act and pressed the attack.
    static uint32_t anStartMeleeCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The same, while the stick moves the player.
    static uint32_t anStartMeleeMovingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Half a second into the swing, the player may act and pressed the attack again.
    static uint32_t anMeleeAgainCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anMeleeMovingAgainCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source's melee is enabled and half a second into the swing.
    static uint32_t anMeleeExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The next swing starts: its sound plays.
    static uint32_t anMeleePlayWiimoteSoundCB(xAnimTransition* transition, xAnimSingle* single, void* object);

private:
    /// Not skipping input, and controls on or driven by the companion AI.
    bool MayAct() const;
    bool AttackPressed() const;
};
