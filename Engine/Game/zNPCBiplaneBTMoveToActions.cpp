/*
 * Flies an enemy plane from one chosen point to the next. Setup clears the destination, Begin
 * picks one and hands it to the move control, Update steers through MoveStep until arrival, and
 * End takes the control off the steering again. The destination exists twice, in the action and in
 * the control, and both copies must change together. The patrol actions also lend the plane a
 * pointer to their destination, and the plane's action type tells the squadron what it is doing.
 */
#include "Engine/Game/zNPCBiplaneBTMoveToActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zNPCBiplaneBTTarget.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCBiplaneRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

static_assert(zNPCBiplaneBTAvoidAction::kTypeID == 0x9C462DE8 && zNPCBiplaneBTAttackMoveAction::kTypeID == 0x97453F5A &&
              zNPCBiplaneBTStartPatrolAction::kTypeID == 0xCC534AE1 && zNPCBiplaneBTPatrolAction::kTypeID == 0x44B7DA15 &&
              zNPCBiplaneBTMoveToHouseAttackAction::kTypeID == 0x49922127);

namespace {

constexpr float kBiplaneMaxAvoidDist = 150.0f;
constexpr float kBiplaneMaxAvoidDist2 = kBiplaneMaxAvoidDist * kBiplaneMaxAvoidDist;
// The first evade candidates lie one arrival distance beyond the avoid distance.
constexpr float kBiplaneEvadeProbe = zNPCBiplaneBTMoveToAction::kArrivalDist + kBiplaneMaxAvoidDist;
// At or below this on both horizontal axes, an evade direction has no usable sideways vector.
constexpr float kBiplaneEvadeFlatSide = 0.00001f;
constexpr float kBiplaneMoveTinySq = 1e-10f;
constexpr uint32_t kBiplaneMovePointType = Util::RTTID_IndexOfName("MovePoint");

float BiplaneDistanceSq(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return xVec3Dot(d, d);
}

/// The plane's position; false without a frame.
bool BiplanePosition(const zNPCBiplane* plane, xVec3& out) {
    const xMat4x3* frame = zNPCBiplaneBTFrame(plane);
    if (!frame) return false;
    out = frame->pos;
    return true;
}

/// The entity a movement leaf's selector names, with a frame to fly at; null for anything else.
xEnt* BiplaneTargetBySelector(const zNPCBiplane* plane, const zBTClient* client, const Zozu::ActionBase* record) {
    if (!plane || !record) return nullptr;
    // Both the avoid and the attack-move leaves are read through the avoid record here, so
    // TargetSelector must lie at the same offset in their records.
    const uint32_t selector = reinterpret_cast<const Zozu::Action_NPC_Biplane_Avoid*>(record)->TargetSelector;
    return zNPCBiplaneBTFramedEntity(zNPCBiplaneBTSelect(plane, client, selector));
}

// Maps the range 0 to 1 onto -1 to 1; for example 0.25 becomes -0.5.
float BiplaneRandomSigned() { return 2.0f * xrand_GenRandFloatBetweenZeroOne() - 1.0f; }

} // namespace

// ---- move-to base

void zNPCBiplaneBTMoveToAction::Setup(const Zozu::ActionBase*) { destValid = false; }

void zNPCBiplaneBTMoveToAction::Begin() { HandDestination(); }

eTaskState zNPCBiplaneBTMoveToAction::Update(float dt) { return MoveStep(dt); }

void zNPCBiplaneBTMoveToAction::End() {
    if (zNPCBiplaneSteering* steering = Steering()) steering->RemoveControl(&moveControl);
}

// The qualified call stays with the base End, so a derived End is not run from here.
void zNPCBiplaneBTMoveToAction::Cleanup() { zNPCBiplaneBTMoveToAction::End(); }

void zNPCBiplaneBTMoveToAction::HandDestination() {
    if (destValid) {
        // The control steers by its own copy; an action that moves curDest later must write this
        // one too.
        moveControl.curDest = curDest;
        moveControl.destValid = true;
    }
    if (zNPCBiplaneSteering* steering = Steering()) steering->SetControl(&moveControl);
}

eTaskState zNPCBiplaneBTMoveToAction::MoveStep(float dt) {
    zNPCBiplane* plane = Plane();
    xVec3 at;
    // A hidden destination fails before any steering is applied in this tick.
    if (!destValid || !plane || !BiplanePosition(plane, at) || !plane->IsPositionVisible(curDest)) return eTaskState_Fail;
    zNPCBiplaneSteering* steering = Steering();
    if (steering && steering->curControl) steering->ApplySteering(dt);
    const float arrival2 = kArrivalDist * kArrivalDist;
    // The position was copied before steering, so arrival is judged from where the plane stood at
    // the start of the step. Arrival means under 35 * 35 = 1225 in squared units; a bounce
    // completes the step at any distance.
    return BiplaneDistanceSq(at, curDest) < arrival2 || plane->bounced ? eTaskState_Complete : eTaskState_Running;
}

// ---- avoid

void zNPCBiplaneBTAvoidAction::Begin() {
    curTargetEnt = BiplaneTargetBySelector(Plane(), btClient, actionAsset);
    // The null target is remembered, and Update turns it into a failure.
    if (!curTargetEnt) return;
    ComputeEvadeDestination();
    Plane()->currentActionType = eBiplaneActionEvading;
    HandDestination();
}

eTaskState zNPCBiplaneBTAvoidAction::Update(float dt) {
    if (!curTargetEnt) return eTaskState_Fail;
    const eTaskState result = MoveStep(dt);
    xVec3 at;
    // Reaching the evade point ends the action only if the threat is at least 150 units off (22500
    // squared); otherwise a new point is picked and the action goes on.
    if (result != eTaskState_Complete || !BiplanePosition(Plane(), at) || !curTargetEnt->frame ||
        BiplaneDistanceSq(at, curTargetEnt->frame->mat.pos) >= kBiplaneMaxAvoidDist2)
        return result;
    ComputeEvadeDestination();
    moveControl.curDest = curDest;
    moveControl.destValid = true;
    return eTaskState_Running;
}

// Chooses a heading first, then scatters the destination around it so that evasions differ.
void zNPCBiplaneBTAvoidAction::ComputeEvadeDestination() {
    const zNPCBiplane* plane = Plane();
    const xMat4x3* frame = Frame();
    if (!frame) return;
    const xVec3 p = frame->pos, a = frame->at, r = frame->right;
    // A coin toss decides which side is tried first, so the plane does not favour one wing.
    const float s = xrand_GenRandFloatBetweenZeroOne() > 0.5f ? 1.0f : -1.0f;
    struct Way {
        xVec3 forward, side;
    };
    // Order is preference: straight ahead, the tossed side, the other side. Each side vector is
    // the heading's horizontal perpendicular with y dropped, so climbing or banking does not tilt
    // the sideways scatter.
    const Way ways[] = {{a, {r.x, 0.0f, r.z}},
                        {xVec3Scaled(r, s), {-s * a.x, 0.0f, -s * a.z}},
                        {xVec3Scaled(r, -s), {s * a.x, 0.0f, s * a.z}}};
    // Turning back is the last resort, kept when all three probes at 35 + 150 = 185 units are
    // hidden.
    Way way{xVec3Scaled(a, -1.0f), {-r.x, 0.0f, -r.z}};
    for (const Way& w : ways) {
        if (plane->IsPositionVisible(xVec3Sum(p, xVec3Scaled(w.forward, kBiplaneEvadeProbe)))) {
            way = w;
            break;
        }
    }
    const xVec3 straightOn = xVec3Sum(p, xVec3Scaled(way.forward, kBiplaneMaxAvoidDist));
    // Stored before the search, so the early return below and a fruitless search both leave a
    // valid destination.
    curDest = straightOn;
    destValid = true;
    if (std::fabs(way.side.x) <= kBiplaneEvadeFlatSide && std::fabs(way.side.z) <= kBiplaneEvadeFlatSide) return;
    const float side2 = xVec3Dot(way.side, way.side);
    if (side2 >= kBiplaneMoveTinySq) way.side = xVec3Scaled(way.side, 1.0f / std::sqrt(side2));
    // A bounded search: with every candidate hidden the plane flies straight on.
    for (int i = 0; i < kEvadeTries; ++i) {
        const float u = BiplaneRandomSigned(), v = BiplaneRandomSigned();
        // Scatters up to half the forward length sideways and vertically. In level flight u = 1, v
        // = 0 gives 150 units forward and 75 sideways, about 168 units away.
        const xVec3 offset = xVec3Sum(xVec3Sum(way.forward, xVec3Scaled(way.side, 0.5f * u)), xVec3{0.0f, 0.5f * v, 0.0f});
        const xVec3 candidate = xVec3Sum(p, xVec3Scaled(offset, kBiplaneMaxAvoidDist));
        if (plane->IsPositionVisible(candidate)) {
            curDest = candidate;
            return;
        }
    }
}

// ---- attack move

void zNPCBiplaneBTAttackMoveAction::Begin() {
    curTargetEnt = BiplaneTargetBySelector(Plane(), btClient, actionAsset);
    if (!curTargetEnt) return;
    curDest = curTargetEnt->frame->mat.pos;
    destValid = true;
    Plane()->currentActionType = eBiplaneActionAttacking;
    HandDestination();
}

eTaskState zNPCBiplaneBTAttackMoveAction::Update(float dt) {
    if (!curTargetEnt) return eTaskState_Fail;
    // While the target is hidden the last seen position stays the destination, and MoveStep fails
    // only once that point is hidden as well.
    if (curTargetEnt->frame && Plane()->IsPositionVisible(curTargetEnt->frame->mat.pos)) {
        curDest = moveControl.curDest = curTargetEnt->frame->mat.pos;
        destValid = moveControl.destValid = true;
    }
    return MoveStep(dt);
}

// ---- start patrol

void zNPCBiplaneBTStartPatrolAction::Begin() {
    zNPCBiplane* plane = Plane();
    curMovePoint = plane ? plane->npcMovePoint : nullptr;
    if (!curMovePoint) return;
    curDest = curMovePoint->pos;
    destValid = true;
    // The plane now points into this action, so Release must clear it before the action goes away.
    // It is also set before the matching below, which reads the distance through it.
    plane->curDest = &curDest;
    MatchSquadronSpeeds();
    plane->currentActionType = eBiplaneActionStartingPatrol;
    HandDestination();
}

void zNPCBiplaneBTStartPatrolAction::MatchSquadronSpeeds() {
    zNPCBiplane* plane = Plane();
    float sum = 0.0f;
    uint32_t count = 0;
    for (uint32_t i = 0; zNPCBiplane* other = zNPCBiplaneActiveArray::GetElement(i); ++i) {
        // Planes in other states, such as attacking or evading, do not count towards the average.
        if (other == plane || (other->currentActionType != eBiplaneActionOther && other->currentActionType != eBiplaneActionStartingPatrol))
            continue;
        xVec3 at;
        if (!other->npcMovePoint || !BiplanePosition(other, at)) continue;
        sum += std::sqrt(BiplaneDistanceSq(at, other->npcMovePoint->pos));
        ++count;
    }
    // With no other plane counted, or all of them exactly on their points, speeds stay as they are
    // and the division by the average is avoided.
    if (!(sum > 0.0f) || count == 0) return;
    const float average = sum / static_cast<float>(count);
    auto match = [average](zNPCBiplane* p) {
        auto* steering = static_cast<zNPCBiplaneSteering*>(p->npcSteering);
        xVec3 at;
        if (!steering || !p->curDest || !BiplanePosition(p, at)) return;
        // Speed grows with distance, so the matched planes need equal time. If the others average
        // 200 units, a plane 400 units away gets twice START_SPEED and one 100 units away gets
        // half.
        steering->currentSpeed = steering->START_SPEED * std::sqrt(BiplaneDistanceSq(at, *p->curDest)) / average;
    };
    match(plane);
    // Planes of the other counted type shape the average but keep their own speed.
    for (uint32_t i = 0; zNPCBiplane* other = zNPCBiplaneActiveArray::GetElement(i); ++i)
        if (other != plane && other->currentActionType == eBiplaneActionStartingPatrol) match(other);
}

eTaskState zNPCBiplaneBTStartPatrolAction::Update(float dt) {
    if (!curMovePoint) return eTaskState_Fail;
    const eTaskState result = MoveStep(dt);
    // A bounce neither completes nor fails the approach; the plane keeps heading for its move
    // point.
    return Plane()->bounced ? eTaskState_Running : result;
}

void zNPCBiplaneBTStartPatrolAction::End() {
    // Undoes the matched speed, which would otherwise carry over into the next action.
    if (zNPCBiplaneSteering* steering = Steering()) steering->currentSpeed = steering->START_SPEED;
    zNPCBiplaneBTMoveToAction::End();
    Release();
}

void zNPCBiplaneBTStartPatrolAction::Cleanup() {
    zNPCBiplaneBTMoveToAction::Cleanup();
    Release();
}

void zNPCBiplaneBTStartPatrolAction::Release() {
    zNPCBiplane* plane = Plane();
    // Lets go only while the plane still points at this action's destination. A second call, as
    // from End and then Cleanup, does nothing, and a pointer set since by another action is kept.
    if (!plane || plane->curDest != &curDest) return;
    plane->curDest = nullptr;
    if (plane->currentActionType == eBiplaneActionStartingPatrol) plane->currentActionType = eBiplaneActionOther;
}

// ---- patrol

void zNPCBiplaneBTPatrolAction::Begin() {
    zNPCBiplane* plane = Plane();
    const xMovePoint* start = plane ? plane->npcMovePoint : nullptr;
    // The plane's own move point is where the start-patrol action flies to, so the route begins at
    // its first child.
    curMovePoint = start && start->numChildren > 0 ? start->children[0] : nullptr;
    if (!curMovePoint) return;
    curDest = curMovePoint->pos;
    destValid = true;
    plane->curDest = &curDest;
    plane->currentActionType = eBiplaneActionPatrolling;
    HandDestination();
}

eTaskState zNPCBiplaneBTPatrolAction::Update(float dt) {
    if (!curMovePoint) return eTaskState_Fail;
    const eTaskState result = MoveStep(dt);
    if (result != eTaskState_Complete) return result;
    zNPCBiplane* plane = Plane();
    // After a bounce the same point stays the goal.
    if (plane->bounced) return eTaskState_Running;
    if (curMovePoint->numChildren == 0) return eTaskState_Complete;
    curMovePoint = curMovePoint->children[0];
    // Coming round to the start ends the lap without flying to it: with start, B, C and back to
    // start, the action completes on reaching C.
    if (!curMovePoint || curMovePoint == plane->npcMovePoint) return eTaskState_Complete;
    if (zNPCBiplaneSteering* steering = Steering()) steering->currentSpeed = steering->START_SPEED;
    // The control is already current, so writing both copies is enough to begin the next leg.
    curDest = moveControl.curDest = curMovePoint->pos;
    return eTaskState_Running;
}

// ---- move to house attack

void zNPCBiplaneBTMoveToHouseAttackAction::Begin() {
    const zNPCBiplane* plane = Plane();
    const auto* record = plane ? reinterpret_cast<const Zozu::VYRNBiplane*>(plane->npcAsset) : nullptr;
    const xBase* start = record ? zSceneFindObject(record->HouseAttackStart) : nullptr;
    // The run starts at a move point; any other object names no place.
    if (!xBaseIsA(start, kBiplaneMovePointType)) return;
    curDest = static_cast<const xMovePoint*>(start)->pos;
    destValid = true;
    HandDestination();
}
