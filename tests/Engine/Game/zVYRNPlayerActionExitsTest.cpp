// The ways out of the game-level jump, AI jump, fall and landing that lead into other actions: which
// actions each asks, from which of its states, in which order, with which priority, blend and kind.
#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "zCommonPlayerTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the transition requests an action makes to other actions, as an exact ordered list of
// text lines. ExitsOf fills a player's action manager with recorders, puts the action under test
// in its own slot, and lets it add its states and then its transitions. Each recorder asked to add
// transitions from a state appends a line to this shared list instead of touching the table. The
// list outlives a single call, so ExitsOf has to clear it before the calls it measures. The tests
// compare the whole list, so an extra, missing or reordered request fails them.
std::vector<std::string> sVYRNExitRequests;

// Stands at every other id and notes each request to lead into it: "target source priority blend
// flags".
class VYRNExitRecorder : public zPlayerAction {
public:
    explicit VYRNExitRecorder(uint32_t id) : id_(id) {}
    void AddTransitionsFrom(xAnimTable*, const char* fromState, xAnimTransitionCB, xAnimTransitionCB, uint16_t priority, float blendTime,
                            uint32_t flags, uint32_t, SpecialActions) override {
        char line[128];
        // Id and flags are printed in hex, the priority in decimal and the blend to two places: id
        // 9 asked from "Jump*" gives "09 Jump* 1000 0.15 0", and a flag value of 0x10 reads "10".
        // The two checks and the user flags are left out, so a change there goes unnoticed here.
        std::snprintf(line, sizeof line, "%02x %s %u %.2f %x", id_, fromState, priority, blendTime, flags);
        sVYRNExitRequests.emplace_back(line);
    }
    uint32_t GetID() override { return id_; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
};

class zVYRNPlayerActionExitsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
    }
    // The requests the action makes for its ways out, with recorders at every other id.
    std::vector<std::string> ExitsOf(zPlayerAction& action) {
        const uint32_t id = action.GetID();
        std::vector<std::unique_ptr<VYRNExitRecorder>> recorders;
        player_.actionManager.Init(zVYRNActionID::Count);
        // The loop also makes a recorder for the action's own id; it is replaced in the list below
        // but stays owned by the vector. The manager is handed bare pointers, so the vector has to
        // live through the transition calls.
        for (uint32_t other = 0; other < zVYRNActionID::Count; ++other) {
            recorders.push_back(std::make_unique<VYRNExitRecorder>(other));
            player_.actionManager.Add(&player_, recorders.back().get());
        }
        player_.actionManager.actionList[id] = &action;
        // The slot was written directly, not through Add, so the action's links to its manager and
        // player are set by hand.
        action.manager = &player_.actionManager;
        action.player = &player_;
        xAnimTable* table = xAnimTableNew("Player", 72, nullptr, nullptr);
        action.AddStates(table);
        // Clearing after AddStates keeps only what the next two calls request. Internal
        // transitions run first, which fixes their place ahead of the action transitions in the
        // expected lists.
        sVYRNExitRequests.clear();
        action.AddInternalTransitions(table);
        action.AddActionTransitions(table);
        return sVYRNExitRequests;
    }

    TestCommonPlayer player_;
};

using Lines = std::vector<std::string>;

// The fall test's table also has jump transitions to the fall (06) and the landing (07). They do
// not reach the recorders as requests, so no such lines are expected.
TEST_F(zVYRNPlayerActionExitsTest, TheJumpLeadsIntoTheLedgeThenItsStandardExits) {
    zPlayerJumpVYRN jump;
    EXPECT_EQ(ExitsOf(jump), (Lines{"09 Jump* 1000 0.15 0", "15 Jump* 1000 0.15 0", "1a Jump* 1000 0.15 0", "1b Jump* 1000 0.15 0",
                                    "1e Jump* 1000 0.15 0", "0c Jump* 1000 0.15 0", "21 Jump* 1000 0.15 0", "17 Jump* 1000 0.15 0",
                                    "18 Jump* 1000 0.15 0"}));
}

// Ids 03 and 02 are asked twice from the landing state: with flag 10 for when it ends, and with
// flag 0 to leave it early.
TEST_F(zVYRNPlayerActionExitsTest, TheAIJumpsLandingEndsIntoTheGroundActionsOrIsCutShortByMoving) {
    zPlayerAIJump aiJump;
    EXPECT_EQ(ExitsOf(aiJump),
              (Lines{"00 AIJumpLand01 1001 0.15 10", "03 AIJumpLand01 1001 0.15 10", "02 AIJumpLand01 1001 0.15 10", "03 AIJumpLand01 1001 0.15 0",
                     "02 AIJumpLand01 1001 0.15 0", "09 AIJump* 1000 0.15 0", "15 AIJump* 1000 0.15 0", "1a AIJump* 1000 0.15 0",
                     "1b AIJump* 1000 0.15 0", "1e AIJump* 1000 0.15 0", "0c AIJump* 1000 0.15 0", "21 AIJump* 1000 0.15 0",
                     "18 AIJump* 1000 0.15 0"}));
}

TEST_F(zVYRNPlayerActionExitsTest, TheFallLandsFromItsIdleStateThenLeadsIntoTheLedgeAndItsStandardExits) {
    zPlayerFallVYRN fall;
    EXPECT_EQ(ExitsOf(fall), (Lines{"07 FallIdle01 1000 0.15 0", "09 Fall* 1000 0.15 0", "15 Fall* 1000 0.15 0", "1a Fall* 1000 0.15 0",
                                    "1b Fall* 1000 0.15 0", "1e Fall* 1000 0.15 0", "0c Fall* 1000 0.15 0", "21 Fall* 1000 0.15 0",
                                    "1f Fall* 1000 0.15 0", "18 Fall* 1000 0.15 0", "24 Fall* 1000 0.15 0", "17 Fall* 1000 0.15 0"}));
}

// Only the moving landings ask 03 and 02 with flag 10; the idle ones ask with 0, so left alone
// they end into 00. One request may name two state patterns, separated by a space.
TEST_F(zVYRNPlayerActionExitsTest, TheLandingEndsIntoTheGroundActionsThenItsStandardExits) {
    zPlayerLandVYRN land;
    EXPECT_EQ(ExitsOf(land),
              (Lines{"00 Land* 1001 0.15 10", "03 LandMoving# LandHighMoving# 1001 0.15 10", "02 LandMoving# LandHighMoving# 1001 0.15 10",
                     "03 LandIdle# LandHighIdle# 1001 0.15 0", "02 LandIdle# LandHighIdle# 1001 0.15 0", "19 Land* 1000 0.15 0",
                     "15 Land* 1000 0.15 0", "1a Land* 1000 0.15 0", "1b Land* 1000 0.15 0", "1e Land* 1000 0.15 0", "17 Land* 1000 0.15 0",
                     "18 Land* 1000 0.15 0", "20 Land* 1000 0.15 0", "0b Land* 1000 0.15 0", "0c Land* 1000 0.15 0", "21 Land* 1000 0.15 0",
                     "1f Land* 1000 0.15 0", "24 Land* 1000 0.15 0", "25 Land* 1000 0.15 0"}));
}

} // namespace
