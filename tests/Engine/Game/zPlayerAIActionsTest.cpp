// The companion's idle, jump, flee, face and write actions, built through its action builder.
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Game/zPlayerAIActionDevices.h"
#include "Engine/Game/zPlayerAIActionIdle.h"
#include "Engine/Game/zPlayerAIActionWriteInteractionData.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zSniff.h"
#include "Engine/Game/zPlayerAIActionRotateToFace.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "zPlayerAICompanionTestSupport.h"

#include <cmath>

namespace {

using Zozu::WmlTypeID;

// Builds the companion's actions by type name and steps them by hand. A test arranges the
// characters and the blackboard, calls Begin where the action is given one, and calls Update once
// per simulated frame. Results are read from the task state, from the buttons and stick in ai_,
// from the companion's frame or from the blackboard. p_ is the person's character and companion_
// the one the actions steer.
class zPlayerAIActionsTest : public zPlayerAICompanionTest {
protected:
    zBTAction* Build(const char* name, const Zozu::ActionBase* record) {
        return companion_.playerAI.actionBuilder->Build(static_cast<int>(WmlTypeID(name)), record);
    }
    // Drops the presses of the frame before, so that what is read from ai_.buttons after an Update
    // was pressed by that Update.
    void NewFrame() { ai_.ClearButtons(); }
};

TEST_F(zPlayerAIActionsTest, TheActionsAnswerTheirTypeIdsAndAreBoundToTheCompanion) {
    const struct {
        const char* name;
        uint32_t id;
    } cases[] = {
        {"Action_Idle", 0xC5B2AC99},
        {"Action_Jump", 0xC5D96E5B},
        {"Action_JumpTo", 0xDC86DD7E},
        {"Action_PlayerAI_CancelAICommand", 0x0B5E94D8},
        {"Action_PlayerAI_Write_PlayerPos", 0x96797692},
        {"Action_PlayerAI_FleeFromNPCs", 0x926CAE77},
        {"Action_PlayerAI_RotateToFace", 0xA3B8F188},
    };
    // One zeroed record is passed for all seven types; the loop never calls Begin or Update on
    // what it builds.
    Zozu::Action_PlayerAI_RotateToFace record{};
    for (const auto& c : cases) {
        zBTAction* action = Build(c.name, &record);
        // This has to stop the test on failure, because the casts below are only valid for an
        // action of the player family.
        ASSERT_EQ(action->GetBTFamily(), eBT_PLAYER_FAMILY) << c.name;
        EXPECT_EQ(action->GetTypeID(), c.id) << c.name;
        EXPECT_EQ(static_cast<zPlayerAIAction*>(action)->thePlayer, &companion_) << c.name;
        EXPECT_EQ(static_cast<zPlayerAIAction*>(action)->GetAIPad(), &ai_) << c.name;
        zBTAction::Destroy(action);
    }
}

TEST_F(zPlayerAIActionsTest, CancelCommandClearsTheCodeAndCompletes) {
    // Makes a command active first, so the zero code and the null command below are the work of
    // the cancel action.
    companion_.playerAI.SendMoveToCommand({1, 0, 1}, {0, 0, 1});
    zBTAction* cancel = Build("Action_PlayerAI_CancelAICommand", nullptr);
    EXPECT_EQ(cancel->Update(0.1f), eTaskState_Complete);
    // Starting from -1 keeps a read that finds nothing from passing as the expected 0.
    int code = -1;
    Board().Read<int>(PLAYERAI_VAR_COMMAND, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(companion_.playerAI.activeCommand, nullptr);
}

TEST_F(zPlayerAIActionsTest, WritePositionWritesOnceForANegativePeriodAndEveryUpdateForZero) {
    p_.lastSupportedPos = {5, 1, 2};
    Zozu::Action_PlayerAI_Write_PlayerPos record{};
    // Target type 0 takes the person's character, and the place written is its lastSupportedPos,
    // not its current position.
    record.TargetType = 0;
    record.UpdatePeriod = -1.0f;
    zBTAction* once = Build("Action_PlayerAI_Write_PlayerPos", &record);
    once->Begin();
    EXPECT_EQ(once->Update(0.1f), eTaskState_Complete);
    xVec3 dest{};
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    EXPECT_EQ(dest.x, 5.0f);

    record.UpdatePeriod = 0.0f;
    zBTAction* always = Build("Action_PlayerAI_Write_PlayerPos", &record);
    always->Begin();
    // With period 0 each update writes anew: the place moves to 6, 7 and 8, and each value is on
    // the blackboard straight after its update.
    for (float x : {6.0f, 7.0f, 8.0f}) {
        p_.lastSupportedPos.x = x;
        EXPECT_EQ(always->Update(0.1f), eTaskState_Running);
        Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
        EXPECT_EQ(dest.x, x);
    }

    record.UpdatePeriod = 0.5f;
    zBTAction* periodic = Build("Action_PlayerAI_Write_PlayerPos", &record);
    periodic->Begin();
    p_.lastSupportedPos.x = 9.0f;
    // The first update writes at once, without waiting for the 0.5 s to pass, which is why 9 is
    // found below.
    EXPECT_EQ(periodic->Update(0.1f), eTaskState_Running);
    p_.lastSupportedPos.x = 10.0f;
    // Only 0.3 s after that write the period is still running, so the 10 set above does not reach
    // the blackboard.
    EXPECT_EQ(periodic->Update(0.3f), eTaskState_Running);
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    EXPECT_EQ(dest.x, 9.0f) << "within the period nothing is written";

    // Target type 1 looks for the character that Player names instead of taking the person's.
    record.TargetType = 1;
    record.Player = 3; // the dog: nobody here
    zBTAction* missing = Build("Action_PlayerAI_Write_PlayerPos", &record);
    p_.playerInput = &ai_; // and no person's character to fall back on
    missing->Begin();
    EXPECT_EQ(missing->Update(0.1f), eTaskState_Fail);
    p_.playerInput = &human_;
}

TEST_F(zPlayerAIActionsTest, RotateToFaceFailsWithoutATargetAndTurnsAtTwentyRadiansPerSecondUntilFacing) {
    Zozu::Action_PlayerAI_RotateToFace record{};
    // Target type 2 reads the target from the blackboard variable named next; the unit vectors
    // written to it below are directions.
    record.TargetType = 2;
    record.VariableName = PLAYERAI_VAR_FACING;
    record.StopIfFacing = 1;
    record.VecAsPos = 0;

    Zozu::Action_PlayerAI_RotateToFace none = record;
    // Nothing was written under this id, so there is no target to turn to.
    none.VariableName = 0x12345678;
    zBTAction* blind = Build("Action_PlayerAI_RotateToFace", &none);
    EXPECT_EQ(blind->Update(0.1f), eTaskState_Fail);

    // The companion faces +z, so +x is a quarter turn away. That is far more than one step, and
    // the angle below shows the speed limit rather than the turn that remains.
    Board().Write<xVec3>(PLAYERAI_VAR_FACING, {1, 0, 0});
    zBTAction* turn = Build("Action_PlayerAI_RotateToFace", &record);
    EXPECT_EQ(turn->Update(0.01f), eTaskState_Running);
    // The absolute value leaves the sign of the turn open; only its size is checked.
    EXPECT_NEAR(std::fabs(companionFrame_.drot.angle), 0.2f, 1e-5f) << "20 rad/s for 0.01 s";

    // Facing within acos(0.95) of the target counts as facing; just outside it does not.
    const float inside = std::acos(0.951f), outside = std::acos(0.949f);
    // Against a forward axis of +z the dot product with this vector is 0.951, just above the limit
    // of 0.95. In degrees the limit is about 18.2, this target lies at about 18.0, and the next
    // one, with 0.949, at about 18.4.
    Board().Write<xVec3>(PLAYERAI_VAR_FACING, {std::sin(inside), 0, std::cos(inside)});
    zBTAction* facing = Build("Action_PlayerAI_RotateToFace", &record);
    EXPECT_EQ(facing->Update(0.01f), eTaskState_Complete);
    Board().Write<xVec3>(PLAYERAI_VAR_FACING, {std::sin(outside), 0, std::cos(outside)});
    zBTAction* almost = Build("Action_PlayerAI_RotateToFace", &record);
    EXPECT_EQ(almost->Update(0.01f), eTaskState_Running);
}

TEST_F(zPlayerAIActionsTest, JumpPressesOnAlternateFramesUntilTheAIJumpRunsThenCompletesWhenItEnds) {
    zBTAction* jump = Build("Action_Jump", nullptr);
    jump->Begin();
    int32_t pressed[4] = {};
    // Iterating by reference stores the buttons of each frame, so the whole pattern can be checked
    // after the loop.
    for (int32_t& buttons : pressed) {
        NewFrame();
        EXPECT_EQ(jump->Update(1.0f / 60), eTaskState_Running);
        buttons = ai_.buttons;
    }
    EXPECT_EQ(pressed[0], 0x1000);
    EXPECT_EQ(pressed[1], 0);
    EXPECT_EQ(pressed[2], 0x1000);
    EXPECT_EQ(pressed[3], 0);
    IdOnlyAction aiJump(0x26);
    companion_.actionManager.currentAction = &aiJump;
    NewFrame();
    EXPECT_EQ(jump->Update(1.0f / 60), eTaskState_Running);
    EXPECT_EQ(ai_.buttons, 0) << "no press once jumping";
    // There was no current action during the first four updates either, and the jump kept running.
    // It completes now because the AI jump has been seen and is gone.
    companion_.actionManager.currentAction = nullptr;
    EXPECT_EQ(jump->Update(1.0f / 60), eTaskState_Complete);
}

TEST_F(zPlayerAIActionsTest, WithEnemiesAliveTheIdleCompanionStepsAwayForThreeTenthsOfASecond) {
    zVyrnCombat::numLiveEnemies = 1;
    p_.position[2] = -3.0f; // 3 units behind, within 4
    // Id 0 is the standing action, which the companion is in while idling.
    IdOnlyAction standing(0);
    companion_.actionManager.currentAction = &standing;
    Zozu::Action_Idle record{};
    zBTAction* idle = Build("Action_Idle", &record);
    idle->Begin();
    NewFrame();
    idle->Update(0.1f);
    EXPECT_EQ(ai_.analog[0].x, 0.0f);
    EXPECT_EQ(ai_.analog[0].y, 0.0f) << "no stick in the frame the step is chosen";
    // No floor anywhere in an empty world: the companion steps along its own forward axis.
    NewFrame();
    // The step chosen in the previous update is carried out now, with the stick fully forward.
    idle->Update(0.15f);
    EXPECT_FLOAT_EQ(ai_.analog[0].y, 1.0f);
    NewFrame();
    // The two updates of 0.15 s reach the 0.3 s of the step, so this frame goes to choosing again
    // and leaves the stick alone.
    idle->Update(0.15f);
    EXPECT_EQ(ai_.analog[0].y, 0.0f) << "after 0.3 s a new step is chosen";

    // The live enemy and the near person are still in place, so Rigid alone makes the difference.
    Zozu::Action_Idle rigid{};
    rigid.Rigid = 1;
    zBTAction* still = Build("Action_Idle", &rigid);
    still->Begin();
    for (int frame = 0; frame < 3; ++frame) {
        NewFrame();
        EXPECT_EQ(still->Update(0.1f), eTaskState_Running);
        EXPECT_EQ(ai_.analog[0].y, 0.0f) << "a rigid idle never steps away";
    }
    zBTAction::Destroy(idle);
    zBTAction::Destroy(still);
}

TEST_F(zPlayerAIActionsTest, TheDigAimsAtTheRealBuriedSpotPressingOnAlternateFramesAndEndsWhenNoneIsLeft) {
    // The three spots lie equally far from the origin, 5 units along -x, -z and +x, so the stick's
    // direction tells which one was chosen. The second field marks a real spot.
    zSniff area;
    buried spots[3] = {};
    spots[0] = {nullptr, false, 0.0f, buried_revealed, {-5, 0, 0}}; // a decoy never draws the dog
    spots[1] = {nullptr, true, 0.0f, buried_showing, {0, 0, -5}};   // already unearthed
    spots[2] = {nullptr, true, 0.0f, buried_hidden, {5, 0, 0}};
    area.objects = spots;
    area.objectCount = 3;
    // The dig action has no record; it finds its area through the blackboard's interaction
    // variable.
    Board().Write<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, &area);
    zBTAction* dig = Build("Action_PlayerAI_Bosk_Dig", nullptr);
    dig->Begin();
    // The button alternates between pressed and released, while the stick points at the spot in
    // every frame.
    for (int32_t expected : {0x4000, 0, 0x4000}) {
        NewFrame();
        EXPECT_EQ(dig->Update(0.1f), eTaskState_Running);
        EXPECT_EQ(ai_.buttons, expected);
        EXPECT_FLOAT_EQ(ai_.analog[0].x, -1.0f) << "the stick's x runs against the world's";
        EXPECT_FLOAT_EQ(ai_.analog[0].y, 0.0f);
    }
    spots[2].status = buried_revealed;
    EXPECT_EQ(dig->Update(0.1f), eTaskState_Running) << "a revealed real spot still draws the dog";
    // The last real spot is now showing and the decoy does not count, so nothing is left to dig
    // for.
    spots[2].status = buried_showing;
    EXPECT_EQ(dig->Update(0.1f), eTaskState_Complete);
    // The area only borrows the local array, so it gives up the pointer before both go out of
    // scope.
    area.objects = nullptr;
    area.objectCount = 0;
    zBTAction::Destroy(dig);
}

TEST_F(zPlayerAIActionsTest, WriteInteractionForABlockWithoutAFreeSpotSendsTheCompanionToItsOwnPlace) {
    Zozu::Action_PlayerAI_Write_InteractionData record{};
    record.kind = zPlayerAIActionWriteInteractionData::PushPull;
    zBTAction* write = Build("Action_PlayerAI_Write_InteractionData", &record);
    EXPECT_EQ(write->Update(0.1f), eTaskState_Fail) << "the person uses no block";
    zPushPull block;
    p_.interactionManager.currentInteraction = &block;
    // A place and a facing other than the defaults, so the values read back below can be
    // recognised as the companion's own.
    companion_.position[0] = 3.0f;
    companionFrame_.mat.at = {0, 0, -1};
    EXPECT_EQ(write->Update(0.1f), eTaskState_Complete);
    xVec3 dest{}, facing{};
    zInteractionVYRN* device = nullptr;
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    Board().Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    Board().Read<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, device);
    EXPECT_EQ(dest.x, 3.0f);
    EXPECT_EQ(facing.z, -1.0f);
    EXPECT_EQ(device, &block);
    // The block is a local object, so the person lets go of it before it is destroyed. The kinds
    // tried below therefore run without any interaction.
    p_.interactionManager.currentInteraction = nullptr;

    for (uint32_t kind : {3u, 5u, 6u}) {
        record.kind = kind;
        EXPECT_EQ(write->Update(0.1f), eTaskState_Fail) << kind;
    }
    zBTAction::Destroy(write);
}

} // namespace
