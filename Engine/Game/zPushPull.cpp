/*
 * Lets one or more characters take hold of an object that slides along its x and z axes or turns
 * about its up axis. Setup checks the record, measures the object's body and lays standing spots
 * along its faces; a refusal clears `theObject`, which the other methods test. CanStart compares
 * the player's place, facing and stick with the object in the object's own space. Start then takes
 * a slot in `attached` and a spot in `attachPoints`, and Stop gives both back. Events switch use,
 * sight and collision.
 */
#include "Engine/Game/zPushPull.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cmath>

namespace {

constexpr uint32_t kPushPullType = Util::RTTID_IndexOfName("PushPull");
constexpr float kNear = 0.00001f;
constexpr float kDegToRad = 0.01745329f;
// This is 0.2 squared, because FindStickDir compares it with the squared length of the stick's
// offset and so needs no square root.
constexpr float kStickDeadZoneSq = 0.04f;
constexpr float kStickAxis = 0.2f;
constexpr float kFacingAxis = 0.2f;
constexpr float kReach = 1.0f;
constexpr float kSlotWidth = 2.0f;
constexpr float kOsricStepBack = 0.95f;
constexpr uint64_t kPlusZOnlyDevice = 0x0000007F000162ADull;
constexpr uint32_t kObjectHidesModel = 0x200;

constexpr uint32_t kPushPullEventIconOn = 0x13881812, kPushPullEventIconOff = 0xFEA44D64;
constexpr uint32_t kPushPullEventInteractionDisable = 0xA0B68ADA, kPushPullEventDisablePushPull = 0xFF5FEFB3;
constexpr uint32_t kPushPullEventInteractionEnable = 0xE4AA5B49, kPushPullEventEnablePushPull = 0x70DD908E;
constexpr uint32_t kPushPullEventShow = 0x27858BA2, kPushPullEventHide = 0xAE72E9E5;
constexpr uint32_t kPushPullEventCollisionOn = 0x4B1B1469, kPushPullEventCollisionOff = 0x6EDB6DE9;
constexpr uint32_t kPushPullEventShowAndCollide = 0x34716A29, kPushPullEventHideAndUncollide = 0xD6094F29;
constexpr uint32_t kPushPullEventDrivenBy = 0x3FE52B13, kPushPullEventDrivenbyOn = 0x3954A566, kPushPullEventDrivenbyOff = 0x56509F60,
                   kPushPullEventDrivenbyDestroy = 0xF9090A3B;
constexpr uint32_t kEventInteractionStart = 0x040653F4;

const xVec3 kPlusX{1.0f, 0.0f, 0.0f}, kMinusX{-1.0f, 0.0f, 0.0f}, kPlusZ{0.0f, 0.0f, 1.0f}, kMinusZ{0.0f, 0.0f, -1.0f};

unsigned long long PushPullUid(uint64_t id) { return static_cast<unsigned long long>(id); }

xVec3 PushPullPlayerPos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

bool NearZero(float v) { return std::fabs(v) <= kNear; }

// Room toward a limit: short of a limit that exists, or that side is open.
bool PushPullRoomTowardMax(float c, float limit) {
    // A limit of about zero means there is no travel on this side. It must be turned away first,
    // as the next step divides by it.
    if (NearZero(limit)) return false;
    // With a limit of 3, a value of 2 gives |2/3 - 1| = 0.33 and has room, while 3 gives 0 and has
    // none. A negative maximum marks an open side, and the last line lets it through.
    if (std::fabs(c / limit - 1.0f) > kNear && c < limit) return true;
    return limit < 0.0f;
}
bool PushPullRoomTowardMin(float c, float limit) {
    if (NearZero(limit)) return false;
    // The mirror case: with a limit of -2, a value of -1 has room and -2 has none. Here a positive
    // limit marks the open side.
    if (std::fabs(c / limit - 1.0f) > kNear && c > limit) return true;
    return limit > 0.0f;
}

// The first distance, speed or offset of the record that is not finite, as its fault.
Util::RecordFault PushPullNotFinite(const Zozu::zPushPullAsset& r) {
    const struct {
        const char* field;
        float value;
    } values[] = {{"AttachOffset", r.AttachOffset.Get()}, {"Speed", r.Speed.Get()},
                  {"XDist", r.XDist.Get()},               {"XNegDist", r.XNegDist.Get()},
                  {"ZDist", r.ZDist.Get()},               {"ZNegDist", r.ZNegDist.Get()},
                  {"VFXOffset", r.VFXOffset[0].Get()},    {"VFXOffset", r.VFXOffset[1].Get()},
                  {"VFXOffset", r.VFXOffset[2].Get()},    {"IconOffset", r.base.IconOffset[0].Get()},
                  {"IconOffset", r.base.IconOffset[1].Get()}, {"IconOffset", r.base.IconOffset[2].Get()}};
    for (const auto& v : values)
        if (Util::RecordFault fault = Util::NotFinite(v.field, {v.value})) return fault;
    return {};
}

// One face's points: `count` spots along the running axis, each a 2.0 slot with equal gaps.
void AddPushPullFace(zPushPull::AttachPoint* out, uint32_t& n, int count, float lower, float extent, const xVec3& facing, bool runsAlongZ, float fixed) {
    // With an extent of 5 and two spots the gap is (5 - 4) / 3 = 0.33, which puts the spots at
    // 1.33 and 3.67 from the lower end. A face narrower than a slot gets a negative gap that still
    // centres its one spot: for an extent of 1 the gap is -0.5 and the spot lies at 0.5.
    const float gap = (extent - kSlotWidth * static_cast<float>(count)) / static_cast<float>(count + 1);
    for (int i = 0; i < count; ++i) {
        const float run = lower + gap * static_cast<float>(i + 1) + kSlotWidth * static_cast<float>(i) + 1.0f;
        // `n` runs on from face to face, so the array must already have room for the total of all
        // the faces.
        zPushPull::AttachPoint& a = out[n++];
        a.localPosition = runsAlongZ ? xVec3{fixed, 0.0f, run} : xVec3{run, 0.0f, fixed};
        a.localFacing = facing;
        a.occupied = false;
    }
}

} // namespace

World::Entity* Zozu::zPushPullAsset::Create(World::EntityHandleBase* handle, zPushPullAsset* asset) {
    return World::xOGEntityCreate<zPushPull>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the push/pull record is short");
}

zPushPull* zPushPullOfObject(const xEnt* object) {
    auto* device = object ? static_cast<xBase*>(object->user_data) : nullptr;
    // An object's user data need not belong to a push/pull, so the type is checked before the
    // downcast.
    return xBaseIsA(device, kPushPullType) ? static_cast<zPushPull*>(device) : nullptr;
}

void zPushPull::Init(const Zozu::zPushPullAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
}

bool zPushPull::TakeRecord(const Zozu::zPushPullAsset* record) {
    // A record that does not fit leaves the present one in place. The links are part of the
    // record, so both pointers have to change together.
    if (!World::xOGEntityRecordFits(handle, record)) return false;
    asset = record;
    linkArray = &record->EventLinksNew;
    return true;
}

const zPushPull::AttachRecord* zPushPull::RecordOf(const zPlayer* p) const {
    // An empty slot holds a null player, so without this test a null `p` would match the first
    // empty slot.
    if (!p) return nullptr;
    for (int i = 0; i < CharactersNeeded; ++i)
        if (attached[i].player == p) return &attached[i];
    return nullptr;
}

const zPushPull::AttachPoint* zPushPull::PointOf(const AttachRecord& record) const {
    // A player can hold a slot without a spot, with index -1, when every spot was taken at the
    // time he started. Callers must therefore expect null.
    if (!attachPoints || record.attachPoint < 0 || static_cast<uint32_t>(record.attachPoint) >= attachPointCount) return nullptr;
    return &attachPoints[record.attachPoint];
}

xVec3 zPushPull::DirToLocal(const xVec3& d) const {
    const xMat4x3& m = theObject->frame->mat;
    auto along = [&d](const xVec3& row) {
        // Dividing by the squared length takes out the matrix's scale as well as its turn: along
        // an axis of length 2, a world offset of 2 gives 4 / 4 = 1, which ToWorld multiplies back
        // to 2. An axis of no length yields 0 instead of a division by zero.
        const float sq = xVec3Dot(row, row);
        return sq > 0.0f ? xVec3Dot(d, row) / sq : 0.0f;
    };
    return {along(m.right), along(m.up), along(m.at)};
}

xVec3 zPushPull::ToLocal(const xVec3& world) const { return DirToLocal(xVec3Difference(world, theObject->frame->mat.pos)); }

xVec3 zPushPull::ToWorld(const xVec3& l) const {
    const xMat4x3& m = theObject->frame->mat;
    return xVec3Sum(m.pos, xVec3Sum(xVec3Scaled(m.right, l.x), xVec3Sum(xVec3Scaled(m.up, l.y), xVec3Scaled(m.at, l.z))));
}

void zPushPull::Setup() {
    iconsEnabled = true;
    // The order matters: SetupAttachPoints works from the bounds and the push direction that
    // LoadValuesFromAsset finds.
    if (!LoadValuesFromAsset() || !SetupAttachPoints()) {
        alive = false;
        // Loading may already have linked the object to this device before the spots were refused.
        // The link is undone if it is still this device's own, and another device's link is left
        // alone.
        if (theObject && theObject->user_data == this) theObject->user_data = nullptr;
        theObject = nullptr;
        attachPointCount = 0;
        return;
    }
    if (HasIcon()) {
        // The offset is added along the world's axes to the place the object has at set-up.
        const xVec3 at = xVec3Sum(theObject->frame->mat.pos, {asset->base.IconOffset[0].Get(), asset->base.IconOffset[1].Get(),
                                                             asset->base.IconOffset[2].Get()});
        iconOsricJory.Setup(xStrHash(CharactersNeeded == 1 ? "use_push_reference" : "use_osric_or_jory_reference"), &at, 1.5f, 10.0f, 2.0f);
    }
}

bool zPushPull::LoadValuesFromAsset() {
    alive = coll = viss = visByBSP = true;
    const uint32_t needed = asset->CharactersNeeded.Get();
    // Loops over `attached`, such as the one in RecordOf, run to CharactersNeeded without a check
    // of their own, so too large a count has to be refused here. Comparing it unsigned also
    // refuses a value that would turn negative in the cast below.
    if (needed > static_cast<uint32_t>(kMaxAttached)) {
        OSReport("push/pull 0x%016llX: %u characters needed, more than a party has; disabled\n", PushPullUid(id), needed);
        return false;
    }
    CharactersNeeded = static_cast<int32_t>(needed);
    if (const Util::RecordFault fault = PushPullNotFinite(*asset)) {
        Util::ReportRecordFault("push/pull", id, fault, "disabled");
        return false;
    }
    xBase* object = zSceneFindObject(asset->Object.Get());
    theObject = object && xBaseIsEntity(object) ? static_cast<xEnt*>(object) : nullptr;
    if (!theObject || !theObject->frame) {
        OSReport("push/pull 0x%016llX: its object 0x%016llX is no placed entity; disabled\n", PushPullUid(id), PushPullUid(asset->Object.Get()));
        return false;
    }
    const PhysicsKit::PhysicsBody* body = theObject->physicsObject.GetRigidBody(0);
    if (!body || !body->collidable().shape()) {
        OSReport("push/pull 0x%016llX: its object 0x%016llX has no rigid body; disabled\n", PushPullUid(id), PushPullUid(asset->Object.Get()));
        return false;
    }
    // Set once the object has passed its checks; zPushPullOfObject finds the device through it.
    theObject->user_data = this;
    theObject->frame->accumRelMat = g_I3;
    PhysicsKit::Vec3 lo, hi;
    // The identity transform keeps the bounds in the body's own space rather than the world's, so
    // that they can be compared with what ToLocal returns.
    body->collidable().shape()->getAabb(PhysicsKit::Transform{}, 0.0f, lo, hi);
    boundsLower = {lo.x, lo.y, lo.z};
    boundsUpper = {hi.x, hi.y, hi.z};
    osricAnims = zAnimPackageFindPackage(asset->OsricAnims.Get());
    joryAnims = zAnimPackageFindPackage(asset->JoryAnims.Get());
    if (Translates()) {
        translate = {};
        // Minimums are the record's distances negated: 3 becomes -3. A negative distance therefore
        // becomes a positive minimum, and a negative maximum stays negative; the room tests take
        // both as open sides.
        translate.xMin = -asset->XNegDist.Get();
        translate.xMax = asset->XDist.Get();
        translate.zMin = -asset->ZNegDist.Get();
        translate.zMax = asset->ZDist.Get();
        speed = asset->Speed.Get();
    } else {
        rotate = {};
        // The record's angles and speed are in degrees and are kept in radians: a clockwise 90
        // becomes a minimum of about -1.571.
        rotate.min = -asset->CWAng() * kDegToRad;
        rotate.max = asset->CCWAng() * kDegToRad;
        speed = asset->Speed.Get() * kDegToRad;
        const uint8_t axis = asset->RotationAxis();
        // Axis 1 pushes along z, and 0 pushes across the longer side: for an object 6 wide in x
        // and 2 in z, that is along z with the arm along x. Equal sides also choose z; other
        // values choose x.
        const bool zDir = axis == 1 || (axis == 0 && boundsUpper.x - boundsLower.x >= boundsUpper.z - boundsLower.z);
        rotate.pushPullDir = zDir ? kPlusZ : kPlusX;
        rotate.pushPullArm = zDir ? kPlusX : kPlusZ;
    }
    fxSpawnPtMiddle_Asset = zFXScriptSpawnPtMgr::FindTemplate(asset->VFXMiddleSpawn.Get());
    fxSpawnPtSide_Asset = zFXScriptSpawnPtMgr::FindTemplate(asset->VFXSideSpawn.Get());
    // A keyframed body is moved by code and does not give way to forces or contacts, so characters
    // cannot shove it by walking into it.
    theObject->physicsObject.SetMotionType(PhysicsKit::MotionType::Keyframed);
    theObject->physicsObject.SetCollisionFilter(eKeyFrameObjLayer);
    return true;
}

bool zPushPull::SetupAttachPoints() {
    bool xFaces = false, zFaces = false;
    if (Translates()) {
        // Travel to either side of an axis puts spots on both of the faces across that axis.
        xFaces = asset->XDist.Get() != 0.0f || asset->XNegDist.Get() != 0.0f;
        zFaces = asset->ZDist.Get() != 0.0f || asset->ZNegDist.Get() != 0.0f;
    } else {
        const bool turns = asset->CWAng() != 0.0f || asset->CCWAng() != 0.0f;
        // The exact comparisons hold because loading assigns the direction straight from one of
        // two constants, with nothing computed in between.
        xFaces = turns && rotate.pushPullDir.x == 1.0f && rotate.pushPullDir.z == 0.0f;
        zFaces = turns && !xFaces;
    }
    const bool plusZOnly = id == kPlusZOnlyDevice;
    const float ex = boundsUpper.x - boundsLower.x, ez = boundsUpper.z - boundsLower.z;
    // These tests come before the casts below, because converting a float that is NaN or out of an
    // int's range is undefined. They also keep the count's arithmetic small.
    if (!std::isfinite(ex) || !std::isfinite(ez) || ex < 0.0f || ez < 0.0f ||
        std::fmax(ex * 0.5f, 1.0f) > static_cast<float>(kMaxAttachPoints) || std::fmax(ez * 0.5f, 1.0f) > static_cast<float>(kMaxAttachPoints)) {
        OSReport("push/pull 0x%016llX: its object's footprint is unusable; disabled\n", PushPullUid(id));
        return false;
    }
    // One spot for every 2 units of side, rounded down, and at least one: a side of 5 gets 2 spots
    // and a side of 1.5 gets 1.
    const int nz = static_cast<int>(std::fmax(ez * 0.5f, 1.0f));
    const int nx = static_cast<int>(std::fmax(ex * 0.5f, 1.0f));
    // The x faces run along z and so take `nz` spots each, the z faces `nx`. A footprint of 6 by 4
    // with both pairs in use needs 2 * 2 + 2 * 3 = 10.
    const uint32_t count = plusZOnly ? static_cast<uint32_t>(nx)
                                     : (xFaces ? 2u * static_cast<uint32_t>(nz) : 0u) + (zFaces ? 2u * static_cast<uint32_t>(nx) : 0u);
    if (count > kMaxAttachPoints) {
        OSReport("push/pull 0x%016llX: its object's footprint needs %u spots; disabled\n", PushPullUid(id), count);
        return false;
    }
    // Setup can run again after a record reload, and an array that is already large enough is then
    // used again.
    if (count > attachPointCapacity) {
        attachPoints = static_cast<AttachPoint*>(xMemAlloc(Memory::GlobalHeapMain, count * static_cast<uint32_t>(sizeof(AttachPoint)),
                                                           alignof(AttachPoint), eMemMgrTag_ContextObjs));
        attachPointCapacity = attachPoints ? count : 0;
        if (!attachPoints) return false;
    }
    const float offset = asset->AttachOffset.Get();
    const xVec3& lo = boundsLower;
    const xVec3& hi = boundsUpper;
    uint32_t n = 0;
    if (plusZOnly) {
        // Spots lie 1 unit outside the face and are drawn in by the record's offset: with the face
        // at z = 2 and an offset of 0.25 the spot is at 2.75. The facing points back at the
        // object.
        AddPushPullFace(attachPoints, n, nx, lo.x, ex, kMinusZ, false, hi.z + 1.0f - offset);
    } else {
        if (xFaces) {
            AddPushPullFace(attachPoints, n, nz, lo.z, ez, kPlusX, true, lo.x - 1.0f + offset);
            AddPushPullFace(attachPoints, n, nz, lo.z, ez, kMinusX, true, hi.x + 1.0f - offset);
        }
        if (zFaces) {
            AddPushPullFace(attachPoints, n, nx, lo.x, ex, kPlusZ, false, lo.z - 1.0f + offset);
            AddPushPullFace(attachPoints, n, nx, lo.x, ex, kMinusZ, false, hi.z + 1.0f - offset);
        }
    }
    attachPointCount = n;
    return true;
}

void zPushPull::Reset() {
    zInteractionVYRN::Reset();
    if (!theObject) {
        // Set-up refused the device: it stays off.
        alive = false;
        return;
    }
    alive = visByBSP = viss = coll = true;
    attachCount = 0;
    // Slots and spots are cleared together and with `attachCount`; a spot left marked would be
    // passed over by NearestFreePoint although nobody stood there.
    for (AttachRecord& slot : attached) slot = AttachRecord{};
    for (uint32_t i = 0; i < attachPointCount; ++i) attachPoints[i].occupied = false;
    updated = moving = false;
    if (Translates()) {
        translate.xCurr = translate.zCurr = translate.moveX = translate.moveZ = 0.0f;
    } else {
        rotate.tSum = 0;
        rotate.curr = 0.0f;
    }
    // The accumulated movement goes back to identity along with the travel or turn counted above,
    // so that the two agree.
    theObject->frame->accumRelMat = g_I3;
    theObject->physicsObject.SetMotionType(PhysicsKit::MotionType::Keyframed);
    theObject->physicsObject.SetCollisionFilter(eKeyFrameObjLayer);
    iconsEnabled = true;
    iconOsricJory.Reset();
}

void zPushPull::DebugReset() {
    // A record that does not fit ends the reload before anything is touched. If Setup refuses the
    // new record, `theObject` is null, the object's own reset is skipped and Reset leaves the
    // device off.
    if (!handle || !TakeRecord(reinterpret_cast<const Zozu::zPushPullAsset*>(handle->Record().data))) return;
    Setup();
    if (theObject) zEntEvent(this, 0, theObject, kEventReset, nullptr, FE_YES);
    Reset();
}

int zPushPull::GetContextID() { return Zozu::eContextActionID_Push; }

zAnimPackage* zPushPull::GetAnimPackage(ePlayerName name) {
    if (name == PLAYER_OSRIC) return osricAnims;
    if (name == PLAYER_JORY) return joryAnims;
    return nullptr;
}

xVec3 zPushPull::FindStickDir(zPlayer* p, float dt) {
    auto* common = static_cast<zCommonPlayer*>(p);
    const xVec2 stick = p->playerInput ? p->playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    // Runs before the dead-zone test, so the camera matrix is updated even when the stick is at
    // rest.
    common->UpdateCameraMatrix(stick.x, stick.y, dt);
    if (stick.x * stick.x + stick.y * stick.y <= kStickDeadZoneSq || !theObject) return {0.0f, 0.0f, 0.0f};
    // Angle 0 is the stick pushed fully up and gives the direction (0, 0, 1); fully right gives
    // -90 degrees and (-1, 0, 0). Human players' angles are then taken through the camera, while
    // an AI's angle is used as it is.
    float a = xAngleClampFast(std::atan2(-stick.x, stick.y));
    if (!p->IsAI()) a = common->GetAngleCameraSpace(a);
    const xVec3 l = DirToLocal({std::sin(a), 0.0f, std::cos(a)});
    // Each axis becomes -1, 0 or 1 on its own, so a diagonal such as (0.7, 0, 0.7) counts as a
    // push along both axes.
    auto quantise = [](float v) { return v >= kStickAxis ? 1.0f : (v <= -kStickAxis ? -1.0f : 0.0f); };
    return {quantise(l.x), 0.0f, quantise(l.z)};
}

bool zPushPull::StandsInHeight(zPlayer* p, const xVec3& local) const {
    // Tests the middle of the capsule instead of the player's position. With bounds from -1 to 1
    // and a capsule 1.8 high, a player at -1 has his middle at -0.1 and passes; one standing on
    // top at 1 has it at 1.9 and is refused.
    const float middle = local.y + 0.5f * static_cast<zCommonPlayer*>(p)->GetCapsuleHeight();
    return boundsLower.y <= middle && middle <= boundsUpper.y;
}

bool zPushPull::CanStart(zPlayer* p) {
    // The object must be tested before the checks below, since ToLocal and DirToLocal read its
    // frame without testing it.
    if (!p || !alive || !viss || !theObject || !theObject->physicsObject.GetRigidBody(0)) return false;
    if (attachCount >= static_cast<uint32_t>(CharactersNeeded) || RecordOf(p)) return false;
    if (p->IsAI()) {
        // An AI may join a human who already has hold but may not begin by itself.
        bool humanHolds = false;
        for (int i = 0; i < CharactersNeeded; ++i) humanHolds = humanHolds || (attached[i].player && !attached[i].player->IsAI());
        if (!humanHolds) return false;
    }
    return Translates() ? CanStartTranslate(p) : CanStartRotate(p);
}

bool zPushPull::CanStartTranslate(zPlayer* p) {
    const xVec3 lp = ToLocal(PushPullPlayerPos(p));
    const xVec3 lf = DirToLocal(p->frame ? p->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f});
    const xVec3 s = FindStickDir(p, 0.0f);
    if (!StandsInHeight(p, lp)) return false;
    const TranslateData& t = translate;
    // The player must stand beside the face, within its length. With the lower x bound at -2, a
    // player at x = -2.5 is 0.5 away, within reach, and may start if he faces +x, pushes the stick
    // that way and there is travel left toward the maximum.
    if (!(NearZero(t.xMin) && NearZero(t.xMax)) && boundsLower.z <= lp.z && lp.z <= boundsUpper.z) {
        if (lf.x >= kFacingAxis) {
            // Leaving here costs the z faces nothing: they need a player outside the z bounds, and
            // this one is within them.
            if (!PushPullRoomTowardMax(t.xCurr, t.xMax)) return false;
            const float d = boundsLower.x - lp.x;
            if (d > 0.0f && d <= kReach && s.x > 0.0f) return true;
        } else if (lf.x <= -kFacingAxis) {
            if (!PushPullRoomTowardMin(t.xCurr, t.xMin)) return false;
            const float d = lp.x - boundsUpper.x;
            if (d > 0.0f && d <= kReach && s.x < 0.0f) return true;
        }
    }
    if (!(NearZero(t.zMin) && NearZero(t.zMax)) && boundsLower.x <= lp.x && lp.x <= boundsUpper.x) {
        if (lf.z >= kFacingAxis) {
            if (!PushPullRoomTowardMax(t.zCurr, t.zMax)) return false;
            const float d = boundsLower.z - lp.z;
            if (d > 0.0f && d <= kReach && s.z > 0.0f) return true;
        } else if (lf.z <= -kFacingAxis) {
            if (!PushPullRoomTowardMin(t.zCurr, t.zMin)) return false;
            const float d = lp.z - boundsUpper.z;
            if (d > 0.0f && d <= kReach && s.z < 0.0f) return true;
        }
    }
    return false;
}

bool zPushPull::CanStartRotate(zPlayer* p) {
    const RotateData& r = rotate;
    if (asset->MovementType != 1 || (NearZero(r.min) && NearZero(r.max))) return false;
    const xVec3 lp = ToLocal(PushPullPlayerPos(p));
    const xVec3 lf = DirToLocal(p->frame ? p->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f});
    const xVec3 s = FindStickDir(p, 0.0f);
    if (!StandsInHeight(p, lp) || std::fabs(xVec3Dot(lf, r.pushPullDir)) < kFacingAxis) return false;
    // The player's offset along the arm, taken from the object's origin; its sign decides further
    // down which way a push turns the object.
    const xVec3 arm = xVec3Scaled(r.pushPullArm, xVec3Dot(r.pushPullArm, lp));
    xVec3 d;
    if (r.pushPullDir.x == 1.0f && r.pushPullDir.y == 0.0f && r.pushPullDir.z == 0.0f) {
        if (!(boundsLower.z <= lp.z && lp.z <= boundsUpper.z)) return false;
        if (lf.x >= kFacingAxis) {
            const float dist = boundsLower.x - lp.x;
            if (!(dist > 0.0f && dist <= kReach)) return false;
            d = kPlusX;
        } else if (lf.x <= -kFacingAxis) {
            const float dist = lp.x - boundsUpper.x;
            if (!(dist > 0.0f && dist <= kReach)) return false;
            d = kMinusX;
        } else {
            return false;
        }
    } else {
        if (!(boundsLower.x <= lp.x && lp.x <= boundsUpper.x)) return false;
        if (lf.z >= kFacingAxis) {
            const float dist = boundsLower.z - lp.z;
            if (!(dist > 0.0f && dist <= kReach)) return false;
            d = kPlusZ;
        } else if (lf.z <= -kFacingAxis) {
            const float dist = lp.z - boundsUpper.z;
            if (!(dist > 0.0f && dist <= kReach)) return false;
            d = kMinusZ;
        } else {
            return false;
        }
    }
    // The stick must push toward the object from the face the player stands at.
    if (!(xVec3Dot(s, d) > 0.0f)) return false;
    // The y component of arm x d.
    const float turn = arm.z * d.x - arm.x * d.z;
    // When pushing toward +z with the arm along x, a player at x = 2 gives 0 - 2 * 1 = -2, a turn
    // toward the minimum; at x = -2 it is +2, toward the maximum. The side he stands on thus
    // decides which limit needs room.
    return turn > 0.0f ? PushPullRoomTowardMax(r.curr, r.max) : PushPullRoomTowardMin(r.curr, r.min);
}

void zPushPull::ContextCheckForPresence(zPlayer* p) {
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action == kNoPlayerAction) return;
    bool qualifies = action == zCommonActionID::Idle || action == zCommonActionID::Walk || action == zCommonActionID::Run;
    if (p->eName == PLAYER_JORY)
        qualifies = qualifies || action == zJoryActionID::BugleIdle || action == zJoryActionID::BugleWalk || action == zJoryActionID::NetIdle ||
                    action == zJoryActionID::NetRun;
    if (!qualifies || !CanStart(p)) return;
    // Asked for last, so that a player who does not qualify takes up no free presence.
    zVyrnContextAction* offer = p->actionManager.contextManager.GetFreePresence(p);
    if (!offer) return;
    offer->volumeType = eContextVolume_None;
    offer->uniqueActionId = Zozu::eContextActionID_Push;
    offer->vyrnInteraction = this;
}

int zPushPull::NearestFreePoint(const xVec3& local, const xVec3* sameFacing) const {
    int best = -1;
    float bestSq = 1e38f;
    for (uint32_t i = 0; i < attachPointCount; ++i) {
        const AttachPoint& a = attachPoints[i];
        if (a.occupied) continue;
        // Facings are copied unchanged from four constants, so exact comparison is enough to tell
        // whether two spots share a face.
        if (sameFacing && (a.localFacing.x != sameFacing->x || a.localFacing.y != sameFacing->y || a.localFacing.z != sameFacing->z)) continue;
        const float dx = a.localPosition.x - local.x, dz = a.localPosition.z - local.z;
        const float sq = dx * dx + dz * dz;
        // The strict comparison lets the earlier spot win a tie. Height is left out of the
        // distance, and -1 comes back when no free spot matches.
        if (sq < bestSq) {
            bestSq = sq;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void zPushPull::Start(zPlayer* p) {
    if (!p || !alive || !viss || !theObject) return;
    zInteractionVYRN::Start(p);
    for (int i = 0; i < CharactersNeeded; ++i) {
        AttachRecord& slot = attached[i];
        if (slot.player) continue;
        slot.player = p;
        // The slot is taken and counted even if no spot is free; the index is then -1 and nothing
        // is marked.
        slot.attachPoint = NearestFreePoint(ToLocal(PushPullPlayerPos(p)), nullptr);
        if (slot.attachPoint >= 0) attachPoints[slot.attachPoint].occupied = true;
        ++attachCount;
        slot.localStickDir = FindStickDir(p, 0.0f);
        break;
    }
    // Sent once enough characters hold on: with two needed, the first start is silent and the
    // second sends it.
    if (attachCount >= static_cast<uint32_t>(CharactersNeeded)) SendToSelf(kEventInteractionStart);
}

void zPushPull::Stop(zPlayer* p) {
    if (!p) return;
    zInteractionVYRN::Stop(p);
    for (int i = 0; i < CharactersNeeded; ++i) {
        AttachRecord& slot = attached[i];
        if (slot.player != p) continue;
        // PointOf returns a const pointer, so its distance from the start of the array is used to
        // reach the same spot for writing. It returns null for a player without a spot.
        if (const AttachPoint* point = PointOf(slot)) attachPoints[point - attachPoints].occupied = false;
        slot.player = nullptr;
        slot.attachPoint = -1;
        --attachCount;
        break;
    }
    UpdateObjectRigidBody(0.0f);
}

void zPushPull::StopEverybody() {
    // Stop empties a slot without moving the others, so going on by index misses nobody.
    for (int i = 0; i < CharactersNeeded; ++i)
        if (zPlayer* p = attached[i].player) Stop(p);
}

void zPushPull::GetStartPosition(zPlayer* p, xVec3& out) {
    // Picks the spot by the same rule as Start but does not reserve it. It has to be asked before
    // Start, which marks that spot occupied and would make this search pass on to another.
    const int i = theObject ? NearestFreePoint(ToLocal(PushPullPlayerPos(p)), nullptr) : -1;
    if (i < 0) {
        out = PushPullPlayerPos(p);
        return;
    }
    const AttachPoint& a = attachPoints[i];
    xVec3 local = a.localPosition;
    // Osric stands further back than the spot, against its facing: a spot at z = -3 facing +z puts
    // him at -3.95.
    if (p->eName == PLAYER_OSRIC) local = xVec3Difference(local, xVec3Scaled(a.localFacing, kOsricStepBack));
    out = ToWorld(local);
    // Spots carry no height of their own, so the player keeps the height he is at.
    out.y = PushPullPlayerPos(p).y;
}

void zPushPull::GetStartDirection(zPlayer* p, xVec3& out) {
    const int i = theObject ? NearestFreePoint(ToLocal(PushPullPlayerPos(p)), nullptr) : -1;
    if (i < 0) return zInteractionVYRN::GetStartDirection(p, out);
    xMat3x3RMulVec(&out, &theObject->frame->mat, &attachPoints[i].localFacing);
}

int zPushPull::FindClosestAIAttachPoint(const xVec3* pos) const {
    if (!pos || !theObject) return -1;
    const AttachRecord* reference = nullptr;
    // The first human holding on decides the face: an AI is sent to a free spot with the same
    // facing, so both work from one side. With no human, or one without a spot, the answer is -1.
    for (int i = 0; i < CharactersNeeded && !reference; ++i)
        if (attached[i].player && !attached[i].player->IsAI()) reference = &attached[i];
    const AttachPoint* point = reference ? PointOf(*reference) : nullptr;
    if (!point) return -1;
    return NearestFreePoint(ToLocal(*pos), &point->localFacing);
}

void zPushPull::SetVisible(bool show) {
    if (theObject && show && !viss) {
        viss = true;
        if (theObject->baseFlags & kObjectHidesModel) theObject->flags |= kEntVisible;
        else xEntShow(theObject);
    } else if (theObject && !show && viss) {
        viss = false;
        xEntHide(theObject);
    }
    // A room the level's visibility hides keeps its object hidden; a hide is not undone by the room
    // showing it, or the object would stay usable while unseen and a later show would do nothing.
    if (theObject && !visByBSP && viss) {
        xBSPUpdateVisibilityRefGroup_ForEntities(theObject, false);
        viss = false;
    }
}

void zPushPull::SetBSPVisible(bool v) {
    if (theObject) xBSPUpdateVisibilityRefGroup_ForEntities(theObject, v);
    viss = visByBSP = v;
}

void zPushPull::SendToSelf(uint32_t event) { zEntEvent(this, 0, this, event, nullptr, FE_YES); }

void zPushPull::DrivenBy(xBase* sender, const Zozu::EventAny* parameters) {
    const auto* drive = static_cast<const Zozu::EventActionDrivenBy*>(parameters);
    uint32_t flags = 0;
    xBase* driver = sender;
    if (drive) {
        // The three switches become bits 0 to 2: the first and third together give 0x5. Without
        // parameters the sender drives with no flags, and an id of 0 also means the sender.
        flags = (drive->param0 ? 0x1u : 0u) | (drive->param1 ? 0x2u : 0u) | (drive->param2 ? 0x4u : 0u);
        const uint64_t uid = drive->specificPassenger.Get();
        if (uid != 0) driver = zSceneFindObject(uid);
        if (uid != 0 && !driver) {
            // Only a live scene object can carry the object; an id naming asset data alone changes nothing.
            if (!reportedDriver) OSReport("push/pull 0x%016llX: driver 0x%016llX is no scene object; not attached\n", PushPullUid(id), PushPullUid(uid));
            reportedDriver = true;
            return;
        }
    }
    if (!driver || !xBaseIsEntity(driver)) return;
    static_cast<World::xOGEntity*>(driver)->DriveAttach(theObject, flags);
}

void zPushPull::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kPushPullEventIconOn:
    case kEventEnableIcons: iconsEnabled = true; return;
    case kPushPullEventIconOff:
    case kEventDisableIcons: iconsEnabled = false; return;
    case kEventReset: Reset(); return;
    case kEventDebugReset: DebugReset(); return;
    case kPushPullEventInteractionDisable:
    case kPushPullEventDisablePushPull:
        // Cleared before the characters are let go, so that CanStart and Start already refuse
        // anyone who tries again.
        alive = false;
        StopEverybody();
        return;
    case kPushPullEventInteractionEnable:
    // A device whose set-up was refused has no object, and an enabling event must not bring it to
    // life.
    case kPushPullEventEnablePushPull: alive = theObject != nullptr; return;
    case kPushPullEventShow: SetVisible(true); return;
    case kPushPullEventHide: SetVisible(false); return;
    case kPushPullEventShowAndCollide:
        SendToSelf(kPushPullEventCollisionOn);
        SendToSelf(kPushPullEventShow);
        return;
    case kPushPullEventHideAndUncollide:
        SendToSelf(kPushPullEventCollisionOff);
        SendToSelf(kPushPullEventHide);
        return;
    default: break;
    }
    // The events below act on the object's physics or its driving, so they are dropped for a
    // device without one.
    if (!theObject) return;
    switch (event) {
    case kPushPullEventCollisionOn:
        if (coll) return;
        coll = true;
        // Collision coming back makes the device usable again if it is shown at that moment.
        if (viss) alive = true;
        theObject->physicsObject.SetCollisionFilter(eKeyFrameObjLayer);
        return;
    case kPushPullEventCollisionOff:
        if (!coll) return;
        coll = false;
        alive = false;
        theObject->physicsObject.SetCollisionFilter(eNoCollisionLayer);
        return;
    case kPushPullEventDrivenBy: DrivenBy(sender, parameters); return;
    case kPushPullEventDrivenbyOn: theObject->DriveOn(); return;
    case kPushPullEventDrivenbyOff: theObject->DriveOff(); return;
    case kPushPullEventDrivenbyDestroy: theObject->DriveDetach(); return;
    default: return;
    }
}
