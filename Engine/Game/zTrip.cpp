/*
 * Measures how near players are to a recorded point and turns nearness into events for a linked
 * trap. Setup and Reset bring the state back to the record, and TimeStep hands player positions to
 * CheckPointInProximityTrip, which does the sending. Two things are tracked side by side: one
 * warning shared by all players, cleared by a countdown of tests, and one flag per player slot
 * that limits the rumble to once per entry.
 */
#include "Engine/Game/zTrip.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGrabHazard.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zTrap.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/HazardRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr uint32_t kTripEnabledFlag = 0x1;
// Counting down from here takes over four billion tests to reach zero, so in practice nothing
// clears before a first warning sets a real count.
constexpr uint32_t kTripNoCountdown = 0xFFFFFFFF;

// The trap the wire sets off, when its record names one.
xBase* TripLinkedTrap(const zTrip& trip) {
    return zRecordObject("trip wire", trip.id, "linkedTrap", trip.asset->linkedTrap.Get(), Util::RTTID_IndexOfName("Trap"), "trap");
}

} // namespace

Util::RecordFault zTrip::RecordFault(const World::EntityHandleBase* handle, const Zozu::zTripAsset* r) {
    // Size comes first, since the position can be read only from a record long enough to hold it.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a trip wire's record"};
    return zRecordNotFinite("tripPosition", r->tripPosition);
}

World::Entity* Zozu::zTripAsset::Create(World::EntityHandleBase* handle, zTripAsset* asset) {
    return World::xOGEntityCreate<::zTrip>(handle, asset, "trip wire", ::zTrip::RecordFault(handle, asset));
}

void zTrip::Init(const Zozu::zTripAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

void zTrip::Setup() {
    Alive = asset->Alive != 0;
    trigRad = kTripRadius;
    warnRad = kWarningRadius;
    for (bool& inside : playersInWarnRad) inside = false;
    playerInWarnRad = kTripNoCountdown;
    inWarnRad = false;
    Reset();
}

void zTrip::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    for (bool& inside : playersInWarnRad) inside = false;
    playerInWarnRad = kTripNoCountdown;
    Alive = asset->Alive != 0;
}

void zTrip::TimeStep(float) {
    if (!Alive || !(asset->base.baseFlags.Get() & kTripEnabledFlag)) return;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p) continue;
        if (p->cheatMode) {
            p->trapLink = 0;
            p->holdingTrap = nullptr;
            continue;
        }
        if (CheckPointInProximityTrip(zGrabHazardPlayerPos(p))) {
            if (!playersInWarnRad[i]) {
                p->Rumble(kWarningRumble);
                playersInWarnRad[i] = true;
            }
        } else {
            playersInWarnRad[i] = false;
        }
    }
}

bool zTrip::CheckPointInProximityTrip(const xVec3& point) {
    const xVec3 centre{asset->tripPosition.x.Get(), asset->tripPosition.y.Get(), asset->tripPosition.z.Get()};
    const xVec3 d = xVec3Difference(centre, point);
    const float squared = xVec3Dot(d, d);
    // Squares are compared, which spares a root: 3 units away gives 9, not below 2 * 2 = 4 but
    // below 4 * 4 = 16, so that point only warns.
    if (squared < trigRad * trigRad) {
        if (Alive) {
            if (xBase* trap = TripLinkedTrap(*this)) zEntEvent(this, 0, trap, zTrap::kEventSetOff, nullptr, FE_NO);
            zEntEvent(this, 0, this, zTrap::kEventSetOff, nullptr, FE_NO);
            Alive = false;
        }
        return false;
    }
    if (squared < warnRad * warnRad) {
        playerInWarnRad = static_cast<uint32_t>(globals.players.numPlayers);
        if (!inWarnRad) {
            if (xBase* trap = TripLinkedTrap(*this)) zEntEvent(this, 0, trap, zTrap::kEventWarning, nullptr, FE_NO);
            inWarnRad = true;
        }
        return true;
    }
    // Each test inside the band sets the count back to the number of players. With two players,
    // one inside and one outside, it stays between 2 and 1 and the warning stands; when both stay
    // outside it reaches 0 and the trap can be warned again.
    if (playerInWarnRad != 0 && --playerInWarnRad == 0) inWarnRad = false;
    return false;
}

void zTrip::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset: Reset(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* record = manager ? static_cast<const Zozu::zTripAsset*>(manager->FindAsset(id)) : nullptr;
        // A missing or faulty record leaves the old one in use; the links and Setup come after
        // because both read the record chosen here.
        if (record && !RecordFault(handle, record)) asset = record;
        linkArray = &asset->EventLinksNew;
        Setup();
        if (xBase* trap = TripLinkedTrap(*this)) zEntEvent(this, 0, trap, kEventReset, nullptr, FE_NO);
        return;
    }
    case kEventArm: Alive = true; return;
    case kEventDisarm: Alive = false; return;
    default: return;
    }
}
