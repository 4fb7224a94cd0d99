/*
 * Runs an arc stretched between two electric points, drawn through a set of cylinder geometries
 * and able to react to or damage what crosses it. Init stores the record and looks up the models,
 * and Setup, which needs both the record and the geometry count, finds the points and builds the
 * geometries. Update counts the timers down, turns the points to each other, tests for proximity
 * and hits, and draws. Events switch the arc, change its ends or reset it, mostly by setting
 * timers and flags that the next Update acts on. Release frees what Init and Setup allocated.
 */
#include "Engine/Game/ElectricArc.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/ElectricArcLOSChecker.h"
#include "Engine/Game/ElectricCylinder.h"
#include "Engine/Game/ElectricPoint.h"
#include "Engine/Game/ElectricSpotLight.h"
#include "Engine/Game/Electricity.h"
#include "Engine/Game/MappedElectricity.h"
#include "Engine/Game/MappedLaser.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kElectricArcEventOn = 0x000028BB;
constexpr uint32_t kElectricArcEventOff = 0x0014D3DF;
constexpr uint32_t kElectricArcEventAttachArcPoint = 0x95B2D7F7;
constexpr uint32_t kElectricArcEventDetachArcPoint = 0x0894CDD1;
constexpr uint32_t kElectricArcEventReset = 0xA8B93047;
constexpr uint32_t kElectricArcEventHit = 0x00130037;
constexpr uint32_t kElectricArcEventActivate = 0x2FFD8E07;
constexpr uint32_t kElectricArcEventActivateFromProximity = 0xC26E2072;
constexpr uint32_t kElectricArcHitSourceGeneral = 1;
constexpr float kElectricArcTiny = 0.00001f;
constexpr float kElectricArcTimerTiny = 0.0001f;

/// The "Attach Arc Point" and "Detach Arc Point" parameter.
struct ElectricArcPointParam : Zozu::EventAny {
    BE<uint32_t> param0;
    // Spelled out so that the id starts at offset 8 and the parameter is 16 bytes long, as
    // asserted below.
    uint8_t pad4[4];
    BE<uint64_t> paramWidgetAssetID;
};
static_assert(sizeof(ElectricArcPointParam) == 16);

/// The optional float at the start of "On" and "Off".
struct ElectricArcTimeParam : Zozu::EventAny {
    BE<float> time;
};

ElectricColor ElectricArcColor(const BE<float> (&c)[4]) { return {c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get()}; }

/// A zeroed geometry of the arc's kind from the main heap (tag ElectricArc); null when out of room.
template <typename T>
ElectricCylinder* ElectricArcNewGeom() {
    void* block = Memory::AllocGlobalHeap(sizeof(T), Memory::GlobalHeapMain, alignof(T), eMemMgrTag_ElectricArc, false);
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(T));
    // Built in place on a heap block, so it has to be taken down in two steps, destructor first
    // and then the block, as Release does.
    return new (block) T();
}

// The first two modes share a class; they differ in ProcessCollision, where only
// enMode_ElectricArc deals damage. An unknown mode gives null, which Setup handles like a failed
// allocation.
ElectricCylinder* ElectricArcGeomOfMode(uint32_t mode) {
    switch (mode) {
    case ElectricArc::enMode_ElectricArc:
    case ElectricArc::enMode_ElectricityVolume: return ElectricArcNewGeom<Electricity>();
    case ElectricArc::enMode_SecurityLaser: return ElectricArcNewGeom<ElectricCylinder>();
    case ElectricArc::enMode_ElectricityMapped: return ElectricArcNewGeom<MappedElectricity>();
    case ElectricArc::enMode_LaserMapped: return ElectricArcNewGeom<MappedLaser>();
    case ElectricArc::enMode_SpotLight: return ElectricArcNewGeom<ElectricSpotLight>();
    default: return nullptr;
    }
}

/// The bolt kinds fade by dividing by their step.
bool ElectricArcModeJitters(uint32_t mode) {
    return mode == ElectricArc::enMode_ElectricArc || mode == ElectricArc::enMode_ElectricityVolume || mode == ElectricArc::enMode_ElectricityMapped;
}

/// The object of an id as an electric point; null for none or an object of another type.
ElectricPoint* ElectricArcPointOf(uint64_t id) {
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    return object && object->typeID == Util::RTTID_IndexOfName("ElectricPoint") ? static_cast<ElectricPoint*>(object) : nullptr;
}

xVec3 ElectricArcUnit(const xVec3& v) {
    float len = 0.0f;
    xVec3 out{};
    v3normalize(len, &out, &v);
    return out;
}

void ElectricArcFree(void* block) {
    if (block) Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
}

} // namespace

World::Entity* Zozu::ElectricArcAsset::Create(World::EntityHandleBase* handle, ElectricArcAsset* asset) {
    return World::xOGEntityCreate<ElectricArc>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the electric arc record is short");
}

// Installed by Init as the arc's event function, so the receiver can be cast to an arc without a
// type check.
void ElectricArc::EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<ElectricArc*>(to)->HandleEvent(from, event, params);
}

ElectricArc::~ElectricArc() {
    Release();
    if (ogModel) {
        ogModel->DeferDestroy();
        ogModel = nullptr;
    }
}

void ElectricArc::Init(Zozu::ElectricArcAsset* record) {
    asset = record;
    id = record->base.id.Get();
    baseType = kTypeIndex;
    baseFlags = kBaseEnabled | kBaseInitialised;
    linkArray = &record->EventLinksNew;
    eventFunc = &EventCB;
    geomsCount = static_cast<int>(record->Geoms.count.Get());
    if (geomsCount <= 0) return;
    iModels = static_cast<World::ImmediatePrototypeEntity**>(Memory::AllocGlobalHeap(
        sizeof(World::ImmediatePrototypeEntity*) * static_cast<unsigned long>(geomsCount), Memory::GlobalHeapMain, eMemMgrTag_ElectricArc, false));
    if (!iModels) {
        OSReport("electric arc 0x%016llX: no room for %d geometries\n", static_cast<unsigned long long>(id), geomsCount);
        // A count of zero also makes Setup stop before building, so the arc goes on as one without
        // geometries.
        geomsCount = 0;
        return;
    }
    const auto* cylinders = reinterpret_cast<const Zozu::ElectricArcAsset::Cylinder*>(record->Geoms.data.Get());
    const World::EntityManager* manager = World::GetEntityManager();
    for (int i = 0; i < geomsCount; ++i) {
        // Set before the tests so that a skipped entry holds null rather than leftover heap
        // contents; Render passes the entry on as it is.
        iModels[i] = nullptr;
        // Bit 0 is the same flag Render checks before drawing, so a geometry that is not drawn
        // needs no model.
        if (!(cylinders[i].flags.Get() & 1u) || !manager) continue;
        // A model id naming no live immediate prototype leaves the geometry undrawn.
        const World::EntityHandleBase* model = manager->FindHandle(cylinders[i].modelUID.Get());
        if (model && model->entity && model->typeID == Util::RTTID_IndexOfName("ImmediateModel"))
            iModels[i] = static_cast<World::ImmediatePrototypeEntity*>(model->entity);
    }
}

void ElectricArc::FindPoints() {
    p1 = ElectricArcPointOf(asset->Point1.Get());
    p2 = ElectricArcPointOf(asset->Point2.Get());
}

// Returns the first problem as a phrase that Setup puts after "has" in its message, or null when
// the geometry can be built.
const char* ElectricArc::GeomFault(int i) const {
    const auto* cylinders = reinterpret_cast<const Zozu::ElectricArcAsset::Cylinder*>(asset->Geoms.data.Get());
    const auto& c = cylinders[i];
    if (const char* fault = ElectricCylinder::ShapeFault(c.rows.Get(), c.cols.Get())) return fault;
    // The frequency becomes the geometry's step, and the bolt kinds divide by it.
    if (ElectricArcModeJitters(asset->Mode.Get()) && c.frequency.Get() == 0) return "a bolt with a frequency of 0";
    // Setup casts the frequency to int, and a larger value would turn negative there.
    if (c.frequency.Get() > 0x7FFFFFFFu) return "a frequency out of range";
    const int32_t reference = c.reference.Get();
    // Tested before the next line uses the reference as an index. A negative reference means none
    // and passes both tests.
    if (reference >= geomsCount) return "a reference geometry that does not exist";
    // Render hands the referenced geometry's vertices to this one along with its column count but
    // not its row count, so the rows have to agree beforehand.
    if (reference > -1 && cylinders[reference].rows.Get() != c.rows.Get()) return "a reference geometry with another row count";
    return nullptr;
}

void ElectricArc::Setup() {
    detectedTimer = damageTimer = t = activateTimer = deactivateTimer = 0.0f;
    active = false;
    FindPoints();
    // Calling Setup again on a built arc only resets the timers, the active flag and the points;
    // the geometries are kept.
    if (cGeoms || geomsCount <= 0) return;
    const unsigned long long uid = static_cast<unsigned long long>(id);
    const uint32_t mode = asset->Mode.Get();
    if (mode >= END_enMode_ENUM) {
        OSReport("electric arc 0x%016llX: mode %u is not one of 0 to 5; no geometry is built\n", uid, mode);
        return;
    }
    // All geometries are checked before anything is allocated, so one bad entry refuses the whole
    // set and leaves nothing to undo.
    for (int i = 0; i < geomsCount; ++i) {
        if (const char* fault = GeomFault(i)) {
            OSReport("electric arc 0x%016llX: geometry %d has %s; no geometry is built\n", uid, i, fault);
            return;
        }
    }
    cGeoms = static_cast<ElectricCylinder**>(
        Memory::AllocGlobalHeap(sizeof(ElectricCylinder*) * static_cast<unsigned long>(geomsCount), Memory::GlobalHeapMain, eMemMgrTag_ElectricArc, false));
    if (!cGeoms) return;
    const auto* cylinders = reinterpret_cast<const Zozu::ElectricArcAsset::Cylinder*>(asset->Geoms.data.Get());
    for (int i = 0; i < geomsCount; ++i) {
        const auto& c = cylinders[i];
        ElectricCylinder* geom = ElectricArcGeomOfMode(mode);
        cGeoms[i] = geom;
        if (!geom || !geom->Create(static_cast<int>(c.rows.Get()), static_cast<int>(c.cols.Get()), c.radius.Get(), c.width.Get(), c.dradius.Get(),
                                   (c.flags.Get() & 1u) != 0)) {
            OSReport("electric arc 0x%016llX: no room for geometry %d; no geometry is built\n", uid, i);
            // Counts the geometry that has just failed, so that Release reaches it too. Slots
            // after it were never written and must not be read. If the second of three fails,
            // builtGeoms is 2 and the third slot is left alone.
            builtGeoms = i + 1;
            Release();
            return;
        }
        geom->step = static_cast<int>(c.frequency.Get());
        // scaleAsset keeps the record's value apart from scale, the working copy.
        geom->scaleAsset = geom->scale = c.scale.Get();
        geom->scaleVariation = c.scaleVariation.Get();
        geom->scaleSign = 1.0f;
        geom->lockFront = c.lockFront.Get();
        geom->lockBack = c.lockBack.Get();
        geom->reference = c.reference.Get();
        geom->flags = static_cast<int>(c.flags.Get());
        geom->timerIdleAsset = c.timerIdle.Get();
        geom->timerIdleVariationAsset = c.timerIdleVariation.Get();
    }
    builtGeoms = geomsCount;
}

// Can be called repeatedly, since the pointers and the count are cleared. Setup uses it after a
// failed build and the destructor calls it again later.
void ElectricArc::Release() {
    if (iModels) ElectricArcFree(iModels);
    iModels = nullptr;
    if (cGeoms) {
        // Runs to builtGeoms and not geomsCount, because after a failed build the rest of the
        // array is uninitialised.
        for (int i = 0; i < builtGeoms; ++i) {
            if (!cGeoms[i]) continue;
            cGeoms[i]->~ElectricCylinder();
            ElectricArcFree(cGeoms[i]);
        }
        ElectricArcFree(cGeoms);
    }
    cGeoms = nullptr;
    builtGeoms = 0;
}

// Writes a line only when the length differs from the last one, so a steady arc does not fill the
// trace. Update passes 0 for an arc that is off.
void ElectricArc::TraceLength(float length) {
    if (length == tracedLength) return;
    tracedLength = length;
    if (Host::TraceOn(Host::Trace::Fx)) Host::TracePrint(Host::Trace::Fx, "fx arc 0x%016llX length=%.3g", static_cast<unsigned long long>(id), length);
}

void ElectricArc::Update(float dt) {
    if (activateTimer > 0.0f) {
        activateTimer -= dt;
        // t holds the full switching time and the timer what is left of it. Clearing both ends the
        // growth, and Render then draws the arc at full length.
        if (activateTimer < kElectricArcTiny) t = activateTimer = 0.0f;
    }
    if (deactivateTimer > 0.0f) {
        deactivateTimer -= dt;
        if (deactivateTimer < kElectricArcTiny) {
            // The arc stays active while it shrinks and goes off only here, at the end of the
            // countdown.
            active = false;
            t = deactivateTimer = 0.0f;
        }
    }
    for (int i = 0; i < builtGeoms; ++i) {
        ElectricCylinder* geom = cGeoms[i];
        if (!(geom->timerIdle > 0.0f)) continue;
        // An idle time still at or above the record's value counts as just begun, and switches the
        // whole arc off. With a record value of 2, an idle time of 2 does so, while 1.9 on a later
        // frame only counts down.
        if (geom->timerIdleAsset - geom->timerIdle < kElectricArcTiny) {
            active = false;
            deactivateTimer = t = 0.0f;
        }
        geom->timerIdle -= dt;
        if (geom->timerIdle < kElectricArcTiny) {
            geom->timerIdle = 0.0f;
            // The end of one geometry's idle time switches the whole arc back on, at full length
            // because the activation timer is cleared.
            active = true;
            activateTimer = t = 0.0f;
        }
    }
    // An arc missing a point is treated as off: nothing to orient, test or draw between.
    if (!active || !p1 || !p2) {
        TraceLength(0.0f);
        return;
    }
    // Each point is turned to face the other every frame, so the arc follows points that move, and
    // the flag marks the new direction.
    p1->matrix.at = ElectricArcUnit(xVec3Difference(p2->matrix.pos, p1->matrix.pos));
    p1->atVecChanged = true;
    p2->matrix.at = ElectricArcUnit(xVec3Difference(p1->matrix.pos, p2->matrix.pos));
    p2->atVecChanged = true;
    if (asset->ProximityDistance.Get() > kElectricArcTimerTiny) {
        const zPlayer* player = globals.players.playerArray[0];
        if (player && player->frame) {
            const float d = Detect(&player->frame->mat.pos);
            if (d < asset->ProximityDistance.Get() && detectedTimer < kElectricArcTimerTiny) {
                // The timer is armed before the event is sent and has to run out before another
                // can be sent, so a player who stays near does not trigger it each frame.
                detectedTimer = asset->ProximityDetectTimer.Get();
                zEntEvent(this, kElectricArcEventActivateFromProximity, nullptr);
            }
        }
        if (detectedTimer > 0.0f) {
            detectedTimer -= dt;
            if (detectedTimer < kElectricArcTimerTiny) detectedTimer = 0.0f;
        }
    }
    // While the damage timer runs no ray is cast. The frame that brings it to zero does not test
    // either; testing resumes on the next one.
    if (damageTimer > 0.0f) {
        damageTimer -= dt;
        if (damageTimer < kElectricArcTimerTiny) damageTimer = 0.0f;
    } else {
        CheckForHit();
    }
    // The hit's events may have switched the arc or dropped a point.
    if (p1 && p2) Render(&p1->matrix.pos, &p2->matrix.pos);
}

// Drops a perpendicular from the position onto the line through both points and returns the
// squared length of it, or kFar when its foot is not strictly between them. For points at x 0 and
// x 10 and a position at x 4, y 3, the foot is at x 4 and the result is 9.
float ElectricArc::Detect(const xVec3* position) const {
    if (!p1 || !p2 || !position) return kFar;
    const xVec3& a = p1->matrix.pos;
    const xVec3& b = p2->matrix.pos;
    const xVec3 d = xVec3Difference(b, a);
    const float len2 = xVec3Dot(d, d);
    // Two points on the same spot would make the projection divide by zero. Written as a negation,
    // the test also catches a NaN.
    if (!(len2 > 0.0f)) return kFar;
    const xVec3 q = xVec3Sum(a, xVec3Scaled(d, xVec3Dot(xVec3Difference(*position, a), d) / len2));
    if (xVec3Dot(xVec3Difference(q, a), d) > 0.0f && xVec3Dot(xVec3Difference(q, b), xVec3Scaled(d, -1.0f)) > 0.0f) {
        const xVec3 off = xVec3Difference(*position, q);
        return xVec3Dot(off, off);
    }
    return kFar;
}

// Casts one ray from the first point to the second and hands what the checker reports to
// ProcessCollision, which decides whether that object matters.
void ElectricArc::CheckForHit() {
    if (!p1 || !p2) return;
    const xVec3& a = p1->matrix.pos;
    const xVec3& b = p2->matrix.pos;
    // The world refuses a ray without length.
    if (a.x == b.x && a.y == b.y && a.z == b.z) return;
    ElectricArcLOSChecker checker;
    checker.earlyOutFraction = 1.0f;
    xHavok_TestRayInSimWorld(xVec4{a.x, a.y, a.z, 0.0f}, xVec4{b.x, b.y, b.z, 0.0f}, checker, ePlayerLayer, nullptr);
    if (checker.hitIt) ProcessCollision(checker.hitObj);
}

// The result is inverted: 0 means the type's bit is set and the object is accepted, 1 means it is
// refused. Type 72 tests bit 2, so flags of 2 give 0 and flags of 5 give 1.
int ElectricArc::CheckFlags(uint32_t type, uint32_t flags) {
    uint32_t bit = 0;
    switch (type) {
    case 48: case 49: bit = 1; break;
    case 72: bit = 2; break;
    case 74: bit = 4; break;
    case 73: case 77: case 146: bit = 8; break;
    default: return 0;
    }
    return (flags & bit) ? 0 : 1;
}

void ElectricArc::ProcessCollision(xBase* obj) {
    if (!obj) return;
    const uint32_t type = obj->typeID;
    // The list matches the cases in CheckFlags and has to stay in step with it, because CheckFlags
    // returns 0, the accepting value, for a type it does not know.
    if (type != 48 && type != 49 && type != 72 && type != 73 && type != 74 && type != 77 && type != 146) return;
    const uint32_t mode = asset->Mode.Get();
    if (mode == enMode_SecurityLaser) {
        // A refused object leaves the damage timer at zero, so the ray is cast again on the next
        // frame.
        if (CheckFlags(type, asset->InteractionFlags.Get()) != 0) return;
        zEntEvent(this, kElectricArcEventActivate, nullptr);
        damageTimer = asset->DamageTimer.Get();
    } else if (mode == enMode_ElectricArc) {
        if (CheckFlags(type, asset->DamageFlags.Get()) != 0) return;
        Zozu::EventActionHit hit{};
        hit.damage = asset->DamageAmount.Get();
        hit.hitSource = kElectricArcHitSourceGeneral;
        hit.knockback[0] = hit.knockback[1] = hit.knockback[2] = 0.0f;
        hit.SentByDestructable = 0;
        zEntEvent(obj, kElectricArcEventHit, &hit);
        zEntEvent(this, kElectricArcEventActivate, nullptr);
        damageTimer = asset->DamageTimer.Get();
    }
}

void ElectricArc::Render(const xVec3* start, const xVec3* end) {
    // f is the part of t that is to be seen: the time elapsed while switching on, the time left
    // while switching off. Switching off wins if both timers run.
    float f = 0.0f;
    if (activateTimer > 0.0f) f = t - activateTimer;
    if (deactivateTimer > 0.0f) f = deactivateTimer;
    xVec3 drawnEnd = *end;
    // Without a running timer f stays 0 and the arc reaches the real end point. Over a span of 10
    // with t at 2 and 1.5 left to activate, f is 0.5 and the arc is drawn 2.5 long.
    if (f > 0.0f && t > 0.0f) {
        const xVec3 span = xVec3Difference(*end, *start);
        drawnEnd = xVec3Sum(*start, xVec3Scaled(xVec3UnitOrSelf(span), std::sqrt(xVec3Dot(span, span)) * f / t));
    }
    xVec3 dir = xVec3Difference(drawnEnd, *start);
    TraceLength(std::sqrt(xVec3Dot(dir, dir)));
    const auto* cylinders = reinterpret_cast<const Zozu::ElectricArcAsset::Cylinder*>(asset->Geoms.data.Get());
    // Kept as a separate pass so that a drawn geometry's update is done before any drawing starts,
    // even when it is the reference of one earlier in the list.
    for (int i = 0; i < builtGeoms; ++i)
        if (cGeoms[i]->flags & 1) cGeoms[i]->Update(0.0f);
    for (int i = 0; i < builtGeoms; ++i) {
        ElectricCylinder* geom = cGeoms[i];
        // A geometry that is idling is skipped, as is one without the drawing flag.
        if (!(geom->timerIdle < kElectricArcTiny) || !(geom->flags & 1)) continue;
        const auto& c = cylinders[i];
        // GeomFault has already made sure that the index lies within the array.
        const ElectricCylinder* ref = geom->reference > -1 ? cGeoms[geom->reference] : nullptr;
        // The colours and the flicker are read from the record on each draw, unlike the shape
        // values that Setup copied into the geometry.
        geom->Render(start, &drawnEnd, &dir, iModels ? iModels[i] : nullptr, ElectricArcColor(c.color), ElectricArcColor(c.colorPt2), c.flicker.Get(),
                     ref ? ref->verts : nullptr, ref ? ref->colsCount : 0);
    }
}

void ElectricArc::HandleEvent(xBase*, uint32_t event, Zozu::EventAny* param) {
    switch (event) {
    case kElectricArcEventOn:
        // Without a parameter the arc is switched on and the timers are left as they are.
        if (param) {
            const float time = static_cast<const ElectricArcTimeParam*>(param)->time.Get();
            // A time too short to animate becomes 0, so the arc appears at full length at once.
            activateTimer = time < kElectricArcTiny ? 0.0f : time;
            t = time;
        }
        active = true;
        return;
    case kElectricArcEventOff:
        if (!param) {
            active = false;
            return;
        }
        {
            const float time = static_cast<const ElectricArcTimeParam*>(param)->time.Get();
            // The active flag is left alone for a real time, because Update has to keep drawing
            // the arc while it shrinks.
            deactivateTimer = time;
            if (time < kElectricArcTiny) {
                active = false;
                deactivateTimer = 0.0f;
            }
            t = time;
        }
        return;
    case kElectricArcEventAttachArcPoint:
    case kElectricArcEventDetachArcPoint: {
        if (!param) return;
        const auto* p = static_cast<const ElectricArcPointParam*>(param);
        const uint64_t pointId = p->paramWidgetAssetID.Get();
        xBase* named = pointId ? zSceneFindObject(pointId) : nullptr;
        // Only an electric point can be an end; an object of another type changes nothing.
        ElectricPoint* point = ElectricArcPointOf(pointId);
        if (!named || !point) return;
        // A value of 1 selects the first end, and any other value selects the second.
        const bool first = p->param0.Get() == 1;
        if (event == kElectricArcEventAttachArcPoint) {
            ElectricPoint*& slot = first ? p1 : p2;
            // The point being replaced gets its model matrix restored before the arc lets go of
            // it, since Update has been turning it.
            if (slot && slot->ogModel) slot->RestoreModelMatrix();
            slot = point;
        } else {
            // The parameter and not the point selects which end is emptied. Update then treats the
            // arc as off until both ends are set again.
            if (point->ogModel) point->RestoreModelMatrix();
            (first ? p1 : p2) = nullptr;
        }
        return;
    }
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        if (auto* fresh = manager ? static_cast<Zozu::ElectricArcAsset*>(manager->FindAsset(id)) : nullptr) {
            // The geometries were built from the old record's count; a fresh one must agree.
            if (static_cast<int>(fresh->Geoms.count.Get()) == geomsCount) {
                // The links live inside the record, so the pointer to them has to move with it.
                asset = fresh;
                linkArray = &fresh->EventLinksNew;
            }
        }
    }
        // The reset below also applies when no fresh record was taken, and it then uses the old
        // one.
        [[fallthrough]];
    case kElectricArcEventReset:
        detectedTimer = damageTimer = t = activateTimer = deactivateTimer = 0.0f;
        active = false;
        // Looks the points up from the record again, which undoes any attaching or detaching by
        // events. The built geometries are kept.
        FindPoints();
        return;
    default: return;
    }
}
