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
#include "zPlayerAICompanionTestSupport.h"

#include <cmath>

namespace {

using Zozu::WmlTypeID;

constexpr uint32_t kReadyEnterAny = 0x8A812DD8, kReadyExitAny = 0x36599286;
constexpr uint32_t kReadyRopeType = 111, kReadyHoistType = 120;

bool ReadyNear(const xVec3& a, const xVec3& b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f; }

class zPlayerAIReadyDevicesTest : public zPlayerAICompanionTest {
protected:
    void SetUp() override {
        zPlayerAICompanionTest::SetUp();
        zSceneOpen(0x54455354);
        // Ten units along +X at height 3 and z = 1; the ground below it lies toward -Z.
        ledge_.asset = &ledgeRecord_;
        ledge_.lineLedge = {{-5.0f, 3.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 10.0f};
        ledge_.grabbable = true;
        hoist_.asset = &hoistRecord_;
        hoist_.ledge = &ledge_;
        hoist_.baseType = hoist_.typeID = kReadyHoistType;
        rope_.ledge = &ledge_;
        rope_.baseType = rope_.typeID = kReadyRopeType;
        zSceneAddObject(globals.sceneCur, &hoist_);
        zSceneAddObject(globals.sceneCur, &rope_);
    }
    void TearDown() override {
        zSceneRemoveObject(globals.sceneCur, &hoist_);
        zSceneRemoveObject(globals.sceneCur, &rope_);
        zSceneExit(0);
        zPlayerAICompanionTest::TearDown();
    }
    /// The person is the old man and the companion the boy, or the other way round.
    void Cast(ePlayerName companion) {
        companion_.eName = companion;
        p_.eName = companion == PLAYER_JORY ? PLAYER_OSRIC : PLAYER_JORY;
    }
    zPlayer& OldMan() { return companion_.eName == PLAYER_OSRIC ? static_cast<zPlayer&>(companion_) : p_; }
    zPlayer& Boy() { return companion_.eName == PLAYER_JORY ? static_cast<zPlayer&>(companion_) : p_; }
    bool AutoMove(uint32_t move) {
        Zozu::Condition_PlayerAI_Move record{};
        record.move = move;
        zBTCondition* condition = companion_.playerAI.conditionBuilder->Build(static_cast<int>(WmlTypeID("Condition_PlayerAI_ShouldDoAutoMove")), &record);
        const bool result = condition->Evaluate();
        companion_.playerAI.conditionBuilder->Destroy(condition);
        return result;
    }
    eTaskState Write(uint32_t kind) {
        Zozu::Action_PlayerAI_Write_InteractionData record{};
        record.kind = kind;
        zBTAction* write = companion_.playerAI.actionBuilder->Build(static_cast<int>(WmlTypeID("Action_PlayerAI_Write_InteractionData")), &record);
        const eTaskState state = write->Update(0.1f);
        zBTAction::Destroy(write);
        return state;
    }
    void CompanionAt(const xVec3& at) {
        companion_.position[0] = at.x;
        companion_.position[1] = at.y;
        companion_.position[2] = at.z;
        companionFrame_.mat.pos = at;
    }

    Zozu::Ledge ledgeRecord_{};
    Zozu::OsricLedgeHoist hoistRecord_{};
    zLedge ledge_;
    zOsricLedgeHoist hoist_;
    zJoryRope rope_;
    xEnt osricZone_, joryZone_;
};

TEST_F(zPlayerAIReadyDevicesTest, EachTriggerFlagFollowsOnlyItsOwnListedCharacter) {
    Cast(PLAYER_JORY);
    rope_.OsricTriggerHandler(kReadyEnterAny, &Boy());
    EXPECT_FALSE(rope_.osricInTrigger) << "the boy in the old man's trigger";
    rope_.OsricTriggerHandler(kReadyEnterAny, &OldMan());
    EXPECT_TRUE(rope_.osricInTrigger);
    rope_.JoryTriggerHandler(kReadyEnterAny, &Boy());
    EXPECT_TRUE(rope_.joryInTrigger);
    xEnt stranger;
    rope_.JoryTriggerHandler(kReadyExitAny, &stranger);
    EXPECT_TRUE(rope_.joryInTrigger) << "an object that is no listed player";
    rope_.JoryTriggerHandler(kReadyExitAny, &Boy());
    EXPECT_FALSE(rope_.joryInTrigger);
    hoist_.OsricTriggerObserved(kReadyEnterAny, &OldMan());
    hoist_.JoryTriggerObserved(kReadyEnterAny, &OldMan());
    EXPECT_TRUE(hoist_.osricInTrigger);
    EXPECT_FALSE(hoist_.joryInTrigger);
}

TEST_F(zPlayerAIReadyDevicesTest, TheHoistAndRopeMovesNeedBothTriggersAndBothCharactersInThem) {
    struct Case {
        const char* what;
        ePlayerName companion;
        uint32_t move;
        bool zones, osricIn, joryIn, expected;
    };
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
        hoist_.osricTrigger = rope_.osricTrigger = osricZone;
        hoist_.joryTrigger = rope_.joryTrigger = joryZone;
        hoist_.osricInTrigger = rope_.osricInTrigger = c.osricIn;
        hoist_.joryInTrigger = rope_.joryInTrigger = c.joryIn;
        EXPECT_EQ(AutoMove(c.move), c.expected) << c.what;
    }
}

TEST_F(zPlayerAIReadyDevicesTest, TheCompanionIsSentToTheStartPoseOfTheWaitingHoistOrRope) {
    EXPECT_EQ(Write(zPlayerAIActionWriteInteractionData::LedgeHoist), eTaskState_Fail) << "nobody waits";
    EXPECT_EQ(Write(zPlayerAIActionWriteInteractionData::JoryRope), eTaskState_Fail);
    hoist_.osricTrigger = rope_.osricTrigger = &osricZone_;
    hoist_.joryTrigger = rope_.joryTrigger = &joryZone_;
    hoist_.osricInTrigger = hoist_.joryInTrigger = rope_.osricInTrigger = rope_.joryInTrigger = true;
    xVec3 dest{}, facing{};

    // The old man below the ledge: 0.7 out from it at his own height, facing away from its side.
    Cast(PLAYER_OSRIC);
    CompanionAt({2.0f, 1.0f, 0.0f});
    ASSERT_EQ(Write(zPlayerAIActionWriteInteractionData::LedgeHoist), eTaskState_Complete);
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    Board().Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    EXPECT_TRUE(ReadyNear(dest, {2.0f, 1.0f, 0.3f}));
    EXPECT_TRUE(ReadyNear(facing, {0.0f, 0.0f, 1.0f}));

    // The boy at the ledge's height two units back: 0.6 back from the edge point, facing it.
    Cast(PLAYER_JORY);
    CompanionAt({2.0f, 3.0f, -1.0f});
    ASSERT_EQ(Write(zPlayerAIActionWriteInteractionData::JoryRope), eTaskState_Complete);
    Board().Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    Board().Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    EXPECT_TRUE(ReadyNear(dest, {2.0f, 3.0f, 0.4f}));
    EXPECT_TRUE(ReadyNear(facing, {0.0f, 0.0f, 1.0f}));

    // The first waiting device of the kind is taken; a rope whose boy has left offers nothing.
    rope_.joryInTrigger = false;
    EXPECT_EQ(Write(zPlayerAIActionWriteInteractionData::JoryRope), eTaskState_Fail);
}

} // namespace
