/*
 * Flies a character along a parabola computed once, when the action begins, and lands it on
 * whatever object it meets coming down. A request in the player's actionLaunch opens the start
 * check; Begin turns it into the path, and Move then samples that path by the time flown. The same
 * clock gives the vertical speed that the apex and landing checks read, so path and timePassed
 * must stay in step. End consumes the request and undoes the flag and any ragdoll set-up.
 */
#include "Engine/Game/zVYRNPlayerActionLeverLaunch.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLaunchLiftBlend = 0.1f;
// One below the 1000 that the jumps use, so that from the lift state the apex transition goes
// ahead of the landing when both are open.
constexpr uint16_t kLaunchLandPriority = 999;
constexpr float kLaunchTurnDone = 0.00001f;

zPlayerLeverLaunchVYRN* LaunchOfState(const xAnimState* state) {
    zVYRNPlayerAction* action = zVYRNPlayerAction::StateVYRNAction(state);
    return action && action->GetID() == zVYRNActionID::LeverLaunch ? static_cast<zPlayerLeverLaunchVYRN*>(action) : nullptr;
}

// The source state's action is preferred; the destination's is tried only when the source doesn't
// belong to a launch. Null means that neither does, and the checks then fail.
zPlayerLeverLaunchVYRN* LaunchOf(const xAnimTransition* transition, const xAnimSingle* single) {
    if (zPlayerLeverLaunchVYRN* a = single ? LaunchOfState(single->State) : nullptr) return a;
    return transition ? LaunchOfState(transition->Dest) : nullptr;
}

// An angle difference brought into (-pi, pi]: the shorter way round.
float ShorterWay(float d) {
    if (d > kPi) return d - 2.0f * kPi;
    if (d < -kPi) return d + 2.0f * kPi;
    return d;
}

} // namespace

void zPlayerLeverLaunchVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "ActionLaunchLift01", anStartCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerLeverLaunchVYRN::AddStates(xAnimTable* table) {
    using zVYRNPlayerActionsNS::PLAYERANIM_LAUNCH_FLYING;
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    };
    // The lift and the fall loop because their length depends on the arc, not on the animation.
    // The two landing states lack the flying flag, which is what stops Move from following the
    // arc.
    add("ActionLaunchLift01", AnimState_EndLoop, PLAYERANIM_LAUNCH_FLYING);
    add("ActionLaunchApex01", AnimState_EndTransition, PLAYERANIM_LAUNCH_FLYING);
    add("ActionLaunchFall01", AnimState_EndLoop, PLAYERANIM_LAUNCH_FLYING);
    add("ActionLaunchLand01", AnimState_EndTransition, 0);
    add("ActionLaunchRagdollLand01", AnimState_EndLoop, 0);
}

void zPlayerLeverLaunchVYRN::AddInternalTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, uint32_t flags, uint16_t priority, float blend) {
        xAnimTableNewTransition(table, from, to, check, nullptr, nullptr, flags, 0, 0.0f, 0.0f, priority, 0, blend, nullptr);
    };
    add("ActionLaunchLift01", "ActionLaunchApex01", anApexCheck, 0, kActionStandardPriority, kLaunchLiftBlend);
    add("ActionLaunchApex01", "ActionLaunchFall01", nullptr, AnimTran_Default, kActionStandardPriority, 0.0f);
    // All three flight states can land, so a target reached before the apex animation ends doesn't
    // have to wait for the fall loop.
    add("ActionLaunchLift01 ActionLaunchApex01 ActionLaunchFall01", "ActionLaunchLand01", anLandCheck, 0, kLaunchLandPriority, kLaunchLiftBlend);
}

void zPlayerLeverLaunchVYRN::AddActionTransitions(xAnimTable* table) {
    zCommonPlayerActionsNormalTransitions(manager, table, "ActionLaunchLand01", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0,
                                          0);
    // Nothing leads into the ragdoll landing; its ways out are declared all the same.
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddTransitionsTo(id, table, "ActionLaunchRagdollLand01", anQuitCheck, nullptr, kActionStandardPriority, kActionStandardBlend,
                                  0, 0, DefaultAction);
    zCommonPlayerActionsStandardTransitions(manager, table, "ActionLaunch*", {zCommonActionID::HitLaunch, zCommonActionID::Defeated});
}

// A request left over from before would pass anStartCheck and launch the character straight away.
void zPlayerLeverLaunchVYRN::Reset() { player->actionLaunch.start = 0; }

void zPlayerLeverLaunchVYRN::Setup() { player->actionLaunch.start = 0; }

void zPlayerLeverLaunchVYRN::Begin() {
    zVYRNPlayer* p = Player();
    const xVec3 target = p->actionLaunch.targetPos;
    p->GoodPosFill(target);
    const xVec3 start = p->frame ? p->frame->mat.pos : p->Position();
    // Taking the higher end keeps the top above both. With the start at height 0 and the target at
    // 3 the apex is 5, which at 9.8 needs a take-off speed of about 9.9 and about 1.01 s to the
    // top.
    xParabola::GenerateParabolaThroughApex(path, start, target, kGravity, std::max(start.y, target.y) + kApexClearance, 0.05f);
    if (p->frame) {
        const float dt = globals.update_dt;
        p->frame->mat.pos = {path.initPos.x + path.initVel.x * dt, path.initPos.y + path.initVel.y * dt - 0.5f * kGravity * dt * dt,
                             path.initPos.z + path.initVel.z * dt};
    }
    // The clock starts at zero although the character already stands one frame along; Move
    // measures from the actual position, so the head start isn't added twice.
    timePassed = 0.0f;
    p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
}

void zPlayerLeverLaunchVYRN::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    timePassed += dt;
    const float t = timePassed;
    const xAnimState* state = p->CurrentAnimState();
    // The clock above runs in every state of the action, but only flagged states turn it into
    // movement.
    if (frame && state && (state->UserFlags & zVYRNPlayerActionsNS::PLAYERANIM_LAUNCH_FLYING)) {
        const xVec3 on{path.initPos.x + path.initVel.x * t, path.initPos.y + path.initVel.y * t - 0.5f * path.gravity * t * t,
                       path.initPos.z + path.initVel.z * t};
        // The step is the gap between the point on the arc and where the character really is, not
        // speed times dt, so a displacement that fell short in one frame is made up in the next.
        frame->dpos = xVec3Difference(on, frame->mat.pos);
        frame->mode |= kFrameDpos;
    }
    if (frame && p->actionLaunch.hasRotation) {
        const xVec3& to = p->actionLaunch.targetDir;
        const float target = xAngleClampFast(std::atan2(to.x, to.z));
        float d = target - frame->rot.angle;
        if (std::fabs(d) > kLaunchTurnDone) {
            frame->mode |= kFrameDrot;
            // Without this a turn from 3 to -3 radians would go back through 6 radians; adding 2
            // pi to -6 leaves about 0.28.
            d = ShorterWay(d);
            const float most = kTurnRate * dt;
            // The last step is the exact remainder, so the turn doesn't overshoot. At 4 pi radians
            // per second a frame of 1/60 s allows about 0.21 radians, and a half turn takes 0.25
            // s.
            frame->drot.angle = std::fabs(d) <= most ? d : std::copysign(most, d);
        }
    }
    p->HandleMovement(scene, dt, frame);
}

void zPlayerLeverLaunchVYRN::Update(float dt) { player->DefaultUpdate(dt); }

void zPlayerLeverLaunchVYRN::UpdateFall(float) { player->fallingTime = 0.0f; }

void zPlayerLeverLaunchVYRN::End() {
    zVYRNPlayer* p = Player();
    p->lastMag = 0.0f;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    p->actionLaunch.start = 0;
    // The flag is tested before it is cleared, and clearing it keeps a later launch without a
    // ragdoll from coming through here. The layer set here replaces the one anApexCheck gave the
    // proxy.
    if (p->actionLaunch.useRagdoll) {
        p->SetOutOfRagdoll(0.0f);
        p->actionLaunch.useRagdoll = 0;
        p->SetProxyLayer(ePlayerLayer);
    }
}

void zPlayerLeverLaunchVYRN::RagdollTransitioningOn(xEnt* ent) {
    if (!ent) return;
    // The bodies stay in this layer until anApexCheck moves them to the player layer, so on the
    // way up they pass through whatever surrounds the device.
    ent->physicsObject.SetCollisionFilter(eNoCollisionLayer);
    ent->physicsObject.SetLinearVelocity({path.initVel.x, path.initVel.y, path.initVel.z}, xHavokPhysicsObject::APPLY_ALL_BODIES);
}

uint32_t zPlayerLeverLaunchVYRN::anStartCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->actionLaunch.start != 0;
}

uint32_t zPlayerLeverLaunchVYRN::anApexCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerLeverLaunchVYRN* a = LaunchOf(transition, single);
    if (!a || a->VerticalSpeed() > 0.0f) return false;
    zVYRNPlayer* p = a->Player();
    // This check changes layers as well as answering, so it belongs only on the transition out of
    // the lift. The bodies take over the player layer while the proxy moves to one of its own
    // until End.
    if (p->actionLaunch.useRagdoll) {
        p->physicsObject.SetCollisionFilter(ePlayerLayer);
        p->SetProxyLayer(eNPCNoPlayerLayer);
    }
    return true;
}

uint32_t zPlayerLeverLaunchVYRN::anLandCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerLeverLaunchVYRN* a = LaunchOf(transition, single);
    // On the way up the floor is ignored; otherwise the object the character was launched from
    // could count as the landing.
    if (!a || a->VerticalSpeed() > 0.0f) return false;
    const FloorObject& floor = a->Player()->floor_object;
    // Other floor types, or a missing pointer, leave the flight going.
    if ((floor.type != FLOOR_XENT && floor.type != FLOOR_XBASE) || !floor.pointer) return false;
    // Restarting the clock makes VerticalSpeed the upward take-off speed again, so neither check
    // passes a second time on this flight's end. The landing state isn't a flying one, so the
    // character isn't pulled back to the start of the arc.
    a->timePassed = 0.0f;
    return true;
}

uint32_t zPlayerLeverLaunchVYRN::anQuitCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerLeverLaunchVYRN* a = LaunchOf(transition, single);
    return a && a->IsEnabled();
}
