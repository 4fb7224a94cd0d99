/*
 * Runs a rope snare that catches the nearest player in reach and lets go on an escape event, when
 * Strength is 0 or when a player linked to it dies. Init and then Setup prepare it; events then
 * warn, set off, arm or disable it, while TimeStep draws the rope, checks for release, sways and
 * animates. Trap and player are tied by two fields on the player: holdingTrap names the trap, and
 * trapLink is -1 for a caught player, 2 for one offered the untie and 0 for no link.
 */
#include "Engine/Game/zTrap.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGrabHazard.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTrip.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVyrnImmDraw.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kTrapWhat = "snare trap";
constexpr const char* kTrapRopePrototype = "RopeImmModel_reference";
constexpr float kTrapBlend = 0.15f;
constexpr uint16_t kTrapTransitionPriority = 1100;
// The sway: four periods of a triangle wave of this amplitude.
constexpr int kTrapWarningPeriods = 4;
constexpr float kTrapSwayAmplitude = 0.025f;
constexpr float kTrapRopeShortAxis = 0.1f;
constexpr uint32_t kTrapRopeColor = 0xFFFFFFFF;
// Actions in which a free player is offered no untie: melee, the old man's cane bug squash.
constexpr uint32_t kTrapMeleeAction = 0x14;
constexpr uint32_t kTrapCaneSquashAction = 0x31;

xAnimTable* sTrapTables = nullptr;

xVec3 TrapVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

xVec3 TrapUnit(xVec3 v) {
    v.NormalizeSafe();
    return v;
}

xVec3 TrapCross(const xVec3& a, const xVec3& b) {
    xVec3 c;
    c.cross(a, b);
    return c;
}

// The frame of a placed model: the rotation of the Euler angles at the position.
xMat4x3 TrapFrame(float yaw, float pitch, float roll, const xVec3& at) {
    xMat4x3 m{};
    xMat3x3Euler(&m, yaw, pitch, roll);
    m.pos = at;
    return m;
}

// The downcast is unchecked, so each player in the game's list has to be a zVYRNPlayer.
zVYRNPlayer* TrapPlayer(zPlayer* p) { return static_cast<zVYRNPlayer*>(p); }


// The trap's table is the snare's; the animation sets of kind 25 ask it for it.
int CreateTrapTables(uint32_t, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    tables[0] = zTrap::CreateAnimTable(setId);
    return tables[0] ? 1 : 0;
}
void RemoveTrapTables(uint32_t, uint64_t setId) { zTrap::RemoveAnimTable(setId); }
const zAnimSetOwner kTrapSetOwner{&CreateTrapTables, &RemoveTrapTables};
// The bool exists to make the lambda run during static initialization, which registers the owner
// without an explicit call.
const bool gTrapOwnerRegistered = [] {
    AnimationSetRegisterOwner(OBJ_TYPE_TRAP, &kTrapSetOwner);
    return true;
}();

} // namespace

const char* zTrapStateName(trapState state) {
    switch (state) {
    case TRAP_Ready: return "TRAP_Ready";
    case TRAP_Holding: return "TRAP_Holding";
    case TRAP_Empty: return "TRAP_Empty";
    case TRAP_Released: return "TRAP_Released";
    case TRAP_Disabled: return "TRAP_Disabled";
    case TRAP_Attacking: return "TRAP_Attacking";
    }
    return "TRAP_Unknown";
}

Util::RecordFault zTrap::RecordFault(const World::EntityHandleBase* handle, const Zozu::zTrapAsset* r) {
    // The size test has to come first, since the checks below read fields that a short record
    // would not contain. All five are evaluated and the first fault in list order is returned.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a snare trap's record"};
    for (const Util::RecordFault fault : {zRecordNotFinite("knotPosition", r->knotPosition), zRecordNotFinite("knotOrientation", r->knotOrientation),
                                          zRecordNotFinite("knotRopePosition", r->knotRopePosition), zRecordNotFinite("trapPosition", r->trapPosition),
                                          zRecordNotFinite("trapOrientation", r->trapOrientation)})
        if (fault) return fault;
    return {};
}

World::Entity* Zozu::zTrapAsset::Create(World::EntityHandleBase* handle, zTrapAsset* asset) {
    return World::xOGEntityCreate<::zTrap>(handle, asset, "snare trap", ::zTrap::RecordFault(handle, asset));
}

zTrap::~zTrap() {
    // The body's user data points at this trap, so the body leaves the world before the trap goes;
    // otherwise a later collision could lead back to a destroyed object.
    if (body) xHavok_RemoveFromSimWorld(body);
    body = nullptr;
    if (knot) knot->DeferDestroy();
    knot = nullptr;
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zTrap::Init(const Zozu::zTrapAsset* record) {
    // A prototype id of 0 means the record has no such model. The pointer then stays null, which
    // is why later uses of ogModel and knot test it.
    if (record->trapModel.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->trapModel, World::ModelInstanceArticle::eCastSimpleShadow, handle);
    if (record->knotModel.modelPrototypeID.Get() != 0)
        knot = World::xOGModel::Create(record->knotModel, World::ModelInstanceArticle::eCastSimpleShadow, handle);
    // The trap brings its knot up to date itself.
    if (knot) knot->MoveToUpdater(&World::g_modelUpdateNone);
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
    WarningLength = 0.2f;
    WarningTimeLeft = 0.0f;
    currentStatus = TRAP_Ready;
    holdCount = 0;
    Strength = 1;
}

xAnimTable* zTrap::CreateAnimTable(unsigned long long setId) {
    // Traps with the same animation set share one table, so a second request for a set id returns
    // the table already built instead of adding its states twice.
    if (xAnimTable** found = AnimationSetTableFind(&sTrapTables, setId)) return *found;
    xAnimTable* table = AnimationSetTableNew(&sTrapTables, "Trap", setId);
    if (!table) return nullptr;
    struct StateRow {
        const char* name;
        uint32_t end;
    };
    static constexpr StateRow kStates[] = {
        {"TrappedReady01", AnimState_EndLoop},      {"Trapped01", AnimState_EndTransition},       {"TrappedIdle01", AnimState_EndLoop},
        {"TrappedStruggle01", AnimState_EndTransition}, {"TrappedRelease01", AnimState_EndTransition}, {"TrappedDead01", AnimState_EndLoop},
        {"TrappedEmpty01", AnimState_EndLoop},
    };
    for (const StateRow& s : kStates)
        xAnimTableNewState(table, s.name, s.end, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    struct TransitionRow {
        const char* from;
        const char* to;
        xAnimTransitionCB check; ///< null: a default transition
    };
    // Being set off leads from the ready loop through Trapped01 to the idle loop, and each
    // struggle returns to idle. Both idle and struggle carry the release check, so a release can
    // interrupt either one; the release animation then ends in the dead loop.
    static constexpr TransitionRow kTransitions[] = {
        {"TrappedReady01", "Trapped01", anSetOffCheck},
        {"Trapped01", "TrappedIdle01", nullptr},
        {"TrappedStruggle01", "TrappedIdle01", nullptr},
        {"TrappedStruggle01", "TrappedRelease01", anStruggleToReleaseCheck},
        {"TrappedIdle01", "TrappedStruggle01", anButtonPressedCheck},
        {"TrappedIdle01", "TrappedRelease01", anStruggleToReleaseCheck},
        {"TrappedRelease01", "TrappedDead01", nullptr},
    };
    for (const TransitionRow& t : kTransitions)
        xAnimTableNewTransition(table, t.from, t.to, nullptr, t.check, nullptr, t.check ? 0 : AnimTran_Default, 0, 0.0f, 0.0f,
                                kTrapTransitionPriority, 0, kTrapBlend, nullptr);
    return table;
}

void zTrap::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&sTrapTables, setId); }

uint32_t zTrap::anSetOffCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const trapState s = static_cast<const zTrap*>(object)->currentStatus;
    // TRAP_Empty counts as set off too, so the snare plays its closing animation whether or not it
    // caught anyone.
    return s == TRAP_Holding || s == TRAP_Empty || s == TRAP_Attacking;
}

uint32_t zTrap::anStruggleToReleaseCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const auto* trap = static_cast<const zTrap*>(object);
    return trap->currentStatus == TRAP_Released || trap->Strength == 0;
}

uint32_t zTrap::anButtonPressedCheck(xAnimTransition*, xAnimSingle*, void* object) {
    auto* trap = static_cast<zTrap*>(object);
    if (trap->currentStatus != TRAP_Attacking) return 0;
    // The check uses up the request it accepts: TRAP_Attacking goes back to TRAP_Holding, so
    // setting that status once starts one struggle animation, not a string of them.
    trap->SetStatus(TRAP_Holding);
    return 1;
}

void zTrap::SetStatus(trapState status) {
    currentStatus = status;
    // The comparison is with the last status reported, not the last one stored. A status written
    // directly to the field is therefore still traced when TimeStep passes currentStatus back in.
    if (status == tracedStatus) return;
    tracedStatus = status;
    zGrabHazardTraceStatus(id, zTrapStateName(status));
}

void zTrap::Setup() {
    Alive = asset->Alive != 0;
    xAnimTable* table = zGrabHazardFindTable(&sTrapTables, asset->AnimationSetID.Get(), kTrapWhat, id);
    // usable records whether the table, the model's animation and the rope prototype were all
    // obtained. It is kept apart from Alive because Reset reads Alive from the record again and
    // must not switch on a trap that lacks one of them. A trap without a model needs no animation
    // setup and can still be usable.
    usable = table != nullptr;
    if (table && ogModel) usable = zGrabHazardSetupAnim(ogModel, this, table, kTrapWhat, id);
    boskAnimTrap = zAnimPackageFindPackage(asset->BoskTrapAnim.Get());
    osricAnimTrap = zAnimPackageFindPackage(asset->OsricTrapAnim.Get());
    joryAnimTrap = zAnimPackageFindPackage(asset->JoryTrapAnim.Get());
    PlaceModels();
    ropeIM = zVyrnFindImmPrototype(kTrapRopePrototype);
    if (!ropeIM) {
        OSReport("%s 0x%016llX: the rope prototype \"%s\" is missing; it stays off\n", kTrapWhat, static_cast<unsigned long long>(id),
                 kTrapRopePrototype);
        usable = false;
    }
    Alive = Alive && usable;
}

void zTrap::PlaceModels() {
    apexPosition = TrapVec(asset->knotRopePosition);
    const Zozu::Rotation3& k = asset->knotOrientation;
    knotMat = TrapFrame(k.yaw.Get(), k.pitch.Get(), k.roll.Get(), TrapVec(asset->knotPosition));
    if (knot) {
        *xModelMat(knot) = knotMat;
        knot->Show();
    }
    // A debug reset builds the knot's body again: the one before leaves the world first. A knot
    // without a model has nothing to collide with.
    if (body) xHavok_RemoveFromSimWorld(body);
    body = nullptr;
    // The snare is placed on this path too, so a record without a knot model still gets a correct
    // snareMat, which Catch needs.
    if (!knot) return PlaceSnare();
    PhysicsKit::BodyInfo info;
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->knotModel, knotMat.pos, {k.yaw.Get(), k.pitch.Get(), k.roll.Get()});
    info.mass = 1.0f;
    info.filterInfo = 0;
    // A keyframed body is moved by code and not by forces, so players and objects can touch the
    // knot without pushing it away.
    info.motionType = PhysicsKit::MotionType::Keyframed;
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    body = xHavok_CreateRigidBody(info, 0);
    if (body) {
        // The cast to xBase first fixes which base address is stored. Whoever reads the user data
        // has to cast it back to xBase, not directly to zTrap, as the two addresses may differ.
        body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
        xHavok_AddToSimWorld(body, PhysicsKit::Activation::Activate);
    }
    PlaceSnare();
}

void zTrap::PlaceSnare() {
    const Zozu::Rotation3& t = asset->trapOrientation;
    // The model is turned by pi from the record's yaw, so a yaw of 0 gives a frame at pi. Catch
    // measures along snareMat.at and so relies on this half turn; changing it here would move the
    // catch area as well.
    snareMat = TrapFrame(t.yaw.Get() + std::numbers::pi_v<float>, t.pitch.Get(), t.roll.Get(), TrapVec(asset->trapPosition));
    if (ogModel) {
        *xModelMat(ogModel) = snareMat;
        ogModel->Show();
    }
}

void zTrap::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    tracedStatus = static_cast<trapState>(0);
    SetStatus(TRAP_Ready);
    zGrabHazardRestartAnim(ogModel);
    holdCount = 0;
    Strength = 1;
    WarningTimeLeft = 0.0f;
    Alive = asset->Alive != 0 && usable;
    if (knot) knot->Show();
}

void zTrap::Update(float dt) {
    // A negative dt is a signal, not a time: the escape event passes -1 to release the players.
    // Any other value does nothing, as the frame's work is in TimeStep.
    if (dt < 0.0f) Release();
}

void zTrap::Release() {
    SetStatus(TRAP_Released);
    holdCount = 0;
    globals.players.ForEach([this](zPlayer* each) {
        zVYRNPlayer* p = TrapPlayer(each);
        // Players linked to other traps are passed over. Of this trap's own, the caught one brings
        // a released event to itself and to the trap, while one who was untying just loses the
        // link.
        if (p->holdingTrap != this) return;
        if (p->trapLink == -1) {
            zEntEvent(this, 0, p, kEventReleased, nullptr, FE_NO);
            zEntEvent(this, 0, this, kEventReleased, nullptr, FE_NO);
        }
        p->trapLink = 0;
    });
}

void zTrap::Warn() {
    // A warning that arrives during a sway is ignored, so repeated warnings do not prolong it.
    // With WarningLength at 0.2 the sway lasts 4 * 0.2 = 0.8 seconds.
    if (WarningTimeLeft > 0.0f || currentStatus != TRAP_Ready) return;
    WarningTimeLeft = kTrapWarningPeriods * WarningLength;
    OriginalYaw = asset ? asset->trapOrientation.yaw.Get() : 0.0f;
}

void zTrap::Sway(float dt) {
    if (!(WarningTimeLeft > 0.0f) || currentStatus != TRAP_Ready) return;
    WarningTimeLeft -= dt;
    if (WarningTimeLeft <= 0.0f) {
        WarningTimeLeft = 0.0f;
        return;
    }
    // WarningLength is one period, and the fraction of the time left gives the place in it. With
    // 0.57 seconds left, 0.57 / 0.2 = 2.85, so t is 0.85 and w is 0.025 * (1 - 4 * 0.1) = 0.015.
    // As the time counts down, w rises to 0.025 at t = 0.75, falls through 0 to -0.025 at 0.25 and
    // returns to 0.
    float t = WarningTimeLeft / WarningLength;
    t -= std::floor(t);
    float w;
    if (t >= 0.75f) w = kTrapSwayAmplitude * (1.0f - 4.0f * (t - 0.75f));
    else if (t >= 0.5f) w = kTrapSwayAmplitude * 4.0f * (t - 0.5f);
    else if (t >= 0.25f) w = -kTrapSwayAmplitude * (1.0f - 4.0f * (t - 0.25f));
    else w = -4.0f * kTrapSwayAmplitude * t;
    // The turn is applied to snareMat as the last frame left it, so w sets the change in heading
    // for this frame and not the heading itself.
    xMat3x3 turn{};
    xMat3x3RotC(&turn, 0.0f, 1.0f, 0.0f, 0.5f * w);
    xMat3x3 turned{};
    xMat3x3Mul(&turned, &snareMat, &turn);
    // Just the rotation part is replaced, which keeps the snare's position.
    static_cast<xMat3x3&>(snareMat) = turned;
    if (ogModel) *xModelMat(ogModel) = snareMat;
}

void zTrap::Catch() {
    if (currentStatus != TRAP_Ready || !Alive) return;
    const xVec3 trapAt = TrapVec(asset->trapPosition);
    // The centre of the catch lies kCatchBehind back from the trap along its facing, not at the
    // trap's own position.
    const xVec3 catchPoint = xVec3Difference(trapAt, xVec3Scaled(snareMat.at, kCatchBehind));
    zVYRNPlayer* victim = nullptr;
    float nearest = 0.0f;
    globals.players.ForEach([&](zPlayer* each) {
        zVYRNPlayer* p = TrapPlayer(each);
        if (p->eName == PLAYER_QUIB || zGrabHazardIsHeld(p)) return;
        const xVec3 d = xVec3Difference(zGrabHazardPlayerPos(p), catchPoint);
        const float squared = xVec3Dot(d, d);
        // Distances stay squared, so the limit is squared too. A player exactly at the radius is
        // out of reach, and of two equally near players the first one visited is kept.
        if (!(squared < kCatchRadiusSq) || p->cheatMode || p->holdingTrap) return;
        if (!victim || squared < nearest) {
            victim = p;
            nearest = squared;
        }
    });
    if (!victim) {
        // A miss also spends the trap: Catch requires TRAP_Ready, so it needs an arm or reset
        // event before it can catch again.
        SetStatus(TRAP_Empty);
        return;
    }
    zGrabHazardPlacePlayer(victim, trapAt);
    victim->Rumble(kCatchRumble);
    // The link is made before the damage at the end. If that damage kills the victim, TimeStep can
    // find the dead player through trapLink and holdingTrap and release the trap.
    victim->holdingTrap = this;
    victim->trapLink = -1;
    ++holdCount;
    SetStatus(TRAP_Holding);
    zGrabHazardHurt(victim, this, kCatchDamage, eHitSourceSNARE);
}

bool zTrap::CanUntie(zVYRNPlayer* p) {
    if (currentStatus != TRAP_Holding) return false;
    const xVec3 d = xVec3Difference(TrapVec(asset->knotPosition), zGrabHazardPlayerPos(p));
    if (!(xVec3Dot(d, d) < kUntieRadiusSq)) return false;
    // This holds the horizontal offset from the player to the knot, not a place in the world.
    // Height is dropped here although the distance test above includes it.
    untierPos = {d.x, 0.0f, d.z};
    return true;
}

void zTrap::ContextCheckForActivity(zPlayer* player) {
    zVYRNPlayer* p = TrapPlayer(player);
    if (p->eName == PLAYER_QUIB) return;
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    const bool busy = action == kTrapMeleeAction || (p->eName == PLAYER_OSRIC && action == kTrapCaneSquashAction) ||
                      (p->eName == PLAYER_JORY && static_cast<zJoryPlayer*>(player)->IsInBugNetAction());
    // CanUntie comes last because it writes untierPos; a held or busy player must not overwrite
    // the offset of someone who can really untie.
    if (!zGrabHazardIsHeld(p) && !busy && CanUntie(p)) {
        if (zVyrnContextAction* offer = context.OfferActivity(p, kContextID, this)) {
            offer->volumeType = eContextVolume_None;
            // The link is set when the action is offered, so from here on Release and the death
            // check in TimeStep include this helper along with the caught player.
            p->trapLink = 2;
            p->holdingTrap = this;
            zEntEvent(this, 0, p, kEventUntieGranted, nullptr, FE_NO);
            zEntEvent(this, 0, this, kEventBeingUntied, nullptr, FE_NO);
            globals.players.ForEach([this](zPlayer* each) {
                zVYRNPlayer* held = TrapPlayer(each);
                if (held->trapLink == -1 && held->holdingTrap == this) zEntEvent(this, 0, held, kEventBeingUntied, nullptr, FE_NO);
            });
        }
    }
    // A caught player is given the fight action in place of the untie. A helper linked just above
    // has 2 here, so the same call does not offer both.
    if (p->trapLink == -1) {
        context.DisplayContextActionText(kFightContextID, p);
        if (zVyrnContextAction* offer = context.GetFreeActivity(p, kFightContextID)) offer->volumeType = eContextVolume_None;
    }
}

zAnimPackage* zTrap::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricAnimTrap;
    case PLAYER_JORY: return joryAnimTrap;
    case PLAYER_BOSK: return boskAnimTrap;
    // PLAYER_QUIB ends up here, which fits Catch passing that player over; callers have to expect
    // null.
    default: return nullptr;
    }
}

void zTrap::TimeStep(float dt) {
    if (!Alive) return;
    // A change made by a held player's struggle shows before the frame's own.
    SetStatus(currentStatus);
    DrawRope();
    // While Strength is 0, Release runs every frame. The first run clears the links, so the
    // repeats send no more events and merely hold the status at TRAP_Released.
    if (Strength == 0) {
        Release();
    } else {
        // Only this trap's own players count: one dying in another trap leaves this one as it is.
        bool deadHeld = false;
        globals.players.ForEach([this, &deadHeld](zPlayer* each) {
            zVYRNPlayer* p = TrapPlayer(each);
            if (p->trapLink != 0 && p->holdingTrap == this && p->IsDead()) deadHeld = true;
        });
        if (deadHeld) {
            // Zero Strength keeps the trap released in later frames and lets the struggle and idle
            // animations go on to the release; Reset sets it back to 1.
            Strength = 0;
            Release();
        }
    }
    Sway(dt);
    if (knot) knot->UpdateRender();
    zGrabHazardAnimate(ogModel, dt);
    SetStatus(currentStatus);
}

void zTrap::RopeVertices(const xVec3& a, const xVec3& b, const xVec3& cameraRight, const xVec3& cameraUp, Zozu::ImmediateVertex out[8]) {
    xVec3 d = xVec3Difference(a, b);
    const float len = d.length();
    d = TrapUnit(d);
    xVec3 s = TrapCross(cameraRight, d);
    // For unit vectors the cross product's length is the sine of the angle between them. Below
    // 0.1, about 6 degrees, the rope runs almost along the camera's right axis and the result is
    // too short to give a steady direction, so the up axis is used instead.
    if (s.length() < kTrapRopeShortAxis) s = TrapCross(cameraUp, d);
    s = TrapUnit(s);
    const xVec3 w = TrapUnit(TrapCross(s, d));
    const xVec3 ws = xVec3Scaled(w, kRopeHalfWidth);
    const xVec3 ss = xVec3Scaled(s, kRopeHalfWidth);
    // The texture coordinate grows by 2 per unit of length, so a rope 3 units long runs from 0 at
    // a to 6 at b and the pattern keeps its scale on ropes of different lengths.
    const float u = 2.0f * len;
    // Two quads cross at right angles along the rope, so it keeps some width when one of them is
    // seen edge on. The first four corners spread along w and the last four along s, each in the
    // order a, b, b, a, which the far test and kV below depend on.
    const xVec3 corners[8] = {xVec3Difference(a, ws), xVec3Difference(b, ws), xVec3Sum(b, ws), xVec3Sum(a, ws),
                              xVec3Sum(a, ss),        xVec3Sum(b, ss),        xVec3Difference(b, ss), xVec3Difference(a, ss)};
    static constexpr float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 8; ++i) {
        const bool far = (i % 4) == 1 || (i % 4) == 2;
        out[i].Assign(corners[i].x, corners[i].y, corners[i].z, kTrapRopeColor, far ? u : 0.0f, kV[i % 4]);
    }
}

void zTrap::DrawRope() {
    xVec3 right, up;
    if (!ropeIM || !zVyrnCameraRight(right) || !zVyrnCameraUp(up)) return;
    Zozu::ImmediateVertex verts[8];
    RopeVertices(apexPosition, knotMat.pos, right, up, verts);
    // The 12 indices make four triangles, two for each quad.
    zVyrnDrawImmediate(ropeIM, verts, 8, kRopeIndices, 12, false);
}

void zTrap::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset:
        Reset();
        SetStatus(TRAP_Ready);
        return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* record = manager ? static_cast<const Zozu::zTrapAsset*>(manager->FindAsset(id)) : nullptr;
        // A fresh record is taken when it is found and passes the same checks as at creation;
        // otherwise the trap goes on with the one it has.
        if (record && !RecordFault(handle, record)) asset = record;
        linkArray = &asset->EventLinksNew;
        PlaceModels();
        Reset();
        if (globals.sceneCur) {
            constexpr uint32_t kTripType = Util::RTTID_IndexOfName("Trip");
            // Trips linked to this trap by id are reset as well, so the pair starts over together.
            zSceneForEachOfType(globals.sceneCur, kTripType, [this](xBase* object) {
                if (object->typeID == kTripType && static_cast<zTrip*>(object)->asset->linkedTrap.Get() == id)
                    zEntEvent(this, 0, object, kEventReset, nullptr, FE_NO);
            });
        }
        SetStatus(TRAP_Ready);
        return;
    }
    // Arming changes nothing but the status: Strength, holdCount and the players' links stay as
    // they are, unlike in a reset.
    case kEventArm: SetStatus(TRAP_Ready); return;
    case kEventDisable: SetStatus(TRAP_Disabled); return;
    case kEventWarning: Warn(); return;
    case kEventSetOff: Catch(); return;
    case kEventEscape:
        // The achievement check has to precede the release, which sets holdCount to 0. An escape
        // event with nobody held still releases the trap but skips the check.
        if (holdCount != 0) zPlayer::inventory.CheckAchievement(eAchievementType_37);
        Update(-1.0f);
        return;
    default: return;
    }
}
