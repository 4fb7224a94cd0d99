/*
 * Turns a placed record into a spot the boy can hang from and keeps it current through play. Init
 * ties the object to its record, but positions, direction and landings come only from Setup, which
 * Reset also runs, so a reset rereads the whole record. Each context check goes through CanStart,
 * which can offer the point to the player. Events from the hanging and swinging actions then move
 * dangleState and the icon, while TimeStep runs the cool-down that CanStart tests.
 */
#include "Engine/Game/zJoryDanglePoint.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Schema/TraversalPointRecords.h"

namespace {

bool JoryDangleRecordHolds(const World::EntityHandleBase* handle, const Zozu::JoryDanglePoint* record) {
    return World::xOGEntityRecordFits(handle, record);
}

} // namespace

// The game keeps one such flag for all of them: a check of one point that finds the boy outside its
// sphere gives him collisions again, though he may be inside another's.
bool zJoryDanglePoint::inBigSphere = false;

// The fit test runs before creation and its result is passed along, so a record too short for its
// type is reported instead of being read past its end.
World::Entity* Zozu::JoryDanglePoint::Create(World::EntityHandleBase* handle, JoryDanglePoint* asset) {
    return World::xOGEntityCreate<zJoryDanglePoint>(handle, asset, JoryDangleRecordHolds(handle, asset),
                                                    "the boy dangle point record is short");
}

void zJoryDanglePoint::Init(const Zozu::JoryDanglePoint* record) {
    xBaseInit(this, &record->base.base);
    eventFunc = zInteractionEventCB;
    TakeRecord(record);
}

// Keeps pointers into the record, not copies, so the record must stay loaded as long as the point
// uses it.
void zJoryDanglePoint::TakeRecord(const Zozu::JoryDanglePoint* record) {
    asset = record;
    linkArray = &record->EventLinksNew;
}

void zJoryDanglePoint::Setup() {
    alive = asset->alive != 0;
    pos = {asset->Position.x.Get(), asset->Position.y.Get(), asset->Position.z.Get()};
    // Must follow the read of the record's alive flag: a landing that cannot be resolved overrides
    // that flag, and CanStart and TimeStep then ignore the point.
    if (!zDangleLandings("boy dangle point", id,
                         {{asset->OsricLandingPosition.Get(), &osricLandingPos}, {asset->JoryLandingPosition.Get(), &joryLandingPos}}))
        alive = false;
    dir = zDangleDirection(asset->Rotation.yaw.Get(), asset->Rotation.pitch.Get(), asset->Rotation.roll.Get());
    cooldownTime = 0.0f;
    zDanglePlaceIcon(iconJory, pos, asset->base);
    dangleState = eDangleEmpty;
    iconEventEnabled = iconEnabled = true;
}

void zJoryDanglePoint::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base.base);
    Setup();
    iconJory.Reset();
}

bool zJoryDanglePoint::CanStart(zPlayer* p) {
    // These plain tests come before the sphere test because that one has a side effect: it
    // switches the boy's collisions and writes inBigSphere. A dead or cooling point therefore
    // leaves both alone.
    if (!alive || cooldownTime > 0.0f || !zInteractionVYRN::CanStart(p)) return false;
    if (!zDangleFromAction(p->actionManager.GetCurrentActionID())) return false;
    const xVec3 t = p->GetInteractionTestPos(kInteractionType);
    // Both limits are squared distances: 6.25 is a near sphere of 2.5 units, and 1.0 a catch reach
    // of 1 unit.
    if (!zDangleNearSphere(p, pos, t, kNearSq, inBigSphere)) return false;
    return zDangleCatches(pos, dir, t, kCatchSq);
}

void zJoryDanglePoint::ContextCheckForPresence(zPlayer* p) {
    if (CanStart(p)) OfferPresence(p, kContextID);
}

void zJoryDanglePoint::GetStartDirection(zPlayer* p, xVec3& out) { out = zDangleStartDirection(dir, p->eName == PLAYER_JORY); }

void zJoryDanglePoint::TimeStep(float dt) {
    if (!alive) return;
    iconJory.enabled = IconShown();
    iconJory.UpdateAndRender(dt);
    if (thisPlayerSkipsMe && thisPlayerSkipsMe->IsFloorColliding()) thisPlayerSkipsMe = nullptr;
    // May end slightly below zero, which is harmless because CanStart asks only whether it is
    // above zero. A dead point returns earlier, so its cool-down stands still.
    if (cooldownTime > 0.0f) cooldownTime -= dt;
}

void zJoryDanglePoint::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventReset: Reset(); break;
    case kEventDebugReset:
        // Fetches the record from the handle again, since its data may have moved; if it is absent
        // or short, the old record stays in use and no reset happens.
        if (const auto* record = handle ? reinterpret_cast<Zozu::JoryDanglePoint*>(handle->Record().data) : nullptr;
            record && JoryDangleRecordHolds(handle, record)) {
            TakeRecord(record);
            Reset();
        }
        break;
    case kEventJoryAttached:
        dangleState = eDangleJory;
        iconJory.SwapIcon(xStrHash("use_osric_reference"));
        break;
    case kEventJoryReleased:
        dangleState = eDangleEmpty;
        iconJory.SwapIcon(xStrHash("use_jory_reference"));
        break;
    // A swing hides the icon and its release shows it again with the boy still hanging. The
    // picture needs no change here, because the attach event already chose the old man's.
    case kEventSwingStarted:
        dangleState = eDangleOsricAndJory;
        iconEnabled = false;
        break;
    case kEventSwingReleased:
        dangleState = eDangleJory;
        iconEnabled = true;
        break;
    case 0x13881812: iconEventEnabled = true; break;  // "Interaction Icon On"
    case 0xFEA44D64: iconEventEnabled = false; break; // "Interaction Icon Off"
    default: break;
    }
    zInteractionVYRN::HandleEvent(sender, event, parameters);
}
