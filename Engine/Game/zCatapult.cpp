/*
 * Throws one entity at a time along a parabola worked out at launch. A Launch event finds the
 * entity and hands it to Fire, which hooks a listener to its body and fixes the curve; Update then
 * moves the body by flight fraction, and EndFlight closes the flight when time runs out or the
 * body touches something or is destroyed. The body pointer marks a flight under way, while the
 * listener's attachedTo can outlive it: after an end inside the physics step, the next Update or
 * Fire takes the listener off.
 */
#include "Engine/Game/zCatapult.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

namespace {

constexpr uint32_t kCatapultPlayerType = Util::RTTID_IndexOfName("PlayerOG");
/// Earth's pull over the flight: the arc height a thrown body would follow by itself is -4.9 t^2.
constexpr float kCatapultHalfGravity = -4.9f;

void TraceFlight(const zCatapult* catapult, const char* what) {
    if (!Host::TraceOn(Host::Trace::Hazard)) return;
    Host::TracePrint(Host::Trace::Hazard, "hazard 0x%016llX %s", static_cast<unsigned long long>(catapult->id), what);
}

float Param0(const Zozu::EventAny* params) { return static_cast<const Zozu::EventActionLegacy*>(params)->param0.Get(); }

} // namespace

World::Entity* Zozu::Catapult::Create(World::EntityHandleBase* handle, Catapult* asset) {
    zCatapult* catapult = World::xOGEntityNew<zCatapult>(handle);
    if (catapult) catapult->Init(asset);
    return catapult;
}

void zCatapult::Init(Zozu::Catapult* record) {
    xBaseInit(this, &record->base);
    linkArray = &record->EventLinksNew;
    asset = record;
    eventFunc = &zCatapult::StaticHandleEvent;
    listener_.owner = this;
}

void zCatapult::Setup() {
    const uint64_t drivenId = asset->DrivenBy.Get();
    xBase* facing = drivenId ? zSceneFindObject(drivenId) : nullptr;
    // A missing object, or one that is no entity, leaves drivenBy null, and Fire then faces along
    // +z.
    drivenBy = facing && (facing->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(facing) : nullptr;
    targetDistance = asset->TargetDistance.Get();
    targetHeight = asset->TargetHeight.Get();
    targetDrift = asset->TargetDrift.Get();
    arcHeight = asset->ArcHeight.Get();
    throwTime = asset->ThrowTime.Get();
}

bool zCatapult::Fire(xEnt* ent, const xVec3& offset) {
    const unsigned long long self = static_cast<unsigned long long>(id);
    if (!ent) {
        OSReport("catapult 0x%016llX: launch names no entity; refused\n", self);
        return false;
    }
    if (body) {
        OSReport("catapult 0x%016llX: launch of 0x%016llX during a flight; refused\n", self, static_cast<unsigned long long>(ent->id));
        return false;
    }
    PhysicsKit::PhysicsBody* thrownBody = ent->physicsObject.HasSystem() ? ent->physicsObject.GetRigidBody(0) : nullptr;
    if (!thrownBody) {
        OSReport("catapult 0x%016llX: 0x%016llX has no rigid body to throw; refused\n", self, static_cast<unsigned long long>(ent->id));
        return false;
    }
    // A flight ended by a contact may have left the listener on its body; it has to come off
    // before attachedTo is overwritten.
    DetachListener();
    body = thrownBody;
    thrown = ent;
    collisionListener = &listener_;
    listener_.attachedTo = body;
    body->addContactListener(&listener_);
    body->addEntityListener(&listener_);

    const xVec3 f = drivenBy && drivenBy->ogModel ? xModelMat(drivenBy->ogModel)->at : xVec3{0.0f, 0.0f, 1.0f};
    const xVec3 s{-f.z, 0.0f, f.x}; // f x up
    const float d = targetDistance + offset.z;
    const float r = targetDrift + offset.x;
    // Heights are relative to the start. A facing of (0, 0.6, 0.8) with distance 10, target height
    // 2, no drift and no offset lands 8 up and 8 along z.
    const float landing = offset.y + f.y * d + s.y * r + targetHeight;
    horizontalDisplacement = {f.x * d + s.x * r, 0.0f, f.z * d + s.z * r};
    const PhysicsKit::Vec3 at = body->position();
    startPoint = {at.x, at.y, at.z};

    // A negative apex is none: the root below stays real.
    const float apex = arcHeight > 0.0f ? arcHeight : 0.0f;
    // An end above the apex would put a negative number under the root, so it is lowered to the
    // apex.
    const float end = landing < apex ? landing : apex;
    const float root = 2.0f * std::sqrt(apex * (apex - end));
    // Both pairs come from a peak height equal to the apex and from qA + qB = end. With apex 4 and
    // end 3 the root is 4: the steep pair is qB 12 and qA -9, peaking at two thirds of the flight;
    // the gentle pair is qB 4 and qA -1, still climbing at the end.
    const float steepB = 2.0f * apex + root, gentleB = 2.0f * apex - root;
    const float steepA = end - steepB, gentleA = end - gentleB;
    const float falling = kCatapultHalfGravity * throwTime * throwTime;
    // Takes the curve whose qA is nearer to free fall over the throw time. Between -9 and -1, a
    // throw of 1 s gives -4.9 and picks the gentle one, while 1.5 s gives -11.025 and picks the
    // steep one. A tie goes to the gentle one.
    const bool steep = (steepA - falling) * (steepA - falling) < (gentleA - falling) * (gentleA - falling);
    qB = steep ? steepB : gentleB;
    qA = steep ? steepA : gentleA;
    totalTime = throwTime;
    TraceFlight(this, "launch");
    return true;
}

void zCatapult::Update(float dt) {
    // A flight that ended at a contact left its listener on the body for now.
    if (!collisionListener) DetachListener();
    if (!body) return;
    airTime += dt;
    // A throw time of zero or less gives 2, so such a flight ends at its first update. The negated
    // test below also ends it for a fraction that is not a number.
    const float u = totalTime > 0.0f ? airTime / totalTime : 2.0f;
    if (!(u <= 1.0f)) {
        EndFlight(false);
        return;
    }
    if (dt <= 0.0f) return;
    const float height = qA * u * u + qB * u;
    const PhysicsKit::Vec3 target{startPoint.x + horizontalDisplacement.x * u, startPoint.y + height, startPoint.z + horizontalDisplacement.z * u};
    body->activate();
    body->applyHardKeyframe(target, body->rotation(), 1.0f / dt);
}

void zCatapult::EndFlight(bool insideStep) {
    if (!body) return;
    if (!insideStep) DetachListener();
    // The state is cleared before the event goes out, so a Launch sent in answer does not find a
    // flight under way.
    qA = qB = 0.0f;
    startPoint = horizontalDisplacement = xVec3{};
    airTime = totalTime = 0.0f;
    body = nullptr;
    thrown = nullptr;
    collisionListener = nullptr;
    TraceFlight(this, "done");
    Zozu::EventActionLegacy none{};
    zEntEvent(this, kEventCatapultLaunchDone, this, kEventCatapultLaunchDone, &none, FE_NO);
}

void zCatapult::DetachListener() {
    if (!listener_.attachedTo) return;
    listener_.attachedTo->removeContactListener(&listener_);
    listener_.attachedTo->removeEntityListener(&listener_);
    listener_.attachedTo = nullptr;
}

void zCatapultCollisionListener::contactPointConfirmedCallback(PhysicsKit::ContactPointEvent&) {
    if (!owner || !owner->body) return;
    // EndFlight clears thrown, so the entity is kept here for the kill event, which follows the
    // done event.
    xEnt* thrown = owner->thrown;
    owner->EndFlight(true);
    if (thrown && xBaseIsA(thrown, kCatapultPlayerType)) zEntEvent(owner, kEventCatapultKill, thrown, kEventCatapultKill, nullptr, FE_NO);
}

// The thrown body is destroyed (its entity went): the flight ends with it.
void zCatapultCollisionListener::entityDeletedCallback(PhysicsKit::PhysicsWorldObject* object) {
    if (object != attachedTo) return;
    // Cleared first so that no later DetachListener touches the destroyed body.
    attachedTo = nullptr;
    if (owner && owner->body == object) owner->EndFlight(true);
}

void zCatapult::HandleEvent(xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventReset:
    // Working values changed by the Set events go back to the record's; a flight under way keeps
    // the curve fixed at launch.
    case kEventDebugReset: Setup(); break;
    case kEventCatapultLaunch: {
        if (zEntEventParamsMissing("catapult", this, event, params)) break;
        const auto* launch = static_cast<const Zozu::EventActionLegacy*>(params);
        const uint64_t which = launch->paramWidgetAssetID.Get();
        xBase* object = which ? zSceneFindObject(which) : nullptr;
        xEnt* ent = object && (object->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(object) : nullptr;
        // The three parameters add to drift, height and distance, in that order.
        Fire(ent, {launch->param0.Get(), launch->param1.Get(), launch->param2.Get()});
        break;
    }
    case kEventCatapultSetDistance:
        if (!zEntEventParamsMissing("catapult", this, event, params)) targetDistance = Param0(params);
        break;
    case kEventCatapultSetHeight:
        if (!zEntEventParamsMissing("catapult", this, event, params)) targetHeight = Param0(params);
        break;
    case kEventCatapultSetDrift:
        if (!zEntEventParamsMissing("catapult", this, event, params)) targetDrift = Param0(params);
        break;
    case kEventCatapultSetArcHeight:
        if (!zEntEventParamsMissing("catapult", this, event, params)) arcHeight = Param0(params);
        break;
    case kEventCatapultSetThrowTime:
        if (!zEntEventParamsMissing("catapult", this, event, params)) throwTime = Param0(params);
        break;
    default: break;
    }
}

void zCatapult::StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zCatapult*>(to)->HandleEvent(from, event, params);
}
