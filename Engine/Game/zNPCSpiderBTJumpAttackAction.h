#pragma once
// The spider's leap at the player: in flight a touch of his character makes it cling to his front
// or back, riding one of his bones and biting him at fixed intervals until he shakes it off, dies
// or leaves his clinging state; a miss lands.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;
class zVYRNHumanPlayer;
class zNPCSpiderBTJumpAttackAction;

/// Hears the spider's character proxy meet a player's during the leap.
class zSpiderJumpPlayerCollisionListener : public zNPCCollisionListener {
public:
    void characterInteractionCallback(PhysicsKit::PhysicsCharacterProxy* proxy, PhysicsKit::PhysicsCharacterProxy* other,
                                      const PhysicsKit::CdPoint& point) override;

    zNPCSpiderBTJumpAttackAction* owner = nullptr;
};

class zNPCSpiderBTJumpAttackAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Spider_JumpAttack");
    /// The player's clinging action, his shaking animation flag and the bite's damage flags.
    static constexpr uint32_t kPlayerSpiderActionID = 0x2D;
    static constexpr uint32_t kShakingAnimFlag = 0x4000;
    static constexpr uint32_t kBiteDamageFlags = 8;
    static constexpr unsigned int kEventCombatEnemyExit = 0x825BBF6A;

    enum AttackState : uint32_t { kLeaping = 0, kInAir = 1, kLanded = 2, kClinging = 3, kEnded = 4 };

    zNPCSpiderBTJumpAttackAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    /// Fails the leap at its first update without a player to leap at.
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;
    /// Also undoes the clinging when the tree drops the action without its End.
    void Cleanup() override;

    /// Clings to `p` when he is the target, carries no NPC and has an attach point on his model.
    void AttachToPlayer(zVYRNHumanPlayer* p);
    /// Places the spider on the player's attach bone.
    void UpdateAttachTransform();

    zNPCSteeringJumpControl jumpControl;
    zNPCSteeringStopControl stopControl;
    zNPCSteeringNoMoveControl noMoveControl;
    zSpiderJumpPlayerCollisionListener collisionListener;
    zNPCBTActionAnim actionAnim;
    zPlayer* player = nullptr; ///< the target; only the old man and the boy can be clung to
    bool onBack = false;
    uint32_t attackState = kLeaping;
    float damageTimer = 0.0f;
    float shakeTimer = 0.0f;

private:
    /// The target as the human the spider clings to; null for a target that is no such human.
    zVYRNHumanPlayer* Prey() const;
    void Play(const char* name);
    /// The steering control the current state holds.
    zNPCSteeringControl* HeldControl();
    /// End's first, second and fourth steps: the held control back, the layer back, the player free.
    void LetGo();
    void DropListener();
    void SetLayer(int layer);
};
