#pragma once
// The croc boss's own behaviour nodes: a brain that keeps it in the water band and stirs ripples,
// the hunt for the closest player in the water, the bite-or-knock-out contact test and the drift of
// a knocked-out croc to its drift point. The fight's phases live in the tree data.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Schema/WmlTypeID.h"

class xBase;
class zNPCBase;
class zPlayer;
namespace FX {
struct zFXSpawn;
}

/// The croc swims between these heights; the water surface is at 0.
constexpr float kCrocDepthLow = -3.0f;
constexpr float kCrocDepthHigh = -0.5f;
constexpr float kCrocRipplePeriod = 0.25f;
/// The AI mode a knock-out writes.
constexpr int kCrocAIModeKnockedOut = 3;

/// The player of the player list nearest the croc among those in the water (at or below height 0,
/// inside the croc's wall net); with `zOnly`, nearness is along z alone. Null without a wall net.
zPlayer* zCrocGetClosestPlayerInWater(const zNPCBase* npc, bool zOnly);

/// Keeps the croc inside its depth band and plays the ripple effect on its snout every 0.25 s.
class zNPCCrocBTBrainAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Croc_Boss_Brain");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void Cleanup() override {}

    /// Whether the croc has announced that it ate the player since a brain action last began.
    static bool playerDead;

    FX::zFXSpawn* fxAssetCrocRipple = nullptr;
    float ripplePeriod = 0.0f;
    float timeUntilNextRipple = 0.0f;
};

/// True when the closest player in the water is within the template's attack range.
class zNPCBTCrocPlayerInAttackRangeCondition : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Croc_Player_In_Attack_Range");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};

/// Aims the croc 5 units beyond the closest player in the water, on the line from the croc.
class zNPCCrocBTWriteTargetPositionAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Croc_Boss_Write_Target_Position");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

class zNPCBTCrocBossKnockOutOnContactBspAction;

/// Hears the croc's proxy contacts for the knock-out action.
class BspCollisionListener : public zNPCCollisionListener {
public:
    ~BspCollisionListener() override = default;
    void contactPointAddedCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint& point) override;

    zNPCBTCrocBossKnockOutOnContactBspAction* parentAction = nullptr;
};

/// While it runs, a bite of a player deals damage and a wall contact may knock the croc out.
class zNPCBTCrocBossKnockOutOnContactBspAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Croc_Boss_Knock_Out_On_Bsp_Contact");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float) override { return eTaskState_Running; }
    void Cleanup() override;

    /// The croc touched a player.
    void PlayerContact(zPlayer* player);
    /// The croc touched something else that stands like a wall, with contact normal `n`.
    void OtherContact(xBase* other, const xVec3& n);

    BspCollisionListener* collisionListener = nullptr;
};

/// Writes the point a knocked-out croc drifts to: toward the arena's reference point, or the
/// override move point.
class zNPCCrocBTWriteKODriftPoint : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Croc_Boss_Write_KO_Drift_Point");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Floats the croc from where it began to the drift point, easing out over the drift's duration.
class zNPCCrocBTKODrift : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Croc_Boss_KO_Drift");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    xVec3 startPos{};
    xVec3 endPos{};
    float timeSinceStarted = 0.0f;
    float duration = 0.0f;
};
