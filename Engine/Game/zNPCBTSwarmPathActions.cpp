/*
 * Gives each swarm member a path object and a control that follows it, then keeps the steering
 * running. The shared base builds and frees the per-slot arrays, while the two actions fill in the
 * paths between SetUpMembers and HandOver. The circle action sets its paths once and relies on the
 * base Update; the move-point action has its own Update, which picks a new leg through Aim
 * whenever a member reaches its point. End must run before Cleanup, since it reads a path that
 * Cleanup destroys.
 */
#include "Engine/Game/zNPCBTSwarmPathActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zVariable.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"

#include <algorithm>
#include <cmath>

// Ties both type ids to their record names: renaming either record stops the build.
static_assert(zNPCBTSwarmPathFollowMPAction::kTypeID == 0xCC3A4DFE && zNPCBTSwarmPathFollowCircleAction::kTypeID == 0xA1CEE0D3);

namespace {

constexpr float kSwarmPathDefaultHalfWidth = 0.5f;
constexpr float kSwarmPathArriveTol2 = 0.001f;
constexpr float kSwarmPathWanderFOV = 0.8f;
constexpr float kSwarmPathBlend = 0.2f;

// Keeps the stored square in step with the width, so both must be changed through here: 1.5 stores
// 2.25.
void SwarmPathSetHalfWidth(zSteeringPath& path, float halfWidth) {
    path.halfWidth = halfWidth;
    path.halfWidthSqr = halfWidth * halfWidth;
}

template <typename T>
void SwarmPathDestroyAll(T**& array, int n) {
    if (!array) return;
    for (int i = 0; i < n; ++i) zBTFactory::Destroy(array[i]);
    zBTFactory::Destroy(array);
    array = nullptr;
}

template <typename T>
T** SwarmPathArray(int n) {
    return static_cast<T**>(zBTFactory::Allocate(static_cast<unsigned int>(n * sizeof(T*))));
}

} // namespace

// Checks the frame as well as the body, so callers can read the position without a further test.
template <typename Path>
zNPCEntity* zNPCBTSwarmPathFollowBase<Path>::Member(int i) const {
    zNPCEntity* body = npcBase ? npcBase->GetChild(i) : nullptr;
    return body && body->frame ? body : nullptr;
}

template <typename Path>
bool zNPCBTSwarmPathFollowBase<Path>::SetUpMembers(float maxSpeed) {
    const int n = std::clamp(npcBase->GetNumberOfChildren(), 0, kMaxMembers);
    // Set before anything is allocated, because Release uses it as the length of the arrays when
    // set-up fails halfway.
    memberCount = n;
    // An empty swarm is a success without arrays: the action runs on and steers nobody.
    if (n == 0) return true;
    followControls = SwarmPathArray<zNPCSteeringControl>(n);
    actionAnims = SwarmPathArray<zNPCBTActionAnim>(n);
    paths = SwarmPathArray<Path>(n);
    bool complete = followControls && actionAnims && paths;
    for (int i = 0; complete && i < n; ++i) {
        auto* control = zBTFactory::Create<zNPCSteeringFollowPathControl>();
        followControls[i] = control;
        actionAnims[i] = zBTFactory::Create<zNPCBTActionAnim>();
        paths[i] = zBTFactory::Create<Path>();
        complete = control && actionAnims[i] && paths[i];
        if (!complete) break;
        // A starting width; both actions replace it with half the record's path width before the
        // controls are handed over.
        SwarmPathSetHalfWidth(*paths[i], kSwarmPathDefaultHalfWidth);
        control->headingCalcType = eHeadingCalcType_UseVel;
        control->speedLimitXZ = maxSpeed;
        // The control refers to the path and does not own it; Release destroys the two separately.
        control->path = paths[i];
        control->wanderData.enabled = true;
        control->wanderData.wanderFOV = kSwarmPathWanderFOV;
        // A flying swarm's members steer in three dimensions.
        if (npcBase->flying) {
            control->ignoreYComponent = false;
            control->wanderData.ignoreY = false;
        }
        zNPCBTActionAnim& anim = *actionAnims[i];
        anim.animationName = "MOVE";
        anim.animStateID = xStrHash("MOVE");
        anim.blendTime = kSwarmPathBlend;
        anim.animStartTime = 0.0f;
        anim.enabled = true;
        if (zNPCEntity* body = Member(i)) anim.Start(body);
    }
    if (!complete) Release();
    return complete;
}

template <typename Path>
void zNPCBTSwarmPathFollowBase<Path>::HandOver() {
    if (npcBase->npcSteering && memberCount > 0) npcBase->npcSteering->SetControls(followControls, memberCount);
    // Set even without a steering object or members, so that Update keeps running rather than
    // failing.
    setupDone = true;
}

template <typename Path>
void zNPCBTSwarmPathFollowBase<Path>::Release() {
    SwarmPathDestroyAll(followControls, memberCount);
    SwarmPathDestroyAll(actionAnims, memberCount);
    SwarmPathDestroyAll(paths, memberCount);
    memberCount = 0;
}

template <typename Path>
eTaskState zNPCBTSwarmPathFollowBase<Path>::Update(float dt) {
    if (!setupDone) return eTaskState_Fail;
    if (npcBase->npcSteering) npcBase->npcSteering->ApplySteering(dt);
    return eTaskState_Running;
}

template <typename Path>
void zNPCBTSwarmPathFollowBase<Path>::Cleanup() {
    if (!setupDone) return;
    // Taken back first, as the steering must not hold controls whose memory Release returns.
    if (npcBase && npcBase->npcSteering && memberCount > 0) npcBase->npcSteering->RemoveControls(followControls, memberCount);
    Release();
    setupDone = false;
}

// The template's bodies live in this source file, so each path type needs its instantiation here;
// a new one without it would not link.
template class zNPCBTSwarmPathFollowBase<zSteeringPathMovePoints>;
template class zNPCBTSwarmPathFollowBase<zSteeringPathCircle>;

void zNPCBTSwarmPathFollowMPAction::Setup(const Zozu::ActionBase* record) {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_SwarmPathFollowMP*>(record);
    // The record holds the full width: 3 becomes a half width of 1.5. Without a record both width
    // and speed are 0.
    pathHalfWidth = rec ? 0.5f * static_cast<float>(rec->PathWidth) : 0.0f;
    maxSpeed = rec ? static_cast<float>(rec->MaxSpeed) : 0.0f;
    setupDone = false;
}

// Relies on prevMP and currMP being set beforehand. On a spline it also moves currMP on to the
// spline's end, so Update's distance test waits for that end and not for the first control point.
void zNPCBTSwarmPathFollowMPAction::Aim(int i) {
    zSteeringPathMovePoints& path = *paths[i];
    xMovePoint* target = path.currMP;
    if (!target) return;
    if (target->spl) {
        path.splinePath.spline = target->spl;
        // The spline's control points are no stops: on to the first point of the chain that ends
        // it, a bounded walk however the level links its points.
        for (int step = 0; step < zSteeringPathMovePoints::kMaxSplineSteps && path.currMP->bezIndex != 0; ++step) {
            if (path.currMP->numChildren == 0 || !path.currMP->children[0]) break;
            path.currMP = path.currMP->children[0];
        }
        path.currPath = &path.splinePath;
        return;
    }
    const zNPCEntity* body = Member(i);
    // Lacking both a previous point and a body, the leg starts at its own target and has no
    // length.
    const xVec3 from = path.prevMP ? path.prevMP->pos : (body ? body->frame->mat.pos : target->pos);
    xRay3& line = path.linePath.line;
    const xVec3 d = xVec3Difference(target->pos, from);
    const float lengthSq = xVec3Dot(d, d);
    line.origin = from;
    line.min_t = 0.0f;
    // Below a length of about 0.00001 the division further down would blow up, so the leg becomes
    // a ray without extent.
    if (lengthSq < 1e-10f) {
        line.max_t = 0.0f;
        line.dir = d;
    } else {
        const float length = std::sqrt(lengthSq);
        line.max_t = length;
        // From the origin to (3, 0, 4) the length is 5, giving direction (0.6, 0, 0.8) and max_t
        // 5.
        line.dir = xVec3Scaled(d, 1.0f / length);
    }
    path.currPath = &path.linePath;
}

void zNPCBTSwarmPathFollowMPAction::Begin() {
    if (!npcBase || setupDone || !SetUpMembers(maxSpeed)) return;
    xMovePoint* start = nullptr;
    // The blackboard point, where End leaves its result, takes precedence over the swarm's own
    // move point.
    if (btClient) btClient->blackboard.Read(NPC_VAR_TARGET_MP, start);
    // Without a start of either kind the members get paths that have ended: they stay where they are.
    if (!start) start = npcBase->npcMovePoint;
    for (int i = 0; i < memberCount; ++i) {
        zSteeringPathMovePoints& path = *paths[i];
        SwarmPathSetHalfWidth(path.linePath, kSwarmPathDefaultHalfWidth);
        SwarmPathSetHalfWidth(path.splinePath, kSwarmPathDefaultHalfWidth);
        path.arriveTol2 = kSwarmPathArriveTol2;
        // The record's width applies to the path as a whole; its line and spline legs keep the
        // default.
        SwarmPathSetHalfWidth(path, pathHalfWidth);
        // With no previous point, the first straight leg starts from where the member stands,
        // although all members share one start point.
        path.prevMP = nullptr;
        path.currMP = start;
        Aim(i);
    }
    HandOver();
}

eTaskState zNPCBTSwarmPathFollowMPAction::Update(float dt) {
    if (!setupDone) return eTaskState_Fail;
    if (npcBase->npcSteering) npcBase->npcSteering->ApplySteering(dt);
    for (int i = 0; i < memberCount; ++i) {
        zSteeringPathMovePoints& path = *paths[i];
        const zNPCEntity* body = Member(i);
        if (!body || !path.currMP) continue;
        const xVec3& at = body->frame->mat.pos;
        const float dx = path.currMP->pos.x - at.x, dz = path.currMP->pos.z - at.z;
        // Offsets of 0.06 and 0.07 give 0.0085, below 0.01, so the point is reached. Height plays
        // no part, so a flyer passing overhead counts too.
        if (dx * dx + dz * dz >= kReached2) continue;
        xMovePoint* child = nullptr;
        path.currMP->GetRandomChildren(&child, nullptr, nullptr);
        // A point without children ends the member's journey there.
        if (!child) continue;
        // The old target becomes the start of the next leg, so consecutive straight legs join at
        // the move point and not at the member's position.
        path.prevMP = path.currMP;
        path.currMP = child;
        Aim(i);
    }
    return eTaskState_Running;
}

void zNPCBTSwarmPathFollowMPAction::End() {
    if (!setupDone || memberCount == 0 || !btClient) return;
    // After a spline this is the point that ends it, so the next run does not go back over the
    // curve.
    btClient->blackboard.Write(NPC_VAR_TARGET_MP, paths[0]->currMP);
}

void zNPCBTSwarmPathFollowCircleAction::Begin() {
    if (!npcBase || setupDone) return;
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_SwarmPathFollowCircle*>(actionAsset);
    // Unlike the move-point action, this one needs its record: without it nothing is set up and
    // Update fails.
    if (!rec || !SetUpMembers(rec->MaxSpeed)) return;
    xVec3 center{0.0f, 0.0f, 0.0f};
    if (memberCount > 0) {
        const zNPCEntity* first = Member(0);
        const xVec3 at = first ? first->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
        // Taken once from member 0's position at the start, so the centre stays put as that member
        // moves. If slot 0 has no body, the offset counts from the world origin.
        center = {at.x + rec->offset[0], at.y + rec->offset[1], at.z + rec->offset[2]};
    }
    for (int i = 0; i < memberCount; ++i) {
        zSteeringPathCircle& path = *paths[i];
        path.center = center;
        path.plane.norm = {0.0f, 1.0f, 0.0f};
        // For an upward normal the plane's distance is just the centre's height, which makes the
        // circle horizontal.
        path.plane.d = center.y;
        path.radius = rec->radius;
        // Drawn per member, so about half go each way round the same circle.
        path.clockwise = xrand_GenRandFloatLessThanOne() < 0.5f;
        SwarmPathSetHalfWidth(path, 0.5f * static_cast<float>(rec->PathWidth));
    }
    HandOver();
}
