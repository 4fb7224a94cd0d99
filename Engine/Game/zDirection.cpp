/*
 * Keeps a marker's place and Euler rotation as a run-time copy of its record. Create checks the
 * record, makes the object and calls Init, which stores the record pointer and the callback but
 * copies no position; Setup or Reset does that. Setters change the copy alone, so the next reset
 * undoes them. Events arrive through DirectionEventWrapper, and a debug reset goes on to the
 * devices whose records name the marker.
 */
#include "Engine/Game/zDirection.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

// A further device kind needs a constant here, a case in DeviceNamesMarker and an entry in the
// list in DebugReset; without the case it falls to the default and is never told.
constexpr uint32_t kTypePry = 135;
constexpr uint32_t kTypeCrank = 137;
constexpr uint32_t kTypeWater = 149;
constexpr uint32_t kTypeCurrent = 150;
constexpr uint32_t kDirectionType = Util::RTTID_IndexOfName("Direction");

// Whether the record of a device of one of the kinds above names the marker.
bool DeviceNamesMarker(uint32_t type, const void* record, uint64_t marker) {
    // The type alone decides how the untyped record is read, so it must be the record's real type.
    switch (type) {
    case kTypePry:
        return static_cast<const Zozu::zPryAsset*>(record)->DirID.Get() == marker;
    case kTypeCrank: {
        const auto* crank = static_cast<const Zozu::zCrankAsset*>(record);
        // A crank names two markers, and a match with either counts.
        return crank->DirIDA.Get() == marker || crank->DirIDB.Get() == marker;
    }
    case kTypeWater:
        return static_cast<const Zozu::zWaterAsset*>(record)->DirID.Get() == marker;
    case kTypeCurrent:
        return static_cast<const Zozu::zCurrentAsset*>(record)->DirID.Get() == marker;
    default:
        return false;
    }
}

} // namespace

zDirection* zDirectionOf(xBase* object) {
    return xBaseIsA(object, kDirectionType) ? static_cast<zDirection*>(object) : nullptr;
}

World::Entity* Zozu::zDirectionAsset::Create(World::EntityHandleBase* handle, zDirectionAsset* asset) {
    // Checked before anything is allocated, so a record that does not fit leaves no object behind.
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zDirection* d = World::xOGEntityNew<zDirection>(handle);
    if (d) d->Init(asset);
    return d;
}

void zDirection::Init(const Zozu::zDirectionAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = DirectionEventWrapper;
    // Both asset and the links point into the record, which must therefore outlive the marker.
    linkArray = &record->EventLinksNew;
}

void zDirection::Reset() {
    location = {asset->location.x.Get(), asset->location.y.Get(), asset->location.z.Get()};
    rotation = {asset->direction.yaw.Get(), asset->direction.pitch.Get(), asset->direction.roll.Get()};
}

void zDirection::Setup() { Reset(); }

void zDirection::DebugReset() {
    // Comes first, so that a device reading the marker while it handles the event finds the
    // restored values. It also takes effect when there is no scene or manager and the rest is
    // skipped.
    Reset();
    zScene* scene = globals.sceneCur;
    const World::EntityManager* manager = World::GetEntityManager();
    if (!scene || !manager) return;
    for (uint32_t type : {kTypePry, kTypeCrank, kTypeWater, kTypeCurrent}) {
        zSceneForEachOfType(scene, type, [&](xBase* device) {
            // The device's own id finds its record; the plain id passed below is this marker's.
            const World::EntityHandleBase* handle = manager->FindHandle(device->id);
            // The record was fixed for its type, so it holds every field the kind names.
            if (handle && handle->Record().data && DeviceNamesMarker(type, handle->Record().data, id)) {
                zEntEvent(nullptr, 0, device, kEventDebugReset, nullptr, FE_NO);
            }
        });
    }
}

void zDirection::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (event == kEventReset) Reset();
    else if (event == kEventDebugReset) DebugReset();
}

void zDirection::SetYaw(float yaw) { rotation.yaw = yaw; }
void zDirection::SetPitch(float pitch) { rotation.pitch = pitch; }
void zDirection::SetRoll(float roll) { rotation.roll = roll; }
void zDirection::SetLocation(const xVec3* l) { location = *l; }
void zDirection::SetLocation(float x, float y, float z) { location = {x, y, z}; }
void zDirection::SetRotation(const xVec3* r) { rotation = {r->x, r->y, r->z}; }
// Points at the live member, so later setters and resets show through it; the overload with an out
// parameter gives a copy.
const xVec3* zDirection::GetLocation() const { return &location; }
void zDirection::GetLocation(xVec3* out) const { *out = location; }
void zDirection::GetRotation(xVec3* out) const { *out = {rotation.yaw, rotation.pitch, rotation.roll}; }

void zDirection::GetRotation(xQuat* out) const {
    xMat3x3 m;
    xMat3x3Euler(&m, rotation.yaw, rotation.pitch, rotation.roll);
    xQuatFromMat(out, &m);
}

const Rotation3* zDirection::GetRotation() const { return &rotation; }
float zDirection::GetYaw() const { return rotation.yaw; }
float zDirection::GetPitch() const { return rotation.pitch; }
float zDirection::GetRoll() const { return rotation.roll; }

void zDirection::GetDirection(xVec3* out) const {
    xMat3x3 m;
    // Yaw of a quarter turn with pitch 0 gives (1, 0, 0); roll turns about this row and leaves it
    // unchanged.
    xMat3x3Euler(&m, rotation.yaw, rotation.pitch, rotation.roll);
    *out = m.at;
}

void DirectionEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* param) {
    static_cast<zDirection*>(to)->HandleEvent(from, event, param);
}
