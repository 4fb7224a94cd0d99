#pragma once
// The dog's attack steps in which it stands still while an animation plays: opening the attack
// turned to the player, holding guard and turning to face him, the strike and the recovery.

#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

/// Opens the attack, turning to face the player.
class zNPCDogBTAttackBeginAction : public zNPCDogBTStandAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_AttackBegin");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Faces the player (when there is one), steers; Complete when "ATTACK_BEGIN" stops.
    eTaskState Update(float dt) override;

    zPlayer* player = nullptr;
};

/// Stands at guard, turning to face the player with a hysteresis; the tree ends it.
class zNPCDogBTAttackIdleAction : public zNPCDogBTStandAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_AttackIdle");
    /// A turn starts below this facing cosine and, once started, runs until this tighter one.
    static constexpr float kStartTurnCos = 0.999f;
    static constexpr float kEndTurnCos = 0.9999f;
    static constexpr float kTurnSpringK = 5.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Turns when needed, switching between the standing and turning animations; always Running.
    eTaskState Update(float dt) override;

    zPlayer* player = nullptr;
    bool rotating = false;
    const char* idleAnimName = nullptr;
    const char* rotateAnimName = nullptr;

private:
    /// Whether the dog must turn to the player; points the heading at him when it must.
    bool NeedsTurn();
};

/// The strike.
class zNPCDogBTAttackAction : public zNPCDogBTStandAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_Attack");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
};

/// The recovery: "ATTACK_END1", then "ATTACK_END2" where the table has it usable.
class zNPCDogBTAttackEndAction : public zNPCDogBTStandAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_AttackEnd");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    uint32_t attackEndState = 0; ///< 0 during the first animation, 1 during the second
};
