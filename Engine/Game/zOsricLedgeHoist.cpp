/*
 * Decides whether a player may start a hoist at a ledge, works out where he stands and faces, and
 * carries him along when the ledge moves. Setup turns the record's references into pointers, Reset
 * clears the run state, and ContextCheckForActivity offers the activity once CanStart has passed.
 * Start stores the pose relative to the ledge's driver and Update rebuilds the world pose from it,
 * so Update does nothing until Start has set hoistingPlayer. Beside this, two trigger observers
 * keep the osricInTrigger and joryInTrigger flags.
 */
#include "Engine/Game/zOsricLedgeHoist.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityCreate.h"

#include <cmath>

namespace {

// Where the player stands: its frame's position, or its own without a frame.
xVec3 HoistFramePos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

constexpr uint32_t kHoistEnterAny = 0x8A812DD8; // "Enter Any"
constexpr uint32_t kHoistExitAny = 0x36599286;  // "Exit Any"

// Create and TakeRecord share this test, so a record is judged alike when the entity is made and
// when it is taken again.
bool HoistRecordHolds(const World::EntityHandleBase* handle, const Zozu::OsricLedgeHoist* record) {
    return World::xOGEntityRecordFits(handle, record);
}

// The old man hoists from where he stands or walks, never from the air.
bool HoistFromAction(uint32_t id) { return id == zCommonActionID::Idle || id == zCommonActionID::Walk || id == zCommonActionID::Run; }

// The flag is a state and not a count: two enters followed by one exit leave it false. A null
// player, one with another name, or a different event leaves it as it was.
void HoistTriggerFlag(uint32_t event, const zPlayer* who, ePlayerName name, bool& flag) {
    if (!who || who->eName != name) return;
    if (event == kHoistEnterAny) flag = true;
    else if (event == kHoistExitAny) flag = false;
}

xMat3x3 HoistRotation(const xVec3 (&rows)[3]) {
    xMat3x3 m{};
    m.right = rows[0];
    m.up = rows[1];
    m.at = rows[2];
    return m;
}

} // namespace

World::Entity* Zozu::OsricLedgeHoist::Create(World::EntityHandleBase* handle, OsricLedgeHoist* asset) {
    return World::xOGEntityCreate<zOsricLedgeHoist>(handle, asset, HoistRecordHolds(handle, asset), "the ledge hoist record is short");
}

void zOsricLedgeHoist::Init(const Zozu::OsricLedgeHoist* record) {
    xBaseInit(this, &record->base);
    eventFunc = zInteractionEventCB;
    TakeRecord(record);
}

// Checks before it writes, so a record that does not fit leaves asset and linkArray as they were.
// Both point into the record's own memory, which must stay valid while the device uses them.
bool zOsricLedgeHoist::TakeRecord(const Zozu::OsricLedgeHoist* record) {
    if (!HoistRecordHolds(handle, record)) return false;
    asset = record;
    linkArray = &record->EventLinksNew;
    return true;
}

void zOsricLedgeHoist::Setup() {
    ledge = zLedgeOf(zSceneFindObject(asset->Ledge.Get()));
    if (!ledge) OSReport("ledge hoist 0x%016llX: its ledge 0x%016llX is missing; it offers nothing\n", static_cast<unsigned long long>(id),
                         static_cast<unsigned long long>(asset->Ledge.Get()));
    anims = zAnimPackageFindPackage(asset->Animations.Get());
    osricTrigger = zPlayerTriggerFind(asset->OsricTrigger.Get());
    joryTrigger = zPlayerTriggerFind(asset->JoryTrigger.Get());
    jumpHint = zDirectionOf(zSceneFindObject(asset->JumpHint.Get()));
    // The driver is read once here; if the ledge got another one later, Start and Update would
    // keep using this one until Setup runs again.
    driver = ledge ? ledge->driver : nullptr;
    hoistingPlayer = nullptr;
    // The two triggers work as a pair: if either is missing, neither is observed and both flags
    // stay as Reset left them.
    if (osricTrigger && joryTrigger) {
        osricTriggerObserver = zTriggerObserver::Bind<&zOsricLedgeHoist::OsricTriggerObserved>(this);
        joryTriggerObserver = zTriggerObserver::Bind<&zOsricLedgeHoist::JoryTriggerObserved>(this);
        zTriggerAddObserver(osricTrigger, &osricTriggerObserver);
        zTriggerAddObserver(joryTrigger, &joryTriggerObserver);
    }
}

void zOsricLedgeHoist::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    hoistingPlayer = nullptr;
    // A flag cleared here turns true only on another "Enter Any", even if the player is already
    // standing in the volume.
    osricInTrigger = false;
    joryInTrigger = false;
}

int zOsricLedgeHoist::GetContextID() { return Zozu::eContextActionID_LedgeHoist; }

// Besides answering, this fills startPos and startDir, which Start later converts to the driver's
// frame, so a successful call must come before Start. Both are written only after the last test
// has passed.
bool zOsricLedgeHoist::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || !ledge || !ledge->IsGrabbable()) return false;
    if (!HoistFromAction(p->actionManager.GetCurrentActionID())) {
        // Clearing hoistingPlayer also stops Update from repositioning him.
        hoistingPlayer = nullptr;
        return false;
    }
    const xVec3 t = p->GetInteractionTestPos(kInteractionType);
    xVec3 c, dir, groundDir;
    const float u = ledge->FindClosestPoint(t, c, true);
    ledge->GetDirectionAtU(u, dir, groundDir);
    const xVec3 back = xVec3Scaled(groundDir, -1.0f);
    const bool awayFromEnds = u >= zLedge::kGrabMargin && u <= 1.0f - zLedge::kGrabMargin;
    const float dx = c.x - t.x, dz = c.z - t.z;
    // Reach is measured horizontally from the test point, while the height test uses the frame
    // position. Offsets of 1 and 1.5 give 1 + 2.25 = 3.25, within 4; 1.5 and 1.5 give 4.5 and
    // fail. Writing the reach test as a negated <= makes a NaN distance fail too.
    if (!awayFromEnds || std::fabs(c.y - HoistFramePos(p).y) < kFloorLevel || !(dx * dx + dz * dz <= kReachSq)) {
        hoistingPlayer = nullptr;
        return false;
    }
    const xVec3 v = xVec3UnitOrSelf(xVec3Difference(c, t));
    // Rejects a player on the wrong side. With groundDir (0, 0, 1) and the ledge point at z = 0, a
    // test point at z = 1 looks along -z and agrees with back; one at z = -1 looks along +z,
    // giving a negative product.
    if (xVec3Dot(back, v) < 0.0f) return false;
    startDir = v;
    startPos = xVec3Difference(c, xVec3Scaled(v, kStandOff));
    // The stand-off is taken along a line that may slope up to the ledge, so the height is put
    // back to the test point's.
    startPos.y = t.y;
    return true;
}

void zOsricLedgeHoist::ContextCheckForActivity(zPlayer* p) {
    if (!CanStart(p)) return;
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    if (!context.OfferActivity(p, Zozu::eContextActionID_LedgeHoist, this)) return;
}

void zOsricLedgeHoist::Start(zPlayer* p) {
    zInteractionVYRN::Start(p);
    hoistingPlayer = p;
    xVec3 rows[3], carrierPos;
    // A fixed ledge needs no local pose: Update tests the same driver and leaves the player alone.
    if (!driver || !zLedgeCarrierPose(driver, rows, carrierPos)) return;
    // Positions lose the carrier's origin before being split along its axes; the direction is only
    // split, as it has no origin. With unrotated axes and a carrier at (10, 0, 0), a start at (12,
    // 0, 3) is stored as (2, 0, 3); once the carrier is at (15, 1, 0), Update yields (17, 1, 3).
    startPosLocal = zLedgeRowComponents(xVec3Difference(startPos, carrierPos), rows);
    startDirLocal = zLedgeRowComponents(startDir, rows);
    osricPosLocal = zLedgeRowComponents(xVec3Difference(HoistFramePos(p), carrierPos), rows);
    const xMat4x3* own = p->frame ? &p->frame->mat : p->GetMat();
    const xMat3x3 carrier = HoistRotation(rows);
    xMat3x3 inverse;
    xMat3x3Invert(&inverse, &carrier);
    // Own rotation times the inverse carrier rotation: when Update multiplies by an unmoved
    // carrier the two cancel and his rotation at Start comes back. Without a matrix of his own,
    // identity stands in.
    xMat3x3Mul(&diffMat, own ? own : &g_I3, &inverse);
}

void zOsricLedgeHoist::Update(float) {
    xVec3 rows[3], carrierPos;
    if (!driver || !hoistingPlayer || !zLedgeCarrierPose(driver, rows, carrierPos)) return;
    startPos = xVec3Sum(zLedgeRowCombine(startPosLocal, rows), carrierPos);
    startDir = zLedgeRowCombine(startDirLocal, rows);
    const xMat3x3 carrier = HoistRotation(rows);
    xMat4x3 placed{};
    xMat3x3Mul(&placed, &diffMat, &carrier);
    placed.pos = xVec3Sum(zLedgeRowCombine(osricPosLocal, rows), carrierPos);
    xEntReposition(*hoistingPlayer, placed);
}

// Works from the player's current position and not from the startPos that CanStart stored. For a
// nearest point (4, 3, 0), groundDir (0, 0, 1) and a player at height 1, the result is (4, 1,
// 0.7).
void zOsricLedgeHoist::GetStartPosition(zPlayer* p, xVec3& out) {
    if (!ledge) return zInteractionVYRN::GetStartPosition(p, out);
    xVec3 c, dir, groundDir;
    const float u = ledge->FindClosestPoint(HoistFramePos(p), c, true);
    ledge->GetDirectionAtU(u, dir, groundDir);
    out = xVec3Sum(c, xVec3Scaled(groundDir, kStandOff));
    // He braces on the floor below the ledge: the walk there must not lift him to its height.
    out.y = HoistFramePos(p).y;
}

// Repeats the lookup of GetStartPosition, so for an unmoved player the direction is exactly
// opposite to the offset used there.
void zOsricLedgeHoist::GetStartDirection(zPlayer* p, xVec3& out) {
    if (!ledge) return zInteractionVYRN::GetStartDirection(p, out);
    xVec3 c, dir, groundDir;
    const float u = ledge->FindClosestPoint(HoistFramePos(p), c, true);
    ledge->GetDirectionAtU(u, dir, groundDir);
    out = xVec3Scaled(groundDir, -1.0f);
}

void zOsricLedgeHoist::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (event == kEventDebugReset) {
        // The record is fetched again through the handle before Setup, because Setup resolves its
        // pointers from asset. Reset comes last so that the run starts from cleared flags.
        TakeRecord(reinterpret_cast<const Zozu::OsricLedgeHoist*>(handle->Record().data));
        Setup();
        Reset();
    } else if (event == kEventReset) {
        Reset();
    }
}

// On false, out is not written, so the caller must test the result before using it.
bool zOsricLedgeHoist::GetJumpHintPos(xVec3& out) const {
    if (!jumpHint) return false;
    jumpHint->GetLocation(&out);
    return true;
}

void zOsricLedgeHoist::OsricTriggerHandler(uint32_t event, zPlayer* who) { HoistTriggerFlag(event, who, PLAYER_OSRIC, osricInTrigger); }

void zOsricLedgeHoist::JoryTriggerHandler(uint32_t event, zPlayer* who) { HoistTriggerFlag(event, who, PLAYER_JORY, joryInTrigger); }

void zOsricLedgeHoist::OsricTriggerObserved(unsigned int event, xBase* who) { OsricTriggerHandler(event, zTriggerObservedPlayer(who)); }

void zOsricLedgeHoist::JoryTriggerObserved(unsigned int event, xBase* who) { JoryTriggerHandler(event, zTriggerObservedPlayer(who)); }
