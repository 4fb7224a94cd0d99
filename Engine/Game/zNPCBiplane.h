#pragma once
// The enemy biplane: an NPC that flies under its own steering and its own behaviour family. It joins
// the list of active enemy planes, takes damage in smoke and fire stages, dies in an explosion, tests
// lines of sight for its behaviours and bounces off walls through its proxy contact listener.

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCBiplaneProxyCollisionListener.h"
#include "Engine/Game/zNPCCombatInfo.h"

namespace FX {
struct zFXSpawn;
}

/// What an enemy plane is doing now, written by its behaviour actions.
enum eBiplaneActionType : int32_t {
    eBiplaneActionOther = 0,
    eBiplaneActionStartingPatrol = 1,
    eBiplaneActionPatrolling = 2,
    eBiplaneActionAttacking = 3,
    eBiplaneActionEvading = 4,
};

/// The events the plane answers besides the base's.
constexpr unsigned int kBiplaneEventBounce = 0xFDF563C1;
constexpr unsigned int kBiplaneEventKill = 0x0A20012A;   ///< "Kill"
constexpr unsigned int kBiplaneEventKilled = 0xBB6E2C0D; ///< "Killed"
/// Damage: parameters are the amount (float) and a hit-source word that is not read.
constexpr unsigned int kBiplaneEventDamage = 0xB1BA1C35;
constexpr unsigned int kBiplaneEventSetSpeed = 0x830AFDA6;      ///< "Biplane Set Speed"
constexpr unsigned int kBiplaneEventResetSpeed = 0x340F5809;    ///< "Biplane Reset Speed"
constexpr unsigned int kBiplaneEventDisableAttack = 0xBDE4C0B4; ///< "Biplane NPC Disable Attack"
constexpr unsigned int kBiplaneEventEnableAttack = 0x14035D2F;  ///< "Biplane NPC Enable Attack"
constexpr unsigned int kBiplaneEventRespawn = 0x080601AB;       ///< "NPC Respawn"
/// `UserData` of a template whose planes see through other NPC planes ("Bot").
constexpr uint32_t kBiplaneBotUserData = 0x00117113;
/// Room in `GetEnemies`' output.
constexpr int kBiplaneMaxEnemies = 4;

/// The damage effect stages; the ladder only climbs.
enum eBiplaneDamageStage : int32_t { eBiplaneStageNone = 0, eBiplaneStageLight = 1, eBiplaneStageMedium = 2, eBiplaneStageHeavy = 3 };

/// The stage a hit starts, from the maximum hit points, those left after the hit and the damage;
/// none when the hit starts no stage. A maximum of 0 never starts one.
eBiplaneDamageStage zNPCBiplaneDamageStage(float maximumHP, float remainingHP, float damageHP);

/// An enemy biplane (NPC type 5).
class zNPCBiplane : public zNPCBase {
public:
    zNPCBiplane();

    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override;
    /// True exactly in a biplane scene.
    bool CheckSceneSetupValidity() override;
    /// Builds the family's behaviour client and its builders; nothing without a template.
    void SceneSetup() override;
    /// Switches the damage smoke and fire by the stage the hit reaches.
    void NPCGetsDamage(const zNPCGetsDamageInfo& info) override;
    void Initialize(const zNPCStatus* status) override;
    /// Takes the combat parameters, registers the contact listener and joins the active list.
    bool Activate(const zNPCStatus* status) override;
    void DeactivateNPC(zNPCStatus* status) override;
    void Uninitialize(zNPCStatus* status) override;
    void Render() override;
    void Update(float dt) override;

    /// Whether the plane has a line of sight to `target` (collision layer 1).
    bool IsPositionVisible(const xVec3& target) const;
    /// Humans of the player container, then active planes while fewer than 3; returns the count
    /// (at most `kBiplaneMaxEnemies`).
    int GetEnemies(xBase** out) const;
    /// The stage the damage effects show now.
    eBiplaneDamageStage DamageStage() const { return damageStage; }

    zNPCBiplaneProxyCollisionListener collisionListener;
    eBiplaneActionType currentActionType = eBiplaneActionOther;
    xVec3 bounceNormal{0.0f, 0.0f, 0.0f};
    FX::zFXSpawn* deathFXScript = nullptr;
    FX::zFXSpawn* lightSmokeFXScript = nullptr;
    FX::zFXSpawn* lightFireFXScript = nullptr;
    FX::zFXSpawn* mediumSmokeFXScript = nullptr;
    FX::zFXSpawn* mediumFireFXScript = nullptr;
    FX::zFXSpawn* heavySmokeFXScript = nullptr;
    FX::zFXSpawn* heavyFireFXScript = nullptr;
    FX::zFXSpawn* smokeSpawnPt = nullptr; ///< pooled; null when no damage smoke plays
    FX::zFXSpawn* fireSpawnPt = nullptr;
    zPlayer* currentTarget = nullptr;
    xVec3* curDest = nullptr; ///< the running patrol action's destination; null when none runs
    bool bouncing = false;    ///< a bounce arrived and the steering has not applied it
    bool bounced = false;     ///< the steering applied a bounce this frame
    bool alive = false;       ///< in the active list and not dead
    bool attacked = false;
    bool canAttack = false;

    /// The entity's parameters: none.
    static zNPCEntityParams sEntParams;

private:
    void Die();
    void TakeDamageEvent(xBase* from, const Zozu::EventAny* params);
    void ShowStage(eBiplaneDamageStage stage);
    void StopSpawnPoint(FX::zFXSpawn*& point);

    zNPCTemplate* ownTemplate = nullptr; ///< from the NPC manager's factory; null without a template
    zNPCTemplateAsset templateKind;
    zNPCCombatParams defaultCombatParams;
    eBiplaneDamageStage damageStage = eBiplaneStageNone;
};

/// The object as an enemy plane; null for anything else.
zNPCBiplane* zNPCBiplaneOf(xBase* object);
