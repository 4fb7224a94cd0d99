#pragma once
// The game's own data-driven NPC (dogs, wasps, spiders): like the generic NPC its template and trees
// drive it, but it has no perception and no lean, carries up to two extra models that follow its
// frame, may look at a moving object (re-read every frame) and tells the boy's finisher where it flees.

#include "Engine/Game/zBoneTracker.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombatInfo.h"
#include "Engine/Game/zNPCRegistry.h"

struct xAnimTable;

/// A game generic NPC ("NPC VYRN: Generic").
class zNPCVYRNGeneric : public zNPCBase {
public:
    /// The kind's components (logic, single steering, combat, quick-time combat, two extra models; no
    /// perception) and its 60-state animation table.
    class Type : public zNPCType {
    public:
        void InitTypeParameters() override;
        static void CreateAnimTable(xAnimTable* table);
    };

    zNPCVYRNGeneric();

    /// Gives the entity the after-animation hook and takes the template the record names.
    void Initialize(const zNPCStatus* status) override;
    /// Makes the behaviour client and its builders and loads the template's behaviour set; nothing
    /// without a template.
    void SceneSetup() override;
    /// Combat parameters, flags and head tracking from the template; the extra models of the
    /// character asset placed on the frame at scale 1.
    bool Activate(const zNPCStatus* status) override;
    void Update(float dt) override;
    void Render() override;
    /// Looks at and stops looking at; every other event goes to the base.
    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override;
    /// Gives the template back to the NPC manager's factory.
    void Uninitialize(zNPCStatus* status) override;

    /// The flee point the trees were given; false (and `out` untouched) without a client or variable.
    bool GetFleePoint(xVec3& out) const;

    /// The entity's after-animation hook: head tracking on the bone matrices.
    static void AfterAnimMatrices(zNPCBase* npc, xAnimPlay* play, Math::Matrix43* boneMatrices, xQuat* quats, xVec3* scales,
                                  xVec3* translations, int boneCount);

    zBoneTracker headTracker{};
    bool headTrackEnabled = false;
    xBase* headTrackPrevLookAtBase = nullptr; ///< the object last looked at
    xBase* headTrackPoiBase = nullptr;        ///< the object of the current point of interest, followed every frame
    xVec3 headTrackPoi{0.0f, 0.0f, 0.0f};
    bool headTrackValidPoi = false;
    bool headTrackBlendToLookAt = false; ///< lasts one frame
    xEnt* headTrackOverrideEnt = nullptr; ///< set by "NPC Look At"; wins over the point of interest

    /// The entity's parameters: only the after-animation hook.
    static zNPCEntityParams sEntParams;

private:
    void UpdateHeadTracking(float dt);

    zNPCTemplate* ownTemplate = nullptr; ///< from the NPC manager's factory; null without a template
    zNPCTemplateAsset templateKind;      ///< the template's name hash, as the rosters read it
    zNPCCombatParams defaultCombatParams; ///< one hit point and no tables, for an NPC without template
};

/// The NPC as a game generic NPC; null for any other kind.
zNPCVYRNGeneric* zNPCVYRNGenericOf(zNPCBase* npc);

/// How a game generic NPC takes hits: general hits are left to the combat code.
extern const zNPCHitReactionTable sVYRNGenericHitReactionTable[1];
