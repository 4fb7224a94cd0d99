/*
 * Floats one keyframed house body, steered from its own frame step rather than by forces. Event
 * handlers and direct calls only record a wish (follow the rope, go to a target, hold protection);
 * Update reads those flags, works out a velocity per axis, limits it so the house does not pass
 * its goal, and moves the body, the model and whatever rides it. Warping is the exception: it sets
 * the body's position at once. Init must come first, then the tying of the rope, then Setup, which
 * fixes the height above the held end that Update keeps.
 */
#include "Engine/Game/zHouse.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Math/Quaternion.h"

#include <cmath>
#include <cstring>

// A plain flag, not a count: Init raises it and the destruction of any house lowers it.
bool zVYRNHouseNS::houseAdded = false;

namespace {

// Used both against a squared distance, where it means about 0.003 units, and against a speed per
// axis.
constexpr float kHouseTiny = 0.00001f;

// The size check comes first because the loop reads fields that a short record would not hold. The
// first fault found is the one returned; an empty fault means the record is usable.
Util::RecordFault HouseRecordFault(const World::EntityHandleBase* handle, const Zozu::zHouseAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a house's record"};
    for (const Util::RecordFault fault : {Util::NotFinite("mass", {r->mass}), Util::NotFinite("maxLinVel", {r->maxLinVel}),
                                          Util::NotFinite("linDamp", {r->linDamp}), Util::NotFinite("friction", {r->friction}),
                                          Util::NotFinite("rendPhysModel.pos", r->rendPhysModel.pos, 3),
                                          Util::NotFinite("rendPhysModel.orientation", r->rendPhysModel.orientation, 3)})
        if (fault) return fault;
    return {};
}

// Reads three consecutive floats from byte `at`. With `at` 4 they fill bytes 4 to 15, which is why
// the event flags begin at byte 16.
xVec3 HouseParamVec(const uint8_t* bytes, int at) {
    const auto* f = reinterpret_cast<const BE<float>*>(bytes + at);
    return {f[0].Get(), f[1].Get(), f[2].Get()};
}

// Returns a reference so that Update's loop can write the limited speed back into the vector. Any
// index other than 0 or 1 gives z.
float& HouseAxis(xVec3& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }

} // namespace

World::Entity* Zozu::zHouseAsset::Create(World::EntityHandleBase* handle, zHouseAsset* asset) {
    return World::xOGEntityCreate<zHouse>(handle, asset, "house", HouseRecordFault(handle, asset));
}

zHouse::~zHouse() {
    houseModel.Destroy();
    zVYRNHouseNS::houseAdded = false;
}

// The values are positional: mass, friction, damping, top speed. Reads `asset`, so it can be
// called only once Init has stored the record.
RenderedPhysicsModel::rpmHavokSetupInfo zHouse::SetupInfo() const {
    return {asset->mass.Get(), asset->friction.Get(), asset->linDamp.Get(), asset->maxLinVel.Get()};
}

// The record is stored before anything else because SetupInfo reads it. The rope starts as null
// and has to be tied from outside before Setup.
void zHouse::Init(const Zozu::zHouseAsset* record) {
    asset = record;
    visible = true;
    zVYRNHouseNS::houseAdded = true;
    xBaseInit(this, &record->base);
    eventFunc = EventCB;
    dragRope = nullptr;
    moveToLocationFlag = specificTargetY = false;
    const RenderedPhysicsModel::rpmHavokSetupInfo info = SetupInfo();
    // The owner value is the address of the xBase part, which may differ from that of the zHouse,
    // so whoever turns it back into a pointer must cast it to xBase first.
    houseModel.Setup(&record->rendPhysModel, &info, kOwnerDragHouse, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                     World::ModelInstanceArticle::eCastSimpleShadow);
    houseModel.SetMotionKeyframed();
    // Without a current scene the house counts as being outside a biplane scene and gets the NPC
    // layer.
    const bool biplane = globals.sceneCur && zSceneIsBiplaneScene(globals.sceneCur->sceneID);
    if (houseModel.physicsRigidBody) xHavok_SetCollisionFilterInfo(houseModel.physicsRigidBody, biplane ? eUnsetLayer : eNPCNoPlayerLayer);
}

// Once the rope has given a held end, the answer stays true and the last place is handed out even
// if the rope loses its end or is untied. Before that the result is false, though `out` is still
// written.
bool zHouse::HeldEnd(xVec3& out) {
    if (dragRope && dragRope->HeldEnd(heldEnd)) heldEndKnown = true;
    out = heldEnd;
    return heldEndKnown;
}

void zHouse::Setup() {
    xVec3 e{};
    if (!HeldEnd(e)) {
        // Without a held end the house keeps its place: its kept height is measured from the ground.
        OSReport("house 0x%016llX: its drag rope has no held end at set-up; the house holds its height\n", static_cast<unsigned long long>(id));
        e = BodyPosition();
        e.y = 0.0f;
    }
    initialFloorY = e.y;
    protectedMode = noAccel = false;
    // Measured from the recorded position, not the body's present one. Recorded at y 30 with the
    // rope held at y 5, the height is 25; when the held end rises to 8, Update aims for 33.
    height = asset->rendPhysModel.pos[1].Get() - initialFloorY;
}

// Goes back to the recorded place and drops protection. The kept height, the last held end and a
// pending move request stay as they were.
void zHouse::Reset() {
    noAccel = false;
    xBaseReset(this, &asset->base);
    houseModel.Reset(&asset->rendPhysModel);
    protectedMode = false;
    houseVelocity = {0.0f, 0.0f, 0.0f};
}

// Without a body the result is the origin, which a caller can't tell from a real position there.
xVec3 zHouse::BodyPosition() const {
    if (!houseModel.physicsRigidBody) return {0.0f, 0.0f, 0.0f};
    const PhysicsKit::Vec3 p = houseModel.physicsRigidBody->position();
    return {p.x, p.y, p.z};
}

void zHouse::Update(float dt) {
    // A zero step must not get through, because the no-acceleration branch divides by dt; the
    // negated test turns away a NaN as well.
    if (!houseModel.physicsRigidBody || !(dt > 0.0f)) return;
    // The rope is needed even for a commanded move, since the direction is taken from its end A.
    // The missing rope is reported once, not every frame.
    if (!dragRope) {
        if (!noRopeReported) OSReport("house 0x%016llX: no drag rope is tied to it; it holds still\n", static_cast<unsigned long long>(id));
        noRopeReported = true;
        return;
    }
    xVec3 p = BodyPosition();
    xVec3 a{};
    if (!dragRope->EndA_GetPosition(a)) a = xVec3Sum(p, dragRope->localInA);
    xVec3 e{};
    if (!HeldEnd(e) && !moveToLocationFlag) return;
    xVec3 t = moveToLocationFlag ? targetLocation : e;
    xVec3 d = xVec3Difference(t, a);
    // With the rope's end practically on the target there is no direction to normalise; a tiny
    // upward vector avoids dividing by zero and gives (0, 1, 0).
    if (xVec3Dot(d, d) < kHouseTiny) d = {0.0f, kHouseTiny, 0.0f};
    const xVec3 u = xVec3Scaled(d, 1.0f / std::sqrt(xVec3Dot(d, d)));
    xVec3 v = xVec3Scaled(u, moveToLocationFlag ? targetSpeed : zVYRNHouseNS::returnSpeed);
    const float heightError = e.y + height - p.y;
    // While following the rope, height is corrected separately from the pull toward the held end,
    // which would otherwise drag the house down to it.
    if (!moveToLocationFlag) v.y = heightError > 0.0f ? zVYRNHouseNS::yChangeSpeed : -zVYRNHouseNS::yChangeSpeed;
    for (int c = 0; c < 3; ++c) {
        float& vc = HouseAxis(v, c);
        const float pc = HouseAxis(p, c);
        const float tc = HouseAxis(t, c);
        if (!noAccel) {
            // The distance left also serves as the speed limit, so the house eases in: at 20 units
            // per second with 5 units left, the axis slows to 5, and a step of 0.02 s covers 0.1.
            const float r = (c == 1 && !moveToLocationFlag) ? heightError : tc - pc;
            if (std::fabs(vc) > std::fabs(r)) vc = r;
        } else if ((vc > 0.0f && pc + vc * dt > tc) || (vc < 0.0f && pc + vc * dt < tc)) {
            // Full speed until the step would pass the target, then exactly the remainder. At 9.8
            // heading for 10 with speed 20 and dt 0.02, the step would reach 10.2, so the speed
            // becomes 0.2 / 0.02 = 10.
            vc = (tc - pc) / dt;
        }
    }
    houseVelocity = v;
    Math::Quaternion q;
    // The orientation is the recorded one every frame, so the house never turns as it floats.
    q.MakeEuler(asset->rendPhysModel.orientation[0].Get(), asset->rendPhysModel.orientation[1].Get(), asset->rendPhysModel.orientation[2].Get());
    const xVec3 to = xVec3Sum(p, xVec3Scaled(v, dt));
    xHavok_UpdateRigidBodyMotion(houseModel.physicsRigidBody, {to.x, to.y, to.z}, {q.v.data.x, q.v.data.y, q.v.data.z, q.v.data.w}, dt);
    houseModel.PositionUpdate();
    if (std::fabs(v.x) > kHouseTiny || std::fabs(v.y) > kHouseTiny || std::fabs(v.z) > kHouseTiny) DriveMoved();
}

// A protected request locks the house until Stop, Reset or ClearProtectedMode; until then only
// protected requests get a new target in. Arriving does not end the move: the house holds the
// target until it is stopped or warped.
void zHouse::MoveToLocation(float speed, const xVec3& target, bool specificY, bool protect, bool noAcceleration) {
    noAccel = noAcceleration;
    if (protectedMode && !protect) return;
    if (protect) protectedMode = true;
    moveToLocationFlag = true;
    specificTargetY = specificY;
    targetSpeed = speed;
    targetLocation = target;
}

// Also cancels a move in progress, so the next Update heads back for the rope unless another
// request follows. `position` must not be null.
void zHouse::WarpToLocation(const xVec3* position, bool specificY, bool protect) {
    if (protectedMode && !protect) return;
    if (protect) protectedMode = true;
    moveToLocationFlag = false;
    specificTargetY = specificY;
    noAccel = false;
    houseVelocity = {0.0f, 0.0f, 0.0f};
    if (houseModel.physicsRigidBody) houseModel.physicsRigidBody->setPosition({position->x, position->y, position->z});
}

// Releases protection along with the move, after which Update follows the rope again.
void zHouse::Stop() { noAccel = moveToLocationFlag = specificTargetY = protectedMode = false; }

void zHouse::SetVisible(bool on) {
    visible = on;
    if (on) houseModel.RenderOn();
    else houseModel.RenderOff();
}

void zHouse::SetCollision(bool on) {
    if (on) houseModel.PhysicsOn();
    else houseModel.PhysicsOff();
}

// The pointer leads to a member that each call refreshes, so a caller who needs the old matrix
// must copy it.
xMat4x3* zHouse::GetAttachMat() {
    houseModel.GetPhysicsMatrix(&returnedMatForAttach);
    return &returnedMatForAttach;
}

void zHouse::DriveAttach(World::xOGEntity* passenger, uint32_t flags) { zDeviceDriveAttach(this, *GetAttachMat(), passenger, flags); }

void zHouse::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(parameters);
    switch (event) {
    // Unlike Reset, this passes the mass, friction, damping and speed limit again, so values
    // changed in the record are handed over.
    case kEventDebugReset: {
        xBaseReset(this, &asset->base);
        const RenderedPhysicsModel::rpmHavokSetupInfo info = SetupInfo();
        houseModel.DebugReset(&asset->rendPhysModel, &info);
        return;
    }
    case kEventMoveToLocation:
        if (bytes) MoveToLocation(reinterpret_cast<const BE<float>*>(bytes)->Get(), HouseParamVec(bytes, 4), bytes[16] != 0, bytes[17] != 0, bytes[18] != 0);
        return;
    case kEventWarp:
        if (bytes) {
            const xVec3 at = HouseParamVec(bytes, 4);
            WarpToLocation(&at, bytes[16] != 0, bytes[17] != 0);
        }
        return;
    case kEventStop: Stop(); return;
    case kEventSetRopeLength:
        if (dragRope && bytes) dragRope->SetLength(reinterpret_cast<const BE<float>*>(bytes)->Get());
        return;
    case kEventHide:
        if (visible) SetVisible(false);
        return;
    case kEventShow:
        if (!visible) SetVisible(true);
        return;
    case kEventAttachPassenger: {
        uint32_t flags = 0;
        if (World::xOGEntity* passenger = zDevicePassengerOf("house", id, sender, bytes, flags, passengerReported)) DriveAttach(passenger, flags);
        return;
    }
    case kEventDrivenbyOn: DriveOn(); return;
    case kEventDrivenbyOff: DriveOff(); return;
    case kEventDrivenbyDestroy: DriveDetach(); return;
    default: return;
    }
}

void zHouse::EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) { static_cast<zHouse*>(to)->HandleEvent(from, event, params); }
