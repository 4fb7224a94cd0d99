/*
 * Turns a lever's record into a bar with a physics body and runs everything around its tipping.
 * Create checks the record, Init binds it with the callback, effect template and sounds, and
 * Setup, which reads what Init stored, places the bar. Update then runs tilt, launches and icons
 * in that order. Events mostly set timers and flags which the next Update acts on. pitchAngle is
 * the wanted tilt, appliedTilt_ the one last put on the body, and ApplyTilt brings them together.
 * barMat is the bar's current transform, originalMat the rest transform that Reset restores.
 */
#include "Engine/Game/zLever.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

// Loaded by ClearTimers, so the quiet time starts anew after a reset as well as after set-up.
constexpr float kLeverQuietSeconds = 2.0f;
constexpr float kLeverIconScale = 1.5f;
constexpr float kLeverIconOuterRadius = 10.0f;
constexpr float kLeverIconInnerRadius = 0.0f;

xVec3 LeverVec(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }

// What keeps the record from making a lever: it or its launch rules past the blob, or a number that
// is not finite.
Util::RecordFault LeverRecordFault(const World::EntityHandleBase* handle, const Zozu::zLeverAsset* r) {
    // This test comes first because the checks below read the record's fields.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a lever's record"};
    for (const Util::RecordFault fault : {Util::NotFinite("barPosition", r->barPosition, 3), Util::NotFinite("barOrientation", r->barOrientation, 3),
                                          Util::NotFinite("iconJory", r->iconJory, 3), Util::NotFinite("iconOsric", r->iconOsric, 3),
                                          Util::NotFinite("minLaunchHeight", {r->minLaunchHeight})})
        if (fault) return fault;
    // With a count of zero the data pointer is not looked at, so a lever without launch rules
    // passes.
    const uint32_t count = r->launches.count.Get();
    if (count != 0 && !World::BlobSpan::Of(handle).Holds(r->launches.data.Get(), count, sizeof(Zozu::LeverLaunch)))
        return {"launches", "its launch rules run past its blob"};
    return {};
}

// The cast relies on the event's target being the lever whose eventFunc Init set to this function.
void LeverEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* parameters) {
    static_cast<zLever*>(to)->HandleEvent(from, event, parameters);
}

} // namespace

World::Entity* Zozu::zLeverAsset::Create(World::EntityHandleBase* handle, zLeverAsset* asset) {
    return World::xOGEntityCreate<zLever>(handle, asset, "lever", LeverRecordFault(handle, asset));
}

zLever::~zLever() {
    barModel.Destroy();
    soundLaunch.Stop(true);
    soundTilt.Stop(true);
    soundThud.Stop(true);
}

void zLever::Init(Zozu::zLeverAsset* record) {
    xBaseInit(this, &record->ent.base);
    // The record is kept by pointer, so it has to outlive the lever. Until this is set, Update and
    // HandleEvent return at once.
    asset = record;
    eventFunc = LeverEventCB;
    linkArray = &record->EventLinksNew;
    fxSpawnPtReveal_Asset = zFXScriptSpawnPtMgr::FindTemplate(record->VFXRevealSpawn.Get());
    zSoundAssetInitFromSource(soundLaunch, record->SoundLaunch, handle);
    zSoundAssetInitFromSource(soundTilt, record->SoundTilt, handle);
    zSoundAssetInitFromSource(soundThud, record->SoundThud, handle);
}

// Code 0 rests at +0.3, code 2 at -0.3, and any other value, 1 included, rests level.
float zLever::DefaultTiltAngle() const {
    switch (asset->DefaultTilt) {
    case 0: return kMaxTilt;
    case 2: return -kMaxTilt;
    default: return 0.0f;
    }
}

void zLever::ClearTimers() {
    initialWait = kLeverQuietSeconds;
    dusted = leverLock = doingSoftReset = false;
    // Zero rather than -1: the dismount countdown runs from a negative value, so a lever nobody
    // has stood on yet starts no soft reset.
    hadSomeoneOnItTime = 0.0f;
    // -1 lies below the idle threshold of -0.5, so LaunchSide leaves both countdowns alone until
    // something arms them.
    delayToLaunchA = delayToLaunchB = -1.0f;
    postLaunchTimerA = postLaunchTimerB = -1.0f;
}

void zLever::Setup() {
    ClearTimers();
    barModel.Setup(&asset->barModel, LeverVec(asset->barPosition), LeverVec(asset->barOrientation), 0,
                   reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true, World::ModelInstanceArticle::eCastShadow, handle);
    // A keyframed body follows the transforms set on it and not forces, so riders tip the bar
    // through pitchAngle alone.
    barModel.SetMotionKeyframed();
    barModel.GetPhysicsMatrix(&barMat);
    pitchAngle = DefaultTiltAngle();
    appliedTilt_ = 0.0f;
    ApplyTilt();
    // Read back after ApplyTilt, so the rest transform already contains the default tilt. Taken
    // earlier, it would make Reset restore an untilted bar.
    barModel.GetPhysicsMatrix(&originalMat);
    barMat = originalMat;
    barModel.PositionUpdate();
    const xVec3 osricAt = LeverVec(asset->iconOsric), joryAt = LeverVec(asset->iconJory);
    iconOsric.Setup(xStrHash("use_osric_reference"), &osricAt, kLeverIconScale, kLeverIconOuterRadius, kLeverIconInnerRadius);
    iconJory.Setup(xStrHash("use_jory_reference"), &joryAt, kLeverIconScale, kLeverIconOuterRadius, kLeverIconInnerRadius);
    neoDriver = nullptr;
}

void zLever::Reset() {
    soundLaunch.Stop(false);
    soundTilt.Stop(false);
    soundThud.Stop(false);
    ClearTimers();
    DriveDetach();
    if (barModel.physicsRigidBody) barModel.SetPhysicsMatrix(&originalMat);
    barMat = originalMat;
    xBaseReset(this, &asset->ent.base);
    // The body stands at its set-up tilt again.
    appliedTilt_ = DefaultTiltAngle();
    // Both tilts are equal before ApplyTilt, so its driven branch turns the bar by nothing. A
    // stale -0.3 against a default of 0.3 would turn the restored bar by a further 0.6 radians.
    pitchAngle = DefaultTiltAngle();
    ApplyTilt();
    barModel.PositionUpdate();
    neoDriver = nullptr;
    onSideATotal = onSideBTotal = 0;
    sideAWeight = sideBWeight = 0.0f;
    for (int i = 0; i < 4; ++i) onSideA[i] = onSideB[i] = nullptr;
    launchOnSideA = launchOnSideB = leverLock = false;
    iconOsric.Reset();
    iconJory.Reset();
    if (fxSpawnPtReveal) zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawnPtReveal);
    // Cleared once returned, so AtStop does not hand the same point back to the pool a second
    // time.
    fxSpawnPtReveal = nullptr;
}

void zLever::ApplyTilt() {
    PhysicsKit::PhysicsBody* body = barModel.physicsRigidBody;
    if (!body) return;
    xVec3 euler{};
    // A driven bar may have been turned by its driver, so the angles come from barMat and change
    // just by the tilt since the last call: going from 0.10 to 0.14 applies 0.04. An undriven bar
    // is built from the record's orientation each time, so no rounding error piles up.
    if (neoDriver) {
        xMat3x3GetEuler(&barMat, &euler);
        euler.z -= pitchAngle - appliedTilt_;
    } else {
        euler = LeverVec(asset->barOrientation);
        euler.z += pitchAngle;
    }
    appliedTilt_ = pitchAngle;
    Math::Quaternion q;
    q.MakeEuler(euler.x, euler.y, euler.z);
    // The current transform is read and its rotation replaced, which keeps the bar's position.
    PhysicsKit::Transform t = body->transform();
    t.rotation = {q.v.data.x, q.v.data.y, q.v.data.z, q.v.data.w};
    body->setTransform(t);
}

void zLever::SetVisible(bool visible) {
    if (visible) barModel.RenderOn();
    else barModel.RenderOff();
}

void zLever::SetCollision(bool on) {
    if (on) barModel.PhysicsOn();
    else barModel.PhysicsOff();
}

void zLever::Update(float dt) {
    if (!asset) return;
    if (initialWait > 0.0f) initialWait -= dt;
    // The tilt step comes before the launches because Weigh raises the landing flags that
    // LaunchUpdate uses and clears in the same frame. SideOf works with barMat as it stood before
    // this frame's read-back below.
    TeeterTotterUpdate(dt);
    LaunchUpdate(dt);
    if (barModel.physicsRigidBody) barModel.GetPhysicsMatrix(&barMat);
    iconOsric.UpdateAndRender(dt);
    iconJory.UpdateAndRender(dt);
}

void zLever::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    if (!asset) return;
    switch (event) {
    case kEventReset:
    case kEventAssetReload: Reset(); break;
    // A locked lever neither weighs riders nor tips under them, but launches started by events
    // still run.
    case kEventLock: leverLock = true; break;
    case kEventUnlock: leverLock = false; break;
    case kEventLaunchA:
        // Two timers start together: the launch goes off after 0.06 s, while the swing toward +0.3
        // holds the bar for 2 s and suspends weighing.
        delayToLaunchA = kLaunchDelay;
        postLaunchTimerA = 2.0f;
        aIndex = -1;
        break;
    case kEventLaunchB:
        delayToLaunchB = kLaunchDelay;
        postLaunchTimerB = 2.0f;
        bIndex = -1;
        break;
    case kEventSoftReset: doingSoftReset = true; break;
    case kEventAttachPassenger: {
        uint32_t flags = 0;
        if (World::xOGEntity* passenger = zDevicePassengerOf("lever", id, sender, parameters, flags, passengerReported)) DriveAttach(passenger, flags);
        break;
    }
    case kEventDrivenbyOn: DriveOn(); break;
    case kEventDrivenbyOff: DriveOff(); break;
    case kEventDrivenbyDestroy: DriveDetach(); break;
    default: break;
    }
}

void zLever::DriveAttach(World::xOGEntity* passenger, uint32_t flags) { zDeviceDriveAttach(this, barMat, passenger, flags); }

// Places oldMat's position in the frame made by relMat and parent. With yaw set, the bar also
// turns by the parent's yaw less givenYaw, so 0.5 against 0.4 turns it by 0.1; otherwise it keeps
// oldMat's rotation.
void zLever::DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3*, xMat4x3* oldMat, bool, bool yaw, float givenYaw, float) {
    xMat4x3 base{};
    xMat4x3Mul(&base, relMat, parent);
    xMat4x3 moved = *oldMat;
    xMat4x3ToWorld(&moved.pos, &base, &oldMat->pos);
    if (yaw) xMat3x3RMulRotY(&moved, &moved, xMat3x3GetYaw(*parent) - givenYaw);
    // barMat is written here too, so code that runs before the next Update sees the moved bar.
    barMat = moved;
    if (barModel.physicsRigidBody) barModel.SetPhysicsMatrix(&barMat);
    barModel.PositionUpdate();
}
