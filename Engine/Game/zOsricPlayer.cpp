// The old man's life: init, scene set-up and reset (the dog as his partner), his events, the hearing
// aid and the summon of his partner.
#include "Engine/Game/zOsricPlayer.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zCommonPlayerTuning.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

namespace {

// The query a bug spawner sends whoever hit it.
constexpr uint32_t kEventBugSpawnerQuery = 0x543F7077;
// The squared distance within which the hearing aid shields.
constexpr float kHearingAidRangeSq = 25.0f;

// "Change Idle": the kind of scene whose idle variants to use.
struct OsricChangeIdleParams : Zozu::EventAny {
    BE<int32_t> idleType;
};
// Holds only while the base adds no bytes, so that idleType sits at the very start of the
// parameters the event delivers.
static_assert(sizeof(OsricChangeIdleParams) == 4);

// The kinds of scene "Change Idle" knows.
bool OsricIdleTypeKnown(int type) { return type == 0 || type == 1 || type == 3; }

FX::zFXSpawn* OsricEffectTemplate(const char* name) { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(name))); }

} // namespace

// The pointers are null until set, so a caller has to test an operation before using it.
zOsricPlayer::DogOperations zOsricPlayer::dogOperations;

zOsricPlayer::zOsricPlayer() { eName = PLAYER_OSRIC; }

// The cast relies on the name alone: whatever is listed as PLAYER_OSRIC must really be a
// zOsricPlayer. The constructor and Init both set that name.
zOsricPlayer* zOsricPlayer::GetInstance() { return static_cast<zOsricPlayer*>(GetPlayerByName(nullptr, PLAYER_OSRIC)); }

// False also when there is no old man, so callers need no null test of their own.
bool zOsricPlayer::InstanceIsVisible() {
    const zOsricPlayer* osric = GetInstance();
    return osric && (osric->zPlayerFlags & kPlayerFlagVisible);
}

void zOsricPlayer::Init(Zozu::xEntPlayerAsset* record) {
    eName = PLAYER_OSRIC;
    boskAttachWait = 0.0f;
    pWeight = 60.0f;
    guideDog = nullptr;
    pryPoint = nullptr;
    zVYRNHumanPlayer::Init(record);
    zCommonPlayerTraceTuning(*this);
    pad = playerInput;
    // The two calls fill one table, entries 0 and 1 and then 2 and 3, and must both run before
    // InitCombat receives it with its count of 4.
    zOsricPlayerMeleeAttacks(playerAttackStates);
    zOsricPlayerCaneBugAttacks(playerAttackStates);
    InitCombat(playerAttackStates, kOsricAttackCount);
    CheckCaneBone();
    combatComponent.maximumHitPoints = 4.0f;
    // The maximum has to be set first, since it is the value copied. With the keep-health flag
    // set, the current hit points stay as they are.
    if (!(zPlayerFlags & kPlayerFlagKeepHealthOnRaise)) combatComponent.currentHitPoints = combatComponent.maximumHitPoints;
    LEAN_MIN_ANGLE = 0.0873f;
    LEAN_MAX_ANGLE = 0.6981f;
    LEAN_SMOOTH_CONSTANT = 20.0f;
    LEAN_SMOOTH_MINRATE = 1.0f;
    LEAN_MOVE_MAXDEFLECT = 0.5f;
    // Does nothing if the aid is already off; if Init runs again while it is on, this hands back
    // the running effect.
    SetHearingAidOn(false);
    spawnPtMusicSpecial_Asset = OsricEffectTemplate("PLYQ_UID_HearingAid_VFX");
    actionManager.Setup();
}

void zOsricPlayer::SceneSetup() {
    zVYRNHumanPlayer::SceneSetup();
    LinkPartner(PLAYER_BOSK);
    // In the airship scene the model is exchanged, so the head and jaw are not set up on the model
    // he has at this point.
    if (zSceneIsDirigible()) {
        GoToActionOsric();
        return;
    }
    SetupHeadAndJaw();
}

void zOsricPlayer::Reset() {
    zVYRNHumanPlayer::Reset();
    boskAttachWait = 0.0f;
    // The physics proxy holds a position of its own; without this it would stay where he was
    // before the reset.
    if (pCharacterProxy && frame) pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
    // The dog is told to let go only if its tow is this player, so a tow of someone else is left
    // alone. This must come before guideDog is cleared, as the call needs the pointer.
    if (guideDog && dogOperations.deadWeight && dogOperations.deadWeight(guideDog) == this) dogOperations.dropDeadWeight(guideDog, true);
    guideDog = nullptr;
    pryPoint = nullptr;
    summon = nullptr;
    isSummon = false;
    LinkPartner(PLAYER_BOSK);
    SetHearingAidOn(false);
    generator = zSceneFindEntity("Squirrel_Generator_reference");
}

// Events handled here still go on to the human handler at the end, so both see them. The three ids
// are computed from their names once, on the first call.
void zOsricPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    static const uint32_t kEventDetachOsricBosk = xWMLTypesEventID("Detach Osric Bosk");
    static const uint32_t kEventBugSpawnByOsric = xWMLTypesEventID("Bug Spawn by Osric");
    static const uint32_t kEventChangeIdle = xWMLTypesEventID("Change Idle");
    if (event == kEventDetachOsricBosk) {
        // A repeated detach finds no dog and leaves boskAttachWait alone, so the five-second wait
        // is not restarted.
        if (guideDog) {
            boskAttachWait = zOsricPlayerNS::kBoskAttachWait;
            if (dogOperations.dropDeadWeight) dogOperations.dropDeadWeight(guideDog, false);
            guideDog = nullptr;
        }
    } else if (event == kEventBugSpawnerQuery) {
        // The spawner names itself by its id.
        if (!zEntEventParamsMissing("zOsricPlayer", this, event, params))
            if (xBase* spawner = zSceneFindObject(static_cast<const Zozu::EventActionEnt*>(params)->id.Get()))
                zEntEvent(this, 0, spawner, kEventBugSpawnByOsric, nullptr, FE_NO);
    } else if (event == kEventChangeIdle) {
        if (!zEntEventParamsMissing("zOsricPlayer", this, event, params)) {
            const int type = static_cast<const OsricChangeIdleParams*>(params)->idleType.Get();
            // An unknown kind, such as 2, is ignored and the current idle variants stay.
            if (OsricIdleTypeKnown(type)) SelectIdleVariants(type);
        }
    }
    zVYRNHumanPlayer::HandleEvent(from, event, params);
}

void zOsricPlayer::DefaultUpdate(float dt) {
    zVYRNHumanPlayer::DefaultUpdate(dt);
    if (!hearingAidOn) return;
    hearingAidTimer += dt;
    // The limit itself still counts as on: with steps of 0.25 the twentieth brings the timer to
    // exactly 5 and the twenty-first switches the aid off.
    if (hearingAidTimer > zOsricPlayerNS::kHearingAidSeconds) SetHearingAidOn(false);
}

void zOsricPlayer::SetHearingAidOn(bool on) {
    // Acting only on a change keeps a second switch-on from taking another spawn point from the
    // pool or setting the timer back to zero.
    if (on == hearingAidOn) return;
    hearingAidOn = on;
    if (on) {
        hearingAidTimer = 0.0f;
        // Without a template the aid is still on and still shields; only the effect is absent.
        if (!spawnPtMusicSpecial_Asset) return;
        spawnPtMusicSpecial = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("OSRIC_HEARING_AID");
        if (spawnPtMusicSpecial)
            spawnPtMusicSpecial->Init(spawnPtMusicSpecial_Asset, this, nullptr, -1, nullptr, nullptr, nullptr, nullptr, true);
        return;
    }
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(spawnPtMusicSpecial);
    // The spawn point belongs to the pool again, so the pointer must not be kept.
    spawnPtMusicSpecial = nullptr;
}

// Height counts as well, despite the name. An offset of (3, 3, 2) gives 22 and is in range; (3, 3,
// 3) gives 27 and is not, though its horizontal part is only 18. Exactly 5 units is outside, and a
// missing frame on either side gives false.
bool zOsricPlayer::InHearingAidRangeXZ(const xEnt* entity) const {
    if (!entity || !hearingAidOn || !entity->frame || !frame) return false;
    const xVec3 d = xVec3Sum(entity->frame->mat.pos, xVec3Scaled(frame->mat.pos, -1.0f));
    return d.x * d.x + d.y * d.y + d.z * d.z < kHearingAidRangeSq;
}

// Lets code without a player pointer ask for the change; with no old man listed it does nothing.
void zOsricPlayer_GoToActionOsric() {
    if (zOsricPlayer* osric = zOsricPlayer::GetInstance()) osric->GoToActionOsric();
}

uint32_t zOsricPlayer::GetBehaviorSetRefHash() const { return xStrHash("Osric_set_ref"); }
