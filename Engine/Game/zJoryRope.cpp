#include "Engine/Game/zJoryRope.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryRopeCastCollector.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerJoryRope.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRopeRatioTolerance = 0.00001f;
constexpr float kRopeStandBack = 0.6f;
constexpr float kRopeOsricBehind = 0.5f;
constexpr float kRopeTinySquared = 1e-10f;

float RopeLength(const xVec3& v) {
    const float squared = xVec3Dot(v, v);
    return squared < kRopeTinySquared ? 0.0f : std::sqrt(squared);
}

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

} // namespace

int zJoryRope::GetContextID() { return Zozu::eContextActionID_JoryRope; }

float zJoryRope::RopeLengthFromHit(bool hit, float fraction) {
    const float length = kMaxRopeLength * fraction;
    return hit && length >= 1.0f ? length : kMaxRopeLength;
}

bool zJoryRope::LedgeInReach(const xVec3& at, const xVec3& p, const xVec3& n) {
    if (!(std::fabs(p.y - at.y) < kStartMaxDy)) return false;
    const float dx = p.x - at.x, dz = p.z - at.z;
    if (!(dx * dx + dz * dz <= kStartMaxDistance * kStartMaxDistance)) return false;
    const xVec3 d = xVec3Difference(p, at);
    const float length = RopeLength(d);
    const xVec3 toLedge = length > 0.0f ? xVec3Scaled(d, 1.0f / length) : d;
    return xVec3Dot(n, toLedge) >= 0.0f;
}

void zJoryRope::TimeStep(float dt) { timerInactive = std::max(0.0f, timerInactive - dt); }

bool zJoryRope::LedgePoint(const xVec3& at, xVec3& point, xVec3& side) {
    if (!ledge) {
        if (!reportedNoLedge) OSReport("boy's rope 0x%016llX: no ledge; the rope is never offered\n", static_cast<unsigned long long>(id));
        reportedNoLedge = true;
        return false;
    }
    const float u = ledge->FindClosestPoint(at, point, true);
    xVec3 along{}, ground{};
    ledge->GetDirectionAtU(u, along, ground);
    side = xVec3Scaled(ground, -1.0f);
    return true;
}

bool zJoryRope::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || p == thisPlayerSkipsMe) return false;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action == kNoPlayerAction) return false;
    const bool boy = p->eName == PLAYER_JORY;
    if (boy ? !BoyMayTakeRope(action) : action != zCommonActionID::Idle && action != zCommonActionID::Walk && action != zCommonActionID::Run)
        return false;
    if (boy && static_cast<zJoryPlayer*>(p)->joryRope) return false;
    xVec3 point{}, side{};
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
    out = length > 0.0f ? xVec3Sum(edge, xVec3Scaled(back, kRopeStandBack / length)) : edge;
}

void zJoryRope::Start(zPlayer* p) {
    zInteractionVYRN::Start(p);
    iconEnabled = true;
    joryReachedLedge = true;
    ropeLengthCurrent = 0.0f;
    xVec3 point{}, side{};
    ropeLengthTotal = kMaxRopeLength;
    if (LedgePoint(p->Position(), point, side)) {
        zJoryRopeCastCollector collector;
        const xVec4 from{point.x, point.y, point.z, 0.0f};
        const xVec4 to{point.x, point.y - kMaxRopeLength, point.z, 0.0f};
        xHavok_TestRayInSimWorld(from, to, collector, ePlayerLayer, nullptr);
        ropeLengthTotal = RopeLengthFromHit(collector.hasHit, collector.fraction);
    }
    wasPulling = isPulling = false;
}

void zJoryRope::Stop(zPlayer* p) {
    zInteractionVYRN::Stop(p);
    joryReachedLedge = false;
    ropeLengthCurrent = 0.0f;
}

void zJoryRope::Update(float dt) {
    if (!joryPlayer) return;
    xVec3 side{};
    const bool hasLedge = LedgePoint(joryPlayer->Position(), ropeLedgePivotPoint, side);
    if (ropeLengthCurrent < ropeLengthTotal) ropeLengthCurrent = std::min(ropeLengthTotal, ropeLengthCurrent + kPayOutSpeed * dt);
    if (!hasLedge) return;
    const xVec3 hand = xModelGetBoneLocationNoScale(joryPlayer->ogModel, kHandBone);
    joryDistToLedge = RopeLength(xVec3Difference(ropeLedgePivotPoint, hand));
    if (ropeLengthCurrent <= joryDistToLedge) return;
    Hang(ropeLengthCurrent - joryDistToLedge);
}

bool zJoryRope::OsricPulledTooFar(float path) {
    if (osricDistToJory < 0.0f) {
        osricDistToJory = path;
        return false;
    }
    return !osricAlwaysHoldOn && kShakeOffRatio * osricDistToJory < path;
}

void zJoryRope::Hang(float rest) {
    if (!osricPlayer) {
        ropeEnd = xVec3Difference(ropeLedgePivotPoint, {0.0f, rest, 0.0f});
        return;
    }
    const xVec3 grip = osricPlayer->GetInteractionTestPos(kInteractionType);
    if (OsricPulledTooFar(joryDistToLedge + RopeLength(xVec3Difference(ropeLedgePivotPoint, grip)))) {
        ReleaseOsric();
        return;
    }
    const float share = osricDistToJory - joryDistToLedge;
    const xVec3 facing = osricPlayer->frame ? osricPlayer->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    ropeEnd = xVec3Sum(ropeLedgePivotPoint, {-kRopeOsricBehind * facing.x, -std::sqrt(std::max(share * share - kRopeOsricBehind * kRopeOsricBehind, 0.0f)),
                                              -kRopeOsricBehind * facing.z});
    if (osricPlayer->frame) {
        osricPlayer->frame->dpos = xVec3Difference(ropeEnd, grip);
        osricPlayer->frame->mode |= 0x2;
    }
    const float tail = ropeLengthCurrent - osricDistToJory;
    if (tail > 0.0f) ropeEnd = xVec3Difference(grip, {0.0f, tail, 0.0f});
}

zAnimPackage* zJoryRope::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_JORY: return joryAnim;
    case PLAYER_OSRIC: return osricAnim;
    default: return nullptr;
    }
}

void zJoryRope::GetStartDirection(zPlayer*, xVec3& out) { out = startDirection; }

void zJoryRope::AttachOsric(zOsricPlayer* osric) {
    osricPlayer = osric;
    zEntEvent(this, 0, this, kEventOsricAttached, nullptr, FE_YES);
    iconEnabled = false;
}

void zJoryRope::ReleaseOsric() {
    if (!osricPlayer) return;
    osricDistToJory = -1.0f;
    timerInactive = kInactiveAfterRelease;
    // The climb hears of it by its id: by now the old man may already be in another action (his
    // climb's own End releases him too), which must not be written to.
    if (zOsricPlayerJoryRope* climb = zOsricPlayerJoryRope::Of(osricPlayer)) climb->detachFromRope = true;
    osricPlayer = nullptr;
    iconEnabled = true;
}

bool zJoryRope::FullyLowered() const {
    if (!(ropeLengthTotal > 0.0f)) return false;
    return std::fabs(ropeLengthCurrent / ropeLengthTotal - 1.0f) <= kRopeRatioTolerance;
}

bool zJoryRope::Idle() const { return std::fabs(timerInactive) <= kRopeRatioTolerance; }
