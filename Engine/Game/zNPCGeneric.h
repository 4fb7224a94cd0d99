#pragma once
// The NPC whose whole behaviour comes from data: its template gives movement, combat and head
// tracking and names its action and behaviour sets; its trees think for it. On top of the NPC base it
// turns its head toward what it is told to look at and leans sideways as fast as it turns.

#include "Engine/Core/x/xSpringy.h"
#include "Engine/Game/zBoneTracker.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombatInfo.h"

struct xAnimTable;

/// A generic NPC.
class zNPCGeneric : public zNPCBase {
public:
    /// A new NPC's lean spring: response 10, every other value 0.
    zNPCGeneric();

    /// Gives the entity the after-animation hook and takes the template the record names; a template
    /// switches the lean on when its spring tension is above 0.
    void Initialize(const zNPCStatus* status) override;
    /// Makes the behaviour client and its builders and loads the template's behaviour set; nothing
    /// without a template.
    void SceneSetup() override;
    /// Re-registers the players as perception targets, hands the combat parameters over and restarts
    /// head tracking.
    bool Activate(const zNPCStatus* status) override;
    void Update(float dt) override;
    void Render() override;
    /// Looks at, stops looking at, writes to the blackboard; every other event goes to the base.
    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override;
    /// Gives the template back to the NPC manager's factory.
    void Uninitialize(zNPCStatus* status) override;

    /// The entity's after-animation hook: head tracking, then the snake's tail, on the bone matrices.
    static void AfterAnimMatrices(zNPCBase* npc, xAnimPlay* play, Math::Matrix43* boneMatrices, xQuat* quats, xVec3* scales,
                                  xVec3* translations, int boneCount);

    /// The lean as a ratio of the lean range, in [-1, 1]; 0 without a range.
    float LeanRatio() const;

    zBoneTracker headTracker{};
    bool headTrackEnabled = false;
    xEnt* headTrackPrevLookAtEnt = nullptr;
    xEnt* headTrackPoiEnt = nullptr;
    xVec3 headTrackPoi{0.0f, 0.0f, 0.0f};
    bool headTrackValidPoi = false;
    bool headTrackBlendToLookAt = false;
    xEnt* headTrackOverrideEnt = nullptr; ///< set by "NPC Look At"; wins over the point of interest
    float leanSpringTension = 0.0f;       ///< lean is on when above 0
    float maxLean = 0.0f;                 ///< the turn rate at which the lean is full
    xSpringyF32 leanSpring;

    /// The entity's parameters: only the after-animation hook.
    static zNPCEntityParams sEntParams;

private:
    void UpdateHeadTracking(float dt);
    void UpdateLean(float dt);
    void SetTargetsToPlayers();
    /// Applies a blackboard write record to the trees' blackboard; nothing without a client.
    void WriteToBlackboard(const Zozu::EventAny* params);

    zNPCTemplate* ownTemplate = nullptr;  ///< from the NPC manager's factory; null without a template
    zNPCTemplateAsset templateKind;      ///< the template's name hash, as the rosters read it
    zNPCCombatParams defaultCombatParams; ///< one hit point and no tables, for an NPC without template
};

/// The object as a generic NPC (placed as a generic NPC or a generic spawner); null for anything else.
zNPCGeneric* zNPCGenericOf(xBase* object);

/// How a generic NPC takes hits: general hits are left to the combat code, knockbacks do damage.
extern const zNPCHitReactionTable sNPCGenericHitReactionTable[2];

/// The 37 animation states every generic NPC has, with no transitions between them.
void zNPCGeneric_CreateAnimTable(xAnimTable* table);
