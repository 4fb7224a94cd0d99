/*
 * Runs a fixed pool of floating objects and releases them one at a time. Setup builds the bodies
 * and parks them out of the world; ActivateNextAvailable takes the first idle object, finds it a
 * free place, ties it to a balloon and switches it on, and DeactivateObject undoes all of that.
 * Called without a position it releases a crate on a string, as the interaction's end and the
 * increment event do; called with one it throws a balloon animal. TimeStep updates the active
 * objects, which come back through their own ending, their balloon's pop or a reset.
 */
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zDeviceStateTrace.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Vec3.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kGeneratorEventIncrement = 0x27A20803;
constexpr uint32_t kGeneratorEventReset = 0xA8B93047;
constexpr uint32_t kGeneratorEventAssetReload = 0x389E01C0;
// The bodies are set up with this mass. The record's own mass is the divisor that turns a player's
// hit into speed, which is why it must be above 0.
constexpr float kGeneratorBodyMass = 10.0f;
constexpr float kGeneratorAabbTolerance = 0.25f;
constexpr unsigned int kGeneratorBalloonGroup = 0;
constexpr int kGeneratorCordRefinements = 10;
constexpr int kGeneratorCordAlignPasses = 20;
constexpr int kGeneratorCordMinNodes = 2, kGeneratorCordMaxNodes = 20;
// The places tried around the release point, in shares of the object's size.
constexpr xVec3 kGeneratorSpotOffsets[] = {{0.0f, 0.0f, 0.0f},  {0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -0.5f},
                                           {1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};

xVec3 GeneratorVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

// The size check has to come first, since the later checks read fields of the record. The mass
// test is written as a negation so that NaN is refused as well.
bool GeneratorRecordHolds(const World::EntityHandleBase* handle, const Zozu::zVyrnFloatingObjectGeneratorAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record)) {
        RefuseCreate(handle, "the floating-object generator record is short");
        return false;
    }
    const int nodes = record->cordNodes;
    if (nodes < kGeneratorCordMinNodes || nodes > kGeneratorCordMaxNodes) {
        RefuseCreate(handle, "the floating-object generator's string has %d nodes, not 2 to 20", nodes);
        return false;
    }
    const float mass = record->rpmAsset.mass.Get();
    if (!(mass > 0.0f)) {
        RefuseCreate(handle, "the floating-object generator's objects have a mass of %g, not above 0",
                     static_cast<double>(mass));
        return false;
    }
    return true;
}

// The bounce sound's name only when it lies inside the record's blob.
void GeneratorInitSound(zSoundAsset& sound, const Zozu::SoundBankSource& source, const World::EntityHandleBase* handle) {
    const char* name = source.sourceString.Get();
    if (!name || !handle) return;
    const uint64_t room = World::BlobSpan::Of(handle).From(name);
    // The terminator must be found in the bytes left in the blob, or reading the name could run
    // past its end. A refused name leaves the sound uninitialized, and Bounce then skips it.
    if (room == 0 || !std::memchr(name, '\0', room)) return;
    sound.Init(name, nullptr, source.streamed != 0);
}

} // namespace

World::Entity* Zozu::zVyrnFloatingObjectGeneratorAsset::Create(World::EntityHandleBase* handle, zVyrnFloatingObjectGeneratorAsset* asset) {
    if (!GeneratorRecordHolds(handle, asset)) return nullptr;
    zVyrnFloatingObjectGenerator* generator = World::xOGEntityNew<zVyrnFloatingObjectGenerator>(handle);
    if (generator) generator->Init(asset);
    return generator;
}

// A popped balloon ends its object at once, without waiting for the object's next Update. For an
// object that is already parked, DeactivateObject returns without doing anything.
void zVyrnFloatingObject_BalloonAdaptee::Notify_BalloonPopped() {
    if (floatingObject && floatingObject->generator) floatingObject->generator->DeactivateObject(*floatingObject);
}

zVyrnFloatingObjectGenerator::zVyrnFloatingObjectGenerator() {
    typeID = kBaseType;
    type = kInteractionType;
    for (int i = 0; i < kPoolSize; ++i) {
        pool[i].index = static_cast<uint8_t>(i);
        pool[i].generator = this;
        balloonAdaptees[i].floatingObject = &pool[i];
    }
}

zVyrnFloatingObjectGenerator::~zVyrnFloatingObjectGenerator() {
    for (zVyrnFloatingObject& o : pool) {
        // Deactivation comes before Destroy because it still needs the body, to take the contact
        // listener off it.
        DeactivateObject(o);
        o.rpModel.Destroy();
        o.soundBounce.Stop(true);
    }
}

void zVyrnFloatingObjectGenerator::Init(const Zozu::zVyrnFloatingObjectGeneratorAsset* record) {
    xBaseInit(this, &record->base);
    eventFunc = zInteractionEventCB;
    asset = record;
}

bool zVyrnFloatingObjectGenerator::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || !asset) return false;
    const xVec3 d = xVec3Difference(zSlopeTestPosition(p), GeneratorVec(asset->interactPos));
    const float r = asset->interactRadius.Get();
    // Squared lengths avoid a square root: with a radius of 2, an offset of (1, 0, 1.5) gives
    // 3.25, which is within 4.
    return xVec3Dot(d, d) <= r * r;
}

void zVyrnFloatingObjectGenerator::ContextCheckForActivity(zPlayer* p) {
    if (!CanStart(p)) return;
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    if (!context.OfferActivity(p, kContextID, this)) return;
}

void zVyrnFloatingObjectGenerator::Stop(zPlayer* p) {
    // The crate is released as the interaction ends. The result is ignored, so a full pool or a
    // blocked place does not keep the interaction from stopping.
    ActivateNextAvailable(nullptr, nullptr);
    zInteractionVYRN::Stop(p);
}

void zVyrnFloatingObjectGenerator::Setup() {
    if (!asset) return;
    zBalloonGenerator* balloons = zBalloonGenerator::GetInstance();
    const xVec3 attach = GeneratorVec(asset->balloonAttachPoint);
    balloons->Setup(&asset->balloonModel, attach, &asset->balloonModel, attach, &asset->balloonModel, attach);
    const Zozu::RenderedPhysicsModelAsset& rpm = asset->rpmAsset;
    PhysicsKit::BodyInfo info;
    if (rpm.modelInstance.modelPrototypeID.Get() != 0)
        RenderedPhysicsModel::SetupDefaultHavokInfo(info, &rpm.modelInstance, {rpm.pos[0].Get(), rpm.pos[1].Get(), rpm.pos[2].Get()},
                                                    {rpm.orientation[0].Get(), rpm.orientation[1].Get(), rpm.orientation[2].Get()});
    info.mass = kGeneratorBodyMass;
    info.motionType = PhysicsKit::MotionType::Dynamic;
    info.quality = PhysicsKit::MotionQuality::Moving;
    // With no angular velocity allowed, contacts cannot spin the body, and the string's attach
    // point can be added to its position without a rotation.
    info.maxAngularVelocity = 0.0f;
    for (zVyrnFloatingObject& o : pool) {
        o.asset = asset;
        o.id = id;
        o.eventFunc = zVyrnFloatingObject::EventCB;
        // A body from an earlier Setup is kept, so a repeated call does not build a second one.
        if (!o.rpModel.physicsRigidBody)
            o.rpModel.Setup(&rpm.modelInstance, info, zVyrnFloatingObject::kOwnerKind, reinterpret_cast<uintptr_t>(static_cast<xBase*>(&o)), false,
                            World::ModelInstanceArticle::eCastShadow, handle);
        o.rpModel.PhysicsOff();
        o.rpModel.RenderOff();
        if (!o.soundBounce.IsInitialized()) GeneratorInitSound(o.soundBounce, asset->soundBounce, handle);
    }
    if (!pool[0].rpModel.physicsRigidBody)
        OSReport("floating-object generator 0x%016llX: its objects have no body; it releases nothing\n", static_cast<unsigned long long>(id));
}

void zVyrnFloatingObjectGenerator::Reset() {
    if (asset) xBaseReset(this, &asset->base);
    for (zVyrnFloatingObject& o : pool) DeactivateObject(o);
}

void zVyrnFloatingObjectGenerator::TimeStep(float dt) {
    // Update may deactivate the object it runs on. That only changes the object's state and never
    // the array, so the loop simply goes on to the next slot.
    for (zVyrnFloatingObject& o : pool)
        if (o.isActive) o.Update(dt);
}

void zVyrnFloatingObjectGenerator::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kGeneratorEventIncrement: ActivateNextAvailable(nullptr, nullptr); break;
    case kGeneratorEventReset:
    case kGeneratorEventAssetReload: Reset(); break;
    default: break;
    }
}

void zVyrnFloatingObjectGenerator::DeactivateObject(zVyrnFloatingObject& o) {
    // An inactive object holds nothing to give back, and the count must not wrap.
    if (!o.isActive) return;
    // The balloon goes back first and the pointer is cleared, so the object cannot update a
    // balloon that has been handed to another owner. The pending flags are cleared below so that a
    // contact noted in this life does not act in the next.
    if (o.balloon) zBalloonGenerator::GetInstance()->DeactivateBalloon(o.balloon);
    o.balloon = nullptr;
    o.collisionListener.Remove(o.rpModel.physicsRigidBody);
    o.rpModel.PhysicsOff();
    o.rpModel.RenderOff();
    o.isActive = false;
    o.die = false;
    o.collisionOccured = false;
    o.popPending = false;
    o.stopPending = false;
    o.soundBounce.Stop(true);
    // Despite its name this counts the active objects and is not an index: slots free up in any
    // order, so ActivateNextAvailable searches the pool for an idle one.
    --firstInactive;
    zDeviceTraceState(id, 0);
}

// Tries nine places at the same height: the body's own, then four at half and four at one full
// diagonal of its bounding box, along x and z. A box of 2 by 1 by 2, tolerance included, has a
// diagonal of 3, so the steps are 1.5 and 3 units. The body is moved only to a place without
// penetrations; if none is found it stays put and the result is false. Without a shape or a world
// there is nothing to test, and the place is accepted.
bool zVyrnFloatingObjectGenerator::FreeSpot(zVyrnFloatingObject& o) {
    PhysicsKit::PhysicsBody* body = o.rpModel.physicsRigidBody;
    PhysicsKit::PhysicsShape* shape = body->shape();
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!shape || !world) return true;
    PhysicsKit::Transform turned;
    turned.rotation = body->rotation();
    turned.translation = {0.0f, 0.0f, 0.0f};
    PhysicsKit::Vec3 lo, hi;
    shape->getAabb(turned, kGeneratorAabbTolerance, lo, hi);
    const PhysicsKit::Vec3 size = hi - lo;
    const float e = std::sqrt(PhysicsKit::Dot(size, size));
    const PhysicsKit::Vec3 base = body->position();
    for (const xVec3& offset : kGeneratorSpotOffsets) {
        PhysicsKit::Transform at = turned;
        at.translation = {base.x + e * offset.x, base.y + e * offset.y, base.z + e * offset.z};
        const PhysicsKit::PhysicsCollidable probe(shape, at, body->filterInfo());
        if (!probe.valid()) return false;
        PhysicsKit::AllCdBodyPairCollector hits;
        world->getPenetrations(probe, hits);
        if (hits.pairCount() > 0) continue;
        body->setPosition(at.translation);
        return true;
    }
    return false;
}

// A null position selects a crate at the record's place, any other a balloon animal at that point.
// Everything that can fail comes before the object is switched on, and the balloon is asked for
// last, so a failed release leaves no balloon taken, the count unchanged and the slot still idle.
bool zVyrnFloatingObjectGenerator::ActivateNextAvailable(const xVec3* position, const xVec3* direction) {
    if (firstInactive >= kPoolSize || !asset) return false;
    zVyrnFloatingObject* free = nullptr;
    for (zVyrnFloatingObject& o : pool)
        if (!o.isActive) {
            free = &o;
            break;
        }
    if (!free || !free->rpModel.physicsRigidBody) return false;
    zVyrnFloatingObject& o = *free;
    // This has to precede setPosition, since it puts the object back to the record's placement and
    // would undo the release point.
    o.rpModel.Reset(&asset->rpmAsset);
    PhysicsKit::PhysicsBody* body = o.rpModel.physicsRigidBody;
    if (position) body->setPosition({position->x, position->y, position->z});
    if (!FreeSpot(o)) return false;
    o.BalloonAnimal(position != nullptr);
    if (position) {
        o.BalloonPopTimer(zVyrnFloatingObject::kBalloonAnimalLife);
        o.BalloonResetCounter();
    }
    zVyrnFloatingObject_BalloonAdaptee& adaptee = balloonAdaptees[o.index];
    adaptee.floatingObject = &o;
    adaptee.ownerId = id;
    o.balloon = zBalloonGenerator::GetInstance()->ActivateNextAvailable(&adaptee, GeneratorVec(asset->balloonPos), asset->lifeSpan.Get(),
                                                                        kGeneratorBalloonGroup);
    if (!o.balloon) return false;
    o.rpModel.PhysicsOn();
    o.rpModel.RenderOn();
    o.collisionListener.Add(body);
    if (position) {
        // A balloon animal takes a balloon too, but hidden and out of the world. It stays tied
        // through the adaptee, so if that balloon pops the animal is deactivated as well.
        o.balloon->rpModel.PhysicsOff();
        o.balloon->rpModel.RenderOff();
        const xVec3 d = direction ? *direction : xVec3{0.0f, 0.0f, 0.0f};
        // The direction is not normalized, so its length scales the throw: (1, 0, 0) gives 9 units
        // per second. The vertical part lasts only until the first Update, where Bounce replaces
        // it.
        body->setLinearVelocity({d.x * zVyrnFloatingObject::kForceStrength, d.y * zVyrnFloatingObject::kForceStrength,
                                 d.z * zVyrnFloatingObject::kForceStrength});
    } else {
        zVyrnSpring& cord = o.balloon->cord;
        cord.Setup(asset->cordLength.Get(), asset->cordNodes, {0.0f, asset->cordForceUp.Get(), 0.0f}, kGeneratorCordRefinements);
        // The string is tied only now because FreeSpot may have shifted the body, and the root is
        // taken from its final position.
        cord.SetRoot(o.GetCurrentAbsAttachPoint());
        cord.Align(o.balloon->GetCurrentAbsAttachPoint(), kGeneratorCordAlignPasses);
    }
    // Set last: until then contacts are ignored and TimeStep passes the object over.
    o.isActive = true;
    o.die = false;
    ++firstInactive;
    zDeviceTraceState(id, 1);
    return true;
}

void zVyrnFloatingObjectGeneratorActivateNextAvailable(xBase* generator, const xVec3& position, const xVec3& direction) {
    // The type is checked before the cast because callers pass a plain xBase. Whether an object
    // was actually released is not reported to them.
    if (!xBaseIsA(generator, zVyrnFloatingObjectGenerator::kBaseType)) return;
    static_cast<zVyrnFloatingObjectGenerator*>(generator)->ActivateNextAvailable(&position, &direction);
}
