/*
 * Checks which actions each basic move asks to lead into, with what settings and in what order.
 * ExitsOf fills a manager with recorders, puts the action under test in its own slot and has it
 * add its transitions; each recorder that is asked writes one line of text into sExitRequests. The
 * tests compare the whole list, so an added, lost or reordered request fails as much as a changed
 * value.
 */
#include "Engine/Game/zCommonPlayerActionFall.h"
#include "Engine/Game/zCommonPlayerActionIdle.h"
#include "Engine/Game/zCommonPlayerActionJump.h"
#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "zCommonPlayerTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by all recorders, so the lines keep the order of the requests across targets.
std::vector<std::string> sExitRequests;

// Stands at every other id and notes each request to lead into it: "target source priority blend
// flags special".
class ExitRecorder : public zPlayerAction {
public:
    explicit ExitRecorder(uint32_t id) : id_(id) {}
    // The action being left calls this on the one it leads to, so the id written is the target's.
    // The unnamed arguments, both callbacks among them, are not written and so not checked.
    void AddTransitionsFrom(xAnimTable*, const char* fromState, xAnimTransitionCB, xAnimTransitionCB, uint16_t priority, float blendTime,
                            uint32_t flags, uint32_t, SpecialActions special) override {
        char line[128];
        // Id and flags are in hex, the blend has two decimals: "02 Run* 1000 0.40 0 0" is a
        // request to action 2 from the Run states, priority 1000, blend 0.4 s, no flags, no
        // special. A line too long for the buffer would be cut, not overrun it.
        std::snprintf(line, sizeof line, "%02x %s %u %.2f %x %d", id_, fromState, priority, blendTime, flags, special);
        sExitRequests.emplace_back(line);
    }
    uint32_t GetID() override { return id_; }
    // Recorders add no states or transitions, so the table holds only what the action under test
    // puts there.
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
};

class zCommonPlayerActionExitsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        sExitRequests.clear();
    }
    // The requests the action makes for its ways out, with recorders at every other id.
    std::vector<std::string> ExitsOf(zCommonPlayerAction& action, uint32_t id) {
        // Owns the recorders for this call only. The manager holds plain pointers to them, and
        // each call sets its list up afresh.
        std::vector<std::unique_ptr<ExitRecorder>> recorders;
        player_.actionManager.Init(zCommonActionID::Count);
        for (uint32_t other = 0; other < zCommonActionID::Count; ++other) {
            recorders.push_back(std::make_unique<ExitRecorder>(other));
            player_.actionManager.Add(&player_, recorders.back().get());
        }
        // Written straight into the slot, over the recorder already there, so the manager and
        // player pointers have to be set by hand as well.
        player_.actionManager.actionList[id] = &action;
        action.manager = &player_.actionManager;
        action.player = &player_;
        xAnimTable* table = xAnimTableNew("Player", 72, nullptr, nullptr);
        // The states go in before the transitions that name them.
        action.AddStates(table);
        // Drops whatever was noted up to here, lines of an action tested earlier included, so the
        // result holds this action's exits alone.
        sExitRequests.clear();
        action.AddActionTransitions(table);
        return sExitRequests;
    }

    TestCommonPlayer player_;
};

using Lines = std::vector<std::string>;

TEST_F(zCommonPlayerActionExitsTest, GroundActionsLeadOutInTheirOrder) {
    zPlayerIdle idle;
    EXPECT_EQ(ExitsOf(idle, 0x00), (Lines{"02 Idle* 1000 0.15 0 0", "03 Idle* 1000 0.15 0 0", "04 Idle* 1000 0.15 0 0", "08 Idle* 1000 0.15 0 0",
                                          "0c Idle* 1000 0.15 0 0", "0d Idle* 1000 0.15 0 0", "06 Idle* 1000 0.15 0 0", "11 Idle* 1000 0.15 0 0",
                                          "12 Idle* 1000 0.15 0 0", "0f Idle* 1000 0.15 0 0"}));
    // Only the way to the idle carries flag 0x10 here; the rest go without.
    zPlayerSkidStop skid;
    EXPECT_EQ(ExitsOf(skid, 0x01),
              (Lines{"00 SkidStop# 1000 0.15 10 0", "02 SkidStop# 1000 0.15 0 0", "03 SkidStop# 1000 0.15 0 0", "04 SkidStop# 1000 0.15 0 0",
                     "08 SkidStop# 1000 0.15 0 0", "0c SkidStop# 1000 0.15 0 0", "0d SkidStop# 1000 0.15 0 0", "11 SkidStop# 1000 0.15 0 0",
                     "12 SkidStop# 1000 0.15 0 0", "0f SkidStop# 1000 0.15 0 0"}));
    // The ways to 00, 02 and 03 carry flag 0x10, while the one to the skid, 01, does not.
    zPlayerWalkStart start;
    EXPECT_EQ(ExitsOf(start, 0x10),
              (Lines{"01 StartWalk# 1000 0.15 0 0", "00 StartWalk# 1000 0.15 10 0", "02 StartWalk# 1000 0.15 10 0", "03 StartWalk# 1000 0.15 10 0",
                     "04 StartWalk# 1000 0.15 0 0", "06 StartWalk# 1000 0.15 0 0", "08 StartWalk# 1000 0.15 0 0", "0c StartWalk# 1000 0.15 0 0",
                     "11 StartWalk# 1000 0.15 0 0", "12 StartWalk# 1000 0.15 0 0", "0f StartWalk# 1000 0.15 0 0"}));
    zPlayerWalk walk;
    EXPECT_EQ(ExitsOf(walk, 0x02), (Lines{"00 Walk* 1000 0.15 0 0", "01 Walk* 1000 0.15 0 0", "03 Walk* 1000 0.15 0 0", "04 Walk* 1000 0.15 0 0",
                                          "06 Walk* 1000 0.15 0 0", "08 Walk* 1000 0.15 0 0", "0c Walk* 1000 0.15 0 0", "11 Walk* 1000 0.15 0 0",
                                          "12 Walk* 1000 0.15 0 0", "0f Walk* 1000 0.15 0 0"}));
    // Two things stand out: the blend to the walk is 0.40 s instead of 0.15, and the ways to 00
    // and 06 carry special 1.
    zPlayerRun run;
    EXPECT_EQ(ExitsOf(run, 0x03), (Lines{"00 Run* 1000 0.15 0 1", "01 Run* 1000 0.15 0 0", "02 Run* 1000 0.40 0 0", "04 Run* 1000 0.15 0 0",
                                         "08 Run* 1000 0.15 0 0", "0c Run* 1000 0.15 0 0", "0f Run* 1000 0.15 0 0", "11 Run* 1000 0.15 0 0",
                                         "12 Run* 1000 0.15 0 0", "06 Run* 1000 0.15 0 1"}));
    // The one action of this test that makes no request to 0f.
    zPlayerSlip slip;
    EXPECT_EQ(ExitsOf(slip, 0x04), (Lines{"00 Slip# 1000 0.15 0 0", "02 Slip# 1000 0.15 0 0", "03 Slip# 1000 0.15 0 0", "06 Slip# 1000 0.15 0 0",
                                          "08 Slip# 1000 0.15 0 0", "0c Slip# 1000 0.15 0 0", "11 Slip# 1000 0.15 0 0", "12 Slip# 1000 0.15 0 0"}));
}

TEST_F(zCommonPlayerActionExitsTest, AirActionsLeadOutInTheirOrder) {
    zPlayerJump jump;
    EXPECT_EQ(ExitsOf(jump, 0x05), (Lines{"07 Jump* 1000 0.15 0 0", "0c Jump* 1000 0.15 0 0", "0d Jump* 1000 0.15 0 0", "11 Jump* 1000 0.15 0 0",
                                          "12 Jump* 1000 0.15 0 0", "0f Jump* 1000 0.15 0 0"}));
    // The double jump is told its id when built, and it must be the same one ExitsOf is given.
    zPlayerDoubleJump doubleJump(0x13);
    EXPECT_EQ(ExitsOf(doubleJump, 0x13), (Lines{"07 DoubleJump* 1000 0.15 0 0", "0c DoubleJump* 1000 0.15 0 0", "11 DoubleJump* 1000 0.15 0 0",
                                                "12 DoubleJump* 1000 0.15 0 0"}));
    // The landing, 07, is asked for twice: plainly from the two ordinary falling states, and with
    // special 1 from the high fall.
    zPlayerFall fall;
    EXPECT_EQ(ExitsOf(fall, 0x06),
              (Lines{"0c Fall* 1000 0.15 0 0", "11 Fall* 1000 0.15 0 0", "12 Fall* 1000 0.15 0 0", "0f Fall* 1000 0.15 0 0", "0d Fall* 1000 0.15 0 0",
                     "07 FallIdle01 FallMoving01 1000 0.15 0 0", "07 FallHigh* 1000 0.15 0 1"}));
    zPlayerLand land;
    // One request may name several states, separated by spaces. LandHighOut01 is among them and is
    // asked for again below at priority 1001 without flag 0x10, so both forms must appear.
    const std::string out = "LandIdle01 LandMoving01 LandHighOut01";
    EXPECT_EQ(ExitsOf(land, 0x07), (Lines{"00 " + out + " 1000 0.15 10 0", "02 " + out + " 1000 0.15 10 0", "03 " + out + " 1000 0.15 10 0",
                                          "03 LandHighIdle01 1001 0.15 10 0", "02 LandHighIdle01 1001 0.15 10 0", "03 LandHighOut01 1001 0.15 0 0",
                                          "02 LandHighOut01 1001 0.15 0 0", "0c Land* 1000 0.15 0 0", "0d Land* 1000 0.15 0 0",
                                          "11 Land* 1000 0.15 0 0", "12 Land* 1000 0.15 0 0", "0f Land* 1000 0.15 0 0"}));
}

} // namespace
