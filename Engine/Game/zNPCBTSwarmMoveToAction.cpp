/*
 * Moves a swarm by giving each member slot its own steering control and testing slot by slot
 * whether the move is over. Begin fills three parallel arrays indexed by slot; memberCount holds
 * their length and setupDone tells later calls that they exist. Update applies the steering, then
 * measures each member against the point Target reports, which is where its control really heads.
 * The calls must run in the order Setup, Begin, Update per frame, Cleanup. RandomDestination and
 * PlacedHeight are not used by this action itself but serve actions derived from it.
 */
#include "Engine/Game/zNPCBTSwarmMoveToAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"

#include <algorithm>

// Stops the build if the record name behind kTypeID is altered, since its hash would then no
// longer match.
static_assert(zNPCBTSwarmMoveToAction::kTypeID == 0x12E94D45);

namespace {

constexpr float kSwarmMoveArriveTolerance = 0.1f;
constexpr float kSwarmMoveBlend = 0.2f;
constexpr float kSwarmMoveHalfPi = 1.57079632679f;

// Maps a random draw linearly onto lo to hi: with 1 and 5, a draw of 0.25 gives 2.
float SwarmMoveUniform(float lo, float hi) { return lo + (hi - lo) * xrand_GenRandFloat(); }

// Destroys the elements before the array, because their pointers are read from it. The array is
// passed by reference and nulled, so a second call does nothing.
template <typename T>
void SwarmMoveDestroyAll(T**& array, int n) {
    if (!array) return;
    for (int i = 0; i < n; ++i) zBTFactory::Destroy(array[i]);
    zBTFactory::Destroy(array);
    array = nullptr;
}

template <typename T>
T** SwarmMoveArray(int n) {
    return static_cast<T**>(zBTFactory::Allocate(static_cast<unsigned int>(n * sizeof(T*))));
}

} // namespace

// A null record means the action ends at the first member done. Call it before Begin: it clears
// setupDone, and Cleanup releases nothing while that is false.
void zNPCBTSwarmMoveToAction::Setup(const Zozu::ActionBase* record) {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_SwarmMoveTo*>(record);
    exitWhenAllArrive = rec && rec->allArrive != 0;
    setupDone = false;
}

zNPCEntity* zNPCBTSwarmMoveToAction::Member(int i) const {
    zNPCEntity* body = npcBase ? npcBase->GetChild(i) : nullptr;
    return body && body->frame ? body : nullptr;
}

xVec3 zNPCBTSwarmMoveToAction::Target(int i) const {
    const zNPCSteeringMoveToControl& control = *Control(i);
    const zWallNetDestinationXZ& onNet = control.wallNetDestination;
    // The net may have moved the wanted point; the modified one wins, as that is where the member
    // can end up. Measuring against another point could leave it short of arrival for good.
    if (onNet.isValid) return onNet.isWantedModified ? onNet.modifiedDestination.curPos : onNet.wantedDestination.curPos;
    if (control.destination.pDest) return *control.destination.pDest;
    const zNPCEntity* body = Member(i);
    return body ? body->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
}

void zNPCBTSwarmMoveToAction::SetDestination(int i, const xVec3& p) {
    zNPCSteeringDest& destination = Control(i)->destination;
    destination.dest = p;
    // pDest aims at the control's own copy, so the caller may pass a temporary, but the control
    // must stay at its address.
    destination.pDest = &destination.dest;
}

void zNPCBTSwarmMoveToAction::StartAnimation(int i, const char* name) {
    zNPCBTActionAnim& anim = *actionAnims[i];
    anim.animationName = name;
    anim.animStateID = xStrHash(name);
    anim.blendTime = kSwarmMoveBlend;
    anim.animStartTime = 0.0f;
    // A slot without a body still gets its record filled in; there is just nothing to start it on.
    if (zNPCEntity* body = Member(i)) anim.Start(body);
}

void zNPCBTSwarmMoveToAction::StepStuckMeasure(int i, float dt) {
    const zNPCEntity* body = Member(i);
    const xVec3 v = body ? body->frame->vel : xVec3{0.0f, 0.0f, 0.0f};
    // The measure takes the squared speed, so a velocity of (3, 0, 4) goes in as 25. A slot
    // without a body counts as standing still.
    stuckRangeMultipliers[i]->Update(xVec3Dot(v, v), dt);
}

float zNPCBTSwarmMoveToAction::PlacedHeight() const {
    return npcBase && npcBase->npcAsset ? static_cast<float>(npcBase->npcAsset->EntAsset.Pos[1]) : 0.0f;
}

xVec3 zNPCBTSwarmMoveToAction::RandomDestination(const zNPCEntity* member, bool& onNet) const {
    const zWallNet* net = npcBase && npcBase->npcSteering ? npcBase->npcSteering->wallNet : nullptr;
    xVec3 point{0.0f, 0.0f, 0.0f};
    // A wall net without triangles offers nowhere to go: the member walks as without one.
    onNet = net && zIWallNet::FindRandomPositionOnWallNetXZ(net, point);
    if (onNet) return point;
    // The yaw is relative to the member's facing, because the rotation below starts from its own
    // frame: yaw 0 and distance 3 give the point 3 straight ahead.
    const float yaw = SwarmMoveUniform(-kSwarmMoveHalfPi, kSwarmMoveHalfPi);
    const float distance = SwarmMoveUniform(1.0f, 5.0f);
    if (!member) return point;
    xMat3x3 turned{};
    xMat3x3RMulRotY(&turned, &member->frame->mat, yaw);
    return xVec3Sum(member->frame->mat.pos, xVec3Scaled(turned.at, distance));
}

bool zNPCBTSwarmMoveToAction::Allocate(int n) {
    moveToControls = SwarmMoveArray<zNPCSteeringControl>(n);
    actionAnims = SwarmMoveArray<zNPCBTActionAnim>(n);
    stuckRangeMultipliers = SwarmMoveArray<zNPCBTStuckRangeMultiplier>(n);
    // One failed allocation clears this flag, which ends the loop at that slot and leads to
    // Release.
    bool complete = moveToControls && actionAnims && stuckRangeMultipliers;
    for (int i = 0; complete && i < n; ++i) {
        auto* control = zBTFactory::Create<zNPCSteeringMoveToControl>();
        // The movement actions' start values: without them a member has no acceleration to move by.
        if (control) zNPCBTMoveToControlDefaults(*control);
        moveToControls[i] = control;
        actionAnims[i] = zBTFactory::Create<zNPCBTActionAnim>();
        stuckRangeMultipliers[i] = zBTFactory::Create<zNPCBTStuckRangeMultiplier>();
        complete = moveToControls[i] && actionAnims[i] && stuckRangeMultipliers[i];
    }
    // Set before the check because Release walks memberCount slots; on failure it then drops back
    // to 0.
    memberCount = n;
    if (!complete) Release();
    return complete;
}

void zNPCBTSwarmMoveToAction::Release() {
    SwarmMoveDestroyAll(moveToControls, memberCount);
    SwarmMoveDestroyAll(actionAnims, memberCount);
    SwarmMoveDestroyAll(stuckRangeMultipliers, memberCount);
    memberCount = 0;
}

void zNPCBTSwarmMoveToAction::Begin() {
    // A second Begin without a Cleanup between is ignored; it would overwrite the arrays and lose
    // the first set.
    if (!npcBase || setupDone) return;
    // Children past the cap are left unsteered: of 70, slots 0 to 63 get controls.
    const int n = std::clamp(npcBase->GetNumberOfChildren(), 0, kMaxMembers);
    // Without room in the factory the members get no controls and the action ends at its update.
    if (n > 0 && !Allocate(n)) return;
    // Without a destination the swarm gathers where it was placed.
    xVec3 destination{0.0f, 0.0f, 0.0f};
    // The placed position goes in first, so that a destination on the blackboard can replace it.
    if (npcBase->npcAsset)
        destination = {npcBase->npcAsset->EntAsset.Pos[0], npcBase->npcAsset->EntAsset.Pos[1], npcBase->npcAsset->EntAsset.Pos[2]};
    if (btClient) btClient->blackboard.Read(NPC_VAR_CURRENT_DESTINATION, destination);
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_SwarmMoveTo*>(actionAsset);
    const float maxSpeed = rec ? static_cast<float>(rec->MaxSpeed) : 0.0f;
    for (int i = 0; i < n; ++i) {
        zNPCSteeringMoveToControl& control = *Control(i);
        control.arriveToDest = 1;
        control.headingCalcType = eHeadingCalcType_UseVel;
        control.speedLimitXZ = maxSpeed;
        SetDestination(i, destination);
        // A flying swarm's members steer in three dimensions.
        if (npcBase->flying) control.ignoreYComponent = false;
        actionAnims[i]->enabled = true;
        StartAnimation(i, "MOVE");
        stuckRangeMultipliers[i]->curMultiplier = 1.0f;
    }
    memberCount = n;
    // Also reached with no children: Update then completes at once instead of failing.
    setupDone = true;
    arriveTolerance = kSwarmMoveArriveTolerance;
    // Comes last, when each control already has its speed limit and destination.
    if (npcBase->npcSteering && n > 0) npcBase->npcSteering->SetControls(moveToControls, n);
}

bool zNPCBTSwarmMoveToAction::IsArrived(const zNPCEntity* member, const xVec3* target) const {
    if (!member || !member->frame) return false;
    const xVec3& at = member->frame->mat.pos;
    const float dx = target->x - at.x, dz = target->z - at.z;
    const float r = zNPCBTHorizontalRadius(member);
    // The squares are added, not the lengths: radius 0.5 and tolerance 0.1 give 0.26, a reach of
    // about 0.51 rather than 0.6. Height is ignored even for flyers.
    return dx * dx + dz * dz < r * r + arriveTolerance * arriveTolerance;
}

bool zNPCBTSwarmMoveToAction::IsStuck(const zNPCEntity* member, const zNPCBTStuckRangeMultiplier* stuck, const xVec3* target) const {
    if (!member || !member->frame) return false;
    const xVec3& at = member->frame->mat.pos;
    const bool flying = npcBase && npcBase->flying;
    const float dx = target->x - at.x, dy = flying ? target->y - at.y : 0.0f, dz = target->z - at.z;
    float r = zNPCBTHorizontalRadius(member);
    // With height in the distance, a flat body must not count as close from its full width above
    // or below, so the smaller extent is used.
    if (flying) r = std::min(r, member->npcBound.extent.y);
    const float m = stuck->curMultiplier;
    // Radius 0.5 with multiplier 2 accepts a distance below 1. At the multiplier's maximum the
    // member is given up on, however far away it is.
    return dx * dx + dy * dy + dz * dz < r * r * m * m || stuck->AtMax();
}

eTaskState zNPCBTSwarmMoveToAction::Update(float dt) {
    if (!setupDone) return eTaskState_Fail;
    if (npcBase->npcSteering) npcBase->npcSteering->ApplySteering(dt);
    if (memberCount == 0) return eTaskState_Complete;
    bool allDone = true;
    for (int i = 0; i < memberCount; ++i) {
        StepStuckMeasure(i, dt);
        const zNPCEntity* body = Member(i);
        const xVec3 target = Target(i);
        // A slot without a body has nowhere to go: it counts as done.
        const bool done = !body || IsArrived(body, &target) || IsStuck(body, stuckRangeMultipliers[i], &target);
        if (done && !exitWhenAllArrive) return eTaskState_Complete;
        // Worked out afresh each frame: a member that arrived and was pushed away again holds up
        // completion.
        allDone = allDone && done;
    }
    return exitWhenAllArrive && allDone ? eTaskState_Complete : eTaskState_Running;
}

void zNPCBTSwarmMoveToAction::Cleanup() {
    if (!setupDone) return;
    // The controls must leave the steering before Release destroys them, or it would keep pointers
    // to dead objects.
    if (npcBase && npcBase->npcSteering && memberCount > 0)
        npcBase->npcSteering->RemoveControls(moveToControls, memberCount);
    Release();
    setupDone = false;
}
