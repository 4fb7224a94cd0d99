/*
 * Checks flight curve records, finds them by id or by scene name, and turns their points into
 * goals for one stage. Both lookups and the entity's creation go through zBiplaneCurveFault, so a
 * curve that was found has at least one point and all its points inside its blob. The stage
 * functions keep no state: the flier holds the stage number, asks for its goals and steps on until
 * told there is no next stage.
 */
#include "Engine/Game/zBiplaneCurve.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

constexpr uint32_t kBiplaneCurveType = Util::RTTID_IndexOfName("BiplaneCurve");
constexpr float kBiplaneCurveDegrees = kPi / 180.0f;
constexpr float kBiplaneCurveAttitudeUnit = 90.0f;

// Only reinterprets the bytes, so the handle must be non-null and its record long enough;
// zBiplaneCurveFault makes sure of both before it calls this.
const Zozu::zBiplaneCurveAsset* BiplaneCurveRecord(const World::EntityHandleBase* handle) {
    return reinterpret_cast<const Zozu::zBiplaneCurveAsset*>(handle->Record().data);
}

} // namespace

World::Entity* Zozu::zBiplaneCurveAsset::Create(World::EntityHandleBase* handle, zBiplaneCurveAsset* asset) {
    const char* fault = zBiplaneCurveFault(handle);
    // The entity is asked for even when the record is faulty; the result of the check and its
    // reason go along with the request.
    return World::xOGEntityCreate<zBiplaneCurve>(handle, asset, fault == nullptr, fault ? fault : "");
}

void zBiplaneCurve::Init(const Zozu::zBiplaneCurveAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = EventWrapper;
}

void zBiplaneCurve::HandleEvent(xBase*, unsigned int, Zozu::EventAny*) {}

// The callback is a plain static function, so it casts the receiver back to a curve and calls the
// virtual HandleEvent, which a subclass can override.
void zBiplaneCurve::EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* param) {
    static_cast<zBiplaneCurve*>(to)->HandleEvent(from, event, param);
}

// The order of the tests matters, as each makes the next one readable: the handle before its type,
// the record's size before its point count, and the count before the span of the points is
// measured.
const char* zBiplaneCurveFault(const World::EntityHandleBase* handle) {
    if (!handle) return "no such record";
    if (handle->typeID != kBiplaneCurveType) return "not a flight curve";
    if (!handle->Record().data || handle->Record().bytes < sizeof(Zozu::zBiplaneCurveAsset)) return "shorter than a flight curve's record";
    const Zozu::zBiplaneCurveAsset* curve = BiplaneCurveRecord(handle);
    if (curve->PointCount() == 0) return "a flight curve without points";
    if (!World::BlobSpan::Of(handle).Holds(curve->points.data.Get(), curve->PointCount(), sizeof(Zozu::zBiplaneCurvePoint)))
        return "its points run past its blob";
    return nullptr;
}

const Zozu::zBiplaneCurveAsset* zBiplaneCurveFind(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    // An id of 0 or a missing manager leaves the handle null, which the check below reports as no
    // such record.
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    if (const char* fault = zBiplaneCurveFault(handle)) {
        OSReport("flight curve 0x%016llX: %s; it is not flown\n", static_cast<unsigned long long>(id), fault);
        return nullptr;
    }
    return BiplaneCurveRecord(handle);
}

const Zozu::zBiplaneCurveAsset* zBiplaneCurveFind(const char* name) {
    const uint64_t id = xUIDMgrFindUID(xStrHash(name));
    if (id == 0) {
        OSReport("flight curve \"%s\": the scene names none; it is not flown\n", name);
        return nullptr;
    }
    return zBiplaneCurveFind(id);
}

// The points hold changes of angle, so a stage's attitude is the sum from the first point on,
// worked out afresh at each call. With yaw changes of 30 and 45 degrees, stage 1 gives 75 degrees,
// about 1.309 radians; with pitch changes of 45 and -45 its pitch is 0.5 - 0.5 = 0. Speed and
// camera are not summed. On false, out is left untouched.
bool zBiplaneCurveStageGoals(const Zozu::zBiplaneCurveAsset* curve, int32_t stage, zBiplaneCurveGoals* out) {
    if (!curve || stage < 0 || static_cast<uint32_t>(stage) >= curve->PointCount()) return false;
    zBiplaneCurveGoals goals{};
    for (int32_t k = 0; k <= stage; ++k) {
        const Zozu::zBiplaneCurvePoint& p = curve->Point(static_cast<uint32_t>(k));
        goals.yawPos += p.yaw.Get() * kBiplaneCurveDegrees;
        goals.pitch += p.pitch.Get() / kBiplaneCurveAttitudeUnit;
        goals.roll += p.roll.Get() / kBiplaneCurveAttitudeUnit;
    }
    const Zozu::zBiplaneCurvePoint& at = curve->Point(static_cast<uint32_t>(stage));
    goals.speed = at.speed.Get();
    goals.camera = {at.camera.x.Get(), at.camera.y.Get(), at.camera.z.Get()};
    *out = goals;
    return true;
}

// With three points, stage 0 gives 1, stage 1 gives 2 and stage 2 gives -1. A null curve or a
// negative stage also gives -1.
int32_t zBiplaneCurveNextStage(const Zozu::zBiplaneCurveAsset* curve, int32_t stage) {
    if (!curve || stage < 0 || static_cast<uint32_t>(stage) + 1 >= curve->PointCount()) return -1;
    return stage + 1;
}
