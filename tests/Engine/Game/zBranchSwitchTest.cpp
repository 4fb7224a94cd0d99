// Branch switches made from their records through the loading road: the weights of the characters
// standing on them, more weight at once and less after a second, the snap at full bend and at the
// heaviest weight, the spring back after a snap, the resets and the device trace.
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zBranchSwitch.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Physics/HavokWorld.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kBranch = 0x2000C00;
// Quarter-second frames add up exactly.
constexpr float kBranchDt = 0.125f;

// The record after its head: no model, at (0, 5, 0); rest level, then each state bent further about
// the roll; the full bend holds half a second; a stiff spring settles within a few frames.
std::string BranchFields(float maxBendTimer, float bendSpeed) {
    std::ostringstream d;
    d << "pad 64\n  f32 0 5 0\n  f32 0 0 0  0 0 -0.1  0 0 -0.2  0 0 -0.3  0 0 -1.2\n  f32 " << maxBendTimer << " " << bendSpeed << " 30\n"
      << "  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0";
    return d.str();
}

class zBranchSwitchTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        const ePlayerName names[] = {PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK, PLAYER_QUIB};
        for (int i = 0; i < 4; ++i) {
            players_[i].eName = names[i];
            globals.players.playerArray[i] = &players_[i];
        }
        globals.players.numPlayers = 4;
        Physics::HavokStartup();
    }
    void TearDown() override {
        // The bodies go while the physics kit still runs.
        for (uint64_t id : {kBranch, kBranch + 1})
            if (auto* branch = Find<zBranchSwitch>(id)) branch->BranchSwitchModel.Destroy();
        Physics::HavokShutdown();
        for (int i = 0; i < 4; ++i) globals.players.playerArray[i] = nullptr;
        globals.players.numPlayers = 0;
        SceneObjectTest::TearDown();
    }
    /// The scene with a branch of the timer and bend speed, and a second one of `otherBendSpeed`
    /// (id + 1) when it is given.
    zBranchSwitch* Load(float maxBendTimer = 0.5f, float bendSpeed = 20.0f, float otherBendSpeed = 0.0f) {
        std::vector<TestRecord> records = {{kBranch, "BranchSwitch", 1, BranchFields(maxBendTimer, bendSpeed), "", {}, ""}};
        if (otherBendSpeed > 0.0f) records.push_back({kBranch + 1, "BranchSwitch", 1, BranchFields(maxBendTimer, otherBendSpeed), "", {}, ""});
        if (!LoadRecords(records)) return nullptr;
        for (uint64_t id : {kBranch, kBranch + 1})
            if (auto* branch = Find<zBranchSwitch>(id)) branch->Setup();
        auto* branch = Find<zBranchSwitch>(kBranch);
        return branch && branch->BranchSwitchModel.physicsRigidBody ? branch : nullptr;
    }
    /// The character stands on the branch or not.
    void Stand(zBranchSwitch* branch, ePlayerName name, bool on) {
        players_[name].floor_object = on ? FloorObject{FLOOR_XBASE, static_cast<xBase*>(branch)} : FloorObject{};
    }
    static void Frames(zBranchSwitch* branch, int n) {
        for (int i = 0; i < n; ++i) branch->Update(kBranchDt);
    }
    static uint32_t Layer(const zBranchSwitch* branch) { return branch->BranchSwitchModel.physicsRigidBody->filterInfo(); }
    static uint32_t LayerInfo(int layer) { return PhysicsKit::PhysicsFilter::calcFilterInfo(layer); }

    std::array<zOsricPlayer, 4> players_;
};

TEST_F(zBranchSwitchTest, TheCharactersWeighOneTwoOrFourAndTheSumStopsAtFour) {
    zBranchSwitch* branch = Load(100.0f);
    ASSERT_NE(branch, nullptr);
    struct Case {
        bool osric, jory, bosk, quib;
        int state;
    };
    const Case cases[] = {
        {true, false, false, false, 1}, {false, true, false, false, 2}, {true, true, false, false, 3},
        {false, false, true, false, 4}, {false, false, false, true, 4}, {true, false, true, true, 4},
    };
    for (const Case& c : cases) {
        zEntEvent(branch, kEventReset, nullptr);
        Stand(branch, PLAYER_OSRIC, c.osric);
        Stand(branch, PLAYER_JORY, c.jory);
        Stand(branch, PLAYER_BOSK, c.bosk);
        Stand(branch, PLAYER_QUIB, c.quib);
        Frames(branch, 1);
        EXPECT_EQ(branch->mCurState, c.state) << c.osric << c.jory << c.bosk << c.quib;
    }
}

TEST_F(zBranchSwitchTest, TheOldManBendsItAtOnceAndItStraightensOneSecondAfterHeStepsOff) {
    zBranchSwitch* branch = Load();
    ASSERT_NE(branch, nullptr);
    Stand(branch, PLAYER_OSRIC, true);
    Frames(branch, 1);
    EXPECT_EQ(branch->mCurState, 1);
    EXPECT_EQ(branch->mPlaying, zBranchSwitch::kPlayingBend) << "the spring is still on its way";
    Frames(branch, 4);
    EXPECT_EQ(branch->mPlaying, zBranchSwitch::kPlayingNone) << "settled";
    EXPECT_TRUE(branch->mStartTiming);

    Stand(branch, PLAYER_OSRIC, false);
    Frames(branch, 8); // the frame he left, then one second
    EXPECT_EQ(branch->mCurState, 1);
    Frames(branch, 1);
    EXPECT_EQ(branch->mCurState, 0);
    EXPECT_EQ(branch->mCurrentR.mResponse, 30.0f) << "RestoreSpeed";
    EXPECT_EQ(branch->mPlaying, zBranchSwitch::kPlayingRestore);
}

TEST_F(zBranchSwitchTest, AWeightThatChangesWithinASecondNeverLowersTheStateAndRestartsTheCount) {
    zBranchSwitch* branch = Load(100.0f);
    ASSERT_NE(branch, nullptr);
    Stand(branch, PLAYER_JORY, true);
    Frames(branch, 1);
    ASSERT_EQ(branch->mCurState, 2);
    for (int i = 0; i < 6; ++i) {
        Stand(branch, PLAYER_JORY, false);
        Stand(branch, PLAYER_OSRIC, i % 2 == 0);
        Frames(branch, 6);
        EXPECT_EQ(branch->mCurState, 2) << i;
    }
    Frames(branch, 3);
    EXPECT_EQ(branch->mCurState, 0) << "nobody for a second";
}

TEST_F(zBranchSwitchTest, FullBendSnapsAfterMaxBendTimerStopsCollidingAndSpringsBackAfterASecond) {
    zBranchSwitch* branch = Load(0.5f);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(Layer(branch), LayerInfo(eFixedNoCamLayer));
    Stand(branch, PLAYER_OSRIC, true);
    Stand(branch, PLAYER_JORY, true);
    Frames(branch, 1);
    ASSERT_EQ(branch->mCurState, 3);
    int frames = 1;
    while (branch->mCurState == 3 && frames < 40) Frames(branch, 1), ++frames;
    ASSERT_EQ(branch->mCurState, 4);
    // Time counts only once the spring has settled, then must pass the timer.
    EXPECT_GT(frames * kBranchDt, 0.5f + kBranchDt);
    EXPECT_EQ(branch->mPlaying, zBranchSwitch::kPlayingSnap);
    EXPECT_EQ(Layer(branch), LayerInfo(eNoCollisionLayer));

    // Weight no longer matters; once at rest for more than a second it comes back.
    frames = 0;
    while (branch->mCurState == 4 && frames < 40) Frames(branch, 1), ++frames;
    EXPECT_EQ(branch->mCurState, 0);
    EXPECT_GT(frames * kBranchDt, 1.0f);
    EXPECT_EQ(Layer(branch), LayerInfo(eFixedNoCamLayer));
    EXPECT_EQ(branch->mPlaying, zBranchSwitch::kPlayingRestore);
}

TEST_F(zBranchSwitchTest, ASlowSpringDelaysTheSnap) {
    zBranchSwitch* fast = Load(0.5f, 20.0f, 4.0f);
    ASSERT_NE(fast, nullptr);
    Stand(fast, PLAYER_OSRIC, true);
    Stand(fast, PLAYER_JORY, true);
    int fastFrames = 0;
    while (fast->mCurState != 4 && fastFrames < 100) Frames(fast, 1), ++fastFrames;
    auto* slow = Find<zBranchSwitch>(kBranch + 1);
    ASSERT_NE(slow, nullptr);
    Stand(slow, PLAYER_OSRIC, true);
    Stand(slow, PLAYER_JORY, true);
    int slowFrames = 0;
    while (slow->mCurState != 4 && slowFrames < 100) Frames(slow, 1), ++slowFrames;
    EXPECT_EQ(slow->mCurState, 4);
    EXPECT_GT(slowFrames, fastFrames);
}

TEST_F(zBranchSwitchTest, AResetWhileSnappedCollidesAgainAtRest) {
    zBranchSwitch* branch = Load();
    ASSERT_NE(branch, nullptr);
    Stand(branch, PLAYER_BOSK, true);
    Frames(branch, 1);
    ASSERT_EQ(branch->mCurState, 4);
    ASSERT_EQ(Layer(branch), LayerInfo(eNoCollisionLayer));
    zEntEvent(branch, kEventReset, nullptr);
    EXPECT_EQ(branch->mCurState, 0);
    EXPECT_EQ(branch->mPlaying, zBranchSwitch::kPlayingNone);
    EXPECT_EQ(Layer(branch), LayerInfo(eFixedNoCamLayer));
    EXPECT_EQ(branch->mCurrentR.mCurrent.z, 0.0f);
}

TEST_F(zBranchSwitchTest, TheDeviceTraceShowsEachStateChange) {
    zBranchSwitch* branch = Load();
    ASSERT_NE(branch, nullptr);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    Stand(branch, PLAYER_OSRIC, true);
    Frames(branch, 2);
    Stand(branch, PLAYER_OSRIC, false);
    Frames(branch, 10);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "device 0x0000000002000C00 state 1\ndevice 0x0000000002000C00 state 0\n");
}

} // namespace
