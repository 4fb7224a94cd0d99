/*
 * Runs a platform that gives way some time after it is mounted and may come back later. A mount
 * starts a countdown, sometimes after a short bob, and from there ChangeState leads through
 * warning, disappearing, gone and reappearing to idle, driven by timers or by the ends of
 * animations. Each Update advances the phase, then the travel between move points, and last calls
 * Place. The resting matrix `mat` is kept apart from the phase's offset, scale and turn, which
 * Place adds for the frame, body and model. Init must come before Setup, which ends in a full
 * Reset.
 */
#include "Engine/Game/zBreakawayPlatform.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Core/x/xHavok.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include <utility>
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t kBreakawayEventCarry = 0x3FE52B13;
constexpr uint32_t kBreakawayEventDebugReset = 0x389E01C0;
constexpr uint32_t kBreakawayEventShowWithCollision = 0x34716A29;
constexpr uint32_t kBreakawayEventHideWithoutCollision = 0xD6094F29;
constexpr uint32_t kBreakawayEventCustomizerClear18 = 0x2CE0E3F8;
constexpr uint32_t kBreakawayEventCustomizerSet19 = 0x911FB962;
constexpr uint32_t kBreakawayEventCustomizerClear19 = 0x14A66082;
constexpr uint32_t kBreakawayEventMakeBreakable = 0x5CA18840;
constexpr uint32_t kBreakawayEventMakeUnbreakable = 0xDDA2DA3F;
/// The collidable keeps only this of its base flags when it is made.
constexpr uint16_t kBreakawayCollidableKeptFlags = 0x20;
// This is the kept bit 0x20 together with 0x01; Setup assigns the whole value once the solid part
// is ready.
constexpr uint16_t kBreakawayCollidableBaseFlags = 0x21;
constexpr int kBreakawaySolidLayer = 4;
constexpr int kBreakawayNoCollisionLayer = 0x1f;

// Head of the list of animation tables, one per animation set, shared by the platforms that use
// the same set.
xAnimTable* sBreakawayTables = nullptr;

struct BreakawayEvents {
    uint32_t drivenbyOn = xStrHash("Drivenby On"), drivenbyOff = xStrHash("Drivenby Off"), drivenbyDestroy = xStrHash("Drivenby Destroy");
    uint32_t mount = xStrHash("Mount"), dismount = xStrHash("Dismount");
    uint32_t collisionOn = xStrHash("Collision On"), collisionOff = xStrHash("Collision Off");
    uint32_t updateDistance = xStrHash("Set Update Distance"), setSpeed = xStrHash("Set Speed");
    uint32_t increaseSpeed = xStrHash("IncreaseSpeed"), decreaseSpeed = xStrHash("DecreaseSpeed");
};
const BreakawayEvents& Events() {
    // A local static is built on the first call, so the names are hashed once and not again for
    // each event.
    static const BreakawayEvents events;
    return events;
}

void BreakawayEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* parameters) {
    static_cast<zBreakawayPlatform*>(to)->HandleEvent(from, event, parameters);
}

// The parameter is a reference to an array of exactly three, so passing a field of another length
// does not compile.
xVec3 BreakawayVec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

// The size is tested before any field is read. A number that is not finite in the position,
// orientation or scale would otherwise spread through the matrices built in Reset.
Util::RecordFault BreakawayRecordFault(const World::EntityHandleBase* handle, const Zozu::zBreakawayPlatformAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a breakaway platform's record"};
    for (const Util::RecordFault fault : {Util::NotFinite("Pos", r->Pos, 3), Util::NotFinite("Orientation", r->Orientation, 3),
                                          Util::NotFinite("Scale", r->Scale, 3), Util::NotFinite("Speed", {r->Speed}),
                                          Util::NotFinite("BreakawayDelay", {r->BreakawayDelay}), Util::NotFinite("ReappearDelay", {r->ReappearDelay})})
        if (fault) return fault;
    return {};
}

xAnimTable* BreakawayTableOf(uint64_t setId) {
    // The search gives the link that points at the table, not the table itself, and null when the
    // set has none.
    xAnimTable** link = AnimationSetTableFind(&sBreakawayTables, setId);
    return link ? *link : nullptr;
}

// The animation player's owner is the platform's solid part.
zBreakawayPlatform* BreakawayOf(void* object) {
    // The pointer was handed to xAnimPoolAlloc as an xEffectAttachIntf, so it must be cast back to
    // that type first. Going from `void*` straight to xEnt could give a wrong address.
    return zBreakawayPlatform::OwnerOf(static_cast<xEnt*>(static_cast<xEffectAttachIntf*>(object)));
}

// An event without parameters counts as 0: it sets a speed of 0, leaves the speed as it is when
// raising or lowering it, and makes the platform update at any distance.
float ParameterFloat(const Zozu::EventAny* parameters) {
    return parameters ? static_cast<const Zozu::EventActionOneFloat*>(parameters)->param0.Get() : 0.0f;
}

} // namespace

World::Entity* Zozu::zBreakawayPlatformAsset::Create(World::EntityHandleBase* handle, zBreakawayPlatformAsset* asset) {
    return World::xOGEntityCreate<zBreakawayPlatform>(handle, asset, "breakaway platform", BreakawayRecordFault(handle, asset));
}

zBreakawayPlatform::~zBreakawayPlatform() {
    // The model is the body's: it goes with its animation player.
    body.Destroy();
    // Both pointers refer to the model that has just gone with the body, so they are cleared
    // before the rest of the object is taken down.
    ogModel = collEnt.ogModel = nullptr;
}

// Prepares two objects: the platform itself and `collEnt`, its solid part, which has the same id
// but the type of a collidable. No body or model exists until Setup.
void zBreakawayPlatform::Init(Zozu::zBreakawayPlatformAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    linkArray = &record->EventLinksNew;
    eventFunc = BreakawayEventCB;
    collEnt.id = id;
    collEnt.baseType = kCollidableBaseType;
    collEnt.typeID = kCollidableBaseType;
    collEnt.baseFlags = static_cast<uint16_t>(collEnt.baseFlags & kBreakawayCollidableKeptFlags);
    collEnt.handle = handle;
    // The solid part has a frame of its own, at rest where the platform is shown.
    if (void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(xEntFrame), 0, eMemMgrTag_UnknownEnt)) {
        // If the allocation fails this is not reached, which is why Reset and Place test
        // `collEnt.frame` before using it.
        collEnt.frame = new (block) xEntFrame{};
        xMat4x3 identity{};
        identity.right = {1.0f, 0.0f, 0.0f};
        identity.up = {0.0f, 1.0f, 0.0f};
        identity.at = {0.0f, 0.0f, 1.0f};
        collEnt.frame->mat = collEnt.frame->oldmat = identity;
    }
    // Clears the top two bits and then sets 0x40, keeping the lower six: 0xFF becomes 0x7F and
    // 0x80 becomes 0x40.
    collEnt.collisionOn = static_cast<uint8_t>((collEnt.collisionOn & 0x3F) | 0x40);
    // The platform must start as not visible, because RequestShow does nothing for one that
    // already is, and the first Reset relies on it to show the model.
    visible = false;
    scale = 1.0f;
    breakable = true;
}

bool zBreakawayPlatform::IsAnimated() const { return asset->AnimationType == 0; }
bool zBreakawayPlatform::IsStatic() const { return asset->MotionType == 0; }

// Travel needs a destination that differs from the source, and it goes on only in states numbered
// below Disappear. A platform on its way out or gone stays where it is.
bool zBreakawayPlatform::ShouldMove() const {
    return !IsStatic() && mpData.dest && mpData.dest != mpData.src && !stopped && breakawayState < Disappear;
}

// IsAnimated has to be asked first, since an animated record has its set id in the place of the
// motion flags.
bool zBreakawayPlatform::KeepsCollision() const { return !IsAnimated() && (asset->Motion.Flags & 0x02); }

// Finds the platform that a solid part belongs to, or null. The type of the collidable and then
// that of its owner are tested before each cast.
zBreakawayPlatform* zBreakawayPlatform::OwnerOf(const xEnt* collidable) {
    constexpr uint32_t kTypeBreakaway = Util::RTTID_IndexOfName("BreakawayPlatform");
    if (!xBaseIsA(collidable, kCollidableBaseType)) return nullptr;
    const xBase* owner = static_cast<const zCollidable*>(collidable)->owner;
    if (!owner || owner->typeID != kTypeBreakaway) return nullptr;
    auto* platform = static_cast<zBreakawayPlatform*>(const_cast<xBase*>(owner));
    // Having a platform as owner is not enough: the collidable must be the very one inside it.
    return &platform->collEnt == collidable ? platform : nullptr;
}

// Both links are cleared before the search, so an id that no longer resolves, or resolves to
// another type, leaves null and not an old pointer. A platform that does not move gets no first
// move point, and a group id of 0 means there is no group.
void zBreakawayPlatform::LookUpLinks() {
    firstMP = nullptr;
    if (!IsStatic()) {
        xBase* found = zSceneFindObject(asset->FirstMovePoint.Get());
        constexpr uint32_t kTypeMovePoint = Util::RTTID_IndexOfName("MovePoint");
        if (found && found->typeID == kTypeMovePoint) firstMP = static_cast<xMovePoint*>(found);
    }
    breakawayGroup = nullptr;
    if (const uint64_t group = asset->BreakawayGroupID.Get()) {
        xBase* found = zSceneFindObject(group);
        constexpr uint32_t kTypeGroup = Util::RTTID_IndexOfName("Group");
        if (found && found->typeID == kTypeGroup) breakawayGroup = static_cast<xGroup*>(found);
    }
}

void zBreakawayPlatform::Setup() {
    if (!asset) return;
    // The body carries the address of the solid part, not of the platform. Code that meets the
    // body gets back to the platform through OwnerOf.
    body.Setup(&asset->ModelInstance, BreakawayVec(asset->Pos), BreakawayVec(asset->Orientation), 0,
               reinterpret_cast<uintptr_t>(static_cast<xBase*>(&collEnt)), true, World::ModelInstanceArticle::eCastSimpleShadow, handle);
    if (body.physicsRigidBody) body.SetMotionKeyframed();
    // The body owns the model; the platform and its solid part only point at it.
    ogModel = collEnt.ogModel = body.renderModel;
    if (IsAnimated() && ogModel) {
        if (xAnimTable* table = BreakawayTableOf(asset->AnimationSetID.Get()); table && globals.sceneCur)
            xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xEffectAttachIntf*>(&collEnt), table, ogModel);
        else if (!noTableReported) {
            // The flag keeps the message to one per platform, however often Setup runs.
            noTableReported = true;
            OSReport("breakaway platform 0x%016llX: animation set 0x%016llX has no table; its phases wait for it\n", static_cast<unsigned long long>(id),
                     static_cast<unsigned long long>(asset->AnimationSetID.Get()));
        }
    }
    LookUpLinks();
    // OwnerOf, and with it the animation callbacks, finds no platform until this is set.
    collEnt.owner = this;
    collEnt.eventFunc = zCollidable::EventWrapper;
    collEnt.flags = kEntVisible;
    CollisionOn();
    collEnt.baseFlags = kBreakawayCollidableBaseFlags;
    collEnt.collType = kCollType2;
    if (body.physicsRigidBody) xHavok_SetCollisionFilterInfo(body.physicsRigidBody, kBreakawaySolidLayer);
    // Reset comes last because it places the body and model made above and starts from the move
    // point just looked up.
    Reset(false);
}

// Starts over with the present record but keeps the body and model. Only the animation player may
// be replaced.
void zBreakawayPlatform::DebugReset() {
    if (ogModel && ogModel->Anim) {
        xAnimTable* wanted = IsAnimated() ? BreakawayTableOf(asset->AnimationSetID.Get()) : nullptr;
        // A player running on a table other than the one now wanted is freed. For a platform that
        // is no longer animated the wanted table is null, so its player goes too, and the next
        // step makes no new one.
        if (ogModel->Anim->Table != wanted) {
            xAnimPoolFree(ogModel->Anim);
            ogModel->Anim = nullptr;
        }
    }
    if (IsAnimated() && ogModel && !ogModel->Anim)
        if (xAnimTable* table = BreakawayTableOf(asset->AnimationSetID.Get()); table && globals.sceneCur)
            xAnimPoolAlloc(&globals.sceneCur->mempool, static_cast<xEffectAttachIntf*>(&collEnt), table, ogModel);
    // The links must be found before Reset, which starts the travel from `firstMP`.
    LookUpLinks();
    Reset(false);
}

// Clears the values that the phases share. The scale goes to 1 and not 0, since Place multiplies
// the axes by it.
void zBreakawayPlatform::ClearPhase() {
    timer = speed = accel = dispDist = 0.0f;
    dispDir = {};
    angle = angularVel = 0.0f;
    rotateAxis = {};
    angularParam = angularParamSpeed = 0.0f;
    flip = buoyancy = false;
    scale = 1.0f;
}

// Does nothing without an animation player, and an unknown state name leaves the present state
// running.
void zBreakawayPlatform::SetAnimState(const char* name) {
    if (!IsAnimated() || !ogModel || !ogModel->Anim) return;
    if (xAnimState* state = xAnimTableGetState(ogModel->Anim->Table, name)) xAnimPlaySetState(&ogModel->Anim->Single[0], state, 0.0f);
}

// With `keepPosition` the matrix, the progress between move points and the stopped flag survive,
// so a moving platform can come back where it vanished. Speed, collision, colour, phase values and
// `breakable` are reset either way, which undoes earlier speed and unbreakable events.
void zBreakawayPlatform::Reset(bool keepPosition) {
    xBaseReset(this, &asset->base);
    if (!keepPosition) {
        xMat3x3Euler(&mat, asset->Orientation[0].Get(), asset->Orientation[1].Get(), asset->Orientation[2].Get());
        // The axes are scaled after the rotation is built, so the scale acts along the platform's
        // own axes: a first scale of 2 makes `right` two units long.
        mat.right = xVec3Scaled(mat.right, asset->Scale[0].Get());
        mat.up = xVec3Scaled(mat.up, asset->Scale[1].Get());
        mat.at = xVec3Scaled(mat.at, asset->Scale[2].Get());
        mat.pos = BreakawayVec(asset->Pos);
        // The old matrix gets the same value, so the jump back to the start does not look like
        // movement within one frame.
        if (collEnt.frame) collEnt.frame->mat = collEnt.frame->oldmat = mat;
        if (body.physicsRigidBody) body.SetPhysicsMatrix(&mat);
        if (ogModel) *xModelMat(ogModel) = mat;
        // The old travel data must be cleared before SetMovePoint fills it from the first point.
        mpData = {};
        spl = nullptr;
        if (firstMP) SetMovePoint(firstMP);
        // With flag 0x04 a moving platform waits for the run event before it sets off.
        stopped = !IsStatic() && (asset->MoveFlags & 0x04);
    }
    moveSpeed = asset->Speed.Get();
    SetAnimState("BreakawayIdle");
    CollisionOn();
    RequestShow();
    ClearPhase();
    breakawayState = Idle;
    SetColour(Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    mounted = false;
    breakable = true;
}

void zBreakawayPlatform::ResetByEvent(bool debug) {
    // The state has to be saved first, because either reset sets it to Idle. An idle platform that
    // is reset leaves no trace.
    const uint32_t was = breakawayState;
    if (debug) DebugReset();
    else Reset(false);
    if (was != Idle) TraceState();
}

void zBreakawayPlatform::TraceState() const {
    Host::TracePrint(Host::Trace::Level, "level breakaway 0x%016llX state=%u", static_cast<unsigned long long>(id), breakawayState);
}

void zBreakawayPlatform::RequestShow() {
    if (visible) return;
    // The model appears on the second Place from now: the count goes from 2 to 1 and then to 0. By
    // then Place has written its new matrix, so it does not show up at its old spot. `visible` is
    // true from this moment, before the model can be seen.
    visDelay = 2;
    visible = true;
}

void zBreakawayPlatform::HideModel() {
    // Clearing the count cancels a show that is still pending; otherwise Place would bring the
    // model back. `visible` is left to the caller.
    visDelay = 0;
    if (ogModel) ogModel->Hide();
}

void zBreakawayPlatform::ShowModel() {
    if (ogModel) ogModel->Show();
}

void zBreakawayPlatform::SetVisible(bool v) {
    if (visible == v) return;
    if (v) {
        RequestShow();
        return;
    }
    HideModel();
    visible = false;
}

void zBreakawayPlatform::CollisionOff() {
    // Zero in `chkby` is what Place looks for. The body's collision layer changes there, at the
    // next update, and not in this call.
    collEnt.chkby = collEnt.penby = 0;
    // The rider is told to dismount before the pointer to it is cleared.
    if (mounter) zEntEvent(nullptr, 0, mounter, Events().dismount, nullptr, FE_YES);
    mounter = nullptr;
}

void zBreakawayPlatform::SetCollision(bool on) {
    if (on) CollisionOn();
    else CollisionOff();
}

// The colour is stored on the model and also given to each of its renderables; empty slots are
// skipped.
void zBreakawayPlatform::SetColour(const Math::Vector4& colour) {
    if (!ogModel) return;
    ogModel->colorMultiplier = colour;
    Graphics::Model& m = ogModel->mModelArt.model;
    for (int r = 0; r < m.renderableCount; ++r)
        if (m.renderables[r]) m.renderables[r]->SetColorMultiplier(colour);
}

void zBreakawayPlatform::ChangeState(uint32_t state) {
    // Gone keeps the offset, scale and turn in which the platform vanished. The other states start
    // from cleared values, so ClearPhase has to run before their setup and not after it.
    if (state != Gone) ClearPhase();
    switch (state) {
    // Flag 0x08 lets a moving platform return to idle where it is; any other goes back to the
    // position in its record.
    case Idle: Reset(!IsStatic() && (asset->MoveFlags & 0x08)); break;
    case Warn: SetupWarn(); break;
    case Disappear: SetupDisappear(); break;
    case Gone:
        timer = asset->ReappearDelay.Get();
        // Only a programmatic record keeps its model while gone; an animated one has its set id here.
        if (!(!IsAnimated() && (asset->Motion.Flags & 0x01)) && visible) {
            HideModel();
            visible = false;
        }
        break;
    case Reappear: SetupReappear(); break;
    default: break;
    }
    // The state is written after the setup, so the code in the cases still sees the old one. A
    // nested ChangeState made there would be overwritten here.
    breakawayState = state;
    TraceState();
}

// Starts the bob or the countdown. A second mount during either of them is ignored, so it neither
// restarts the delay nor replaces the rider.
void zBreakawayPlatform::Mounted(xEnt* rider) {
    if (breakawayState != Idle || timer > 0.0f || buoyancy) return;
    mounter = rider;
    float h = 0.0f;
    if (asset->FakeBuoyancy && rider && body.physicsRigidBody) {
        PhysicsKit::Vec3 lo, hi;
        body.physicsRigidBody->shape()->getAabb(body.physicsRigidBody->transform(), 0.0f, lo, hi);
        // The bob is 0.7 of the height of the body's bounding box, but no deeper than
        // kBobMaxDepth.
        h = std::fmin(kBobMaxDepth, 0.7f * (hi.y - lo.y));
    }
    // A bob too shallow to see would divide by almost nothing: the countdown starts at once.
    if (h > 1e-4f) {
        speed = kBobSpeed;
        // This deceleration stops the downward speed just at depth `h`. With a speed of 2 and a
        // depth of 0.5 it is 4 / 1 = 4, so the platform stops after 0.5 seconds, 0.5 down, and is
        // back after about a second.
        accel = speed * speed / (2.0f * h);
        dispDir = {0.0f, -1.0f, 0.0f};
        buoyancy = true;
        timer = 0.0f;
    } else {
        timer = asset->BreakawayDelay.Get();
    }
    // The group hears of the mount even when this platform cannot break.
    if (breakawayGroup) zEntEvent(nullptr, 0, breakawayGroup, Events().mount, nullptr, FE_YES);
    // Without `mounted` UpdateIdle does not count down. The delay set above is cleared because a
    // timer above zero would make the next mount be ignored.
    if (breakable) mounted = true;
    else timer = 0.0f;
}

void zBreakawayPlatform::UpdateIdle(float dt) {
    if (buoyancy) {
        // The speed is positive on the way down and negative on the way back up, since `dispDir`
        // points down.
        speed -= accel * dt;
        dispDist += speed * dt;
        // The offset is zero at the start as well as at the end, so the speed must also have
        // turned negative before the bob counts as finished.
        if (speed < 0.0f && dispDist <= 0.0f) {
            // ClearPhase also zeroes the timer, so the delay must be set after it.
            ClearPhase();
            timer = asset->BreakawayDelay.Get();
        }
        return;
    }
    // A platform made unbreakable during the countdown keeps its remaining time and goes on from
    // there once it is breakable again.
    if (!mounted || !breakable) return;
    timer -= dt;
    if (timer <= 0.0f) ChangeState(Warn);
}

// The phase runs before the travel, so a platform that starts to disappear in this frame no longer
// moves in it. Place runs in every state, which also keeps the show countdown and the collision
// layer up to date.
void zBreakawayPlatform::Update(float dt) {
    if (!asset) return;
    switch (breakawayState) {
    case Idle: UpdateIdle(dt); break;
    case Warn: UpdateWarn(dt); break;
    case Disappear: UpdateDisappear(dt); break;
    case Gone:
        // A programmatic platform marked NoReappear stays gone until it is reset. The animated
        // case is tested first because its record has no motion settings to read.
        if (IsAnimated() || asset->Motion.AppearType != Zozu::zBreakawayPlatformAsset::NoReappear) {
            timer -= dt;
            if (timer <= 0.0f) ChangeState(Reappear);
        }
        break;
    case Reappear: UpdateReappear(dt); break;
    default: break;
    }
    if (ShouldMove()) {
        // The waiting time is used up in whole frames: the frame that brings it to zero does not
        // move the platform yet.
        if (delay > 0.0f) delay -= dt;
        else Move(dt);
    }
    Place(dt);
}

void zBreakawayPlatform::Place(float dt) {
    // The phase's changes go into a copy. Writing them to `mat` would add them again each frame.
    xMat4x3 shown = mat;
    shown.pos = xVec3Sum(shown.pos, xVec3Scaled(dispDir, dispDist));
    if (scale != 1.0f) {
        shown.right = xVec3Scaled(shown.right, scale);
        shown.up = xVec3Scaled(shown.up, scale);
        shown.at = xVec3Scaled(shown.at, scale);
    }
    if (std::fabs(angle) > 0.00001f) {
        xMat3x3 turn;
        xMat3x3RotC(&turn, rotateAxis.x, rotateAxis.y, rotateAxis.z, angle);
        xMat3x3 rotated;
        // The product goes into a matrix of its own, since `shown` is still being read as a
        // factor.
        xMat3x3Mul(&rotated, &shown, &turn);
        // The cast limits the assignment to the three axes, so the position set above stays.
        static_cast<xMat3x3&>(shown) = rotated;
    }
    if (collEnt.frame) {
        collEnt.frame->oldmat = mat;
        collEnt.frame->mat = shown;
    }
    if (PhysicsKit::PhysicsBody* rigid = body.physicsRigidBody) {
        body.SetPhysicsMatrix(&shown);
        // The body's filter is compared with that of the no-collision layer, so the layer is set
        // only when it has to change and not each frame.
        const uint32_t none = PhysicsKit::PhysicsFilter::calcFilterInfo(kBreakawayNoCollisionLayer);
        const uint32_t layer = rigid->collidable().filterInfo();
        if (collEnt.chkby == 0 && layer != none) xHavok_SetCollisionFilterInfo(rigid, kBreakawayNoCollisionLayer);
        else if (collEnt.chkby != 0 && layer == none) xHavok_SetCollisionFilterInfo(rigid, kBreakawaySolidLayer);
    }
    if (!ogModel) return;
    *xModelMat(ogModel) = shown;
    if (visDelay > 0 && --visDelay == 0) ShowModel();
    ogModel->UpdateRender();
    // A frame of zero length is left out because the call needs 1 / dt; a frame of 0.02 seconds
    // gives 50.
    if (PhysicsKit::PhysicsBody* rigid = body.physicsRigidBody; rigid && dt > 0.0f) rigid->applyHardKeyframe(rigid->position(), rigid->rotation(), 1.0f / dt);
}

void zBreakawayPlatform::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    if (!asset) return;
    const BreakawayEvents& e = Events();
    if (event == kBreakawayEventCarry) {
        uint32_t flags = 0;
        if (World::xOGEntity* passenger = zDevicePassengerOf("breakaway platform", id, sender, parameters, flags, passengerReported))
            DriveAttach(passenger, flags);
    } else if (event == e.drivenbyOn) {
        DriveOn();
    } else if (event == e.drivenbyOff) {
        DriveOff();
    } else if (event == e.drivenbyDestroy) {
        DriveDetach();
    } else if (event == e.mount) {
        // A sender is taken as the rider only if its flags mark it as an entity. Otherwise the
        // rider is null: there is no bob, but the countdown still starts.
        xEnt* rider = sender && (sender->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(sender) : nullptr;
        Mounted(rider);
    } else if (event == kBreakawayEventDebugReset) {
        ResetByEvent(true);
    } else if (event == kEventReset) {
        ResetByEvent(false);
    } else if (event == kEventRun) {
        stopped = false;
    } else if (event == kEventStop) {
        stopped = true;
    } else if (event == kBreakawayEventShowWithCollision) {
        // This shows the model at once, without the two-frame wait of RequestShow, and does not
        // change `visible`.
        ShowModel();
        CollisionOn();
    } else if (event == e.collisionOn) {
        CollisionOn();
    } else if (event == kBreakawayEventHideWithoutCollision) {
        const bool was = visible;
        HideModel();
        visible = was;
        CollisionOff();
    } else if (event == e.collisionOff) {
        CollisionOff();
    } else if (event == e.updateDistance) {
        const float d = ParameterFloat(parameters);
        if (globals.updateMgr) {
            // A distance of zero or less keeps the platform updating wherever it is. Otherwise the
            // squared value is stored to suit the squared-distance callback: 30 becomes 900.
            if (d <= 0.0f) xUpdateCull_SetCB(globals.updateMgr, this, xUpdateCull_AlwaysTrueCB, nullptr);
            else xUpdateCull_SetCB(globals.updateMgr, this, xUpdateCull_DistanceSquaredCB, xUpdateCull_DistanceData(d * d));
        }
    } else if (event == e.setSpeed) {
        moveSpeed = ParameterFloat(parameters);
    } else if (event == e.increaseSpeed) {
        moveSpeed += ParameterFloat(parameters);
    } else if (event == e.decreaseSpeed) {
        moveSpeed -= ParameterFloat(parameters);
    } else if (event == kBreakawayEventCustomizerClear18) {
        // 0x18 is part of 0x19, so this leaves the lowest bit alone: a mask of 0x19 becomes 0x01.
        if (ogModel) ogModel->renderCustomizerMask &= ~0x18u;
    } else if (event == kBreakawayEventCustomizerSet19) {
        if (ogModel) ogModel->renderCustomizerMask |= 0x19u;
    } else if (event == kBreakawayEventCustomizerClear19) {
        if (ogModel) ogModel->renderCustomizerMask &= ~0x19u;
    } else if (event == kBreakawayEventMakeBreakable) {
        breakable = true;
    } else if (event == kBreakawayEventMakeUnbreakable) {
        breakable = false;
    }
}

xAnimTable* zBreakawayPlatform::CreateAnimTable(unsigned long long setId) {
    // A set that already has a table gets the same one back, so its states and transitions are not
    // added twice.
    if (xAnimTable* found = BreakawayTableOf(setId)) return found;
    xAnimTable* table = AnimationSetTableNew(&sBreakawayTables, "Breakaway", setId);
    if (!table) return nullptr;
    // The three states with flag 0x20 are the ones that have a transition out below. Idle and gone
    // have none and last until the platform's own code sets another state.
    for (const auto& [name, flags] : {std::pair<const char*, uint32_t>{"BreakawayIdle", 0x10}, {"BreakawayWarn", 0x20}, {"BreakawayDisappear", 0x20},
                                      {"BreakawayGone", 0x10}, {"BreakawayAppear", 0x20}})
        xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    // The callbacks on these transitions carry the phase along with the animation, so an animated
    // platform leaves these phases when the clip's transition is taken.
    xAnimTableNewTransition(table, "BreakawayWarn", "BreakawayDisappear", nullptr, nullptr, anWarnDoneCB, 0x10, 0, 0.0f, 0.0f, 1, 0, 0.3f, nullptr);
    xAnimTableNewTransition(table, "BreakawayDisappear", "BreakawayGone", nullptr, nullptr, anDisappearDoneCB, 0x10, 0, 0.0f, 0.0f, 1, 0, 0.3f, nullptr);
    xAnimTableNewTransition(table, "BreakawayAppear", "BreakawayIdle", nullptr, nullptr, anAppearDoneCB, 0x10, 0, 0.0f, 0.0f, 1, 0, 0.3f, nullptr);
    return table;
}

void zBreakawayPlatform::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&sBreakawayTables, setId); }

uint32_t zBreakawayPlatform::anWarnDoneCB(xAnimTransition*, xAnimSingle*, void* object) {
    // An object that is not the solid part of a platform gives null and is ignored.
    if (zBreakawayPlatform* platform = BreakawayOf(object)) platform->ChangeState(Disappear);
    return 0;
}
uint32_t zBreakawayPlatform::anDisappearDoneCB(xAnimTransition*, xAnimSingle*, void* object) {
    if (zBreakawayPlatform* platform = BreakawayOf(object)) platform->ChangeState(Gone);
    return 0;
}
uint32_t zBreakawayPlatform::anAppearDoneCB(xAnimTransition*, xAnimSingle*, void* object) {
    // Going idle runs a whole Reset, so the end of the appearing clip also restores collision,
    // colour and speed and lets the platform be mounted again.
    if (zBreakawayPlatform* platform = BreakawayOf(object)) platform->ChangeState(Idle);
    return 0;
}
