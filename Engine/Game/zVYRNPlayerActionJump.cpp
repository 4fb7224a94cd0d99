/*
 * Moves characters through jumps along curves computed from elapsed time, in place of gravity.
 * zPlayerJumpVYRN follows a fixed height curve above the take-off point while the player keeps
 * horizontal control; zPlayerAIJump follows a parabola to a given destination. Each starts when
 * the navigation it offered has been chosen, writes its step into the frame's dpos before
 * HandleMovement, and holds kPlayerFlagNoSlopeGravity until End. The transition checks read the
 * same clock to tell the rise from the fall.
 */
#include "Engine/Game/zVYRNPlayerActionJump.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/LogicRecords.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr uint32_t kJumpVYRNUserFlags = 0x424;
// The flight states' flags plus kAIJumpLandingFlag, by which Move recognises the landing.
constexpr uint32_t kAIJumpLandUserFlags = 0x4424;
// The landing state of the AI jump: the flight is over, nothing moves the player.
constexpr uint32_t kAIJumpLandingFlag = 0x4000;
// The AI jump's landing gives way to moving before the rest.
constexpr uint16_t kAIJumpLandExitPriority = 1001;
// Half the jump: a rise cut short is mirrored onto the fall this far after take-off.
constexpr float kJumpMirrorTime = 2.0f * zPlayerJumpVYRN::kApexTime;
// A rise that ends more than this below the curve has hit something.
constexpr float kJumpBlockedRise = 0.1f;
// The contact listener's veto on landing.
constexpr uint32_t kJumpNoLandingFlag = 0x2000;
// A frame shorter than this yields no speed.
constexpr float kJumpShortestFrame = 0.00001f;
// An AI jump straight up or down keeps the facing it had.
constexpr float kAIJumpLevelSq = 1e-10f;
// The device type of a step-up, which lets go when the AI jumps.
constexpr int kStepUpInteractionType = 15;

void JumpState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t endMode, uint32_t userFlags) {
    action->NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void JumpTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB first, xAnimTransitionCB second, uint32_t flags) {
    zPlayerAction::AddActionTransition(table, from, to, first, second, nullptr, kActionStandardPriority, kActionStandardBlend, flags, 0);
}

void JumpStandardExits(zPlayerActionManager* m, xAnimTable* table, const char* from, std::initializer_list<uint32_t> ids) {
    m->AddTransitionsTo(zCommonActionID::Ledge, table, from, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                        zPlayerAction::DefaultAction);
    zCommonPlayerActionsStandardTransitions(m, table, from, ids);
}

// Offers the jump, or popping the balloons while fainted, as the player's navigation.
void OfferJump(zPlayerActionManager* m, zPlayer* p) {
    // The offer is made under one of two ids, and JumpChosen looks for the jump's alone, so
    // popping balloons does not start a jump.
    const uint8_t id = m->GetCurrentActionID() == zVYRNActionID::Fainted ? Zozu::eContextActionID_PopBalloons : Zozu::eContextActionID_Jump;
    // Without a free navigation slot nothing is offered this time.
    if (zVyrnContextAction* offer = m->contextManager.GetFreeNavigation(p, id)) {
        offer->volumeType = eContextVolume_None;
        offer->uniqueActionId = id;
    }
}

bool JumpChosen(const zPlayerAction* a) { return a->manager->contextManager.IsNavigation(Zozu::eContextActionID_Jump); }

// Sticky ground, or ground slipperier than plain, under a supported player.
bool GroundRefusesJump(const zPlayer* p) {
    // Without support or a known surface nothing is refused. A friction of exactly 1 allows the
    // jump, 0.9 does not.
    if (!(p->zPlayerFlags & kPlayerFlagGroundSupport) || !p->pSurface) return false;
    const auto* surface = reinterpret_cast<const Zozu::SurfaceGamePlay*>(p->pSurface);
    return surface->Sticky != 0 || surface->Friction.Get() < 1.0f;
}

} // namespace

// Height depends on the take-off height and the time alone, so the curve is the same at any frame
// rate.
float zPlayerJumpVYRN::GetY(float t) const { return y + kRise * t + kPull * t * t; }

void zPlayerJumpVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    AddActionTransition(table, fromState, "JumpCycleIdle01", anVyrnJumpCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
}

void zPlayerJumpVYRN::ContextCheckForNavigation() {
    zPlayerInput* input = player->playerInput;
    // AI characters are left to zPlayerAIJump, which makes the offer for them.
    if (!input || input->GetPadType() == zPlayerInputNS::PADTYPE_DEBUG || player->IsAI()) return;
    OfferJump(manager, player);
}

void zPlayerJumpVYRN::AddStates(xAnimTable* table) {
    for (const char* name : {"JumpCycleIdle01", "JumpCycleMoving01"}) JumpState(this, table, name, AnimState_EndTransition, kJumpVYRNUserFlags);
}

void zPlayerJumpVYRN::AddActionTransitions(xAnimTable* table) {
    // Taken when the jump animation ends with the player still in the air. Here and below, the
    // stop and move tests choose between the idle and the moving version.
    JumpTransition(table, "JumpCycle*", "FallIdle01", anStopCheck, nullptr, AnimTran_Default);
    JumpTransition(table, "JumpCycle*", "FallMoving01", anMoveCheck, nullptr, AnimTran_Default);
    JumpTransition(table, "JumpCycle*", "LandIdle01", anVYRNLandCheck, anStopCheck, 0);
    JumpTransition(table, "JumpCycle*", "LandMoving01", anVYRNLandCheck, anMoveCheck, 0);
    JumpTransition(table, "JumpCycle*", "FallIdle01", anVyrnJumpLandUnsupportedCheck, anStopCheck, 0);
    JumpTransition(table, "JumpCycle*", "FallMoving01", anVyrnJumpLandUnsupportedCheck, anMoveCheck, 0);
    using namespace zVYRNActionID;
    JumpStandardExits(manager, table, "Jump*", {Trapped, Plant, CaveWorm, Swim, zCommonActionID::HitLaunch, Fainted, QuibSpringboard, HouseBalloonBounce});
}

void zPlayerJumpVYRN::Begin() {
    // Zero time puts the curve's start at the present height, and the zero speed means that an End
    // before any Move adds nothing.
    time = 0.0f;
    y = FrameHeight();
    hackPrevYVel = 0.0f;
}

void zPlayerJumpVYRN::BeginUpdate(float dt) {
    // Advanced before Move, which therefore sees the time at the end of the frame; time - dt is
    // where the last frame should have ended.
    time += dt;
    player->DefaultBeginUpdate(dt);
}

void zPlayerJumpVYRN::Move(xScene* scene, float dt, xEntFrame* frame) {
    Player()->HandleControl(dt);
    const float height = FrameHeight();
    // If the last frame ended more than 0.1 below the curve, the rise was blocked, and the clock
    // jumps to the falling side. Were kApexTime 0.4, a time of 0.25 with dt 0.05 would become 0.8
    // - 0.25 + 0.05 = 0.6, the mirror of 0.2. The new time lies past the apex, so this happens
    // once per jump.
    if (time < kApexTime && GetY(time - dt) > height + kJumpBlockedRise) time = kJumpMirrorTime - time + dt;
    // Measured from the real height, not from the last curve point, so deviations do not add up.
    const float dy = GetY(time) - height;
    if (frame) {
        // Added, not assigned, to keep any displacement already in the frame.
        frame->dpos.y += dy;
        frame->mode |= kFrameDpos;
    }
    // Keeps the curve's vertical speed for End: 0.1 in 0.02 seconds is 5. A tiny frame would
    // divide by nearly zero, so the last speed stands.
    if (dt >= kJumpShortestFrame) hackPrevYVel = dy / dt;
    // The curve replaces gravity.
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    Player()->HandleMovement(scene, dt, frame);
}

void zPlayerJumpVYRN::UpdateFall(float dt) {
    // Fall time starts at the apex, so the rise does not count towards the length of the fall.
    if (time < kApexTime) player->fallingTime = 0.0f;
    else player->DefaultUpdateFall(dt);
}

void zPlayerJumpVYRN::End() {
    player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    // The jump moved the player by displacement, which leaves no trace in the velocity. Handing
    // over the last speed lets the next action continue the motion without a jerk.
    if (player->frame) player->frame->vel.y += hackPrevYVel;
}

uint32_t zPlayerJumpVYRN::anVyrnJumpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled()) return false;
    const zPlayer* p = a->player;
    // Refuses while input is ignored or control is off, and leaves AI characters to
    // anStartJumpCheck.
    if (p->ignoreInputThisFrame != 0 || p->controlOff != 0 || p->IsAI()) return false;
    return !GroundRefusesJump(p) && JumpChosen(a);
}

uint32_t zPlayerJumpVYRN::anVyrnJumpLandUnsupportedCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    if (!a || a->GetID() != zCommonActionID::Jump || !a->IsEnabled()) return false;
    const uint32_t flags = a->player->zPlayerFlags;
    // Touching something that cannot be stood on: ground that is not walkable, or a contact whose
    // landing was vetoed. The player then goes into a fall instead of a landing.
    const bool unsupported = (flags & kPlayerFlagGroundSupport) && (!(flags & kPlayerFlagWalkable) || (flags & kJumpNoLandingFlag));
    // Limited to the time after the apex, so that contact during the rise does not end the jump.
    return unsupported && static_cast<zPlayerJumpVYRN*>(a)->time > kApexTime;
}

void zPlayerAIJump::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                       uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    AddActionTransition(table, fromState, "AIJumpStart01", anStartJumpCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
}

void zPlayerAIJump::ContextCheckForNavigation() {
    if (player->IsAI()) OfferJump(manager, player);
}

void zPlayerAIJump::AddStates(xAnimTable* table) {
    // The start and the fall loop because the length of the flight depends on the path; the checks
    // end them. The landing plays once.
    JumpState(this, table, "AIJumpStart01", AnimState_EndLoop, kJumpVYRNUserFlags);
    JumpState(this, table, "AIJumpFall01", AnimState_EndLoop, kJumpVYRNUserFlags);
    JumpState(this, table, "AIJumpLand01", AnimState_EndTransition, kAIJumpLandUserFlags);
}

void zPlayerAIJump::AddInternalTransitions(xAnimTable* table) {
    // The states follow in strict order: the rise must pass the apex into the fall before a
    // landing can be tested.
    xAnimTableNewTransition(table, "AIJumpStart01", "AIJumpFall01", anApexCheck, nullptr, nullptr, 0, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                            kActionStandardBlend, nullptr);
    xAnimTableNewTransition(table, "AIJumpFall01", "AIJumpLand01", anLandCheck, nullptr, nullptr, 0, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                            kActionStandardBlend, nullptr);
}

void zPlayerAIJump::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    auto exit = [this, table](uint32_t id, uint32_t flags) {
        manager->AddTransitionsTo(id, table, "AIJumpLand01", nullptr, nullptr, kAIJumpLandExitPriority, kActionStandardBlend, flags, 0,
                                  DefaultAction);
    };
    // Idle, run and walk can each follow once the landing has played out. The second loop adds run
    // and walk without the default flag, so a moving character need not wait for the end.
    for (uint32_t id : {Idle, Run, Walk}) exit(id, AnimTran_Default);
    for (uint32_t id : {Run, Walk}) exit(id, 0);
    // Gives up the path from either flight state once startFalling is set.
    JumpTransition(table, "AIJumpStart01 AIJumpFall01", "FallMoving01", anFallCheck, nullptr, 0);
    using namespace zVYRNActionID;
    JumpStandardExits(manager, table, "AIJump*", {Trapped, Plant, CaveWorm, Swim, HitLaunch, Fainted, HouseBalloonBounce});
}

void zPlayerAIJump::Begin() {
    time = 0.0f;
    const xVec3 from = player->frame ? player->frame->mat.pos : player->Position();
    // The absolute value makes the sign of the scene's gravity irrelevant; without a scene it is
    // zero.
    const float gravity = kGravityFactor * std::fabs(globals.sceneCur ? globals.sceneCur->gravity : 0.0f);
    // dest must be set before the action begins: the path is computed once, here, and not adjusted
    // in flight.
    xParabola::GenerateParabolaFromApexHeight(path, from, dest, gravity, kApexHeight, true);
    const xVec3 level{dest.x - from.x, 0.0f, dest.z - from.z};
    // The squared length is tested first, as a nearly vertical jump has no direction to normalise.
    // A level offset of (3, 0, 4) gives (0.6, 0, 0.8).
    if (level.length2() >= kAIJumpLevelSq) facing = xVec3Scaled(level, 1.0f / std::sqrt(level.length2()));
    // The path supplies the whole motion, so speed left from before would be added on top of it.
    if (player->frame) player->frame->vel = {0.0f, 0.0f, 0.0f};
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    startFalling = false;
}

void zPlayerAIJump::Move(xScene* scene, float dt, xEntFrame* frame) {
    zInteractionManager& im = player->interactionManager;
    // Stopped before the test below, so that a step-up does not hold the jump back. During another
    // interaction the clock stands still and the path resumes from the same point afterwards.
    if (im.GetCurrentInteractionType() == kStepUpInteractionType) im.StopCurrentInteraction();
    if (!im.currentInteraction) {
        const xAnimState* state = player->CurrentAnimState();
        // Returns before HandleMovement and leaves the clock where it was.
        if (state && (state->UserFlags & kAIJumpLandingFlag)) return;
        time += dt;
        if (frame) {
            const xVec3 target = path.PositionAt(time);
            // Assigned, unlike in the player's jump: the path fixes all three axes, and measuring
            // from the real position corrects any drift each frame.
            frame->dpos = xVec3Difference(target, frame->mat.pos);
            frame->mode |= kFrameDpos;
            // Turns only while the facing is off by more than the tolerance.
            if (xVec3Dot(facing, frame->mat.at) < kFacingTolerance) xEntTurnToFace(player, &facing, Player()->GetTurnRate(), dt);
        }
    }
    Player()->HandleMovement(scene, dt, frame);
}

void zPlayerAIJump::End() { player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity; }

// The vertical speed at this time. With a start of 6 and gravity 12 it is 0 at 0.5 seconds, which
// is not yet past the apex; any later time is.
bool zPlayerAIJump::PastApex() const { return path.initVel.y - path.gravity * time < 0.0f; }

uint32_t zPlayerAIJump::anStartJumpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->player->IsAI() && JumpChosen(a);
}

uint32_t zPlayerAIJump::anApexCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    // The ID test comes before the cast, since the source state may belong to another action.
    return a && a->GetID() == zVYRNActionID::AIJump && static_cast<zPlayerAIJump*>(a)->PastApex();
}

uint32_t zPlayerAIJump::anLandCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    // The apex test keeps the ground at take-off from passing for the landing.
    return a && a->GetID() == zVYRNActionID::AIJump && static_cast<zPlayerAIJump*>(a)->PastApex() && a->LandingReady();
}

uint32_t zPlayerAIJump::anFallCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    // Begin clears startFalling, so a request from an earlier jump does not carry over.
    return a && a->GetID() == zVYRNActionID::AIJump && a->IsEnabled() && static_cast<zPlayerAIJump*>(a)->startFalling;
}
