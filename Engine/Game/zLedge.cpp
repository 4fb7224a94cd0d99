/*
 * Answers where a ledge can be held and which way it faces, for a fixed or a carried ledge. Setup
 * reads the record into a line or a curve and remembers the carrier's pose. Later,
 * FindClosestPoint moves the asked point back into that remembered pose, solves there against
 * geometry that never changes, and moves the answer forward into the present pose. Both mappings
 * go through zLedgeRowComponents and zLedgeRowCombine, with the two sets of rows swapped. Setup
 * must run before any question is asked, since it chooses the shape that ledgeType selects.
 */
#include "Engine/Game/zLedge.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kLedgeTypeIndex = Util::RTTID_IndexOfName("Ledge");
constexpr uint32_t kLedgeCurveTypeIndex = Util::RTTID_IndexOfName("Curve");
constexpr uint32_t kLedgeEntTypeIndex = Util::RTTID_IndexOfName("xEnt");
constexpr uint32_t kLedgeNPCTypeIndex = Util::RTTID_IndexOfName("NPC_Base");
constexpr uint8_t kLedgeDrivenByObject = 1;
// Shorter than this (squared) a line has no direction.
constexpr float kLedgeShortSq = 1e-10f;
// A side vector shorter than this is no side: the ledge runs straight up or down.
constexpr float kLedgeNoSide = 0.00001f;
// The line a ledge without its curve becomes: one unit along +X, centred on the origin.
constexpr zLedgeLine kLedgeUnitLine{{-0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f};

void LedgeEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zLedge*>(to)->HandleEvent(from, event, params);
}

bool LedgeRecordHolds(const World::EntityHandleBase* handle, const Zozu::Ledge* asset) {
    return World::xOGEntityRecordFits(handle, asset);
}

xVec3 LedgeFromMath(const Math::Vector3& v) { return {v.x, v.y, v.z}; }

} // namespace

// Inverse of zLedgeRowCombine as long as the rows are at right angles and have length. For a row
// (2, 0, 0) and v (6, 0, 0) the component is 12 / 4 = 3, and combining gives 3 * (2, 0, 0), the
// same v.
xVec3 zLedgeRowComponents(const xVec3& v, const xVec3 (&rows)[3]) {
    float l[3];
    for (int i = 0; i < 3; ++i) {
        const float sq = rows[i].length2();
        l[i] = sq > 0.0f ? xVec3Dot(v, rows[i]) / sq : 0.0f;
    }
    return {l[0], l[1], l[2]};
}

xVec3 zLedgeRowCombine(const xVec3& l, const xVec3 (&rows)[3]) {
    return xVec3Sum(xVec3Sum(xVec3Scaled(rows[0], l.x), xVec3Scaled(rows[1], l.y)), xVec3Scaled(rows[2], l.z));
}

// Rotation prefers the model while position prefers the frame, so the two may come from different
// matrices. On false, rows and pos are left unset and must not be read.
bool zLedgeCarrierPose(xEnt* carrier, xVec3 (&rows)[3], xVec3& pos) {
    const xMat4x3* model = carrier->GetMat();
    const xMat4x3* frameMat = carrier->frame ? &carrier->frame->mat : nullptr;
    const xMat4x3* rotation = model ? model : frameMat;
    if (!rotation) return false;
    rows[0] = rotation->right;
    rows[1] = rotation->up;
    rows[2] = rotation->at;
    pos = frameMat ? frameMat->pos : model->pos;
    return true;
}

// Matches the exact type only; an object of a derived type would give null.
zLedge* zLedgeOf(xBase* object) { return object && object->typeID == kLedgeTypeIndex ? static_cast<zLedge*>(object) : nullptr; }

World::Entity* Zozu::Ledge::Create(World::EntityHandleBase* handle, Ledge* asset) {
    return World::xOGEntityCreate<zLedge>(handle, asset, LedgeRecordHolds(handle, asset), "the ledge record is short");
}

void zLedge::Init(const Zozu::Ledge* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = LedgeEventCB;
}

// Runs again on a debug reset, so every result of the previous run is cleared first. Grabbable
// starts true and only SetupLine takes it away.
void zLedge::Setup() {
    ledgeType = asset->LedgeType;
    lineLedge = {};
    curveLedge = nullptr;
    grabbable = true;
    if (ledgeType == kLineLedge) SetupLine();
    else SetupCurve();
    SetupDriver();
}

void zLedge::SetupLine() {
    const Zozu::ArrayMember& points = asset->shape.Line.Points;
    const uint32_t count = points.count.Get();
    const auto* data = reinterpret_cast<const BE<float>*>(points.data.Get());
    // The count comes from the record, so the span of three floats per point is checked before any
    // is read.
    if (!World::BlobSpan::Of(handle).Holds(data, count, 3 * sizeof(float))) {
        OSReport("ledge 0x%016llX: its %u points run past the record's blob; it cannot be grabbed\n", static_cast<unsigned long long>(id), count);
        grabbable = false;
        return;
    }
    // Six floats are read below, so two points are the least that will do; further points are
    // ignored.
    if (count < 2) {
        OSReport("ledge 0x%016llX: a line needs two points, it has %u; it cannot be grabbed\n", static_cast<unsigned long long>(id), count);
        grabbable = false;
        return;
    }
    const xVec3 first{data[0].Get(), data[1].Get(), data[2].Get()};
    const xVec3 second{data[3].Get(), data[4].Get(), data[5].Get()};
    const xVec3 d = xVec3Difference(second, first);
    lineLedge.origin = first;
    lineLedge.min_t = 0.0f;
    if (d.length2() >= kLedgeShortSq) {
        // Points (0, 0, 0) and (3, 0, 4) give max_t 5 and direction (0.6, 0, 0.8).
        lineLedge.max_t = d.length();
        lineLedge.direction = xVec3Scaled(d, 1.0f / lineLedge.max_t);
    } else {
        lineLedge.direction = d;
        lineLedge.max_t = 0.0f;
    }
    // Every parameter along a line of no length divides by it.
    if (!(lineLedge.max_t > 0.0f) || !std::isfinite(lineLedge.max_t)) {
        OSReport("ledge 0x%016llX: its two points coincide; it cannot be grabbed\n", static_cast<unsigned long long>(id));
        grabbable = false;
    }
}

void zLedge::SetupCurve() {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager ? manager->FindHandle(asset->shape.Curve.Curve.Get()) : nullptr;
    // The handle may exist without an entity, or with one of another type, so both are checked
    // before the cast.
    if (h && h->entity && Util::RTTID_DerivesFrom(h->entity->typeID, kLedgeCurveTypeIndex)) {
        curveLedge = static_cast<World::CurveEntity*>(h->entity);
        return;
    }
    // The type changes together with the line, because every later question would otherwise follow
    // the null curveLedge.
    ledgeType = kLineLedge;
    lineLedge = kLedgeUnitLine;
}

void zLedge::SetupDriver() {
    // Stays null until a pose has been read, so a set driver means original_matrix and
    // original_pos are filled.
    driver = nullptr;
    if (asset->DriveType != kLedgeDrivenByObject) return;
    xBase* object = zSceneFindObject(asset->DriverObject.Get());
    if (!object) return;
    xEnt* carrier = nullptr;
    // An NPC carries the ledge with its body; an NPC of a kind without one leaves it where it was placed.
    if (Util::RTTID_DerivesFrom(object->typeID, kLedgeNPCTypeIndex)) carrier = static_cast<zNPCBase*>(object)->npcEntity;
    else if (Util::RTTID_DerivesFrom(object->typeID, kLedgeEntTypeIndex)) carrier = static_cast<xEnt*>(object);
    if (!carrier) return;
    xVec3 rows[3], pos;
    if (!zLedgeCarrierPose(carrier, rows, pos)) return;
    driver = carrier;
    original_matrix.right = rows[0];
    original_matrix.up = rows[1];
    original_matrix.at = rows[2];
    original_pos = pos;
}

// If the carrier has only moved from (0, 0, 0) to (10, 0, 0), a point at (12, 0, 0) maps to (2, 0,
// 0), and FromStoredPose takes it back. Without a carrier or a readable pose both return the point
// unchanged.
xVec3 zLedge::ToStoredPose(const xVec3& p) const {
    xVec3 rows[3], pos;
    if (!driver || !zLedgeCarrierPose(driver, rows, pos)) return p;
    const xVec3 original[3] = {original_matrix.right, original_matrix.up, original_matrix.at};
    return xVec3Sum(zLedgeRowCombine(zLedgeRowComponents(xVec3Difference(p, pos), rows), original), original_pos);
}

xVec3 zLedge::FromStoredPose(const xVec3& p) const {
    xVec3 rows[3], pos;
    if (!driver || !zLedgeCarrierPose(driver, rows, pos)) return p;
    const xVec3 original[3] = {original_matrix.right, original_matrix.up, original_matrix.at};
    return xVec3Sum(zLedgeRowCombine(zLedgeRowComponents(xVec3Difference(p, original_pos), original), rows), pos);
}

float zLedge::FindClosestPoint(const xVec3& point, xVec3& out, bool clamp) {
    const xVec3 p = ToStoredPose(point);
    float u = 0.0f;
    if (ledgeType == kLineLedge) {
        const zLedgeLine& l = lineLedge;
        u = l.max_t > 0.0f ? xVec3Dot(xVec3Difference(p, l.origin), l.direction) / l.max_t : 0.0f;
        if (clamp) u = std::clamp(u, kGrabMargin, 1.0f - kGrabMargin);
        out = xVec3Sum(l.origin, xVec3Scaled(l.direction, u * l.max_t));
    } else {
        float distance = 0.0f;
        // The clamp flag has no effect on a curve, so a caller that needs the margin must test u
        // itself.
        out = LedgeFromMath(curveLedge->ProjectPoint({p.x, p.y, p.z}, &u, &distance, -1.0f, -1.0f, -1.0f));
    }
    out = FromStoredPose(out);
    return u;
}

void zLedge::GetDirectionAtU(float u, xVec3& dir, xVec3& groundDir) {
    if (ledgeType == kLineLedge) {
        dir = lineLedge.direction;
    } else {
        dir = xVec3UnitOrSelf(LedgeFromMath(curveLedge->spline.GetVelocity(u)));
    }
    // Swapping the operands flips the sign, so ReverseDirection makes the ledge face the opposite
    // side.
    if (asset->ReverseDirection) groundDir.cross(dir, g_Y3);
    else groundDir.cross(g_Y3, dir);
    const float length = groundDir.length();
    // A vertical ledge has almost no cross product with the up axis; a fixed direction replaces it
    // and avoids dividing by nearly zero.
    groundDir = length < kLedgeNoSide ? g_Z3 : xVec3Scaled(groundDir, 1.0f / length);
    xVec3 rows[3], pos;
    if (driver && zLedgeCarrierPose(driver, rows, pos)) {
        const xVec3 original[3] = {original_matrix.right, original_matrix.up, original_matrix.at};
        // Only the rows are applied, not the positions, because a direction turns with the carrier
        // but does not move with it.
        groundDir = zLedgeRowCombine(zLedgeRowComponents(groundDir, original), rows);
    }
}

void zLedge::GetCenter(xVec3& out) {
    if (ledgeType == kLineLedge) out = xVec3Sum(lineLedge.origin, xVec3Scaled(lineLedge.direction, 0.5f * lineLedge.max_t));
    else out = LedgeFromMath(curveLedge->spline.GetPoint(0.5f));
}

void zLedge::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (event == kEventDebugReset) {
        const auto record = handle->Record();
        const auto* again = reinterpret_cast<const Zozu::Ledge*>(record.data);
        // A record that does not fit leaves the old one in use. Setup reads asset, so this has to
        // come first; it also takes the carrier's present pose as the new reference, which a plain
        // reset does not.
        if (LedgeRecordHolds(handle, again)) asset = again;
        Setup();
        xBaseReset(this, &asset->base);
    } else if (event == kEventReset) {
        xBaseReset(this, &asset->base);
    }
}
