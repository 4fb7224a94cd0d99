/*
 * Builds level triggers from their records and answers whether a point or a segment touches their
 * volume. Create allocates a trigger and Init fills it, but a polygon trigger holds no point until
 * zSceneSetupTriggers has looked up its bounds object. Boxes and spheres are tested against the
 * entity's frame, while cylinders and circles are read from the record at each query. Events come
 * in through zTriggerEventCB, which passes enter and exit on to the observers, rebuilds the shape
 * on a reset and handles the drive events.
 */
#include "Engine/Game/zTrigger.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xRayHitsTrigger.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPolygonalVolume.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kTrigTypePlayer = Util::RTTID_IndexOfName("TriggerOG");
constexpr uint32_t kTrigTypeEntity = Util::RTTID_IndexOfName("TriggerEnt");
constexpr uint32_t kTrigTypeVolume = Util::RTTID_IndexOfName("PolygonalVolume");
constexpr unsigned int kTrigEventEnterAny = 0x8A812DD8;
constexpr unsigned int kTrigEventExitAny = 0x36599286;
constexpr unsigned int kTrigEventDriveAttach = 0x3FE52B13;
constexpr unsigned int kTrigEventDrivenbyOn = 0x3954A566;
constexpr unsigned int kTrigEventDrivenbyOff = 0x56509F60;
constexpr unsigned int kTrigEventDrivenbyDestroy = 0xF9090A3B;
// Beyond its own extent a trigger needs no update farther than this.
constexpr float kTrigUpdateMargin = 20.0f;
// The shape union's fields, from the record's start.
constexpr uint32_t kTrigShapeAt = 256;
// The shapes share these bytes: a centre takes 256 to 267, so the radius follows at 268 and the
// height at 272, whereas a box spreads three rows of 16 bytes over 256 to 303 and a polygon keeps
// a 64-bit id at 256. A field means something just for the shape kind that owns it.
constexpr uint32_t kTrigRadiusAt = 268;
constexpr uint32_t kTrigHeightAt = 272;
constexpr uint32_t kTrigBoundsAt = 256;
constexpr uint32_t kTrigYawAt = 304;
constexpr uint32_t kTrigDirFlagAt = 316;

template <typename T>
T TrigRecordWord(const Zozu::zTriggerAsset* record, uint32_t at) {
    // The offset counts bytes, hence the cast to uint8_t before it is added.
    return reinterpret_cast<const BE<T>*>(reinterpret_cast<const uint8_t*>(record) + at)->Get();
}
float TrigRecordFloat(const Zozu::zTriggerAsset* record, uint32_t at) { return TrigRecordWord<float>(record, at); }

// Row r of the box transform holds the r-th component of right, up, at and centre.
xMat4x3 TrigBoxMatrix(const Zozu::zTriggerAsset* record) {
    // Three rows of four floats: cell(1, 3) reads 256 + 16 + 12 = 284, the centre's y.
    const auto cell = [&](int row, int column) { return TrigRecordFloat(record, kTrigShapeAt + 16 * row + 4 * column); };
    xMat4x3 m{};
    m.right = {cell(0, 0), cell(1, 0), cell(2, 0)};
    m.up = {cell(0, 1), cell(1, 1), cell(2, 1)};
    m.at = {cell(0, 2), cell(1, 2), cell(2, 2)};
    m.pos = {cell(0, 3), cell(1, 3), cell(2, 3)};
    return m;
}

// A box axis of no length spans nothing: the box holds no point.
bool TrigBoxUsable(const xMat4x3& m) { return m.right.length2() > 0.0f && m.up.length2() > 0.0f && m.at.length2() > 0.0f; }

// Both ends count as inside. A NaN fails the comparisons and so counts as outside.
bool TrigInUnit(float v) { return v >= -0.5f && v <= 0.5f; }

// Null for id 0, for an unknown id, for a handle without an entity and for an entity of another
// type. The type has to be checked before the result is used, because the cast itself checks
// nothing.
zPolygonalVolume* TrigFindBounds(uint64_t boundsId) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager && boundsId ? manager->FindHandle(boundsId) : nullptr;
    World::Entity* entity = handle ? handle->entity : nullptr;
    return entity && handle->typeID == kTrigTypeVolume ? static_cast<zPolygonalVolume*>(static_cast<xBase*>(entity)) : nullptr;
}

void TrigResolveBounds(xBase* object) {
    zTrigger* trigger = static_cast<zTrigger*>(object);
    if (trigger->ShapeKind() == kPlayerTriggerPolygon) trigger->polygonBounds = TrigFindBounds(trigger->BoundsID());
}

void TrigReset(zTrigger* t) {
    // The occupant bits go first, so the players' sweep starts from an empty trigger.
    t->entered = 0;
    zEntReset(t);
    // The frame is refilled after zEntReset, so the record's shape has the last word on where the
    // trigger lies.
    if (t->ShapeKind() == kPlayerTriggerBox || t->ShapeKind() == kPlayerTriggerSphere) t->SetFrameFromTransform();
    else if (t->ShapeKind() == kPlayerTriggerPolygon && t->polygonBounds) t->polygonBounds->Reset();
}

void TrigDriveAttach(zTrigger* t, xBase* from, const Zozu::EventAny* params) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(params);
    // The first three bytes become bits 0 to 2, so bytes 1, 0, 1 give flags 5; the passenger's id
    // sits at byte 8. Without parameters, or with id 0, the sender becomes the passenger.
    const uint32_t flags = bytes ? (bytes[0] ? 1u : 0u) | (bytes[1] ? 2u : 0u) | (bytes[2] ? 4u : 0u) : 0u;
    const uint64_t passengerId = bytes ? reinterpret_cast<const BE<uint64_t>*>(bytes + 8)->Get() : 0;
    xBase* passenger = passengerId ? zSceneFindObject(passengerId) : from;
    // An asset record is no live object to be carried.
    if (!passenger || !(passenger->baseFlags & kBaseIsEntity)) {
        OSReport("trigger 0x%016llX: 0x%016llX is no live entity; not attached\n", static_cast<unsigned long long>(t->id),
                 static_cast<unsigned long long>(passengerId ? passengerId : (from ? from->id : 0)));
        return;
    }
    t->DriveAttach(static_cast<World::xOGEntity*>(passenger), flags);
}

} // namespace

World::Entity* Zozu::TriggerOGBase::Create(World::EntityHandleBase* handle, TriggerOGBase* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zTrigger* trigger = World::xOGEntityNew<zTrigger>(handle);
    if (!trigger) return nullptr;
    // The entity already exists when Init fails, so it is deactivated before null is returned.
    if (!trigger->Init(asset)) {
        trigger->Deactivate();
        return nullptr;
    }
    return trigger;
}

bool zTrigger::Init(Zozu::zTriggerAsset* record) {
    // Tested before anything is set up: the point test divides by each axis's squared length, so
    // an axis of no length must not get through.
    if (record->ent.subtype == kPlayerTriggerBox && !TrigBoxUsable(TrigBoxMatrix(record))) {
        World::RefuseCreate(handle, "the trigger box has an axis of no length");
        return false;
    }
    zEntInit(this, &record->ent, kTrigTypePlayer);
    frame = static_cast<xEntFrame*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xEntFrame), 0, eMemMgrTag_Trigger));
    observers = static_cast<zTriggerObserver**>(xMemAlloc(Memory::GlobalHeapMain, kObserverSlots * sizeof(zTriggerObserver*), 0, eMemMgrTag_Trigger));
    if (!frame || !observers) {
        World::RefuseCreate(handle, "no room for the trigger's frame and observers");
        return false;
    }
    SetFrameFromTransform();
    update = zTriggerUpdate;
    eventFunc = zTriggerEventCB;
    linkArray = &record->EventLinksNew;
    entered = 0;
    trigDir = {0.0f, 0.0f, 0.0f};
    // Unless the flag is exactly 1 the direction stays zero, which accepts any side. Otherwise the
    // three angles from byte 304 on make a rotation, and its at row becomes the direction.
    if (TrigRecordWord<uint32_t>(record, kTrigDirFlagAt) == 1) {
        xMat3x3 rot{};
        xMat3x3Euler(&rot, TrigRecordFloat(record, kTrigYawAt), TrigRecordFloat(record, kTrigYawAt + 4), TrigRecordFloat(record, kTrigYawAt + 8));
        trigDir = rot.at;
    }
    return true;
}

void zTrigger::SetFrameFromTransform() {
    if (!frame) return;
    const Zozu::zTriggerAsset* record = TriggerAsset();
    // The other shapes leave the matrix alone, as their point tests do not read it.
    if (ShapeKind() == kPlayerTriggerBox) {
        frame->mat = TrigBoxMatrix(record);
    } else if (ShapeKind() == kPlayerTriggerSphere) {
        frame->mat.right = {1.0f, 0.0f, 0.0f};
        frame->mat.up = {0.0f, 1.0f, 0.0f};
        frame->mat.at = {0.0f, 0.0f, 1.0f};
        frame->mat.pos = AssetCenter();
    }
}

float zTrigger::Radius() const { return TrigRecordFloat(TriggerAsset(), kTrigRadiusAt); }
float zTrigger::Height() const { return TrigRecordFloat(TriggerAsset(), kTrigHeightAt); }
xVec3 zTrigger::AssetCenter() const {
    const Zozu::zTriggerAsset* r = TriggerAsset();
    return {TrigRecordFloat(r, kTrigShapeAt), TrigRecordFloat(r, kTrigShapeAt + 4), TrigRecordFloat(r, kTrigShapeAt + 8)};
}
uint64_t zTrigger::BoundsID() const { return TrigRecordWord<uint64_t>(TriggerAsset(), kTrigBoundsAt); }

bool zTrigger::PointIntersects(const xVec3& p) const {
    switch (ShapeKind()) {
    case kPlayerTriggerBox: {
        // The axes are tested again because a reset refills the frame from the record without
        // going through Init.
        if (!frame || !TrigBoxUsable(frame->mat)) return false;
        const xMat4x3& m = frame->mat;
        const xVec3 d = xVec3Difference(p, m.pos);
        // Each axis spans the full width of the box, and dot over squared length gives the offset
        // as a fraction of it. With right = (4, 0, 0), an offset of 2 gives 8 / 16 = 0.5 and is
        // inside; 2.1 gives 0.525 and is outside.
        return TrigInUnit(xVec3Dot(d, m.right) / m.right.length2()) && TrigInUnit(xVec3Dot(d, m.up) / m.up.length2()) &&
               TrigInUnit(xVec3Dot(d, m.at) / m.at.length2());
    }
    case kPlayerTriggerSphere: return frame && xVec3Difference(p, frame->mat.pos).length() - Radius() <= 0.0f;
    case kPlayerTriggerCylinder: {
        const xVec3 c = AssetCenter();
        const float h = Height();
        // The height reaches both ways from the centre: centre y 10 and height 3 accept 7 to 13.
        // The distance test below then ignores y.
        if (p.y < c.y - h || p.y > c.y + h) return false;
        return std::sqrt((c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z)) <= Radius();
    }
    // Height counts here too, so the circle acts as a ball around the record's centre; unlike the
    // sphere it does not follow the frame.
    case kPlayerTriggerCircle: return xVec3Difference(p, AssetCenter()).length() - Radius() <= 0.0f;
    case kPlayerTriggerPolygon: return polygonBounds && polygonBounds->IsPointInVolume(&p);
    default: return false;
    }
}

bool zTrigger::RayHits(const xVec3& start, const xVec3& end, bool& inside) const {
    inside = false;
    if (ShapeKind() == kPlayerTriggerBox) return frame && TrigBoxUsable(frame->mat) && xRayHitsTrigger(start, end, frame->mat, inside);
    if (ShapeKind() == kPlayerTriggerPolygon) return polygonBounds && polygonBounds->RayHitsVolume(start, end, inside);
    return false;
}

void zTrigger::AddObserver(zTriggerObserver* d) {
    if (!observers || !d) return;
    int empty = -1;
    // The whole table is searched before a slot is filled. If slot 0 is free and the delegate
    // already sits in slot 3, stopping at slot 0 would register it twice.
    for (int i = 0; i < kObserverSlots; ++i) {
        if (observers[i] == d) return;
        if (!observers[i] && empty < 0) empty = i;
    }
    if (empty >= 0) {
        observers[empty] = d;
    } else if (!warnedFull_) {
        warnedFull_ = true;
        OSReport("trigger 0x%016llX: all %d observer slots are taken; an observer is left out\n", static_cast<unsigned long long>(id), kObserverSlots);
    }
}

void zTrigger::RemoveObserver(zTriggerObserver* d) {
    for (int i = 0; observers && i < kObserverSlots; ++i)
        if (observers[i] == d) observers[i] = nullptr;
}

void zTrigger::NotifyObservers(unsigned int event, xBase* from) const {
    // Each slot is read just before its call, so an observer removed by an earlier one in the same
    // pass is not called any more.
    for (int i = 0; observers && i < kObserverSlots; ++i)
        if (zTriggerObserver* d = observers[i]) d->invoker(d->obj, event, from);
}

float zTrigger::GetUpdateDistance() const {
    if (ShapeKind() == kPlayerTriggerSphere) return kTrigUpdateMargin + Radius();
    // The longest full axis is used, not half of it: axes 6, 8 and 10 long give 20 + 10 = 30.
    if (ShapeKind() == kPlayerTriggerBox && frame)
        return kTrigUpdateMargin + std::sqrt(std::max({frame->mat.right.length2(), frame->mat.up.length2(), frame->mat.at.length2()}));
    return -1.0f;
}

void zTriggerUpdate(xEnt* ent, xScene* scene, float dt) { xEntMove(ent, scene, dt); }

void zTriggerEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    zTrigger* t = static_cast<zTrigger*>(to);
    switch (event) {
    case kTrigEventEnterAny:
    case kTrigEventExitAny: t->NotifyObservers(event, from); return;
    case kEventReset: TrigReset(t); return;
    case kEventDebugReset:
        xEntDebugReset(t);
        // The links are taken again from the record the trigger now holds, and the bounds are
        // looked up anew. TrigReset must come last, since it resets the bounds object found here.
        t->linkArray = &t->TriggerAsset()->EventLinksNew;
        // A polygon trigger whose bounds are gone stays a polygon and holds no point.
        if (t->ShapeKind() == kPlayerTriggerPolygon) t->polygonBounds = TrigFindBounds(t->BoundsID());
        TrigReset(t);
        return;
    case kTrigEventDriveAttach: TrigDriveAttach(t, from, params); return;
    case kTrigEventDrivenbyOn: t->DriveOn(); return;
    case kTrigEventDrivenbyOff: t->DriveOff(); return;
    case kTrigEventDrivenbyDestroy: t->DriveDetach(); return;
    default: return;
    }
}

void zSceneSetupTriggers() {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    // Entity triggers carry the same shapes, so both types need the lookup. The callback casts
    // without a check and relies on being given just these two types.
    zSceneForEachOfType(scene, kTrigTypePlayer, TrigResolveBounds);
    zSceneForEachOfType(scene, kTrigTypeEntity, TrigResolveBounds);
}

zTrigger* zTriggerOf(xBase* object) {
    if (!object) return nullptr;
    // The type test is what makes the cast valid; any other object gives null.
    const bool trigger = xBaseIsA(object, kTrigTypePlayer) || xBaseIsA(object, kTrigTypeEntity);
    return trigger ? static_cast<zTrigger*>(object) : nullptr;
}
