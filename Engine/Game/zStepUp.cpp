/*
 * Decides when a player may climb a low obstacle from inside a placed box, and offers him that
 * climb. Init stores a pointer to the record and Setup derives the box and the animation packages
 * from it, so Init has to run first. ContextCheckForPresence asks CanStart, which runs the state
 * tests, then the box test, then the physics probes, and an accepted offer makes this box the
 * player's ledge zone. Events change `alive` between resets; Reset takes it from the record again.
 * Jump zones are only created here.
 */
#include "Engine/Game/zStepUp.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr uint32_t kEventStepUpAssetReload = 0x389E01C0;
constexpr uint32_t kEventStepUpDisable = 0x38B37DF3;
constexpr uint32_t kEventStepUpEnable = 0x0A88592A;
// The boy's own rope action, from which nobody steps up.
constexpr uint32_t kJoryRopeActionID = 0x33;

// Column `c` of the record's box.
xVec3 StepUpZoneColumn(const Zozu::zStepUpAsset* a, int c) { return {a->zone[0][c].Get(), a->zone[1][c].Get(), a->zone[2][c].Get()}; }

float StepUpDot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Every pair the probe finds but those with the player's own phantom.
class StepUpCollisionCollector : public PhysicsKit::AllCdBodyPairCollector {
public:
    explicit StepUpCollisionCollector(const PhysicsKit::PhysicsWorldObject* own) : own_(own) {}
    void addCdBodyPair(const PhysicsKit::PhysicsCollidable& a, const PhysicsKit::PhysicsCollidable& b) override {
        // Either side of a pair may be the player's phantom, so both owners are compared. With a
        // null `own_` nothing is filtered out.
        if (own_ && (a.owner() == own_ || b.owner() == own_)) return;
        AllCdBodyPairCollector::addCdBodyPair(a, b);
    }

private:
    const PhysicsKit::PhysicsWorldObject* own_;
};

// Whether a probe sphere at `at` touches anything but the player's phantom.
bool StepUpProbeHits(const PhysicsKit::PhysicsWorld& world, PhysicsKit::PhysicsShape* sphere, const xVec3& at, StepUpCollisionCollector& collector) {
    PhysicsKit::Transform placement;
    placement.translation = {at.x, at.y, at.z};
    // The probe carries the player's layer, so the physics filter treats it as it would something
    // on that layer.
    const PhysicsKit::PhysicsCollidable probe(sphere, placement, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    if (!probe.valid()) return false;
    // One collector serves both probes; without the reset the low probe's pairs would count as
    // hits of the high one.
    collector.reset();
    world.getPenetrations(probe, collector);
    return collector.pairCount() > 0;
}

} // namespace

World::Entity* Zozu::zStepUpAsset::Create(World::EntityHandleBase* handle, zStepUpAsset* asset) {
    return World::xOGEntityCreate<zStepUp>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the step-up record is short");
}

// Needs only the handle. The flag is or-ed in, which keeps whatever flags xBaseInit has set.
World::Entity* zJumpZone::Create(World::EntityHandleBase* handle, void*) {
    zJumpZone* zone = World::xOGEntityNew<zJumpZone>(handle);
    if (!zone) return nullptr;
    xBaseInit(zone, handle);
    zone->baseFlags |= kBaseInitialised;
    return zone;
}

// The record is kept by pointer, not copied: it has to outlive the device, since Setup, Reset and
// the links read it later.
void zStepUp::Init(const Zozu::zStepUpAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

void zStepUp::Setup() {
    alive = asset->Alive != 0;
    osricAnimLedge = zAnimPackageFindPackage(asset->OsricAnimLedge.Get());
    joryAnimLedge = zAnimPackageFindPackage(asset->JoryAnimLedge.Get());
    boskAnimLedge = zAnimPackageFindPackage(asset->BoskAnimLedge.Get());
    // The columns are stored as they come, not normalised: each axis is as long as the box's full
    // edge, which Contains relies on.
    frame.mat.right = StepUpZoneColumn(asset, 0);
    frame.mat.up = StepUpZoneColumn(asset, 1);
    frame.mat.at = StepUpZoneColumn(asset, 2);
    frame.mat.pos = StepUpZoneColumn(asset, 3);
    // The containment test divides by each axis's squared length.
    boxUsable = true;
    for (const xVec3* axis : {&frame.mat.right, &frame.mat.up, &frame.mat.at}) {
        const float length2 = StepUpDot(*axis, *axis);
        // Written as a negated comparison so that a NaN length fails as well as zero; the finite
        // test catches an axis whose square overflows.
        if (!(length2 > 0.0f) || !std::isfinite(length2)) boxUsable = false;
    }
    if (!boxUsable) OSReport("step-up 0x%016llX: its box has an axis of no length; disabled\n", static_cast<unsigned long long>(id));
}

void zStepUp::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    // Undoes any enable or disable event received since the last reset.
    alive = asset->Alive != 0;
}

void zStepUp::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventStepUpAssetReload: {
        const World::EntityManager* manager = World::GetEntityManager();
        // When no manager or record is found the old record stays, and the set-up and reset below
        // run on it again.
        if (auto* record = manager ? static_cast<const Zozu::zStepUpAsset*>(manager->FindAsset(id)) : nullptr) asset = record;
        // The links lie inside the record, so this pointer has to move whenever `asset` does.
        linkArray = &asset->EventLinksNew;
        Setup();
        Reset();
        return;
    }
    case kEventReset: Reset(); return;
    case kEventStepUpDisable: alive = false; return;
    case kEventStepUpEnable: alive = true; return;
    default: return;
    }
}

zAnimPackage* zStepUp::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricAnimLedge;
    case PLAYER_JORY: return joryAnimLedge;
    case PLAYER_BOSK: return boskAnimLedge;
    default: return nullptr;
    }
}

bool zStepUp::Contains(const xVec3& position) const {
    if (!boxUsable) return false;
    const xVec3 d = xVec3Difference(position, frame.mat.pos);
    for (const xVec3* axis : {&frame.mat.right, &frame.mat.up, &frame.mat.at}) {
        // Projects the offset on the axis as a fraction of the full edge, so the faces lie at -0.5
        // and 0.5. For an axis (4, 0, 0) the squared length is 16: an offset of 2 gives 8 / 16 =
        // 0.5 and is inside, 2.1 gives 0.525 and is outside.
        const float q = StepUpDot(d, *axis) / StepUpDot(*axis, *axis);
        // The negated range test also turns away a NaN position.
        if (!(q >= -0.5f && q <= 0.5f)) return false;
    }
    return true;
}

bool zStepUp::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || !p->frame) return false;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action == zCommonActionID::Jump || action == zVYRNActionID::AIJump) return false;
    if (p->eName == PLAYER_JORY && action == kJoryRopeActionID) return false;
    // The probes come last because they query the physics world; a player outside the box costs
    // only the arithmetic.
    return Contains(p->frame->mat.pos) && ClimbCheck(p);
}

bool zStepUp::ClimbCheck(zPlayer* p) {
    const PhysicsKit::PhysicsWorldObject* phantom = p->pPhantomObject;
    const PhysicsKit::PhysicsWorld* world = phantom ? phantom->world() : nullptr;
    if (!world || !p->frame) return false;
    const xMat4x3& m = p->frame->mat;
    const xVec3 probe = xVec3Sum(m.pos, xVec3Scaled(m.at, p->eName == PLAYER_BOSK ? kProbeAheadBosk : kProbeAhead));
    PhysicsKit::PhysicsShape* sphere = PhysicsKit::PhysicsShape::createSphere(kProbeRadius);
    if (!sphere) return false;
    StepUpCollisionCollector collector(phantom);
    // The low sphere spans heights 0.24 to 0.36 above the player's position and the high one 0.54
    // to 0.66. A block standing on his level with its top at 0.4 touches only the low one and can
    // be climbed; with its top at 0.6 it touches both and cannot. When the low probe misses, the
    // high one is not run.
    const bool climbable = StepUpProbeHits(*world, sphere, xVec3Sum(probe, {0.0f, kProbeLow, 0.0f}), collector) &&
                           !StepUpProbeHits(*world, sphere, xVec3Sum(probe, {0.0f, kProbeHigh, 0.0f}), collector);
    // Gives back the reference from createSphere; it has to be reached whichever way the probes
    // end.
    sphere->removeReference();
    return climbable;
}

void zStepUp::ContextCheckForPresence(zPlayer* p) {
    if (!CanStart(p)) return;
    // When the offer is not taken the player's ledge zone is left as it was.
    if (!OfferPresence(p, static_cast<uint8_t>(GetContextID()))) return;
    // Every player that collects devices is a game-level player.
    static_cast<zVYRNPlayer*>(p)->ledgeZone = this;
}
