#pragma once
// The yes/no tests any NPC tree may use: about the NPC itself, a player held in a variable, the
// floating objects the old man lifts with balloons, or a generic spawner. None keeps state between
// evaluations; the special-ability test writes the player or object it found to the blackboard.

#include "Engine/Game/ePlayerName.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zPlayer;

/// True when a combat clean-up is wanted (its flag is 1).
class zNPCBTNeedCombatCleanupCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_NeedCombatCleanup");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when a combat-targeting clean-up is wanted.
class zNPCBTNeedCombatTargetingCleanupCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_NeedCombatTargetingCleanup");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the quick-time combat's attack was countered.
class zNPCBTCounterSuccessCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_CounterSuccess");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the quick-time combat's attack went through.
class zNPCBTCounterFailCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_CounterFail");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the quick-time combat's attack has no outcome yet.
class zNPCBTCounterNoneCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_CounterNone");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the locked player is steered by a person.
class zNPCBTLockedPlayerIsHumanCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_LockedPlayerIsHuman");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the current player is steered by a person.
class zNPCBTCurrPlayerIsHumanCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_CurrPlayerIsHuman");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when three or more hits were taken.
class zNPCBTDefeatedCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Defeated");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the NPC's components are attached.
class zNPCBTActiveCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Active");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when a hit arrived.
class zNPCBTHitCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Hit");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when a trap was entered.
class zNPCBTEnteredTrapCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_EnteredTrap");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when a trap was left.
class zNPCBTExitedTrapCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_ExitedTrap");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when no combat component, or one that is not dead.
class zNPCBTAliveCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Alive");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when exactly one enemy of the party lives.
class zNPCBTLastLiveEnemyCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_LastLiveEnemy");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the body touches the floor.
class zNPCBTIsOnGroundCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_IsOnGround");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the current floating object is in play.
class zNPCBTIsFloatingObjectActiveCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_IsFloatingObjectActive");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the current floating object lies inside the NPC's wall net.
class zNPCBTIsFloatingObjectValidCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_IsFloatingObjectValid");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the NPC (or a child) is in the old man's hearing-aid range.
class zNPCBTInHearingAidRangeCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_InHearingAidRange");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// True when the NPC is off the last person-steered player's screen.
class zNPCBTOffScreenCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_OffScreen");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// The swarm's kill test: always false; the record's player choice is only kept.
class zNPCBTSwarmKilledByPlayerCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Swarm_KilledByPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override { return false; }

    int32_t checkPlayer = 0;
};

/// A player (the record's variable, or every listed player) stands strictly within the template's
/// visible range, optionally inside the NPC's wall net.
class zNPCBTPlayerInVisibleRangeCondition : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_PlayerInVisibleRange");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    bool checkInWallNet = false;

protected:
    /// The range to test against; negative when the NPC has no template.
    virtual float Range() const;
    bool AnyPlayerWithin(float range) const;
};

/// The same with the template's attack range plus the record's offset.
class zNPCBTPlayerInAttackRangeCondition final : public zNPCBTPlayerInVisibleRangeCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_PlayerInAttackRange");
    uint32_t GetTypeID() const override { return kTypeID; }

protected:
    float Range() const override;
};

/// The current player is the character the record names (code A).
class zNPCBTCurrPlayerIsPlayerCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_CurrPlayerIsPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    ePlayerName playerName = PLAYER_UNKNOWN;
};

/// The record's player variable holds the character the record names (code A).
class zNPCBTPlayerIsPlayerCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_PlayerIsPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    ePlayerName playerName = PLAYER_UNKNOWN;
};

/// Base of the tests of the player in the record's variable (0: the current player).
class zNPCBTPlayerVariableCondition : public zNPCBTCondition {
protected:
    zPlayer* RecordPlayer() const;
};

/// That player is steered by a person.
class zNPCBTPlayerIsHumanCondition final : public zNPCBTPlayerVariableCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_PlayerIsHuman");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// That player may be targeted.
class zNPCBTPlayerIsTargetableCondition final : public zNPCBTPlayerVariableCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_PlayerIsTargetable");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// That player has at least one enemy on it.
class zNPCBTPlayerIsBeingAttackedCondition final : public zNPCBTPlayerVariableCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_PlayerIsBeingAttacked");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// That player stands inside the NPC's wall net in XZ (any player when the NPC has none).
class zNPCBTIsPlayerValidCondition final : public zNPCBTPlayerVariableCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_IsPlayerValid");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// The hit count compared with `numHits` by the record's operator.
class zNPCBTHitCountCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_HitCount");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    int32_t numHits = 0;
    uint32_t op = 0;
};

/// The variable `varID` holds the character `playerType` names (code B).
class zNPCBTCheckPlayerTypeCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_CheckPlayerType");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    uint32_t playerType = 0;
    uint32_t varID = 0;
};

/// A special ability bears on the NPC: 0 the hearing aid, 1 the bugle, 2 a balloon animal.
class zNPCBTSpecialAbilityOnCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_SpecialAbilityOn");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    uint32_t type = 0;

private:
    bool HearingAid() const;
    bool Bugle() const;
    bool BalloonAnimal() const;
};

/// The NPC lies on the given side of the locked player: 0 front, 1 behind, 2 and 3 along the right
/// axis, 4 above, 5 below.
class zNPCBTIsToLockedPlayerSideCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_IsToLockedPlayerSide");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override;

    uint32_t side = 0;
};

/// The body moves faster than the record's speed.
class zNPCBTMovingCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Moving");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// The squared distance to the current floating object compared with the squared record distance.
class zNPCBTDistanceFromFloatingObjectCondition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_DistanceFromFloatingObject");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// The NPC is a generic spawner set to spawn without pause; false for any other NPC.
class zNPCBT_GenericSpawner_NonstopSpawn_Condition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_GenericSpawner_NonstopSpawn");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// The NPC is a generic spawner whose spawning is enabled; false for any other NPC.
class zNPCBT_GenericSpawner_CanSpawn_Condition final : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_GenericSpawner_CanSpawn");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};
