// What is inside a trigger: the shaped kinds' per-update comparison of the phantom's penetrations
// with their list, and the axis-aligned kind's overlap callbacks from the world step.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <cmath>

namespace {

bool IsPhantomWith(const PhysicsKit::PhysicsWorldObject* object, uint32_t key) {
    return object && object->kind() == PhysicsKit::ObjectKind::Phantom && object->hasProperty(key);
}

bool IsFixedBody(const PhysicsKit::PhysicsWorldObject* object) {
    return object && object->kind() == PhysicsKit::ObjectKind::RigidBody &&
           static_cast<const PhysicsKit::PhysicsBody*>(object)->motionType() == PhysicsKit::MotionType::Fixed;
}

// What an axis-aligned trigger ignores: other triggers, fixed bodies and switched-off body parts.
bool IgnoredByAabb(const PhysicsKit::PhysicsWorldObject* object) {
    // A null object counts as ignored, so callers can use the object without a further null test
    // once this returns false.
    return !object || IsPhantomWith(object, kPropertyTriggerPhantom) || IsFixedBody(object) || !CheckForActiveBodyPartProperty(object);
}

} // namespace

// Rigid bodies weigh their mass, apart from the keyframed player. Phantoms are weighed by their
// owner's type: a player by its own weight, an NPC by a fixed 1000, anything else 0.
float TriggerPhantom::getCollidableWeight(const PhysicsKit::PhysicsCollidable& collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable.owner();
    if (!object) return 0.0f;
    const xBase* owner = TriggerCollidableOwner(collidable);
    const uint32_t type = owner ? owner->typeID : 0;
    if (object->kind() == PhysicsKit::ObjectKind::RigidBody) {
        const auto* body = static_cast<const PhysicsKit::PhysicsBody*>(object);
        // A keyframed player weighs its own weight; a projectile's body carries its projectile's mass.
        if (body->motionType() == PhysicsKit::MotionType::Keyframed && type == kPlayerTypeIndex) return static_cast<const zPlayer*>(owner)->pWeight;
        return body->mass();
    }
    if (type == kPlayerTypeIndex) return static_cast<const zPlayer*>(owner)->pWeight;
    if (type == kNPCEntityTypeIndex) return 1000.0f;
    return 0.0f;
}

bool TriggerPhantom::IsListed(const PhysicsKit::PhysicsCollidable* collidable) const {
    // The comparison is by collidable, not by owner: two collidables of one owner take two
    // entries.
    for (int i = 0; i < penetrationCount; ++i)
        if (penetrationList[i] == collidable) return true;
    return false;
}

// A listed collidable's object is held until it leaves the list, so that a body taken out of the
// world and destroyed meanwhile never leaves the list pointing at freed memory.
void TriggerPhantom::Add(const PhysicsKit::PhysicsCollidable& collidable) {
    // The caller must have checked that the list has room, that the collidable is not in it and
    // that it has an object.
    const xBase* owner = TriggerCollidableOwner(collidable);
    // The weight is cut to a whole number, 72.9 to 72, and stored, so that Remove takes off what
    // was added even if the mass changes while the object is inside.
    const float weight = std::trunc(getCollidableWeight(collidable));
    collidable.owner()->addReference();
    penetrationList[penetrationCount] = &collidable;
    weightList[penetrationCount] = weight;
    baseTypeList[penetrationCount] = owner ? owner->typeID : 0;
    // The old total is saved before it changes, because the weight-threshold tests take both.
    prevPenetrationWeight = penetrationWeight;
    penetrationWeight += weight;
    ++penetrationCount;
    TraceChange("enter", owner, penetrationCount, penetrationWeight);
}

void TriggerPhantom::Remove(int index) {
    // This is read before the shift overwrites the slot. The reference is given back last, since
    // the collidable may be gone with it.
    const PhysicsKit::PhysicsCollidable* collidable = penetrationList[index];
    const xBase* owner = TriggerCollidableOwner(*collidable);
    prevPenetrationWeight = penetrationWeight;
    penetrationWeight -= weightList[index];
    for (int i = index + 1; i < penetrationCount; ++i) {
        penetrationList[i - 1] = penetrationList[i];
        weightList[i - 1] = weightList[i];
        baseTypeList[i - 1] = baseTypeList[i];
    }
    --penetrationCount;
    TraceChange("exit", owner, penetrationCount, penetrationWeight);
    collidable->owner()->removeReference();
}

void TriggerPhantom::ReleaseListed() {
    // This gives back the references taken by Add and sends no exit events.
    for (int i = 0; i < penetrationCount; ++i) penetrationList[i]->owner()->removeReference();
    penetrationCount = 0;
}

void TriggerPhantom::SendExitThresholds() {
    // The count and weight are read as they stand, so the leaving entry must be removed before
    // this is called.
    if (NotifyThresholdExit(static_cast<uint32_t>(penetrationCount))) Send(kEventExitThreshold);
    if (NotifyWeightThresholdExit(penetrationWeight, prevPenetrationWeight)) Send(kEventExitWeightThreshold);
}

void TriggerPhantom::UpdatePenetrations() {
    if (Asset->Type == TRIGGER_AABBOX) {
        // Entries and exits came from the step; what stays feels the action's continuous part.
        for (int i = 0; enabled && collector && i < collector->overlapCount(); ++i) {
            PhysicsKit::PhysicsWorldObject* object = collector->overlap(i);
            if (IgnoredByAabb(object) || !CanPenetrate(object->collidable())) continue;
            const xBase* owner = TriggerCollidableOwner(object->collidable());
            // With entering false, the one-time actions do nothing here; the collector's callback
            // gave them on entry.
            if (owner && Notify(owner)) ApplyTriggerPhysics(object->collidable(), false);
        }
        return;
    }
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!world) return;
    PhysicsKit::AllCdBodyPairCollector hits;
    world->getPenetrations(collector->collidable(), hits);
    // Exits go first, so that their slots are free for the newcomers of EntryPass when the list
    // was full.
    ExitPass(hits);
    EntryPass(hits);
}

void TriggerPhantom::ExitPass(const PhysicsKit::AllCdBodyPairCollector& hits) {
    int i = 0;
    while (i < penetrationCount) {
        bool inside = false;
        // In a disabled trigger, inside stays false for every entry, so switching the trigger off
        // makes all that is listed exit in the next pass.
        for (int h = 0; enabled && !inside && h < hits.pairCount(); ++h) inside = hits.pair(h).b == penetrationList[i];
        if (inside) ++i;
        else Exit(i); // the later entries move down: index i is examined next
    }
}

void TriggerPhantom::Exit(int index) {
    xBase* owner = TriggerCollidableOwner(*penetrationList[index]);
    // The type is the one recorded at entry, so the exit takes the right branch even when no owner
    // can be found now.
    const uint32_t type = baseTypeList[index];
    if (type == kTriggerProjectileTypeIndex) {
        Remove(index);
        Send(kEventExitAny);
        SendExitThresholds();
    } else if (type == kPlayerTypeIndex) {
        if (owner && IsDotTarget(owner)) RemoveFromDotTargetList(owner);
        Remove(index);
        if (!owner || !Notify(owner)) return;
        Send(kEventExitAny);
        Listen(owner, kEventExitReply);
        SendExitThresholds();
        auto* player = static_cast<zPlayer*>(owner);
        player->NotifyExitedPhantomTrig(this);
        if (player->playerIndex >= 0 && player->playerIndex < kMaxPlayers) {
            Send(kEventExitP1 + static_cast<unsigned int>(player->playerIndex));
            // With players 0 and 2 inside, the mask is 5. Player 2 leaving clears bit 2 and leaves
            // 1; player 0 leaving then gives 0, which sends the exit-all event.
            playersEnteredFlag &= ~(1u << player->playerIndex);
            if (playersEnteredFlag == 0) Send(kEventExitAll);
        }
    } else {
        // Unlike in the branches above, the events go out here while the entry is still listed,
        // hence the index test before Remove.
        Send(kEventExitAny);
        if (type != kTriggerPooledObjectTypeIndex && owner && Notify(owner)) Listen(owner, kEventExitReply);
        // The events may have reset the trigger and emptied the list.
        if (index < penetrationCount) Remove(index);
        SendExitThresholds();
    }
}

void TriggerPhantom::EntryPass(const PhysicsKit::AllCdBodyPairCollector& hits) {
    // An event of this pass may have reset the trigger, which then starts afresh next update.
    const PhysicsKit::PhysicsPhantom* asked = collector;
    for (int h = 0; h < hits.pairCount() && collector == asked; ++h) {
        const PhysicsKit::PhysicsCollidable& hit = *hits.pair(h).b;
        if (&hit == &asked->collidable() || !CanPenetrate(hit)) continue;
        // A newcomer gets the action with entering set, inside Enter, and the continuous part from
        // the next update on. One that Enter turns away stays unlisted and is offered again on
        // later updates, so it can still come in once the list has room or Notify accepts it.
        const bool isNew = enabled && !IsListed(&hit);
        if (isNew) {
            if (CheckForActiveBodyPartProperty(hit.owner())) Enter(hit);
            continue;
        }
        xBase* owner = TriggerCollidableOwner(hit);
        if (owner && Notify(owner) && enabled) ApplyTriggerPhysics(hit, false);
    }
}

void TriggerPhantom::Enter(const PhysicsKit::PhysicsCollidable& hit) {
    xBase* owner = TriggerCollidableOwner(hit);
    if (!owner || !Notify(owner)) return;
    // The list is tested before any event is sent, so a collidable that cannot be counted raises
    // no enter event that would lack its exit. The flag keeps the report from repeating while the
    // same hit comes back each update.
    if (penetrationCount == kTriggerMaxPenetrations) {
        if (!fullReported_)
            OSReport("trigger phantom 0x%016llX: more than %d collidables inside; the others are not counted\n", static_cast<unsigned long long>(id),
                     kTriggerMaxPenetrations);
        fullReported_ = true;
        return;
    }
    Send(kEventEnterAnyTrigger);
    Listen(owner, kEventEnterReply);
    if (xBaseIsA(owner, kPlayerTypeIndex)) {
        const int index = static_cast<const zPlayer*>(owner)->playerIndex;
        if (index >= 0 && index < kMaxPlayers) {
            Send(kEventEnterP1 + static_cast<unsigned int>(index));
            playersEnteredFlag |= 1u << index;
            // 15 is the mask with the bits of players 0 to 3 set (1 + 2 + 4 + 8), so the event
            // needs all four inside.
            if (playersEnteredFlag == 15) Send(kEventEnterAll);
        }
    }
    ApplyTriggerPhysics(hit, true);
    if (IsDotTarget(owner)) AddToDotTargetList(owner);
    // The events may have filled the list meanwhile (a link that resets and re-enters).
    if (penetrationCount == kTriggerMaxPenetrations || IsListed(&hit)) return;
    Add(hit);
    // The thresholds come after Add, because they need the count and weight with the newcomer
    // included.
    if (NotifyThresholdEnter(static_cast<uint32_t>(penetrationCount))) Send(kEventEnterThreshold);
    if (NotifyWeightThresholdEnter(penetrationWeight, prevPenetrationWeight)) Send(kEventEnterWeightThreshold);
}

void TriggerPhantomCollector::addOverlappingCollidable(PhysicsKit::PhysicsPhantom*, const PhysicsKit::PhysicsCollidable& other) {
    TriggerPhantom* t = owner;
    // A shaped phantom's overlaps only narrow the candidates of its update's question.
    if (t->Asset->Type != TRIGGER_AABBOX) return;
    const PhysicsKit::PhysicsWorldObject* object = other.owner();
    // A camera raises its own event, whether or not the trigger is enabled, and is not counted.
    if (IsPhantomWith(object, kPropertyCameraPhantom)) {
        t->Send(kEventEnterCamera);
        return;
    }
    if (IgnoredByAabb(object)) return;
    xBase* who = TriggerCollidableOwner(other);
    if (who && t->Notify(who)) {
        // Being disabled silences events and physics, not the bookkeeping: the damage targets and
        // the count still follow what comes in, so that a later exit finds its match.
        if (t->enabled) {
            t->Send(kEventEnterAnyTrigger);
            t->Listen(who, kEventEnterReply);
            t->ApplyTriggerPhysics(other, true);
        }
        if (t->IsDotTarget(who)) t->AddToDotTargetList(who);
    }
    // Whatever was not ignored is counted, even without an owner or when Notify refuses it. No
    // weight is kept for this kind, hence the 0 in the trace.
    ++overlapCount;
    t->TraceChange("enter", who, static_cast<int>(overlapCount), 0.0f);
    if (t->enabled && t->NotifyThresholdEnter(overlapCount)) t->Send(kEventEnterThreshold);
}

void TriggerPhantomCollector::removeOverlappingCollidable(PhysicsKit::PhysicsPhantom*, const PhysicsKit::PhysicsCollidable& other) {
    TriggerPhantom* t = owner;
    if (t->Asset->Type != TRIGGER_AABBOX) return;
    const PhysicsKit::PhysicsWorldObject* object = other.owner();
    if (IsPhantomWith(object, kPropertyCameraPhantom)) {
        t->Send(kEventExitCamera);
        return;
    }
    // An object that changed kind while inside (fixed, switched off) was counted on entry: the
    // count never goes below what came in.
    if (IgnoredByAabb(object) || overlapCount == 0) return;
    xBase* who = TriggerCollidableOwner(other);
    if (who && t->Notify(who)) {
        if (t->enabled) {
            t->Send(kEventExitAny);
            t->Listen(who, kEventExitReply);
        }
        if (t->IsDotTarget(who)) t->RemoveFromDotTargetList(who);
    }
    // The count drops before the threshold test, which must see what is left inside.
    --overlapCount;
    t->TraceChange("exit", who, static_cast<int>(overlapCount), 0.0f);
    if (t->enabled && t->NotifyThresholdExit(overlapCount)) t->Send(kEventExitThreshold);
}
