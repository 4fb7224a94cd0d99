#pragma once
// An NPC: the game object that owns its components (logic, entity, steering, perception, combat,
// effects, extra models), restores itself from its record and creates and frees its components as
// the NPC manager activates and deactivates it.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNPCCombatInfo.h"
#include "Engine/Game/zNPCComponent.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCUpdateLOD.h"

class zCombat;
class zNPCBTClientBase;
class zNPCCombat;
class zNPCExtraModel;
class zNPCFX;
class zNPCGroupBase;
class zNPCLogic;
class zNPCPerception;
class zNPCQuickTimeCombat;
class zNPCSteering;
class zNPCType;
class xMovePoint;
class zPlayer;
struct zCombatDamageInfo;
namespace Zozu {
struct CharacterAssets;
struct NPCAsset;
}

/// Base type of the NPCs.
constexpr uint32_t kNPCTypeIndex = 49;
/// Base flags every loaded NPC carries.
constexpr uint16_t kNPCBaseFlags = 0x11D;
/// `EnemyFlags` of the NPC record.
constexpr uint32_t kEnemyPresentAndAlive = 1;
constexpr uint32_t kEnemyUpdatesInCinematics = 2;
/// Extra model slots of an NPC.
constexpr int kNPCExtraModels = 2;

/// An NPC.
class zNPCBase : public World::xOGEntity {
public:
    /// Made as the NPC base kind; each kind's class makes it its own.
    zNPCBase() { typeID = kNPCTypeIndex; }
    /// An NPC that goes away leaves the players' enemy registries.
    ~zNPCBase() override;
    void UpdateRender() override;
    /// Its pack unloads: the NPC ends in its level first (nothing more when the scene's exit already
    /// ended it), so its body's model never outlives it.
    void Deactivate() override;

    /// Takes its type and record, finds its model and character records, and restores itself from
    /// the record; a record whose model cannot be found leaves the NPC unloaded (never present).
    virtual void Load(const zNPCType* npcType, Zozu::NPCAsset* asset, unsigned int size);
    /// Offered every event the NPC receives.
    virtual int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
    /// The positions the level of detail measures from (at most `kNPCLODPositions`); returns the count.
    virtual int GetNPCLODPositions(xVec3* out);
    virtual bool CheckSceneSetupValidity() { return true; }
    virtual void SceneSetup() {}
    virtual bool IsAutoTargetable() { return activated && alive; }
    /// Where the NPC's sounds play from: its entity's position, else the last stored one.
    virtual const xVec3* GetPositionSound() const;
    /// The NPC's child bodies (a swarm's members); the plain NPC has none.
    virtual int GetNumberOfChildren() { return 0; }
    virtual zNPCEntity* GetChild(int) const { return nullptr; }
    virtual int GetVariant() { return 0; }
    virtual void Reset() {}
    virtual void Initialize(const zNPCStatus*) {}
    /// The kind's own activation; false refuses it. The plain base has nothing to make.
    virtual bool Activate(const zNPCStatus*) { return true; }
    virtual void DeactivateNPC(zNPCStatus*) {}
    virtual void Uninitialize(zNPCStatus*) {}
    virtual void Render() {}
    virtual void Update(float dt);
    virtual void Paused() {}
    virtual void Resumed() {}
    virtual bool PlayerTargetable(int) { return false; }
    /// The combat component's combat state; null without one.
    virtual zCombat* GetCombat();
    /// A hit on the NPC's entity: taken through the combat component (accepted by default without
    /// one), then `NPCGetsDamage`; damage that kills clears `alive` and keeps `present`.
    virtual void GiveNPCDamage(xEnt* npcEnt, const zCombatDamageInfo& damage);
    /// A hit the NPC's entity dealt to `target`: `NPCGivesDamage` of its record.
    virtual void NPCGivesDamage(xEnt* target, xEnt* npcEntity, const zCombatDamageInfo& damage);
    /// What the NPC kind does with a hit it took or dealt.
    virtual void NPCGetsDamage(const zNPCGetsDamageInfo&) {}
    virtual void NPCGivesDamage(const zNPCGivesDamageInfo&) {}
    /// Starts a 0.3-second blend to the animation state named `name`; nothing for a state the
    /// entity's table lacks.
    virtual void SetAnimState(const char* name);

    /// As the "Spawn" event.
    void Spawn();
    /// Whether the NPC (or its move point, when it spawns at one) stands inside its wall net's outer
    /// boundary and no hole; without a wall net, `!requireWallNet`.
    bool CheckWallNetValidity(bool requireWallNet) const;
    /// The player nearest the NPC among those standing on its steering's wall net; null when none.
    zPlayer* GetClosestPlayerOnWallnet(bool xzOnly) const;

    /// The NPC's state as its record gives it: present and alive from `EnemyFlags`, last place and
    /// orientation; components reset, and a active NPC deactivated.
    void RestoreFromAsset();
    /// Creates and attaches the components its type has creators for; false on the first failure
    /// (what was made stays for `BaseDeactivate`). Sends "Spawned" once per restore.
    bool BaseActivate();
    /// Detaches and frees the components `BaseActivate` made and takes the entity out of the world.
    void BaseDeactivate();
    /// Undoes what its kind's `Initialize` made and detaches its body, whose model goes with it; the
    /// NPC keeps no body. Run again, it finds nothing left to undo.
    void EndInLevel();
    void AllAttached();
    void PreUpdateAllComponents(float dt);
    void PostUpdateAllComponents(float dt);
    void PauseAllComponents();
    void ResumeAllComponents();
    void ResetAllComponents(const zNPCStatus* status);
    /// Detaches and frees every component, the entity included.
    void DetachAllComponents(zNPCStatus* status);
    /// 1 when a component handled the event, else 0.
    int ForwardEventToComponents(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
    /// The entity's position, else the last stored one.
    void GetPosition(xVec3* out) const;
    void SetVisible(bool show);

    /// The scene entity an "NPC Look At" record names; null without a record or for an object
    /// that is no entity (a bare record has no position to turn to).
    static xEnt* LookAtTarget(unsigned int event, const Zozu::EventAny* params);
    /// The event callback of every NPC: the receiver's `SystemEvent`.
    static void EventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

    zNPCStatus npcStatus;
    const zNPCType* type = nullptr;
    Zozu::NPCAsset* npcAsset = nullptr;
    const void* modelAsset = nullptr; ///< the model record, null when the NPC did not load
    const Zozu::CharacterAssets* characterAsset = nullptr;
    zNPCGroupBase* parentGroup = nullptr;
    bool alive = false;     ///< present and not killed
    bool present = false;   ///< exists in the level (spawned and not removed)
    bool activated = false; ///< components exist and are attached
    bool spawned = false;   ///< "Spawned" was sent since the last restore
    bool paused = false;    ///< paused by the level of detail
    bool updateInCinematicAlways = false;
    bool updateInCinematicNever = false;
    bool infoNodesUpdating = false;
    bool quietKill = false; ///< no "Killed" event
    bool updating = false;  ///< set by the manager around `Update`
    bool flying = false;
    bool collectible = false;
    const zNPCTemplate* npcTemplate = nullptr; ///< null when the NPC has none
    xMovePoint* npcMovePoint = nullptr;
    zNPCUpdateLOD npcUpdateLOD;
    zNPCLogic* npcLogic = nullptr;
    zNPCBTClientBase* btClient = nullptr; ///< the kind's tree client; null when the NPC thinks without one
    zNPCEntity* npcEntity = nullptr; ///< may be null
    zNPCComponent* npcSteeringOld = nullptr;
    zNPCSteering* npcSteering = nullptr; ///< null when the NPC has none
    zNPCPerception* npcPerception = nullptr; ///< null when the NPC has none
    zNPCCombat* npcCombat = nullptr;
    zNPCQuickTimeCombat* npcQuickTimeCombat = nullptr;
    zNPCFX* npcFX = nullptr;
    zNPCExtraModel* npcExtraModels[kNPCExtraModels] = {};

private:
    void ShowEntity();
    void HideEntity();
};
