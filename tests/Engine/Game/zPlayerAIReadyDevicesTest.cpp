// The companion at the ledge hoist and the boy's rope: the devices hear who stands in their two
// triggers, and once both characters wait there the companion's auto move starts and it is sent to
// the device's start pose.
#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTCondition.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zOsricLedgeHoist.h"
#include "Engine/Game/zPlayerAIActionWriteInteractionData.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "Engine/Game/zSceneServices.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "zPlayerAICompanionTestSupport.h"

#include <string>

#include <cmath>

namespace {

using Zozu::WmlTypeID;

// Event ids fed straight to the trigger handlers: the first raises the in-trigger flag of the
// right character, the second lowers it.
constexpr uint32_t kReadyEnterAny = 0x8A812DD8, kReadyExitAny = 0x36599286;
// The hoist and rope records carry the ledge's id, so all three must load together for `ledge` to
// resolve in both devices.
constexpr uint64_t kReadyLedge = 0x1ED70, kReadyHoist = 0x4016, kReadyRope = 0x20C0;

// Compares axis by axis within 1e-5, because expected values such as 0.3 come out of float
// arithmetic (1 - 0.7) and need not match bit for bit.
bool ReadyNear(const xVec3& a, const xVec3& b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f; }

class zPlayerAIReadyDevicesTest : public zPlayerAICompanionTestOn<SceneObjectTest> {
protected:
    // The base rig comes first, since the records load into the scene it prepares and the tests
    // use the companion's builders from it.
    void SetUp() override {
        zPlayerAICompanionTestOn::SetUp();
        // Ten units along +X at height 3 and z = 1; the ground below it lies toward -Z. The hoist and
        // the boy's rope on it name no animations, triggers or jump hint: each case gives the triggers.
        TestRecord ledge{kReadyLedge, "Ledge", 1, "u8 0\n  pad 7\n  u32 2\n  ptr pts\n  u8 0\n  pad 7\n  u64 0\n  u8 0\n  pad 7", "", {},
                         "label pts\n  f32 -5 3 1 5 3 1"};
        TestRecord hoist{kReadyHoist, "OsricLedgeHoist", 1, "u64 " + std::to_string(kReadyLedge) + "\n  u64 0 0 0 0", "", {}, ""};
        TestRecord rope{kReadyRope, "JoryRope", 1,
                        "f32 0 1 0\n  pad 4\n  u64 " + std::to_string(kReadyLedge) + "\n  u8 0\n  pad 7\n  u64 0 0 0 0\n  u32 0 0 0\n  u32 0 0 0", "", {}, ""};
        ASSERT_TRUE(LoadRecords({ledge, hoist, rope}));
        ledge_ = zLedgeOf(Find(kReadyLedge));
        hoist_ = Find<zOsricLedgeHoist>(kReadyHoist);
        rope_ = Find<zJoryRope>(kReadyRope);
        // Checked before the setup calls below, so a record that failed to load or has another
        // type ends the set-up here instead of reaching them as a bad pointer.
        ASSERT_TRUE(ledge_ && xBaseIsA(hoist_, kHoistType) && xBaseIsA(rope_, kRopeType));
        zLedge_Setup(ledge_);
        zInteractionDevice_Setup(hoist_);
        zInteractionDevice_Setup(rope_);
        // The record held only an id; this proves it became the pointer to the loaded ledge, from
        // which the start poses are worked out.
        ASSERT_EQ(hoist_->ledge, ledge_);
        ASSERT_EQ(rope_->ledge, ledge_);
    }
    // The devices were loaded after the rig was built, so the scene is left before the rig is
    // taken down.
    void TearDown() override {
        LeaveScene();
        zPlayerAICompanionTestOn::TearDown();
    }
    /// The person is the old man and the companion the boy, or the other way round.
    void Cast(ePlayerName companion) {
        // Only the names swap. The pads and player indices stay, so companion_ remains the AI's
        // character in both castings.
        companion_.eName = companion;
        p_.eName = companion == PLAYER_JORY ? PLAYER_OSRIC : PLAYER_JORY;
    }
    // Valid after Cast: the answer depends on the companion's name, and anything but a match falls
    // through to p_.
    zPlayer& OldMan() { return companion_.eName == PLAYER_OSRIC ? static_cast<zPlayer&>(companion_) : p_; }
    zPlayer& Boy() { return companion_.eName == PLAYER_JORY ? static_cast<zPlayer&>(companion_) : p_; }
    // Asks the companion's own condition builder for the auto-move condition, evaluates it once
    // and hands it back to the same builder. No device is passed in, so the condition has to find
    // a ready one itself.
    bool AutoMove(uint32_t move) {
        Zozu::Condition_PlayerAI_Move record{};
        record.move = move;
        zBTCondition* condition = companion_.playerAI.conditionBuilder->Build(static_cast<int>(WmlTypeID("Condition_PlayerAI_ShouldDoAutoMove")), &record);
        const bool result = condition->Evaluate();
        companion_.playerAI.conditionBuilder->Destroy(condition);
        return result;
    }
    // Runs the action for a single update, which is enough for it to finish: it completes after
    // writing destination and facing to the blackboard, or fails when no device of that kind is
    // waiting.
    eTaskState Write(uint32_t kind) {
        Zozu::Action_PlayerAI_Write_InteractionData record{};
        record.kind = kind;
        zBTAction* write = companion_.playerAI.actionBuilder->Build(static_cast<int>(WmlTypeID("Action_PlayerAI_Write_InteractionData")), &record);
        const eTaskState state = write->Update(0.1f);
        zBTAction::Destroy(write);
        return state;
    }
    // The position is held twice, in the player and in its frame's matrix; both are set so that
    // code reading either one sees the same place.
    void CompanionAt(const xVec3& at) {
        companion_.position[0] = at.x;
        companion_.position[1] = at.y;
        companion_.position[2] = at.z;
        companionFrame_.mat.pos = at;
    }

    static constexpr uint32_t kHoistType = Util::RTTID_IndexOfName("OsricLedgeHoist");
    static constexpr uint32_t kRopeType = Util::RTTID_IndexOfName("JoryRope");
    zLedge* ledge_ = nullptr;
    zOsricLedgeHoist* hoist_ = nullptr;
    zJoryRope* rope_ = nullptr;
    // Stand for the trigger volumes by address only: a device with a non-null trigger counts as
    // having one, while presence is set through the flags.
    xEnt osricZone_, joryZone_;
};

// Each handler checks who entered as well as which trigger reported it, so the wrong character
// leaves the flag as it was.
TEST_F(zPlayerAIReadyDevicesTest, EachTriggerFlagFollowsOnlyItsOwnListedCharacter) {
    Cast(PLAYER_JORY);
    rope_->OsricTriggerHandler(kReadyEnterAny, &Boy());
    EXPECT_FALSE(rope_->osricInTrigger) << "the boy in the old man's trigger";
    rope_->OsricTriggerHandler(kReadyEnterAny, &OldMan());
    EXPECT_TRUE(rope_->osricInTrigger);
    rope_->JoryTriggerHandler(kReadyEnterAny, &Boy());
    EXPECT_TRUE(rope_->joryInTrigger);
    // This entity is not in the player array, so its exit must not clear the flag the boy raised.
    xEnt stranger;
    rope_->JoryTriggerHandler(kReadyExitAny, &stranger);
    EXPECT_TRUE(rope_->joryInTrigger) << "an object that is no listed player";
    rope_->JoryTriggerHandler(kReadyExitAny, &Boy());
    EXPECT_FALSE(rope_->joryInTrigger);
    // The old man enters both of the hoist's triggers, yet only his own flag rises.
    hoist_->OsricTriggerObserved(kReadyEnterAny, &OldMan());
    hoist_->JoryTriggerObserved(kReadyEnterAny, &OldMan());
    EXPECT_TRUE(hoist_->osricInTrigger);
    EXPECT_FALSE(hoist_->joryInTrigger);
}

TEST_F(zPlayerAIReadyDevicesTest, TheHoistAndRopeMovesNeedBothTriggersAndBothCharactersInThem) {
    struct Case {
        const char* what;
        ePlayerName companion;
        uint32_t move;
        bool zones, osricIn, joryIn, expected;
    };
    // Move 6 asks for the hoist, 7 for the rope and 0 for whichever suits the companion. In the
    // row "the hoist move is the old man's" both devices are fully ready, but the companion is the
    // boy, so 6 is refused.
    const Case cases[] = {
        {"old man to the hoist", PLAYER_OSRIC, 6, true, true, true, true},
        {"old man, any move", PLAYER_OSRIC, 0, true, true, true, true},
        {"old man, the boy not in his trigger", PLAYER_OSRIC, 6, true, true, false, false},
        {"old man, without triggers", PLAYER_OSRIC, 6, false, true, true, false},
        {"the hoist move is the old man's", PLAYER_JORY, 6, true, true, true, false},
        {"boy to the rope", PLAYER_JORY, 7, true, true, true, true},
        {"boy, any move", PLAYER_JORY, 0, true, true, true, true},
        {"boy, the old man not in his trigger", PLAYER_JORY, 7, true, false, true, false},
        {"boy, without triggers", PLAYER_JORY, 7, false, true, true, false},
        {"the rope move is the boy's", PLAYER_OSRIC, 7, true, true, true, false},
    };
    for (const Case& c : cases) {
        Cast(c.companion);
        xEnt* osricZone = c.zones ? &osricZone_ : nullptr;
        xEnt* joryZone = c.zones ? &joryZone_ : nullptr;
        // Both devices get the same triggers and flags, so a row's answer turns on the companion
        // and the move. Everything is written anew per row, leaving nothing from the one before.
        hoist_->osricTrigger = rope_->osricTrigger = osricZone;
        hoist_->joryTrigger = rope_->joryTrigger = joryZone;
        hoist_->osricInTrigger = rope_->osricInTrigger = c.osricIn;
        hoist_->joryInTrigger = rope_->joryInTrigger = c.joryIn;
        EXPECT_EQ(AutoMove(c.move), c.expected) << c.what;
    }
}

TEST_F(zPlayerAIReadyDevicesTest, TheCompanionIsSentToTheStartPoseOfTheWaitingHoistOrRope) {
    EXPECT_EQ(Write(zPlayerAIActionWriteInteractionData::LedgeHoist), eTaskState_Fail) << "nobody waits";
    EXPECT_EQ(Write(zPlayerAIActionWriteInteractionData::JoryRope), eTaskState_Fail);
    // Both devices are made ready at once, so from here the requested kind alone decides which one
    // supplies the pose.
    hoist_->osricTrigger = rope_->osricTrigger = &osricZone_;
    hoist_->joryTrigger = rope_->joryTrigger = &joryZone_;
    hoist_->osricInTrigger = hoist_->joryInTrigger = rope_->osricInTrigger = rope_->joryInTrigger = true;
    xVec3 dest{}, facing{};

    // The old man below the ledge: 0.7 out from it at his own height, facing away from its side.
    Cast(PLAYER_OSRIC);
    // The ledge runs at z = 1, so 0.7 out toward -Z gives z = 1 - 0.7 = 0.3; x = 2 lies within its
    // span from -5 to 5 and is kept, as is his height of 1.
    CompanionAt({2.0f, 1.0f, 0.0f});
    // An assertion, because after a failure the reads below would compare values this action never
    // wrote.
    ASSERT_EQ(Write(zPlayerAIActionWriteInteractionData::LedgeHoist), eTaskState_Complete);
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    Board().Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    EXPECT_TRUE(ReadyNear(dest, {2.0f, 1.0f, 0.3f}));
    EXPECT_TRUE(ReadyNear(facing, {0.0f, 0.0f, 1.0f}));

    // The boy at the ledge's height two units back: 0.6 back from the edge point, facing it.
    Cast(PLAYER_JORY);
    // Here the offset is 0.6, so z = 1 - 0.6 = 0.4, with x = 2 and height 3 unchanged.
    CompanionAt({2.0f, 3.0f, -1.0f});
    ASSERT_EQ(Write(zPlayerAIActionWriteInteractionData::JoryRope), eTaskState_Complete);
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    Board().Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    EXPECT_TRUE(ReadyNear(dest, {2.0f, 3.0f, 0.4f}));
    EXPECT_TRUE(ReadyNear(facing, {0.0f, 0.0f, 1.0f}));

    // The first waiting device of the kind is taken; a rope whose boy has left offers nothing.
    rope_->joryInTrigger = false;
    // The old man's flag and both triggers are still set, so one missing character is enough to
    // turn the earlier completion into a failure.
    EXPECT_EQ(Write(zPlayerAIActionWriteInteractionData::JoryRope), eTaskState_Fail);
}

} // namespace
