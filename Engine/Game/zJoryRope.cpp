/*
 * Runs a rope that the boy lowers over a ledge and that Osric can hang from. Setup and Reset
 * resolve the ledge, clips and triggers; ContextCheckForActivity offers the rope to a player for
 * whom CanStart holds. Start measures how far the rope can drop, then Update pays it out each
 * step, draws it from the boy's hand to the edge and leaves the rest to Hang. Hang places either
 * the free end or Osric, whose hold lasts from AttachOsric to ReleaseOsric. Without a ledge
 * nothing is offered.
 */
#include "Engine/Game/zJoryRope.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryRopeCastCollector.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerJoryRope.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVyrnImmDraw.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRopeRatioTolerance = 0.00001f;
// Distance from the edge, along the ground, at which GetStartPosition stands a player.
constexpr float kRopeStandBack = 0.6f;
constexpr float kRopeOsricBehind = 0.5f;
// Squared length below which a vector counts as zero, so anything shorter than 0.00001 has no
// direction.
constexpr float kRopeTinySquared = 1e-10f;
constexpr uint32_t kRopeEnterAny = 0x8A812DD8; // "EnterAny"
constexpr uint32_t kRopeExitAny = 0x36599286;  // "ExitAny"
constexpr uint16_t kRopeOffered = 0x1;          // bit 0 of the record's flags
constexpr const char* kRopeIconPicture = "use_jory_reference";
constexpr const char* kRopeDrawPrototype = "RopeImmModel_reference";
constexpr float kRopeIconRise = 2.5f, kRopeIconScale = 1.5f, kRopeIconOuterRadius = 10.0f, kRopeIconInnerRadius = 2.0f;
constexpr float kRopeShortAxis = 0.1f;
constexpr uint32_t kRopeWhiteColor = 0xFFFFFFFF;

bool RopeRecordHolds(const World::EntityHandleBase* handle, const Zozu::zJoryRopeAsset* record) {
    return World::xOGEntityRecordFits(handle, record);
}

// Keeps one flag for one named player. Other players and other events leave it alone. It is a
// plain flag and not a count: after two enters, a single exit clears it.
void RopeTriggerFlag(unsigned int event, xBase* who, ePlayerName name, bool& flag) {
    const zPlayer* p = zTriggerObservedPlayer(who);
    if (!p || p->eName != name) return;
    if (event == kRopeEnterAny) flag = true;
    else if (event == kRopeExitAny) flag = false;
}


// Returns exactly 0 for tiny vectors, so callers can test for more than 0 before they divide.
float RopeLength(const xVec3& v) {
    const float squared = xVec3Dot(v, v);
    return squared < kRopeTinySquared ? 0.0f : std::sqrt(squared);
}

// The actions from which the boy may turn to the rope. With the bugle only standing and walking
// count; with the net, landing counts too, although the plain landing does not.
bool BoyMayTakeRope(uint32_t action) {
    using namespace zJoryActionID;
    switch (action) {
    case zCommonActionID::Idle:
    case zCommonActionID::Walk:
    case zCommonActionID::Run:
    case BugleIdle:
    case BugleWalk:
    case NetIn:
    case NetOut:
    case NetIdle:
    case NetRun:
    case NetLand: return true;
    default: return false;
    }
}

xVec3 RopeCross(const xVec3& a, const xVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A vector too short to have a direction comes back as it is, which keeps a division by zero out
// of the drawing code.
xVec3 RopeUnit(const xVec3& v) {
    const float length = RopeLength(v);
    return length > 0.0f ? xVec3Scaled(v, 1.0f / length) : v;
}

} // namespace

int zJoryRope::GetContextID() { return Zozu::eContextActionID_JoryRope; }

World::Entity* Zozu::zJoryRopeAsset::Create(World::EntityHandleBase* handle, zJoryRopeAsset* asset) {
    return World::xOGEntityCreate<zJoryRope>(handle, asset, RopeRecordHolds(handle, asset), "the boy's rope record is short");
}

void zJoryRope::Init(const Zozu::zJoryRopeAsset* record) {
    asset = record;
    InitDevice(record->base.base, record->EventLinksNew);
    hoseIM = zVyrnFindImmPrototype(kRopeDrawPrototype);
    zSoundAssetInitFromSource(soundLower, record->SoundLower, handle);
    zSoundAssetInitFromSource(soundMove, record->SoundMove, handle);
}

// Gives null both for an id that finds nothing and for an object that is no ledge, and reports
// either.
zLedge* zJoryRope::FindLedge() const {
    zLedge* found = zLedgeOf(zSceneFindObject(asset->Ledge.Get()));
    if (!found)
        OSReport("boy's rope 0x%016llX: its ledge 0x%016llX is missing or no ledge; the rope is never offered\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(asset->Ledge.Get()));
    return found;
}

void zJoryRope::Setup() {
    joryPlayer = nullptr;
    osricPlayer = nullptr;
    ropeLedgePivotPoint = {0.0f, 0.0f, 0.0f};
    timerInactive = 0.0f;
    ropeLengthTotal = 1.0f;
    osricJustAttached = false;
    if (!asset) return;
    ledge = FindLedge();
    // FindLedge has already reported a missing ledge, so LedgePoint must not report it again.
    reportedNoLedge = ledge == nullptr;
    osricAlwaysHoldOn = asset->OsricAlwaysHoldOn != 0;
    osricAnim = zAnimPackageFindPackage(asset->OsricJoryRopeAnim.Get());
    joryAnim = zAnimPackageFindPackage(asset->JoryJoryRopeAnim.Get());
    // Has to follow the ledge lookup, because the icon is placed from the ledge's centre.
    SetupIcons();
    osricTrigger = zPlayerTriggerFind(asset->OsricTrigger.Get());
    joryTrigger = zPlayerTriggerFind(asset->JoryTrigger.Get());
    // Both triggers or neither: with one missing, no observer is added and both flags stay false.
    if (osricTrigger && joryTrigger) {
        osricTriggerObserver = zTriggerObserver::Bind<&zJoryRope::OsricTriggerHandler>(this);
        joryTriggerObserver = zTriggerObserver::Bind<&zJoryRope::JoryTriggerHandler>(this);
        zTriggerAddObserver(osricTrigger, &osricTriggerObserver);
        zTriggerAddObserver(joryTrigger, &joryTriggerObserver);
    }
}

void zJoryRope::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    if (!asset) return;
    xVec3 at{0.0f, 0.0f, 0.0f};
    if (ledge) ledge->GetCenter(at);
    const Zozu::InteractionVyrnWithIcons& record = asset->base;
    // With the ledge's centre at height 4 and a record offset of 0.5, the icon sits at 4 + 0.5 +
    // 2.5 = 7. Without a ledge the offsets count from the world's origin.
    at = {at.x + record.IconOffset[0].Get(), at.y + record.IconOffset[1].Get() + kRopeIconRise, at.z + record.IconOffset[2].Get()};
    icon.Setup(xStrHash(kRopeIconPicture), &at, kRopeIconScale, kRopeIconOuterRadius, kRopeIconInnerRadius);
}

void zJoryRope::StopSounds() {
    soundLower.Stop(true);
    soundMove.Stop(true);
}

void zJoryRope::Reset() {
    zInteractionVYRN::Reset();
    if (asset) {
        xBaseReset(this, &asset->base.base);
        // Takes the ledge from the record again, which undoes any earlier "SetLedge" event.
        ledge = zLedgeOf(zSceneFindObject(asset->Ledge.Get()));
    }
    joryReachedLedge = false;
    ResetIcons();
    // A player already standing in a trigger counts as outside until the next enter event.
    osricInTrigger = false;
    joryInTrigger = false;
    StopSounds();
}

void zJoryRope::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    if (event == kEventDebugReset && handle) {
        const auto* record = reinterpret_cast<const Zozu::zJoryRopeAsset*>(handle->Record().data);
        // The record is read afresh from the handle and adopted only if it fits; otherwise the
        // rope is set up again from the one it had.
        if (RopeRecordHolds(handle, record)) {
            asset = record;
            linkArray = &record->EventLinksNew;
        }
        Setup();
        Reset();
    } else if (event == kEventSetLedge && parameters) {
        const uint64_t named = static_cast<const Zozu::EventActionEnt*>(parameters)->id.Get();
        // An id that finds no object changes nothing, and the rope keeps its present ledge.
        if (xBase* found = zSceneFindObject(named)) {
            ledge = zLedgeOf(found);
            // Anything but a ledge leaves the rope without one: it offers nothing until a ledge is named.
            if (!ledge) {
                OSReport("boy's rope 0x%016llX: \"SetLedge\" names 0x%016llX, which is no ledge; the rope is never offered\n",
                         static_cast<unsigned long long>(id), static_cast<unsigned long long>(named));
                reportedNoLedge = true;
            } else {
                reportedNoLedge = false;
            }
        }
    }
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
}

void zJoryRope::ContextCheckForActivity(zPlayer* p) {
    if (!asset || !(asset->base.base.baseFlags.Get() & kRopeOffered)) return;
    if (!CanStart(p)) {
        if (!starting) iconEnabled = true;
        return;
    }
    iconEnabled = false;
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    if (!context.OfferActivity(p, Zozu::eContextActionID_JoryRope, this)) return;
    // From here on CanStart refuses the boy, since it turns away a boy who already has a rope.
    if (p->eName == PLAYER_JORY) static_cast<zJoryPlayer*>(p)->joryRope = this;
    // Partners from an earlier use are dropped, and Update stays idle until joryPlayer is set
    // again.
    joryPlayer = nullptr;
    osricPlayer = nullptr;
}

void zJoryRope::OsricTriggerHandler(unsigned int event, xBase* who) { RopeTriggerFlag(event, who, PLAYER_OSRIC, osricInTrigger); }

void zJoryRope::JoryTriggerHandler(unsigned int event, xBase* who) { RopeTriggerFlag(event, who, PLAYER_JORY, joryInTrigger); }

// Builds two flat strips that cross at right angles along the rope, so that it shows width from
// the side. For a rope straight down with the camera's right along x, s1 lies along z and s2 along
// x: the first strip faces the camera and the second stands edge-on to it.
void zJoryRope::RopeQuads(const xVec3& a, const xVec3& b, const xVec3& right, const xVec3& up, Zozu::ImmediateVertex out[8]) {
    const xVec3 d = RopeUnit(xVec3Difference(b, a));
    xVec3 across = RopeCross(right, d);
    // When the rope runs nearly along the camera's right, that cross product shrinks towards zero
    // and gives no usable direction, so the camera's up takes its place.
    if (RopeLength(across) < kRopeShortAxis) across = RopeCross(up, d);
    const xVec3 s1 = RopeUnit(across);
    const xVec3 s2 = RopeUnit(RopeCross(s1, d));
    const float uEnd = 2.0f * RopeLength(xVec3Difference(b, a));
    const xVec3 sides[2] = {xVec3Scaled(s2, kDrawHalfWidth), xVec3Scaled(s1, kDrawHalfWidth)};
    for (int q = 0; q < 2; ++q) {
        const xVec3& side = sides[q];
        // The corners go round the strip, a to b on one side and back on the other. The texture
        // coordinates and DrawRope's indices count on this order.
        const xVec3 corners[4] = {xVec3Difference(a, side), xVec3Difference(b, side), xVec3Sum(b, side), xVec3Sum(a, side)};
        // u runs along the rope, twice per unit of length; v across it.
        const float uv[4][2] = {{0.0f, 0.0f}, {uEnd, 0.0f}, {uEnd, 1.0f}, {0.0f, 1.0f}};
        for (int i = 0; i < 4; ++i) out[q * 4 + i].Assign(corners[i].x, corners[i].y, corners[i].z, kRopeWhiteColor, uv[i][0], uv[i][1]);
    }
}

void zJoryRope::DrawRope(const xVec3& a, const xVec3& b) const {
    xVec3 right, up;
    // With no draw prototype or no camera axes the rope is simply not drawn; its lengths still run
    // on.
    if (!hoseIM || !zVyrnCameraRight(right) || !zVyrnCameraUp(up)) return;
    Zozu::ImmediateVertex verts[8];
    RopeQuads(a, b, right, up, verts);
    static constexpr uint16_t kRopeQuadIndices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    zVyrnDrawImmediate(hoseIM, verts, 8, kRopeQuadIndices, 12, false);
}

// Turns the ray's fraction into a length, ignoring hits closer than 1. Were the maximum 10, a hit
// at 0.4 would give 4, while one at 0.05 gives 0.5 and so the full 10.
float zJoryRope::RopeLengthFromHit(bool hit, float fraction) {
    const float length = kMaxRopeLength * fraction;
    return hit && length >= 1.0f ? length : kMaxRopeLength;
}

bool zJoryRope::LedgeInReach(const xVec3& at, const xVec3& p, const xVec3& n) {
    // Written as a negated "less than", so a height that is not a number is refused too; the
    // distance test below does the same.
    if (!(std::fabs(p.y - at.y) < kStartMaxDy)) return false;
    const float dx = p.x - at.x, dz = p.z - at.z;
    if (!(dx * dx + dz * dz <= kStartMaxDistance * kStartMaxDistance)) return false;
    const xVec3 d = xVec3Difference(p, at);
    const float length = RopeLength(d);
    const xVec3 toLedge = length > 0.0f ? xVec3Scaled(d, 1.0f / length) : d;
    // The player must have the ledge ahead of him in the direction n. With n along +z, standing at
    // z = -1 before a ledge at 0 gives 1 and passes; standing at z = 1 gives -1 and fails. Right
    // on the point the result is 0, which passes.
    return xVec3Dot(n, toLedge) >= 0.0f;
}

void zJoryRope::TimeStep(float dt) {
    UpdateIcons(dt);
    // Stopped at 0 because Idle looks for a value near 0: a step of 0.03 from 0.01 would otherwise
    // leave -0.02, and the rope would not count as idle again.
    timerInactive = std::max(0.0f, timerInactive - dt);
}

bool zJoryRope::LedgePoint(const xVec3& at, xVec3& point, xVec3& side) {
    if (!ledge) {
        // Reported once, not on every step that asks; naming a real ledge by event allows a new
        // report.
        if (!reportedNoLedge) OSReport("boy's rope 0x%016llX: no ledge; the rope is never offered\n", static_cast<unsigned long long>(id));
        reportedNoLedge = true;
        return false;
    }
    const float u = ledge->FindClosestPoint(at, point, true);
    xVec3 along{}, ground{};
    ledge->GetDirectionAtU(u, along, ground);
    // The ledge's ground direction reversed, which is the direction LedgeInReach expects as n.
    side = xVec3Scaled(ground, -1.0f);
    return true;
}

bool zJoryRope::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || p == thisPlayerSkipsMe) return false;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action == kNoPlayerAction) return false;
    const bool boy = p->eName == PLAYER_JORY;
    // The boy has his own list of actions; another player must be idle, walking or running.
    if (boy ? !BoyMayTakeRope(action) : action != zCommonActionID::Idle && action != zCommonActionID::Walk && action != zCommonActionID::Run)
        return false;
    if (boy && static_cast<zJoryPlayer*>(p)->joryRope) return false;
    xVec3 point{}, side{};
    // The order matters: LedgePoint fills in the point and side that LedgeInReach then tests.
    return LedgePoint(p->Position(), point, side) && LedgeInReach(p->Position(), point, side);
}

void zJoryRope::GetStartPosition(zPlayer* p, xVec3& out) {
    xVec3 point{}, side{};
    const xVec3 at = p->Position();
    if (!LedgePoint(at, point, side)) {
        out = at;
        return;
    }
    const xVec3 edge{point.x, at.y, point.z};
    const xVec3 back = xVec3Difference(at, edge);
    const float length = RopeLength(back);
    // Keeps the player's own bearing from the edge but fixes the distance: from 2 away or from 0.3
    // away he is put 0.6 away. Exactly on the edge there is no bearing, so the edge itself is
    // used.
    out = length > 0.0f ? xVec3Sum(edge, xVec3Scaled(back, kRopeStandBack / length)) : edge;
}

void zJoryRope::Start(zPlayer* p) {
    zInteractionVYRNWithIcons::Start(p);
    iconEnabled = true;
    joryReachedLedge = true;
    ropeLengthCurrent = 0.0f;
    xVec3 point{}, side{};
    // Set before the ledge is asked for, so a start without one still has a length to pay out.
    ropeLengthTotal = kMaxRopeLength;
    if (LedgePoint(p->Position(), point, side)) {
        zJoryRopeCastCollector collector;
        const xVec4 from{point.x, point.y, point.z, 0.0f};
        // The ray goes straight down from the edge by the longest rope, so its fraction is a share
        // of that length.
        const xVec4 to{point.x, point.y - kMaxRopeLength, point.z, 0.0f};
        xHavok_TestRayInSimWorld(from, to, collector, ePlayerLayer, nullptr);
        ropeLengthTotal = RopeLengthFromHit(collector.hasHit, collector.fraction);
    }
    soundLower.SetPosition(p->frame ? &p->frame->mat.pos : nullptr);
    soundLower.Play(0, -1, nullptr);
    wasPulling = isPulling = false;
}

void zJoryRope::Stop(zPlayer* p) {
    zInteractionVYRNWithIcons::Stop(p);
    joryReachedLedge = false;
    StopSounds();
    // Back at 0, so FullyLowered is false until the rope has been paid out again.
    ropeLengthCurrent = 0.0f;
}

void zJoryRope::Update(float dt) {
    if (!joryPlayer) return;
    xVec3 side{};
    // Asked on every update, since the nearest point of the ledge slides along as the boy moves.
    const bool hasLedge = LedgePoint(joryPlayer->Position(), ropeLedgePivotPoint, side);
    if (ropeLengthCurrent < ropeLengthTotal) {
        ropeLengthCurrent += kPayOutSpeed * dt;
        if (ropeLengthCurrent >= ropeLengthTotal) {
            // Setting the exact total ends the paying out, so the lowering sound is stopped only
            // once per start.
            ropeLengthCurrent = ropeLengthTotal;
            soundLower.Stop(false);
        }
    }
    if (!hasLedge) return;
    const xVec3 hand = xModelGetBoneLocationNoScale(joryPlayer->ogModel, kHandBone);
    const xVec3 toPivot = xVec3Difference(ropeLedgePivotPoint, hand);
    joryDistToLedge = RopeLength(toPivot);
    // The rope has not yet reached the edge, so only the length paid out is drawn, pointing from
    // the hand towards it.
    if (ropeLengthCurrent <= joryDistToLedge) {
        DrawRope(hand, xVec3Sum(hand, xVec3Scaled(RopeUnit(toPivot), ropeLengthCurrent)));
        return;
    }
    DrawRope(hand, ropeLedgePivotPoint);
    // What is left after the stretch from hand to edge hangs down: 5 paid out with the edge 2 away
    // leaves 3.
    Hang(ropeLengthCurrent - joryDistToLedge);
}

bool zJoryRope::OsricPulledTooFar(float path) {
    // A negative length means his hold has not been measured yet. The first call stores the path
    // from hand over edge to grip, and later calls compare against it. Were kShakeOffRatio 1.5, a
    // hold taken at 4 would last up to a path of 6.
    if (osricDistToJory < 0.0f) {
        osricDistToJory = path;
        return false;
    }
    return !osricAlwaysHoldOn && kShakeOffRatio * osricDistToJory < path;
}

void zJoryRope::Hang(float rest) {
    if (!osricPlayer) {
        ropeEnd = xVec3Difference(ropeLedgePivotPoint, {0.0f, rest, 0.0f});
        DrawRope(ropeEnd, ropeLedgePivotPoint);
        return;
    }
    const xVec3 grip = osricPlayer->GetInteractionTestPos(kInteractionType);
    DrawRope(grip, ropeLedgePivotPoint);
    // Must run before osricDistToJory is used below, because on the first step of a hold this is
    // what measures it.
    if (OsricPulledTooFar(joryDistToLedge + RopeLength(xVec3Difference(ropeLedgePivotPoint, grip)))) {
        ReleaseOsric();
        return;
    }
    // The rope between the two players less the part on the boy's side of the edge. As the boy
    // backs away this shrinks, and Osric is drawn up.
    const float share = osricDistToJory - joryDistToLedge;
    const xVec3 facing = osricPlayer->frame ? osricPlayer->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    // His target is 0.5 behind the edge point, against his facing, and the drop is the other leg
    // of a right triangle with share as its long side. A hold at 4 with the hand 1.5 from the edge
    // gives 2.5, so he hangs √(6.25 - 0.25), about 2.45, below. A share under 0.5 would need the
    // root of a negative number, hence the floor of 0.
    ropeEnd = xVec3Sum(ropeLedgePivotPoint, {-kRopeOsricBehind * facing.x, -std::sqrt(std::max(share * share - kRopeOsricBehind * kRopeOsricBehind, 0.0f)),
                                              -kRopeOsricBehind * facing.z});
    if (osricPlayer->frame) {
        // The step from where his grip is to where it should be, not a position.
        osricPlayer->frame->dpos = xVec3Difference(ropeEnd, grip);
        osricPlayer->frame->mode |= 0x2;
    }
    // Rope paid out beyond his grip dangles below it: 6 out with the grip at 4 leaves 2.
    const float tail = ropeLengthCurrent - osricDistToJory;
    if (tail > 0.0f) {
        ropeEnd = xVec3Difference(grip, {0.0f, tail, 0.0f});
        DrawRope(grip, ropeEnd);
    }
}

zAnimPackage* zJoryRope::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_JORY: return joryAnim;
    case PLAYER_OSRIC: return osricAnim;
    default: return nullptr;
    }
}

void zJoryRope::GetStartDirection(zPlayer* p, xVec3& out) {
    xVec3 point{}, side{};
    const xVec3 at = p->Position();
    if (ledge && LedgePoint(at, point, side)) {
        const xVec3 flat{point.x - at.x, 0.0f, point.z - at.z};
        // Exactly at the ledge point there is no direction, so the previous one is kept.
        if (RopeLength(flat) > 0.0f) startDirection = RopeUnit(flat);
    }
    out = startDirection;
}

void zJoryRope::AttachOsric(zOsricPlayer* osric) {
    // Set before the event goes out, so whatever the event sets off already finds him on the rope.
    osricPlayer = osric;
    zEntEvent(this, 0, this, kEventOsricAttached, nullptr, FE_YES);
    iconEnabled = false;
}

void zJoryRope::ReleaseOsric() {
    // A second release ends here, so it cannot start the inactive time over.
    if (!osricPlayer) return;
    // Marks the hold as unmeasured, so the next one is measured from its own first step.
    osricDistToJory = -1.0f;
    timerInactive = kInactiveAfterRelease;
    // The climb hears of it by its id: by now the old man may already be in another action (his
    // climb's own End releases him too), which must not be written to.
    if (zOsricPlayerJoryRope* climb = zOsricPlayerJoryRope::Of(osricPlayer)) climb->detachFromRope = true;
    osricPlayer = nullptr;
    iconEnabled = true;
}

bool zJoryRope::FullyLowered() const {
    // Guards the division below.
    if (!(ropeLengthTotal > 0.0f)) return false;
    // Compared as a ratio, so the tolerance scales with the rope's length.
    return std::fabs(ropeLengthCurrent / ropeLengthTotal - 1.0f) <= kRopeRatioTolerance;
}

bool zJoryRope::Idle() const { return std::fabs(timerInactive) <= kRopeRatioTolerance; }
