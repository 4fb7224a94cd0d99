/*
 * Walks, runs, jumps or swings the companion to the blackboard's destination along a path found
 * over the wall nets. GetGoal accepts a destination and Replan starts the search. Each Update then
 * has EvaluatePath choose currGoal and actionCode, lets UpdateStuckJump override them, and passes
 * control to the matching movement step. Here goal is the end of the journey, while currGoal is
 * the point steered for now. SetPlayer has to come first, because it sets up the path finder and
 * the swing helper that Cleanup later releases.
 */
#include "Engine/Game/zPlayerAIActionMoveTo.h"

#include "Engine/Game/DetectAvoidance.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCHelper.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchManager.h"
#include "Engine/Game/zSwingVine.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Game/zWallNet.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>
#include <cmath>

namespace {

// The Sqr constants are compared with squared distances: 0.01 means 0.1 units, 25 means 5 units,
// and 0.1 about 0.32 units.
constexpr float kMoveToArrivedSqr = 0.01f;
constexpr float kMoveToReplanDistanceSqr = 1.0f;
constexpr float kMoveToGoalGuard = 0.5f;
constexpr float kMoveToRetryAfter = 1.0f;
constexpr float kMoveToWalkWithinSqr = 1.0f;
constexpr float kMoveToJumpLinkNearSqr = 25.0f;
constexpr float kMoveToStuckJumpLength = 3.0f;
constexpr float kMoveToStuckMoveSqr = 0.1f;
constexpr float kMoveToStuckLimit = 0.5f;
constexpr float kMoveToStuckLimitBird = 1.0f;
constexpr float kMoveToBossJumpAfter = 0.5f;
// Tested against the animation state's flags, whereas kMoveToLandedPlayerFlag below is tested
// against the player's own flags; the two are not interchangeable.
constexpr uint32_t kMoveToLandedFlag = 0x4000;
constexpr uint32_t kMoveToPlayerBaseType = 0x48;
constexpr uint32_t kMoveToActionBalloonBounce = 0x18;
constexpr uint32_t kMoveToActionSummon = 0x1c;
constexpr uint32_t kMoveToActionSwim = 0x1e;
constexpr uint32_t kMoveToActionLeverLaunch = 0x24;
constexpr uint32_t kMoveToActionAIJump = 0x26;
constexpr uint32_t kMoveToActionBirdSpringboard = 0x28;
constexpr uint32_t kMoveToActionVineSwing = 0x29;
// A vine crossing: a still node moves slower than this; the companion leaves a vine whose top is
// farther than this ahead; an animation flag marks the swing's jump-off, a player flag the landing.
constexpr float kMoveToVineStillSpeed = 0.05f;
constexpr float kMoveToVineLeaveDistance = 0.8f;
constexpr uint32_t kMoveToSwingJumpFlag = 0x8000;
constexpr uint32_t kMoveToLandedPlayerFlag = 0x2;
constexpr uint32_t kMoveToSceneJUA3 = 0x4A554133; // "JUA3"

float MoveToDistanceSqrXZ(const xVec3& a, const xVec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

/// The user flags of the animation state the character plays.
uint32_t MoveToAnimFlags(zCommonPlayer* player) {
    const xAnimState* state = player->CurrentAnimState();
    return state ? state->UserFlags : 0;
}

/// The vine a human hangs on; none for the animals.
zSwingVine* MoveToVineOf(zCommonPlayer* player) {
    // Animals are not zVYRNHumanPlayer objects, so the name must be checked before the cast.
    if (player->eName != PLAYER_OSRIC && player->eName != PLAYER_JORY) return nullptr;
    return static_cast<zVYRNHumanPlayer*>(static_cast<zPlayer*>(player))->vine;
}

} // namespace

xVec3 zPlayerAIActionMoveTo::Position() const { return thePlayer ? thePlayer->Position() : xVec3{0.0f, 0.0f, 0.0f}; }

void zPlayerAIActionMoveTo::SetPlayer(zCommonPlayer* player) {
    zPlayerAIAction::SetPlayer(player);
    observer = zDelegateP0<void>::Bind<&zPlayerAIActionMoveTo::GetGoal>(this);
    // The blackboard is given the address of the observer member, so this object must not go away
    // while registered. The flag prevents a second registration, and without a btClient none is
    // made.
    if (btClient && !observerRegistered) {
        btClient->blackboard.RegisterVariableObserver(PLAYERAI_VAR_CURR_DEST, &observer);
        observerRegistered = true;
    }
    linkCostCalculator.thePlayer = player;
    pathFinder.SetCostCalculator(&linkCostCalculator);
    pathFinder.Setup(player);
    if (!swingHelper) swingHelper = zBTFactory::Create<MoveToSwingHelper>();
}

void zPlayerAIActionMoveTo::Begin() {
    // This must be cleared before GetGoal is called, because GetGoal returns early while the timer
    // is running.
    updateGoalTimer = 0.0f;
    actionCodeChanged = jumped = false;
    retryPathingTimer = stuckTimer = bossJumpTimer = 0.0f;
    stuckPos = {0.0f, 0.0f, 0.0f};
    doingStuckJump = false;
    GetGoal();
}

// Runs from Begin and from the blackboard observer. It declines during a jump or swing link, so
// the companion is not redirected halfway across, and for half a second after a plan.
void zPlayerAIActionMoveTo::GetGoal() {
    if (updateGoalTimer > 0.0f || actionCode != eNavLinkActionCode_None || !btClient || !thePlayer) return;
    xVec3 destination;
    if (!btClient->blackboard.Read(PLAYERAI_VAR_CURR_DEST, destination)) return;
    // Small horizontal shifts keep the present path. From goal (0, 0, 0), a destination at (0.6,
    // 0, 0.6) gives 0.72 and is ignored; (1, 0, 1) gives 2 and replans.
    if (MoveToDistanceSqrXZ(destination, goal) <= kMoveToReplanDistanceSqr) return;
    goal = destination;
    Replan();
}

void zPlayerAIActionMoveTo::Replan() {
    pathFinder.FindPath(thePlayer->curWallNetPosition, goal, eWallNetUserType_Player);
    updateGoalTimer = kMoveToGoalGuard;
}

eTaskState zPlayerAIActionMoveTo::Update(float dt) {
    if (!thePlayer) return eTaskState_Fail;
    const xVec3 position = Position();
    // Arrival is judged against the final goal and ignores height.
    if (MoveToDistanceSqrXZ(position, goal) <= kMoveToArrivedSqr) return eTaskState_Complete;
    if (updateGoalTimer > 0.0f) updateGoalTimer -= dt;
    // EvaluatePath adds to this timer while no path exists, so a failed search is repeated after
    // about a second.
    if (retryPathingTimer > kMoveToRetryAfter) {
        Replan();
        retryPathingTimer = 0.0f;
    }
    // False means there is no point to steer for yet, so no stick is written on this update.
    if (!EvaluatePath(dt)) return eTaskState_Running;
    // This has to run before the switch, since it may replace currGoal and actionCode with a jump
    // of its own. It returns true when such a jump is over.
    if (UpdateStuckJump(dt)) return eTaskState_Complete;
    switch (actionCode) {
    case eNavLinkActionCode_Jump:
        if (thePlayer->actionManager.GetCurrentActionID() == kMoveToActionSwim) return eTaskState_Fail;
        // A finished jump completes the whole action, even if the goal lies farther on.
        if (UpdateJumpTo(dt)) return eTaskState_Complete;
        break;
    case eNavLinkActionCode_Swing:
        if (!UpdateSwing(dt)) return eTaskState_Fail;
        break;
    default:
        // The distance to the final goal sets the pace, not the distance to the next path point,
        // so the companion does not slow down at each corner.
        if (MoveToDistanceSqrXZ(position, goal) < kMoveToWalkWithinSqr) UpdateWalk(dt);
        else UpdateRun(dt);
        break;
    }
    return eTaskState_Running;
}

// Moves the group path one step ahead, taking the next link before giving up the current one. If a
// claim is refused, the step stays as it was. Callers must make sure that currentStep + 1 is a
// valid step; a null link needs no claim.
bool zPlayerAIActionMoveTo::AdvanceGroupWithClaims() {
    zPathFinderSearchPathEvaluator& group = pathFinder.wallNetGroupEvaluator;
    pathFinder.evalLevel = ePathLevel_WallNetGroup;
    zNavLink* next = group.steps[group.currentStep + 1].navLink;
    zNavLink* current = group.steps[group.currentStep].navLink;
    if (next && !next->TryLock(thePlayer, true)) return false;
    if (current && !current->TryLock(thePlayer, false)) return false;
    if (current) current->Unlock(thePlayer);
    ++group.currentStep;
    return true;
}

bool zPlayerAIActionMoveTo::EvaluatePath(float dt) {
    actionCodeChanged = false;
    // The current values seed the outputs passed to the path finder.
    xVec3 subGoal = currGoal;
    eNavLinkActionCode code = actionCode;
    const xVec3 position = Position();
    const ePathEvalResult result = pathFinder.EvaluatePath(position, &subGoal, &code);
    switch (result) {
    case ePathEvalResult_Searching:
    case ePathEvalResult_Pause: return false;
    case ePathEvalResult_PathEnd:
        // No path points remain, so the companion heads straight for the goal.
        currGoal = goal;
        actionCode = eNavLinkActionCode_None;
        return true;
    case ePathEvalResult_NoPath_OutsideOfWallNet: {
        retryPathingTimer += dt;
        // The companion itself is off the net. It goes back to its recorded position on the net
        // first, except while bouncing on a balloon or in the one named scene, where it may go
        // straight for the goal.
        if (!pathFinder.sourceWN) {
            const bool riding = thePlayer->actionManager.GetCurrentActionID() == kMoveToActionBalloonBounce;
            const bool looseScene = globals.sceneCur && globals.sceneCur->sceneID == kMoveToSceneJUA3;
            if (!riding && !looseScene) {
                if (!thePlayer->curWallNetPosition.curWallNet) return false;
                currGoal = thePlayer->curWallNetPosition.curPosOnWallNet;
                actionCode = eNavLinkActionCode_None;
                return true;
            }
        }
        // With the goal off the net as well, there is nothing sensible to steer for; the retry
        // timer set above leads to a new search.
        if (!pathFinder.goalWN) return false;
        currGoal = goal;
        actionCode = eNavLinkActionCode_None;
        return true;
    }
    case ePathEvalResult_NoPath_NoConnection:
    case ePathEvalResult_NoPath_InvalidSetup: retryPathingTimer += dt; return false;
    case ePathEvalResult_Ok: break;
    }
    currGoal = subGoal;
    zPathFinderSearchPathEvaluator& group = pathFinder.wallNetGroupEvaluator;
    // Steps the group path by hand once the search is done and a following step exists. The bounds
    // tests protect both the read below and the one in AdvanceGroupWithClaims.
    if (pathFinder.searchLevel == ePathLevel_None && pathFinder.evalLevel != ePathLevel_None && pathFinder.highestEvalLevel != ePathLevel_WallNet &&
        group.steps && group.currentStep >= 0 && group.currentStep + 1 < group.totalSteps) {
        const zPathFinderSearchPathEvaluator::Step& next = group.steps[group.currentStep + 1];
        // The jump link is claimed when its destination comes within 5 units. If another holder
        // refuses it, the companion waits without steering.
        if (next.action == eNavLinkActionCode_Jump && MoveToDistanceSqrXZ(position, next.destination) < kMoveToJumpLinkNearSqr) {
            if (!AdvanceGroupWithClaims()) return false;
        } else if (next.action == eNavLinkActionCode_None && thePlayer->actionManager.GetCurrentActionID() == kMoveToActionBalloonBounce) {
            // The result is ignored because the bounce continues either way; a refused claim is
            // simply tried again on a later update.
            AdvanceGroupWithClaims();
        }
    }
    // Must be compared before actionCode is overwritten. UpdateSwing relies on this flag to
    // restart its state machine for a new crossing.
    actionCodeChanged = code != actionCode;
    actionCode = code;
    return true;
}

bool zPlayerAIActionMoveTo::CheckIsStuck(const xVec3& pos, float dt, StuckInfo& info) {
    const uint32_t action = thePlayer->actionManager.GetCurrentActionID();
    const bool bird = thePlayer == zQuibPlayer::GetInstance();
    const bool busy = thePlayer->controlOff != 0 || actionCode != eNavLinkActionCode_None || action == kMoveToActionAIJump ||
                      action == kMoveToActionSummon || action == kMoveToActionLeverLaunch;
    const bool hanging = action == kMoveToActionVineSwing || (bird && action == kMoveToActionBirdSpringboard);
    // Standing still is expected in these states, so the time spent in them must not count as
    // being stuck.
    if (busy || hanging) {
        stuckTimer = 0.0f;
        return false;
    }
    const float limit = bird ? kMoveToStuckLimitBird : kMoveToStuckLimit;
    xVec3 bossPos{0.0f, 0.0f, 0.0f};
    // Half a second near an enemy boss also asks for a jump, even if the companion is moving; the
    // boss's position is passed on so that the jump can lead round it.
    if (zVyrnCombat::IsNearEnemyBoss(static_cast<const zVYRNPlayer*>(thePlayer), 5.0f, 2.0f, &bossPos)) {
        bossJumpTimer += dt;
        if (bossJumpTimer > kMoveToBossJumpAfter) {
            bossJumpTimer = 0.0f;
            info.mUseAvoidPos = true;
            info.mAvoidPos = bossPos;
            return true;
        }
    }
    const float dx = pos.x - stuckPos.x, dy = pos.y - stuckPos.y, dz = pos.z - stuckPos.z;
    // stuckPos stays put until the companion is about 0.32 units away from it, so slow progress
    // still counts. At 0.1 units per update, the third gives 0.09 and the fourth 0.16, which
    // clears the timer and moves the reference.
    if (dx * dx + dy * dy + dz * dz < kMoveToStuckMoveSqr) {
        stuckTimer += dt;
        if (stuckTimer > limit) {
            stuckTimer = 0.0f;
            info.mUseAvoidPos = false;
            return true;
        }
        return false;
    }
    stuckTimer = 0.0f;
    stuckPos = pos;
    return false;
}

bool zPlayerAIActionMoveTo::UpdateStuckJump(float dt) {
    if (doingStuckJump) {
        // The jump is over when the AI jump is no longer current or its animation reports landing.
        if (thePlayer->actionManager.GetCurrentActionID() != kMoveToActionAIJump || (MoveToAnimFlags(thePlayer) & kMoveToLandedFlag)) {
            doingStuckJump = false;
            return true;
        }
        // EvaluatePath has already run in this update and may have put the path's own code back,
        // so the jump is set again.
        actionCode = eNavLinkActionCode_Jump;
        return false;
    }
    const xVec3 position = Position();
    StuckInfo info;
    if (!CheckIsStuck(position, dt, info)) return false;
    xVec3 v{currGoal.x - position.x, currGoal.y - position.y, currGoal.z - position.z};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Scales the way to currGoal to a 3-unit jump: (6, 0, 8) becomes (1.8, 0, 2.4). A tiny vector
    // is left alone to avoid dividing by almost nothing.
    if (length > 0.01f) v = {v.x * kMoveToStuckJumpLength / length, v.y * kMoveToStuckJumpLength / length, v.z * kMoveToStuckJumpLength / length};
    xVec3 around;
    if (info.mUseAvoidPos && zNPCHelper::FindCircleAvoidDirFromDir(info.mAvoidPos, 2.0f, position, 1.0f, v, around))
        v = {around.x * kMoveToStuckJumpLength, around.y * kMoveToStuckJumpLength, around.z * kMoveToStuckJumpLength};
    currGoal = {position.x + v.x, position.y + v.y, position.z + v.z};
    // Returning false with this code set lets the switch in Update begin the jump in the same
    // call.
    actionCode = eNavLinkActionCode_Jump;
    doingStuckJump = true;
    return false;
}

void zPlayerAIActionMoveTo::UpdateWalk(float) { UpdateMove(true); }

void zPlayerAIActionMoveTo::UpdateRun(float) { UpdateMove(false); }

// Steers toward currGoal and blends in a sideways direction when DetectAvoidance reports an
// obstacle. Both paces share this; they differ in stick strength.
void zPlayerAIActionMoveTo::UpdateMove(bool walking) {
    const xVec3 position = Position();
    xVec3 d{currGoal.x - position.x, 0.0f, currGoal.z - position.z};
    const float lengthSq = d.x * d.x + d.z * d.z;
    if (lengthSq >= 1e-10f) {
        const float length = std::sqrt(lengthSq);
        d = {d.x / length, 0.0f, d.z / length};
    }
    const float scale = walking ? 0.8f * thePlayer->moveSpeedNormal[4] : 1.0f;
    xVec3 stick{d.x * scale, 0.0f, d.z * scale};
    xVec3 hitPos{0.0f, 0.0f, 0.0f}, avoidDir{0.0f, 0.0f, 0.0f};
    xBase* hitObject = nullptr;
    // Shrinks with the distance left, so obstacles well past the target matter less: 0.7 units
    // away it is 0.7, and 5 units away it is capped at 2.
    const float width = std::min(std::sqrt(MoveToDistanceSqrXZ(position, currGoal)), 2.0f);
    const xVec3 probe{position.x, position.y + 1.2f, position.z};
    // Hits on players do not cause a detour.
    if (thePlayer->pCharacterProxy && DetectAvoidance(thePlayer->pCharacterProxy, probe, stick, width, 1.5f, 1.0f, hitPos, avoidDir, hitObject) &&
        !(hitObject && xBaseIsA(hitObject, kMoveToPlayerBaseType))) {
        const float dx = currGoal.x - hitPos.x, dy = currGoal.y - hitPos.y, dz = currGoal.z - hitPos.z;
        // An obstacle within 1.5 units of the target is ignored, since dodging it would push the
        // companion away from the point it must reach.
        if (dx * dx + dy * dy + dz * dz > 1.5f * 1.5f) {
            stick = {stick.x + avoidDir.x, 0.0f, stick.z + avoidDir.z};
            const float s = stick.x * stick.x + stick.z * stick.z;
            // The blended stick is brought back to full length; if the two directions cancel,
            // dividing by the length is skipped.
            if (s >= 1e-7f) {
                const float length = std::sqrt(s);
                stick = {stick.x / length, 0.0f, stick.z / length};
            }
        }
    }
    if (zPlayerInputAI* pad = GetAIPad()) pad->SetAnalog(0, {-stick.x, stick.z});
}

// Keeps the stick on the target throughout and returns true once the AI jump's animation shows the
// landing.
bool zPlayerAIActionMoveTo::UpdateJumpTo(float) {
    const xVec3 position = Position();
    xVec3 d{currGoal.x - position.x, 0.0f, currGoal.z - position.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length > 0.0f) d = {d.x / length, 0.0f, d.z / length};
    zPlayerInputAI* pad = GetAIPad();
    if (pad) pad->SetAnalog(0, {-d.x, d.z});
    if (thePlayer->actionManager.GetCurrentActionID() == kMoveToActionAIJump) return (MoveToAnimFlags(thePlayer) & kMoveToLandedFlag) != 0;
    if (!jumpPressed) {
        if (pad) pad->SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
        // The landing point is written along with a press, before the jump starts. Once the AI
        // jump is current the function returns above, so later changes to currGoal do not move it.
        if (auto* jump = static_cast<zPlayerAIJump*>(thePlayer->actionManager.GetAction(kMoveToActionAIJump))) jump->dest = currGoal;
    }
    jumpPressed = !jumpPressed;
    return false;
}

// A state machine over several updates: Init picks a vine, WaitFirstJump times the take-off,
// FirstJump catches the vine, Swing and SwingJump alternate along the chain, and Land runs on.
// Returning false makes Update fail.
bool zPlayerAIActionMoveTo::UpdateSwing(float dt) {
    if (!swingHelper) return false;
    MoveToSwingHelper& h = *swingHelper;
    const xVec3 position = Position();
    if (actionCodeChanged) {
        h.currState = MoveToSwingHelper::eStates_Init;
        h.player = thePlayer;
        // The direction is fixed, flat and of unit length for the whole crossing, so the tests for
        // ahead and behind do not change as currGoal moves.
        h.toGoal = {currGoal.x - position.x, 0.0f, currGoal.z - position.z};
        const float length = std::sqrt(h.toGoal.x * h.toGoal.x + h.toGoal.z * h.toGoal.z);
        h.toGoal = length > 0.0f ? xVec3{h.toGoal.x / length, 0.0f, h.toGoal.z / length} : xVec3{0.0f, 0.0f, 0.0f};
        h.vine = nullptr;
    }
    const uint32_t action = thePlayer->actionManager.GetCurrentActionID();
    const bool swinging = action == kMoveToActionVineSwing;
    zPlayerInputAI* pad = GetAIPad();
    auto pressJumpOnAlternateFrames = [&] {
        if (!h.jumpPressed && pad) pad->SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
        h.jumpPressed = !h.jumpPressed;
    };
    switch (h.currState) {
    case MoveToSwingHelper::eStates_Init: {
        // A companion already on a vine skips the first jump.
        if (swinging) {
            h.vine = MoveToVineOf(thePlayer);
            h.currState = MoveToSwingHelper::eStates_Swing;
            break;
        }
        float best = 0.0f;
        if (globals.sceneCur) {
            zSceneForEachDerived(globals.sceneCur, Util::RTTID_IndexOfName("SwingVine"), [&](xBase* b) {
                auto* vine = static_cast<zSwingVine*>(b);
                if (vine->rope.numberOfVertices <= 0) return;
                // Vines are ranked by the horizontal distance of their top vertex. The null test
                // admits the first candidate, because best starts at 0.
                const float d = MoveToDistanceSqrXZ(vine->rope.m_aRopeVertices[0].m_Position, position);
                if (!h.vine || d < best) h.vine = vine, best = d;
            });
        }
        // Without a vine in the scene, the companion falls back to running.
        h.currState = h.vine ? MoveToSwingHelper::eStates_WaitFirstJump : MoveToSwingHelper::eStates_Land;
        break;
    }
    case MoveToSwingHelper::eStates_WaitFirstJump: {
        if (swinging) {
            h.currState = MoveToSwingHelper::eStates_Swing;
            break;
        }
        const int node = h.vine ? h.vine->rope.GetClosestNode(position) : -1;
        if (node < 0) break;
        const RopeVertex& v = h.vine->rope.m_aRopeVertices[node];
        const float d2 = MoveToDistanceSqrXZ(v.m_Position, position);
        const float speed2 = v.m_Speed.x * v.m_Speed.x + v.m_Speed.z * v.m_Speed.z;
        const xVec3 offset{v.m_Position.x - position.x, 0.0f, v.m_Position.z - position.z};
        const bool ahead = offset.x * h.toGoal.x + offset.z * h.toGoal.z > 0.0f;
        const bool comingBack = v.m_Speed.x * h.toGoal.x + v.m_Speed.z * h.toGoal.z < 0.0f;
        // Jumps when the nearest node is 1 to 4 units away and either almost still or swinging
        // back. With toGoal (0, 0, 1), offset (0, 0, 3) and speed (0, 0, -1), d2 is 9, the node is
        // ahead and it is returning, so the jump starts.
        if (d2 > 1.0f && d2 < 16.0f && (speed2 < kMoveToVineStillSpeed * kMoveToVineStillSpeed || (ahead && comingBack))) {
            if (auto* jump = static_cast<zPlayerAIJump*>(thePlayer->actionManager.GetAction(kMoveToActionAIJump)))
                jump->dest = {v.m_Position.x, v.m_Position.y + 1.0f, v.m_Position.z};
            h.jumped = h.jumpPressed = false;
            h.currState = MoveToSwingHelper::eStates_FirstJump;
        }
        break;
    }
    case MoveToSwingHelper::eStates_FirstJump:
        if (swinging) {
            h.jumpPressed = false;
            // The vine actually caught may differ from the one aimed at, so the character's own
            // vine takes precedence.
            h.vine = MoveToVineOf(thePlayer) ? MoveToVineOf(thePlayer) : h.vine;
            h.currState = MoveToSwingHelper::eStates_Swing;
        } else if (action == kMoveToActionAIJump) {
            h.jumped = true;
        } else if (h.jumped) {
            return false; // the jump ended off the vine
        } else {
            pressJumpOnAlternateFrames();
        }
        break;
    case MoveToSwingHelper::eStates_Swing: {
        if (MoveToAnimFlags(thePlayer) & kMoveToSwingJumpFlag) {
            h.currState = MoveToSwingHelper::eStates_SwingJump;
            break;
        }
        if (!h.vine) break;
        const zSwingVine* next = h.vine->GetNeighborInDirection(h.toGoal);
        // A partner still on the next vine holds back the jump, but the stick below keeps the
        // swing going meanwhile.
        if (!(next && next->attachedPlayer) && h.vine->rope.numberOfVertices > 0) {
            const xVec3& top = h.vine->rope.m_aRopeVertices[0].m_Position;
            const xVec3 offset{top.x - position.x, 0.0f, top.z - position.z};
            if (offset.x * h.toGoal.x + offset.z * h.toGoal.z >= 0.0f && MoveToDistanceSqrXZ(top, position) > kMoveToVineLeaveDistance * kMoveToVineLeaveDistance)
                pressJumpOnAlternateFrames();
        }
        if (pad) pad->SetAnalog(0, {h.vine->swingDir == SWING_POSITIVE ? 1.0f : -1.0f, 0.0f});
        break;
    }
    case MoveToSwingHelper::eStates_SwingJump: {
        zSwingVine* held = MoveToVineOf(thePlayer);
        // The character can still report the old vine just after letting go, so only a different
        // one counts as caught.
        if (held && held != h.vine) {
            h.vine = held;
            h.currState = MoveToSwingHelper::eStates_Swing;
        } else if (thePlayer->zPlayerFlags & kMoveToLandedPlayerFlag) {
            h.currState = MoveToSwingHelper::eStates_Land;
        }
        break;
    }
    case MoveToSwingHelper::eStates_Land:
        // Runs toward currGoal until the path supplies another action code.
        UpdateRun(dt);
        break;
    }
    return true;
}

void zPlayerAIActionMoveTo::End() {
    pathFinder.CancelSearch();
    // The blackboard holds a pointer to this object's observer, so it must be withdrawn. The flag
    // makes a repeated call harmless, which Cleanup needs because it calls End again.
    if (btClient && observerRegistered) btClient->blackboard.UnregisterVariableObserver(PLAYERAI_VAR_CURR_DEST, &observer);
    observerRegistered = false;
}

void zPlayerAIActionMoveTo::Reset() {
    // With both goals at the companion's own position, Update completes at once unless a
    // destination more than a unit away replaces them.
    goal = currGoal = Position();
    pathFinder.ResetLevels();
    updateGoalTimer = 0.0f;
    actionCode = eNavLinkActionCode_None;
}

void zPlayerAIActionMoveTo::Cleanup() {
    End();
    pathFinder.Cleanup();
    zBTFactory::Destroy(swingHelper);
    // UpdateSwing checks for null, so a swing attempted after this fails instead of using the
    // destroyed helper.
    swingHelper = nullptr;
}
