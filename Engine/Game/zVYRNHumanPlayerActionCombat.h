#pragma once
// The humans' fighting moves from the ground: the block (0x2A), which turns an NPC's blow and
// snatches the collectible bugs within reach; the taunt (0x2B), which draws the enemies aiming at the
// other human; and the finisher (0x2C) on a stunned enemy close by.

#include "Engine/Game/zVYRNPlayerAction.h"

class zNPCBase;

class zVYRNHumanPlayerCombatBlock : public zVYRNPlayerAction {
public:
    /// Bugs this near (strictly) are caught by a block.
    static constexpr float kBugCatchRange = 1.75f;

    /// Into "Block01" with the block test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    /// A blow caught moves "Block01" on to "BlockSuccess".
    void AddInternalTransitions(xAnimTable* table) override;
    /// Back to idle when the block ends; a launch or a ragdoll may cut it short.
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Stops the player, forgets the last blow and catches the bugs within reach.
    void Begin() override;

    /// Enabled, enemies engaged, the activity button pressed.
    static uint32_t anBlockCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The current action is a block that caught a blow.
    static uint32_t anBlockSuccessCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool blocked = false; ///< a blow arrived during this block
};

class zVYRNHumanPlayerCombatTaunt : public zVYRNPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Begin() override;

    /// The taunt button shows the HUD's abilities; the taunt starts only when the other human is
    /// aimed at by an enemy.
    static uint32_t anTauntCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zVYRNHumanPlayerCombatFinisher : public zVYRNPlayerAction {
public:
    /// The finisher's prompt shows this long each frame a stunned enemy is there.
    static constexpr float kPromptSeconds = 0.1f;
    static constexpr uint32_t kPromptTexture = 0xA1A13744;

    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    /// A person sees the prompt over the head while a stunned enemy is close.
    void ContextCheckForActivity() override;
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Counts the achievement, stops the player, tells the enemy and makes the player untargetable.
    void Begin() override;
    void End() override;

    /// Enabled; takes the closest stunned enemy, and needs one and the activity button.
    static uint32_t anFinisherCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    zNPCBase* closestNPC = nullptr; ///< the enemy the last entry test chose
};

/// The game-level action of the id in the manager of the action owning the transition's destination,
/// when it is that class (null otherwise); shared by the human actions' tests.
template <typename T>
T* zVYRNHumanDestination(const xAnimTransition* transition, uint32_t id) {
    zVYRNPlayerAction* action = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return action && action->GetID() == id ? static_cast<T*>(action) : nullptr;
}
