/*
 * Builds a trigger's physics phantom from its asset record, ties it to the world and answers the
 * events sent to the trigger. Create makes the object and Init fills it; Reset later repeats the
 * phantom part from the same record. A null collector means there is no phantom, and Update,
 * AddToWorld and RemoveFromWorld then do nothing. The phantom can leave the world through
 * RemoveFromWorld or through the world itself, and both ways end with collector and shape null.
 */
#include "Engine/Game/TriggerPhantom.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr int kTriggersLayer = 15;

// The record stores three rows of four values, so an axis is a column: 0 to 2 are the scaled axes
// and 3 is the position.
PhysicsKit::Vec3 TriggerAxis(const Zozu::TriggerPhantomAsset* a, int k) {
    return {a->Transform[0][k].Get(), a->Transform[1][k].Get(), a->Transform[2][k].Get()};
}

float TriggerLength(const PhysicsKit::Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// An axis of zero length stays a zero vector instead of being divided by zero.
PhysicsKit::Vec3 TriggerUnit(const PhysicsKit::Vec3& v) {
    const float l = TriggerLength(v);
    return l > 0.0f ? PhysicsKit::Vec3{v.x / l, v.y / l, v.z / l} : PhysicsKit::Vec3{};
}

bool TriggerHasId(const uint64_t* ids, uint32_t count, uint64_t id) {
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}

} // namespace

// The user data must have been stored as an xBase pointer, as CreateCollector does, because the
// cast back adjusts nothing.
xBase* TriggerCollidableOwner(const PhysicsKit::PhysicsCollidable& collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable.owner();
    return object ? reinterpret_cast<xBase*>(object->userData()) : nullptr;
}

bool CheckForActiveBodyPartProperty(const PhysicsKit::PhysicsWorldObject* object) {
    if (!object || !object->hasProperty(kBodyPropertyActivePart)) return true;
    return static_cast<uint32_t>(object->getProperty(kBodyPropertyActivePart)) == 1;
}

void TriggerPhantomEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<TriggerPhantom*>(to)->HandleEvent(from, to, event, params);
}

World::Entity* Zozu::TriggerPhantomAsset::Create(World::EntityHandleBase* handle, TriggerPhantomAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    TriggerPhantom* trigger = World::xOGEntityNew<TriggerPhantom>(handle);
    if (!trigger) return nullptr;
    trigger->Init(asset);
    if (asset->Targettable) RegisterAutotargetObject(trigger, AutotargetObject::PHANTOM);
    return trigger;
}

// The id lists go with the scene's memory level.
TriggerPhantom::~TriggerPhantom() {
    ForgetAutotargetObject(this);
    ReleaseListed();
    RemoveFromWorld();
}

// The owners are set before the listeners are hooked up, so a callback cannot meet a null owner.
// The id lists are filled before the phantom joins the world, since Notify reads them.
void TriggerPhantom::Init(const Zozu::TriggerPhantomAsset* record) {
    xBaseInit(this, &record->base);
    Asset = record;
    eventFunc = TriggerPhantomEventWrapper;
    enabled = (record->base.baseFlags.Get() & kBaseEnabled) != 0;
    listener.owner = this;
    life.owner = this;
    CreateCollector();
    linkArray = &record->EventLinksNew;
    CopyIds(record->EntitiesExclude, excludedEnt, excludedEntCount);
    CopyIds(record->EntitiesInclude, includedEnt, includedEntCount);
    AddToWorld();
    ClearLists();
    formSwitch = false;
    playersEnteredFlag = 0;
}

// The lengths of the record's axes give the volume's size and their directions its rotation. A
// type above TRIGGER_CAPSULE leaves collector null.
void TriggerPhantom::CreateCollector() {
    const Zozu::TriggerPhantomAsset* a = Asset;
    const PhysicsKit::Vec3 x = TriggerAxis(a, 0), y = TriggerAxis(a, 1), z = TriggerAxis(a, 2), pos = TriggerAxis(a, 3);
    const PhysicsKit::Vec3 scale{TriggerLength(x), TriggerLength(y), TriggerLength(z)};
    const uint32_t filter = PhysicsKit::PhysicsFilter::calcFilterInfo(kTriggersLayer, 0, 0, 0);
    listener.overlapCount = 0;
    // Without a world (the physics kit is down) there is nothing to overlap.
    if (!xHavok_GetWorld()) return;
    // This kind uses the lengths alone and ignores rotation. With a centre at x 10 and an x axis
    // of length 4 it spans 8 to 12.
    if (a->Type == TRIGGER_AABBOX) {
        collector = PhysicsKit::PhysicsPhantom::createAabb({pos.x - 0.5f * scale.x, pos.y - 0.5f * scale.y, pos.z - 0.5f * scale.z},
                                                           {pos.x + 0.5f * scale.x, pos.y + 0.5f * scale.y, pos.z + 0.5f * scale.z}, filter);
    } else if (a->Type <= TRIGGER_CAPSULE) {
        // The axes are normalised because the shape itself carries the size; left scaled, they
        // would not form a rotation.
        const PhysicsKit::Transform placement{xHavokTransform::FromAxes(TriggerUnit(x), TriggerUnit(y), TriggerUnit(z)), pos};
        // The box takes half extents, so axis lengths 4, 2, 6 become 2, 1, 3. The sphere uses the
        // whole z length as its radius. The capsule starts at the record's position and runs along
        // local y, with the x length as its radius, so the position is one end of its segment and
        // not the middle.
        if (a->Type == TRIGGER_BOX) shape = PhysicsKit::PhysicsShape::createBox({0.5f * scale.x, 0.5f * scale.y, 0.5f * scale.z}, 0.0f);
        else if (a->Type == TRIGGER_SPHERE) shape = PhysicsKit::PhysicsShape::createSphere(scale.z);
        else shape = PhysicsKit::PhysicsShape::createCapsule({0.0f, 0.0f, 0.0f}, {0.0f, scale.y, 0.0f}, scale.x);
        collector = shape ? PhysicsKit::PhysicsPhantom::createShape(shape, placement, filter) : nullptr;
        // The phantom holds the shape's only reference.
        if (shape) shape->removeReference();
        // With no phantom to keep it, the shape went with the reference just released, so the
        // pointer must not survive.
        if (!collector) shape = nullptr;
    }
    if (collector) {
        // The cast to xBase comes first so that TriggerCollidableOwner reads back exactly the
        // pointer type stored here.
        collector->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
        collector->addPhantomListener(&listener);
    }
}

// Once added, the world holds the phantom's only reference.
void TriggerPhantom::AddToWorld() {
    if (!collector) return;
    collector->addEntityListener(&life);
    xHavok_AddToSimWorld(collector);
    // The mark by which CanPenetrate of another trigger recognises this phantom and turns it down.
    collector->addProperty(kPropertyTriggerPhantom, 1);
}

void TriggerPhantom::RemoveFromWorld() {
    if (!collector) return;
    // Both listeners come off before the removal, so entityRemovedCallback does not run for a
    // removal the trigger asks for itself. The pointers are cleared afterwards because the world
    // held the last reference; that also makes a second call harmless.
    collector->removePhantomListener(&listener);
    collector->removeEntityListener(&life);
    xHavok_RemoveFromSimWorld(collector);
    collector = nullptr;
    shape = nullptr;
}

// The downcast holds because AddToWorld hooks this listener to the trigger's phantom and to
// nothing else. Clearing the pointers keeps a later Reset or destructor from removing the phantom
// again.
void TriggerPhantomLife::entityRemovedCallback(PhysicsKit::PhysicsWorldObject* object) {
    TriggerPhantom* t = owner;
    t->ReleaseListed();
    t->dotTargetCount = 0;
    object->removeEntityListener(this);
    static_cast<PhysicsKit::PhysicsPhantom*>(object)->removePhantomListener(&t->listener);
    t->collector = nullptr;
    t->shape = nullptr;
}

void TriggerPhantom::ClearLists() {
    ReleaseListed();
    // Both weights restart at zero, so a positive threshold counts as crossed afresh when the
    // weight next reaches it.
    penetrationWeight = 0.0f;
    prevPenetrationWeight = 0.0f;
    dotTargetCount = 0;
}

// An array is reused while the new list is no longer than the current count: going from 3 ids to 2
// keeps it, going from 3 to 5 allocates. If there is no array, the count becomes 0, so readers
// never index a null pointer.
void TriggerPhantom::CopyIds(const World::ArrayMember& ids, uint64_t*& array, uint32_t& count) {
    const uint32_t n = ids.count.Get();
    if (n != count) {
        // A longer list needs a new array; the old one goes with the scene's memory level.
        if (n > count) array = nullptr;
        count = n;
        if (!array && n) array = static_cast<uint64_t*>(xMemAlloc(Memory::GlobalHeapMain, n * sizeof(uint64_t), 8, eMemMgrTag_EntityTrigger));
    }
    if (!array) {
        count = 0;
        return;
    }
    const auto* source = reinterpret_cast<const BE<uint64_t>*>(ids.data.Get());
    for (uint32_t i = 0; i < count; ++i) array[i] = source[i].Get();
}

void TriggerPhantom::Reset() {
    // The old phantom goes first, since CreateCollector overwrites the only pointer to it.
    RemoveFromWorld();
    CreateCollector();
    AddToWorld();
    enabled = (Asset->base.baseFlags.Get() & kBaseEnabled) != 0;
    ClearLists();
}

void TriggerPhantom::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    // When the manager or the record cannot be found, the trigger carries on with the record it
    // has.
    if (auto* record = manager ? static_cast<const Zozu::TriggerPhantomAsset*>(manager->FindAsset(id)) : nullptr) Asset = record;
    enabled = (Asset->base.baseFlags.Get() & kBaseEnabled) != 0;
    linkArray = &Asset->EventLinksNew;
    CopyIds(Asset->EntitiesExclude, excludedEnt, excludedEntCount);
    CopyIds(Asset->EntitiesInclude, includedEnt, includedEntCount);
    Reset();
}

void TriggerPhantom::HandleEvent(xBase* from, xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventTriggerDriveAttach: {
        const auto* bytes = reinterpret_cast<const uint8_t*>(params);
        // The first three bytes are switches packed into bits 0 to 2, so 1, 0, 1 gives 5. Null
        // params give 0.
        const uint32_t flags = bytes ? (bytes[0] ? 1u : 0u) | (bytes[1] ? 2u : 0u) | (bytes[2] ? 4u : 0u) : 0u;
        xBase* target = from;
        // The id sits 8 bytes into the params. Zero, or null params, leaves the sender as the
        // target.
        const uint64_t targetId = bytes ? reinterpret_cast<const BE<uint64_t>*>(bytes + 8)->Get() : 0;
        if (targetId) target = zSceneFindObject(targetId);
        // An asset record is no live object to be carried.
        if (!target || !(target->baseFlags & kBaseIsEntity)) {
            OSReport("trigger phantom 0x%016llX: 0x%016llX is no live entity; not attached\n", static_cast<unsigned long long>(id),
                     static_cast<unsigned long long>(targetId ? targetId : (from ? from->id : 0)));
            return;
        }
        // The kBaseIsEntity test above is what makes this downcast valid.
        DriveAttach(static_cast<World::xOGEntity*>(target), flags);
        return;
    }
    case kEventDebugReset: DebugReset(); return;
    case kEventTriggerDrivenbyDestroy: DriveDetach(); return;
    case kEventReset: Reset(); return;
    case kEventTriggerDrivenbyOn: DriveOn(); return;
    case kEventTriggerDrivenbyOff: DriveOff(); return;
    case kEventTriggerEnable: enabled = true; return;
    // Disabling changes the flag alone: the phantom stays in the world and the lists keep their
    // contents.
    case kEventTriggerDisable: enabled = false; return;
    default: return;
    }
}

void TriggerPhantom::Update(float dt) {
    // A record of an unknown kind has no phantom: there is nothing to track or to hurt with.
    if (!collector) return;
    // Tracking runs while the trigger is disabled too, so the list is current when it is enabled
    // again; only the damage depends on the flag.
    UpdatePenetrations();
    if (enabled && Asset->DotDamageAmount.Get() > 0.0f && Asset->DotDamageFreq.Get() > 0.0f) DealDotDamage(dt);
}

void TriggerPhantom::getPos(float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = Asset->Transform[i][3].Get();
}

// Exclusion wins when an id is on both lists, and an empty include list admits everything not
// excluded. The object must not be null.
bool TriggerPhantom::Notify(const xBase* object) const {
    if (TriggerHasId(excludedEnt, excludedEntCount, object->id)) return false;
    return includedEntCount == 0 || TriggerHasId(includedEnt, includedEntCount, object->id);
}

void TriggerPhantom::Listen(xBase* object, unsigned int event) {
    if (!linkArray) return;
    const uint32_t count = linkArray->EventLinksArray.count.Get();
    const auto* links = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(linkArray->EventLinksArray.data.Get());
    for (uint32_t i = 0; i < count; ++i) {
        const Zozu::LinkAssetBaseNew& l = links[i];
        // Several links may answer one event, so the walk goes on after a match. Each passes its
        // source event's own parameters along.
        if (static_cast<unsigned int>(l.srcEvent.type.Get()) != event) continue;
        zEntEvent(this, event, object, static_cast<unsigned int>(l.dstEvent.type.Get()), reinterpret_cast<Zozu::EventAny*>(l.srcEvent.v.Get()), FE_NO);
    }
}

bool TriggerPhantom::CanPenetrate(const PhysicsKit::PhysicsCollidable& collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable.owner();
    if (!object) return false;
    // Phantoms of other triggers are refused, so overlapping triggers do not count each other,
    // while other phantoms may enter.
    if (object->kind() == PhysicsKit::ObjectKind::Phantom) return !object->hasProperty(kPropertyTriggerPhantom);
    // An object that is not a phantom is taken to be a body; fixed ones, such as level geometry
    // that cannot move, do not count.
    return static_cast<const PhysicsKit::PhysicsBody*>(object)->motionType() != PhysicsKit::MotionType::Fixed;
}

// True only on the change that reaches the threshold: with 100, going from 80 to 120 reports and
// going from 120 to 130 does not.
bool TriggerPhantom::NotifyWeightThresholdEnter(float weight, float previous) const {
    const float t = Asset->WeightThreshold.Get();
    return weight >= t && previous < t;
}

// The mirror of the entry test; a weight equal to the threshold still counts as inside, so with
// 100 a drop from 120 to 100 reports nothing.
bool TriggerPhantom::NotifyWeightThresholdExit(float weight, float previous) const {
    const float t = Asset->WeightThreshold.Get();
    return weight < t && previous >= t;
}

void TriggerPhantom::Send(unsigned int event) { zEntEvent(this, event, nullptr); }

void TriggerPhantom::TraceChange(const char* what, const xBase* owner, int count, float weight) const {
    if (!Host::TraceOn(Host::Trace::Physics)) return;
    // A null owner is traced as id 0.
    Host::TracePrint(Host::Trace::Physics, "physics trigger 0x%016llX %s 0x%016llX count %d weight %.9g", static_cast<unsigned long long>(id), what,
                     static_cast<unsigned long long>(owner ? owner->id : 0), count, static_cast<double>(weight));
}
