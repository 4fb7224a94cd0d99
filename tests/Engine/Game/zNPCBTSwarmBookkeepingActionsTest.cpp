// The swarm's bookkeeping actions: the hide point as the destination, the kills credited as bugs of
// one kind and as badges where the bugs died, the tally cleared, the writer that always fails, and
// every one of them refused by an NPC that is no swarm.
#include "Engine/Game/zNPCBTSwarmBookkeepingActions.h"

#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Engine/Schema/NPCSwarmBookkeepingRecords.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"

namespace {

// Drives a five-member swarm beside the base fixture's ordinary NPC. Kills enter as system events,
// the actions run against the swarm, and the results are read from the player's global inventory.
// That inventory is shared by the whole program, so it is saved, cleared and put back around each
// test.
class zNPCBTSwarmBookkeepingTest : public NPCChooseTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The copy has to be taken before the next line empties the inventory.
        saved_ = zPlayer::inventory;
        zPlayer::inventory = zPlayerInventory{};
        gAchievementsMgr.ModulePrepUse();
        // A fixed seed makes the random choices the same on each run.
        SwarmTest::Seed(7);
        rig_.Make(5, 100.0f);
        AddVariables();
    }
    void TearDown() override {
        rig_.Free();
        zPlayer::inventory = saved_;
        // Achievements are reset at both ends, so credits from one test do not reach the next.
        gAchievementsMgr.ModulePrepUse();
        Fixture::TearDown();
    }
    /// The action built for the swarm and run once.
    eTaskState OnSwarm(const char* name, const void* record = &zero_) {
        // The builder is pointed at the swarm just for this build and then back at the ordinary
        // NPC, so a plain Build in a test still gives an action for an NPC that is no swarm.
        builder_.npcBase = &rig_.swarm;
        const eTaskState state = Build(name, record)->Update(0.1f);
        builder_.npcBase = &npc_;
        return state;
    }
    /// Credits a kill of the slot to the player in container slot 0.
    void Killed(int16_t slot) {
        Zozu::EventActionOneInt which{};
        which.param0 = slot;
        // The kill takes the same way as in play, through the swarm's event handler, so the tally
        // is filled by the swarm's own code and not set by the test.
        rig_.swarm.SystemEvent(nullptr, &rig_.swarm, zNPCGenericSwarm::kEventMemberKilledByPlayer, &which);
    }

    SwarmRig rig_;
    zPlayerInventory saved_;
    // Stands in for the record of actions whose fields do not matter to the test. As it is all
    // zero, the fields read from it are zero too.
    static inline const uint8_t zero_[32] = {};
};

TEST_F(zNPCBTSwarmBookkeepingTest, EveryTypeIdBuildsItsAction) {
    // The ids are written out as numbers, so a change to a name or to the way names are hashed
    // would be noticed here.
    const std::pair<const char*, uint32_t> ids[] = {{"Action_NPC_Write_SwarmHidePoint", 0x3E0941AD},
                                                    {"Action_NPC_Swarm_BugCollected", 0x7FD6A393},
                                                    {"Action_NPC_Swarm_BadgeCollected", 0x5CA86C4C},
                                                    {"Action_NPC_Swarm_ResetKilledMembers", 0x55875237},
                                                    {"Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos", 0xDC3A1307}};
    for (const auto& [name, id] : ids) {
        zBTAction* action = Build(name, zero_);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->GetTypeID(), id) << name;
    }
}

TEST_F(zNPCBTSwarmBookkeepingTest, FiveKillsOfTypeOneColourThreeCreditFiveBugsOfKindTenUntilTheReset) {
    // Six events for five slots: the second kill of slot 4 must not count, as the credit of 5
    // below shows.
    for (int16_t slot : {0, 1, 2, 3, 4, 4}) Killed(slot);
    const Zozu::Action_NPC_Swarm_BugCollected flyerGreen{{}, 1, 3};
    EXPECT_EQ(OnSwarm("Action_NPC_Swarm_BugCollected", &flyerGreen), eTaskState_Complete);
    EXPECT_EQ(zPlayer::inventory.bugList[10], 5);
    // Crediting does not use up the tally, so a second run pays the same five again.
    EXPECT_EQ(OnSwarm("Action_NPC_Swarm_BugCollected", &flyerGreen), eTaskState_Complete);
    EXPECT_EQ(zPlayer::inventory.bugList[10], 10) << "the tally stays until a reset";
    EXPECT_EQ(OnSwarm("Action_NPC_Swarm_ResetKilledMembers"), eTaskState_Complete);
    // The kills are held twice, as a bit for each slot and as a count, and the reset has to clear
    // both.
    EXPECT_EQ(rig_.swarm.killedMembers, 0u);
    EXPECT_EQ(rig_.swarm.numberOfKilledMembers, 0);
    // An empty tally is no failure: the action completes and adds nothing.
    EXPECT_EQ(OnSwarm("Action_NPC_Swarm_BugCollected", &flyerGreen), eTaskState_Complete);
    EXPECT_EQ(zPlayer::inventory.bugList[10], 10);
}

TEST_F(zNPCBTSwarmBookkeepingTest, BadgesArePaidOncePerKilledSlotInSlotOrderWhereTheBugsDied) {
    // The members stand at x = 0, 10, 20 and 30 with y = 1, so the position of a badge tells which
    // member it belongs to.
    for (int i = 0; i < 4; ++i) rig_.Live({static_cast<float>(i) * 10.0f, 1.0f, 0.0f});
    // The kills come in the order 3, 0, while the badges are expected in slot order.
    Killed(3);
    Killed(0);
    Zozu::Action_NPC_BadgeCollected record{};
    record.BadgeNum = 1;
    record.BadgeType = 2;
    record.Offset = {0.5f, 2.0f, 0.0f};
    EXPECT_EQ(OnSwarm("Action_NPC_Swarm_BadgeCollected", &record), eTaskState_Complete);
    // A reference to the global inventory, so the later checks see what the later runs change.
    const zPlayerInventory& inv = zPlayer::inventory;
    ASSERT_TRUE(inv.bronzeBadge[0].isPlaying && inv.bronzeBadge[1].isPlaying);
    EXPECT_FALSE(inv.bronzeBadge[2].isPlaying);
    EXPECT_FALSE(inv.goldBadge[0].isPlaying || inv.silverBadge[0].isPlaying);
    // Death position plus offset: member 0 gives (0 + 0.5, 1 + 2), and member 3 gives x = 30 +
    // 0.5.
    EXPECT_EQ(inv.bronzeBadge[0].startPoint.x, 0.5f) << "member 0 first";
    EXPECT_EQ(inv.bronzeBadge[0].startPoint.y, 3.0f);
    EXPECT_EQ(inv.bronzeBadge[1].startPoint.x, 30.5f);
    // A badge kind past the four pays nothing, and after a reset nothing is paid either.
    record.BadgeType = 5;
    EXPECT_EQ(OnSwarm("Action_NPC_Swarm_BadgeCollected", &record), eTaskState_Complete);
    EXPECT_FALSE(inv.bronzeBadge[2].isPlaying);
    OnSwarm("Action_NPC_Swarm_ResetKilledMembers");
    // The kind is valid again, so the empty tally is the one reason left for paying nothing.
    record.BadgeType = 2;
    OnSwarm("Action_NPC_Swarm_BadgeCollected", &record);
    EXPECT_FALSE(inv.bronzeBadge[2].isPlaying);
}

TEST_F(zNPCBTSwarmBookkeepingTest, TheHidePointBecomesTheDestinationWhenTheBlackboardHasOne) {
    rig_.swarm.hidePoint = {4.0f, 5.0f, 6.0f};
    EXPECT_EQ(OnSwarm("Action_NPC_Write_SwarmHidePoint"), eTaskState_Complete);
    EXPECT_EQ(Read<xVec3>(NPC_VAR_CURRENT_DESTINATION).y, 5.0f);
    // Setting up the board again drops its variables. The action then has nowhere to write and
    // still completes.
    ASSERT_TRUE(Board().Setup(zBTClient::kBlackboardSlots)); // no variables at all
    EXPECT_EQ(OnSwarm("Action_NPC_Write_SwarmHidePoint"), eTaskState_Complete);
}

TEST_F(zNPCBTSwarmBookkeepingTest, AnNPCThatIsNoSwarmIsRefusedAndTheBadgePositionWriterAlwaysFails) {
    // The swarm has a kill on its tally, so there is something the failing writer could have
    // changed.
    Killed(1);
    // The NPC gets a real type, just not a swarm's, so the refusal depends on the type.
    npc_.type = &npcTypeNPCGeneric;
    const Zozu::Action_NPC_Swarm_BugCollected bug{{}, 0, 1};
    EXPECT_EQ(Build("Action_NPC_Swarm_BugCollected", &bug)->Update(0.1f), eTaskState_Fail);
    EXPECT_EQ(Build("Action_NPC_Swarm_BadgeCollected", zero_)->Update(0.1f), eTaskState_Fail);
    EXPECT_EQ(Build("Action_NPC_Swarm_ResetKilledMembers", zero_)->Update(0.1f), eTaskState_Fail);
    EXPECT_EQ(Build("Action_NPC_Write_SwarmHidePoint", zero_)->Update(0.1f), eTaskState_Fail);
    EXPECT_EQ(zPlayer::inventory.bugList[1], 0);
    // This one runs on the swarm itself, so its failure does not come from the check for a swarm.
    EXPECT_EQ(OnSwarm("Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos"), eTaskState_Fail);
    EXPECT_EQ(rig_.swarm.killedMembers, 1u << 1) << "nothing changed";
}

} // namespace
