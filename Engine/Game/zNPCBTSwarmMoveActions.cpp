/*
 * Moves a swarm's members one by one on top of the shared move-to action: wandering between random
 * points, flocking along linked move points, or fluttering with glides in between. In each, Begin
 * runs the base Begin first and goes on only if `setupDone` came out true, then gives every member
 * its own destination. Update applies the steering once for the whole swarm and then hands a new
 * destination to each member that has arrived. Wandering and fluttering run until they are ended
 * from outside, while flocking completes once every member's route has run out.
 */
#include "Engine/Game/zNPCBTSwarmMoveActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"

#include <cmath>

static_assert(zNPCBTSwarmWanderAction::kTypeID == 0xEF418FCA && zNPCBTSwarmFlockAction::kTypeID == 0x928A25FC &&
              zNPCBTSwarmFlutterAction::kTypeID == 0xBA6835FF);

namespace {

constexpr float kFlockAngleRange = 0.5235988f; // 30 degrees of jitter either way
// A cosine below 0.01 means within about 0.6 degrees of a right angle.
constexpr float kFlockArrivedCosTolerance = 0.01f;
constexpr float kFlockTiny = 0.00001f;
// A squared distance, so a member has arrived within 0.5 of its destination.
constexpr float kFlutterArriveTolerance2 = 0.25f;
constexpr float kFlutterAvoidanceAcc = 10.0f;
constexpr float kFlutterWallLookAhead = 0.4f;
constexpr float kFlutterGlideYaw = 1.04719755f; // 60 degrees either way

float SwarmRoamUniform(float lo, float hi) { return lo + (hi - lo) * xrand_GenRandFloat(); }

// Null, for no point or no child found, marks the end of a member's route.
xMovePoint* SwarmRoamRandomChild(xMovePoint* point) {
    xMovePoint* child = nullptr;
    if (point) point->GetRandomChildren(&child, nullptr, nullptr);
    return child;
}

// A zero vector comes back unchanged, which avoids dividing by zero.
xVec3 SwarmRoamNormalised(const xVec3& v) {
    const float length = v.length();
    return length > 0.0f ? xVec3Scaled(v, 1.0f / length) : v;
}

} // namespace

xVec3 zNPCBTSwarmWanderAction::GetWanderDestination(const zNPCEntity* member) const {
    // The call must be given `onNet`, but only fluttering acts on it.
    bool onNet = false;
    return RandomDestination(member, onNet);
}

void zNPCBTSwarmWanderAction::Begin() {
    zNPCBTSwarmMoveToAction::Begin();
    if (!setupDone) return;
    for (int i = 0; i < memberCount; ++i) SetDestination(i, GetWanderDestination(Member(i)));
    // Wanderers stroll whatever the record's speed says.
    for (int i = 0; i < memberCount; ++i) Control(i)->speedLimitXZ = kWanderSpeed;
    exitWhenAllArrive = false;
}

eTaskState zNPCBTSwarmWanderAction::Update(float dt) {
    if (!setupDone) return eTaskState_Fail;
    if (npcBase->npcSteering) npcBase->npcSteering->ApplySteering(dt);
    for (int i = 0; i < memberCount; ++i) {
        const zNPCEntity* body = Member(i);
        const xVec3 target = Target(i);
        if (IsArrived(body, &target)) SetDestination(i, GetWanderDestination(body));
    }
    return eTaskState_Running;
}

void zNPCBTSwarmFlockAction::Initialize() {
    RANDOM_ANGLE_RANGE = kFlockAngleRange;
    ARRIVED_COS_TOLERANCE = kFlockArrivedCosTolerance;
}

void zNPCBTSwarmFlockAction::Begin() {
    zNPCBTSwarmMoveToAction::Begin();
    if (!setupDone) return;
    xMovePoint* start = npcBase->npcMovePoint;
    // Fills every slot, not just those in use. Each member draws its own first child, so the swarm
    // can split where the route branches. Without a start point all routes are empty, and the
    // first Update completes.
    for (int k = 0; k < kMaxMembers; ++k) {
        prevMPs[k] = start;
        curMPs[k] = SwarmRoamRandomChild(start);
    }
    for (int i = 0; i < memberCount; ++i) {
        Control(i)->speedLimitXZ = kFlockSpeed;
        Control(i)->arriveToDest = 0;
    }
    exitWhenAllArrive = true;
    for (int i = 0; i < memberCount; ++i) SetDestination(i, GetFlockDestination(Member(i), prevMPs[i], curMPs[i]));
}

xVec3 zNPCBTSwarmFlockAction::GetFlockDestination(const zNPCEntity* member, xMovePoint* prev, xMovePoint* cur) const {
    const xVec3 at = member ? member->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    // With no next point the member heads for the last one it passed, and with no previous point
    // it stays where it is.
    if (!prev || !cur) return prev ? prev->pos : at;
    const xVec3 a = prev->pos, b = cur->pos;
    xVec3 dir = xVec3Difference(b, a);
    const float lengthSq = xVec3Dot(dir, dir);
    const float l0 = lengthSq < 1e-10f ? 0.0f : std::sqrt(lengthSq);
    // Such a short leg has no usable direction, so its end point is the destination.
    if (l0 < kFlockTiny) return b;
    dir = xVec3Scaled(dir, 1.0f / l0);

    // Each destination lies on a line from the leg's start, turned by a random angle about the
    // vertical, so members spread out instead of following one track.
    const float angle = SwarmRoamUniform(-RANDOM_ANGLE_RANGE, RANDOM_ANGLE_RANGE);
    xVec3 rdir{};
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3RotateOnAxis(&rdir, &dir, &up, angle);
    rdir = SwarmRoamNormalised(rdir);
    const float c = std::cos(angle);
    // Within 30 degrees the cosine is at least 0.866, so the other branch matters only for a much
    // wider range.
    const bool slanted = c >= kFlockTiny;
    // The length along the turned line whose projection on the leg reaches its end.
    const float l = slanted ? l0 / c : l0;
    xVec3 q{};
    xLine3VecClosestPoint(&a, &b, &at, &q);
    // How far along the turned line the member already is.
    float t = slanted ? xVec3Difference(q, a).length() / c : l;
    // With under 1 left to go, `t` equals `l` and the mix below gives exactly `l` whatever `u` is.
    // That puts the destination level with the leg's end, which is what IsDestAtMP looks for.
    if (l - t < 1.0f) t = l;
    const float u = xrand_GenRandFloat();
    // Picks a point between the member's progress and the end. For a leg of 10 turned by 30
    // degrees, `l` is 11.55; a member 4 along has `t` of 4.62, and `u` of 0.5 gives 8.08 along the
    // turned line, or 7 along the leg.
    return xVec3Sum(a, xVec3Scaled(rdir, u * l + (1.0f - u) * t));
}

// A destination belongs to the move point if it lies on the line through that point at right
// angles to the leg. For a leg from (0, 0, 0) to (0, 0, 10), (5.77, 0, 10) gives a cosine of 0 and
// passes, while (4, 0, 7) gives 0.6 and doesn't.
bool zNPCBTSwarmFlockAction::IsDestAtMP(const xVec3* dest, xMovePoint* prev, xMovePoint* cur) const {
    if (!prev || !cur) return false;
    const xVec3 legBack = xVec3Difference(prev->pos, cur->pos);
    const xVec3 toDest = xVec3Difference(*dest, cur->pos);
    if (legBack.length() < kFlockTiny || toDest.length() < kFlockTiny) return true;
    const float cosine = xVec3Dot(SwarmRoamNormalised(legBack), SwarmRoamNormalised(toDest));
    return std::fabs(cosine) < ARRIVED_COS_TOLERANCE;
}

eTaskState zNPCBTSwarmFlockAction::Update(float dt) {
    if (!setupDone) return eTaskState_Fail;
    if (npcBase->npcSteering) npcBase->npcSteering->ApplySteering(dt);
    bool allDone = true;
    for (int i = 0; i < memberCount; ++i) {
        xMovePoint*& prev = prevMPs[i];
        xMovePoint*& cur = curMPs[i];
        const zNPCEntity* body = Member(i);
        const xVec3 target = Target(i);
        if (IsArrived(body, &target)) {
            // The member moves on to the next leg only from a destination at the move point. After
            // any other it gets a new point further along the same leg.
            if (cur && IsDestAtMP(&target, prev, cur)) {
                prev = cur;
                cur = SwarmRoamRandomChild(cur);
            }
            SetDestination(i, GetFlockDestination(body, prev, cur));
        }
        // A member without a next point is done. Begin sets `exitWhenAllArrive`, so the action
        // waits for the others; with it cleared, the first finished member would end the action.
        if (!cur) {
            if (!exitWhenAllArrive) return eTaskState_Complete;
        } else {
            allDone = false;
        }
    }
    return allDone ? eTaskState_Complete : eTaskState_Running;
}

xVec3 zNPCBTSwarmFlutterAction::GetFlutterDestination(const zNPCEntity* member) const {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_SwarmFlutter*>(actionAsset);
    bool onNet = false;
    xVec3 point = RandomDestination(member, onNet);
    // Away from the net the point's height is replaced by the placed height before the offset is
    // added.
    if (!onNet) point.y = PlacedHeight();
    // Blends the two offsets: with `u` of 0.25, a minimum of 1 and a maximum of 3, the point is
    // raised by 1.5.
    const float u = xrand_GenRandFloat();
    if (rec) point.y += u * rec->MaxYOffset + (1.0f - u) * rec->MinYOffset;
    return point;
}

void zNPCBTSwarmFlutterAction::Begin() {
    zNPCBTSwarmMoveToAction::Begin();
    if (!setupDone || memberCount == 0) return;
    // One mark for each member, owned by this action until Cleanup hands it back. With no members
    // nothing is allocated, and the loops over members don't run.
    gliding = static_cast<bool*>(zBTFactory::Allocate(static_cast<unsigned int>(memberCount)));
    if (!gliding) {
        // No room for the glide marks: the action gives up its members at once.
        zNPCBTSwarmMoveToAction::Cleanup();
        return;
    }
    for (int i = 0; i < memberCount; ++i) {
        zNPCSteeringMoveToControl& control = *Control(i);
        SetDestination(i, GetFlutterDestination(Member(i)));
        control.arriveToDest = 0;
        control.arriveTolerance2 = kFlutterArriveTolerance2;
        control.playerAvoidanceData.enabled = true;
        control.playerAvoidanceData.ignoreY = false;
        control.playerAvoidanceData.avoidanceAcc = kFlutterAvoidanceAcc;
        control.playerAvoidanceData.avoidanceMaxAcc = kFlutterAvoidanceAcc;
        control.wallAvoidanceData.avoidanceTime = kFlutterWallLookAhead;
        // NextLeg reads the mark before it ever writes it, so it needs a starting value.
        gliding[i] = false;
    }
}

void zNPCBTSwarmFlutterAction::NextLeg(int i) {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_SwarmFlutter*>(actionAsset);
    const float glideProbability = rec ? static_cast<float>(rec->GlideProbability) : 0.0f;
    const zNPCEntity* body = Member(i);
    // A glide is never followed by another glide, because a set mark forces the moving branch and
    // clears itself there.
    if (!gliding[i] && xrand_GenRandFloat() < glideProbability) {
        StartAnimation(i, "GLIDE");
        const float yaw = SwarmRoamUniform(-kFlutterGlideYaw, kFlutterGlideYaw);
        // The distance sets the drop as well: 1.5 ahead goes 0.4 x 0.5 + 0.1 = 0.3 down.
        const float d = SwarmRoamUniform(1.0f, 2.0f);
        if (body) {
            xMat3x3 turned{};
            xMat3x3RMulRotY(&turned, &body->frame->mat, yaw);
            const xVec3& at = body->frame->mat.pos;
            // A short drop, 0.1 to 0.5 below the member's height.
            SetDestination(i, {at.x + turned.at.x * d, at.y - (0.4f * (d - 1.0f) + 0.1f), at.z + turned.at.z * d});
        }
        gliding[i] = true;
        return;
    }
    StartAnimation(i, "MOVE");
    SetDestination(i, GetFlutterDestination(body));
    gliding[i] = false;
}

eTaskState zNPCBTSwarmFlutterAction::Update(float dt) {
    if (!setupDone) return eTaskState_Fail;
    if (npcBase->npcSteering) npcBase->npcSteering->ApplySteering(dt);
    for (int i = 0; i < memberCount; ++i) {
        StepStuckMeasure(i, dt);
        const zNPCEntity* body = Member(i);
        const xVec3 target = Target(i);
        // A stuck member gets a new leg just as an arrived one does, so it doesn't keep pushing
        // toward a point it can't reach.
        if (body && (IsArrived(body, &target) || IsStuck(body, stuckRangeMultipliers[i], &target))) NextLeg(i);
    }
    return eTaskState_Running;
}

void zNPCBTSwarmFlutterAction::Cleanup() {
    zNPCBTSwarmMoveToAction::Cleanup();
    zBTFactory::Destroy(gliding);
    // Cleared so that no pointer to the returned marks is left behind.
    gliding = nullptr;
}
