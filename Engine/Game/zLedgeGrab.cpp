/*
 * Lets an airborne player catch a ledge and hang from it. CanStart does the geometry: it asks the
 * ledge for the nearest point and, when that is within reach, stores u, grabPos and leftIsNegative
 * for the grab that follows. Start ties the player to the ledge's carrier and Stop releases him,
 * with grabbingPlayer remembering who was attached. The enable and disable events switch alive,
 * which CanStart checks.
 */
#include "Engine/Game/zLedgeGrab.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityCreate.h"

namespace {

// Where the player stands: its frame's position, or its own without a frame.
xVec3 GrabFramePos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

constexpr uint32_t kGrabEventEnable = 0xE4AA5B49;  // "Interaction Enable"
constexpr uint32_t kGrabEventDisable = 0xA0B68ADA; // "Interaction Disable"
constexpr uint32_t kGrabDriveFlags = 1;

bool GrabRecordHolds(const World::EntityHandleBase* handle, const Zozu::LedgeGrab* record) {
    return World::xOGEntityRecordFits(handle, record);
}

// The actions from which a ledge can be caught: in the air.
bool GrabFromAction(uint32_t id) {
    return id == zCommonActionID::Jump || id == zCommonActionID::Fall || id == zVYRNActionID::QuibSpringboard;
}

} // namespace

World::Entity* Zozu::LedgeGrab::Create(World::EntityHandleBase* handle, LedgeGrab* asset) {
    return World::xOGEntityCreate<zLedgeGrab>(handle, asset, GrabRecordHolds(handle, asset), "the ledge grab record is short");
}

void zLedgeGrab::Init(const Zozu::LedgeGrab* record) {
    xBaseInit(this, &record->base);
    eventFunc = zInteractionEventCB;
    TakeRecord(record);
}

// The asset and the link array change together, since the links lie inside the record; a record
// that does not fit leaves both as they were.
bool zLedgeGrab::TakeRecord(const Zozu::LedgeGrab* record) {
    if (!GrabRecordHolds(handle, record)) return false;
    asset = record;
    linkArray = &record->EventLinksNew;
    return true;
}

void zLedgeGrab::Setup() {
    ledge = zLedgeOf(zSceneFindObject(asset->Ledge.Get()));
    if (!ledge) OSReport("ledge grab 0x%016llX: its ledge 0x%016llX is missing; it cannot be grabbed\n", static_cast<unsigned long long>(id),
                         static_cast<unsigned long long>(asset->Ledge.Get()));
    // Copied from the ledge, so the ledge's own Setup must have run before this one, or the
    // carrier would be missed.
    driver = ledge ? ledge->driver : nullptr;
    Reset();
}

void zLedgeGrab::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    grabbingPlayer = nullptr;
    alive = true;
}

int zLedgeGrab::GetContextID() { return Zozu::eContextActionID_LedgeGrab; }

bool zLedgeGrab::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || !alive || !ledge || !ledge->IsGrabbable()) return false;
    if (!GrabFromAction(p->actionManager.GetCurrentActionID())) {
        grabbingPlayer = nullptr;
        return false;
    }
    const xVec3 t = p->GetInteractionTestPos(kInteractionType);
    xVec3 c, dir, groundDir;
    // Clamping moves the grab point in from the ends, so near an end of a line the reach is
    // measured to the margin, not to the end itself.
    u = ledge->FindClosestPoint(t, c, true);
    ledge->GetDirectionAtU(u, dir, groundDir);
    // A line's u is already clamped to this range, so this turns away only grabs near the ends of
    // a curve.
    const bool awayFromEnds = u >= zLedge::kGrabMargin && u <= 1.0f - zLedge::kGrabMargin;
    // The negated comparison also refuses a NaN distance.
    if (!awayFromEnds || !(xVec3Difference(c, t).length2() <= kReachSq)) {
        grabbingPlayer = nullptr;
        return false;
    }
    grabPos = c;
    xVec3 side;
    // The vertical part of ledge direction crossed with facing tells to which side of the player u
    // grows, so leftIsNegative depends on how he faces when the grab is accepted.
    side.cross(dir, p->frame ? p->frame->mat.at : g_Z3);
    leftIsNegative = side.y >= 0.0f;
    return true;
}

void zLedgeGrab::ContextCheckForPresence(zPlayer* p) {
    if (CanStart(p)) OfferPresence(p, Zozu::eContextActionID_LedgeGrab);
}

void zLedgeGrab::Start(zPlayer* p) {
    zInteractionVYRN::Start(p);
    if (driver) driver->DriveAttach(p, kGrabDriveFlags);
    grabbingPlayer = p;
}

void zLedgeGrab::Stop(zPlayer* p) {
    zInteractionVYRN::Stop(p);
    // Detaches the player remembered by Start rather than p, and does nothing when none is
    // remembered.
    if (driver && grabbingPlayer) driver->DriveDetach(grabbingPlayer);
    grabbingPlayer = nullptr;
}

void zLedgeGrab::TimeStep(float) {
    // The skip lasts until that player touches a floor.
    if (thisPlayerSkipsMe && thisPlayerSkipsMe->IsFloorColliding()) {
        thisPlayerSkipsMe = nullptr;
        grabbingPlayer = nullptr;
    }
}

// Valid only after a successful CanStart, which stores the point.
void zLedgeGrab::GetStartPosition(zPlayer*, xVec3& out) { out = grabPos; }

void zLedgeGrab::GetStartDirection(zPlayer* p, xVec3& out) {
    if (!ledge) return zInteractionVYRN::GetStartDirection(p, out);
    xVec3 c, dir;
    // Measured afresh from the player's present position, not from the stored u; the ledge's side
    // goes to out and its running direction is dropped.
    const float at = ledge->FindClosestPoint(GrabFramePos(p), c, true);
    ledge->GetDirectionAtU(at, dir, out);
}

void zLedgeGrab::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (event == kEventDebugReset) {
        // The result is not needed: after a refusal the old record is still in place and is set up
        // again.
        TakeRecord(reinterpret_cast<const Zozu::LedgeGrab*>(handle->Record().data));
        Setup();
        Reset();
    } else if (event == kEventReset) {
        Reset();
    } else if (event == kGrabEventEnable) {
        alive = true;
    } else if (event == kGrabEventDisable) {
        // Holds until the enable event or any reset, as Reset sets alive again.
        alive = false;
    }
}
