/*
 * Gives the AI jump a landing point, presses jump until that player action starts, and completes
 * when it stops. Both actions share Update and differ in the destination their Begin passes to
 * BeginToward.
 */
#include "Engine/Game/zPlayerAIActionJump.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"

void zPlayerAIActionJump::BeginToward(const xVec3& dest) {
    jumped = jumpPressed = false;
    if (zPlayerAction* action = thePlayer->actionManager.GetAction(zVYRNActionID::AIJump))
        static_cast<zPlayerAIJump*>(action)->dest = dest;
}

void zPlayerAIActionJump::Begin() { BeginToward(thePlayer->Position()); }

eTaskState zPlayerAIActionJump::Update(float) {
    const bool inJump = CurrentActionID() == zVYRNActionID::AIJump;
    if (!jumped) {
        if (!inJump) {
            if (!jumpPressed)
                if (zPlayerInputAI* pad = GetAIPad()) pad->SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
            jumpPressed = !jumpPressed;
            return eTaskState_Running;
        }
        jumped = true;
    }
    // The AI jump is not current both before take-off and after landing; the jumped latch tells
    // these apart.
    return inJump ? eTaskState_Running : eTaskState_Complete;
}

void zPlayerAIActionJumpTo::Begin() {
    goal = thePlayer->Position();
    thePlayer->playerAI.blackboard.Read<xVec3>(PLAYERAI_VAR_CURR_DEST, goal);
    BeginToward(goal);
}
