// The achievements manager: the queue of 42, the hand-over and its trace, the notice to the object
// that asked, the status bytes in the 'ACHI' save client and the failed awards queued again.
#include "Engine/Game/zAchievementsMgr.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zMain.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/TraceLines.h"

#include <string>
#include <vector>

namespace zAchievementsTests {

// Two askers, so that a test can tell the first from a later one.
constexpr uint64_t kAsker = 0xAC01, kLaterAsker = 0xAC02;

// The manager is one global object, so it is reset before and after each test, together with the
// flag that allows awards.
class zAchievementsMgrTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        gAchievementsMgr.ModulePrepUse();
        achievmentsAllowed = true;
    }
    void TearDown() override {
        gAchievementsMgr.ModulePrepUse();
        achievmentsAllowed = true;
        LogicTest::TearDown();
    }
    /// The `hud` lines of one hand-over.
    static std::vector<std::string> HandOver() {
        // Runs a single Timestep and keeps only the hud lines, so the result is what one frame
        // handed over.
        return TraceLinesOf(static_cast<uint64_t>(Host::Trace::Hud), "hud", [] { gAchievementsMgr.Timestep(1.0f / 60.0f); });
    }
};

TEST_F(zAchievementsMgrTest, FortyTwoAwardsWaitInAFrameAndTheFortyThirdIsDropped) {
    // The ids run from 1 to 42, and the last call, with i = 42, gives 1 again. The queue must
    // still end with 42 afterwards.
    for (int i = 0; i < 43; ++i) gAchievementsMgr.Award(1 + i % 42);
    EXPECT_EQ(gAchievementsMgr.PendingCount(), 42);
    EXPECT_EQ(gAchievementsMgr.Pending(41), 42);
    const auto lines = HandOver();
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines.front(), "hud award 1");
    EXPECT_EQ(lines.back(), "hud award 42");
    EXPECT_EQ(gAchievementsMgr.PendingCount(), 0);
    EXPECT_TRUE(HandOver().empty()) << "nothing pending, nothing handed over";
}

TEST_F(zAchievementsMgrTest, IdsOutsideOneToFortyTwoAndAwardsWhileDisallowedAreIgnored) {
    for (int id : {0, 43, -1}) gAchievementsMgr.Award(id);
    // Id 5 is valid, so only the flag can keep it out of the queue.
    achievmentsAllowed = false;
    gAchievementsMgr.Award(5);
    EXPECT_EQ(gAchievementsMgr.PendingCount(), 0);
}

// The manager remembers one asker for the whole queue, tells it once when the queue has been
// handed over, then sets the id back to 0. The second Timestep is silent for that reason.
TEST_F(zAchievementsMgrTest, TheFirstAskerHearsProcessingDoneInTheSameTimestep) {
    ASSERT_TRUE(LoadRecords({Counter(kAsker, 0), Counter(kLaterAsker, 0)}));
    gAchievementsMgr.Award(3, Find<xBase>(kAsker));
    gAchievementsMgr.Award(4, Find<xBase>(kLaterAsker));
    EXPECT_EQ(gAchievementsMgr.currentAchievementsDispatcherID, kAsker) << "later askers do not replace the first";
    // A step of zero seconds is enough: the hand-over doesn't wait for time to pass.
    const auto lines = EventsOf([] { gAchievementsMgr.Timestep(0.0f); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("0x000000000000AC01 " + Ev(kEventAchievementsProcessingDone)), std::string::npos) << lines[0];
    EXPECT_EQ(gAchievementsMgr.currentAchievementsDispatcherID, 0u);
    EXPECT_TRUE(EventsOf([] { gAchievementsMgr.Timestep(0.0f); }).empty());
}

TEST_F(zAchievementsMgrTest, TheDispatcherAwardsOnlyIdsOneToFortyTwo) {
    ASSERT_TRUE(LoadRecords({{0xD15, "Dispatcher", 1, "", "", {}, ""}}));
    xBase* dispatcher = Find<xBase>(0xD15);
    ASSERT_NE(dispatcher, nullptr);
    for (uint32_t id : {0u, 43u, 42u}) {
        // The id goes in the last of the four bytes, because the parameter is read with its high
        // byte first: 42 is 00 00 00 2A.
        unsigned char param[4] = {0, 0, 0, static_cast<unsigned char>(id)};
        zEntEvent(nullptr, 0, dispatcher, 0xF49A9936u, reinterpret_cast<Zozu::EventAny*>(param), FE_NO);
    }
    ASSERT_EQ(gAchievementsMgr.PendingCount(), 1);
    EXPECT_EQ(gAchievementsMgr.Pending(0), 42);
    // The dispatcher that received the event becomes the asker.
    EXPECT_EQ(gAchievementsMgr.currentAchievementsDispatcherID, 0xD15u);
}

// Adds the save system, started after the manager is reset and shut down before the base class
// cleans up.
class zAchievementsSaveTest : public zAchievementsMgrTest {
protected:
    void SetUp() override {
        zAchievementsMgrTest::SetUp();
        ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    }
    void TearDown() override {
        xSerialShutdown();
        zAchievementsMgrTest::TearDown();
    }
};

TEST_F(zAchievementsSaveTest, TheClientHoldsAPresenceBitAndFortyTwoBytesAndAFailedAwardIsQueuedAgain) {
    // Byte 5 gets 2, the status of a failed award; the others alternate between 0 and 1, so byte
    // 41 is 1.
    for (int i = 0; i < kAchievementCount; ++i) gAchievementsMgr.awardStatus[i] = static_cast<uint8_t>(i == 5 ? 2 : i % 2);
    xSerial out;
    out.setClient(xSerialMakeId("ACHI"));
    // The presence bit is written by the caller, not by Award_Save, and must be read back before
    // Award_Load. With 42 bytes it makes 1 + 336 = 337 bits.
    out.Write_b1(1);
    gAchievementsMgr.Award_Save(&out);
    EXPECT_EQ(out.bittally, 1 + 42 * 8);
    // Reset between saving and loading, so that the statuses checked below can only come from the
    // client.
    gAchievementsMgr.ModulePrepUse();
    xSerial in;
    in.setClient(xSerialMakeId("ACHI"));
    int present = 0;
    in.Read_b1(&present);
    ASSERT_EQ(present, 1);
    gAchievementsMgr.Award_Load(&in);
    EXPECT_EQ(gAchievementsMgr.awardStatus[5], 2);
    EXPECT_EQ(gAchievementsMgr.awardStatus[41], 1);
    // Only status 2 is queued again; the many bytes holding 1 add nothing. Indices start at 0 and
    // ids at 1, hence 5 becomes 6.
    gAchievementsMgr.AwardFailed();
    ASSERT_EQ(gAchievementsMgr.PendingCount(), 1);
    EXPECT_EQ(gAchievementsMgr.Pending(0), 6) << "status byte 5 is achievement 6";
}

} // namespace zAchievementsTests
