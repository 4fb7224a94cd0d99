// Hint spheres made from their records through the loading road: the levels' timeline for a player
// inside, repeats, regions and their strict boundaries, the choice among spheres, and the events.
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zHintSoundAsset.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint64_t kHintId = 0x2000E78;
constexpr float kHintDt = 1.0f / 60.0f;

// One level of a test sphere. With a first time of 1 s, levels {2, 2.0} and {1, 2.0} play at about
// 1, 3 and 5 s, and the sphere finishes near 7 s.
struct HintLevelSpec {
    // Zero and one both give a single play; a negative count repeats without end.
    int repeat;
    // Seconds from one play of this level to whatever follows it: the next repeat, the next level
    // or the finish.
    float time;
};

/// A sphere of radius 2 about (0, 0, 0) (or the region fields given), active, with the levels.
TestRecord HintRecord(uint64_t id, float firstTime, const std::vector<HintLevelSpec>& levels, int priority = 0, int interrupt = 0,
                      std::string region = "f32 0 0 0 2\n  pad 32\n  u32 0") {
    // The region text must fill 48 bytes and then give its kind as a u32: 0 for a sphere, 1 for a
    // box, 2 for an attach target. Any other length would shift the priority, first time and level
    // count behind it.
    std::ostringstream before;
    before << "u8 1 " << interrupt << " 0\n  pad 13\n  " << region << "\n  s32 " << priority << "\n  f32 " << firstTime << "\n  u32 " << levels.size();
    // Without levels the pointer is written as a plain zero. Otherwise the label carries the
    // record's id, so that several spheres in one load each point at their own levels.
    if (levels.empty()) before << "\n  u32 0";
    else before << "\n  ptr lv" << id;
    std::ostringstream tail;
    if (!levels.empty()) {
        tail << "label lv" << id;
        // The first two values, a u64 id and a u8 kind, name the level's speaker. The two-player
        // test finds and replaces exactly this text, so a change of order or spacing here must be
        // made there too.
        for (const HintLevelSpec& l : levels) tail << "\n  u64 0\n  u8 0\n  pad 3\n  s32 " << l.repeat << "\n  f32 " << l.time << "\n  u32 0 0\n  pad 4";
    }
    return {id, "HintSphere", 1, before.str(), "pad 4", {}, tail.str()};
}

class zHintSphereLevelsTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        player_.eName = PLAYER_OSRIC;
        globals.players.playerArray[0] = &player_;
        globals.players.numPlayers = 1;
    }
    // The player is a member of the fixture, so the global table must let go of him before the
    // fixture is destroyed.
    void TearDown() override {
        globals.players.playerArray[0] = nullptr;
        globals.players.numPlayers = 0;
        SceneObjectTest::TearDown();
    }
    // The spheres are set up in a second loop, once the whole set has been loaded. A failed load
    // returns before any setup.
    bool Load(const std::vector<TestRecord>& records) {
        if (!LoadRecords(records)) return false;
        for (const TestRecord& r : records) zHintSphere_Setup(Find(r.id));
        return true;
    }
    void StandAt(float x) {
        player_.position[0] = x;
        player_.position[1] = player_.position[2] = 0.0f;
    }
    /// One frame of the scene's two passes.
    static void Frame(const std::vector<uint64_t>& ids) {
        // The first pass visits each sphere given and takes no time step; the step goes to the
        // single update that follows. A test of several spheres must therefore list all that
        // should take part.
        for (uint64_t id : ids) zHintSphere::Of(Find(id))->UpdateParseOne();
        zHintSphere_Update(kHintDt);
    }

    zOsricPlayer player_;
};

TEST_F(zHintSphereLevelsTest, APlayerInsideHearsLevelOneTwiceThenLevelTwoThenTheSphereFinishes) {
    ASSERT_TRUE(Load({HintRecord(kHintId, 1.0f, {{2, 2.0f}, {1, 2.0f}})}));
    zHintSphere* sphere = zHintSphere::Of(Find(kHintId));
    ASSERT_NE(sphere, nullptr);
    StandAt(0.5f);
    std::vector<std::pair<std::pair<int, int>, float>> plays;
    std::pair<int, int> last{0, 0};
    // Eight seconds leave room for the finish expected near 7 s. The loop ends early once the
    // sphere turns inactive, and the cap keeps a sphere that never finishes from hanging the test.
    for (int f = 1; f <= 8 * 60 && sphere->isActive; ++f) {
        Frame({kHintId});
        // Level and repeat together identify a play. A change of the pair marks a new one, even
        // when the repeat count starts again at 1 with the next level.
        const std::pair<int, int> now{sphere->currentLevel, sphere->currentRepeat};
        if (now != last) plays.push_back({now, f * kHintDt});
        last = now;
    }
    const struct {
        int level, repeat;
        float after;
    } expected[] = {{1, 1, 1.0f}, {1, 2, 3.0f}, {2, 1, 5.0f}};
    ASSERT_EQ(plays.size(), std::size(expected));
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].first.first, expected[i].level) << i;
        EXPECT_EQ(plays[i].first.second, expected[i].repeat) << i;
        // A play must come strictly after its nominal time but at most three frames late, so the
        // one due at 3 s may fall anywhere up to 3.05 s.
        EXPECT_GT(plays[i].second, expected[i].after) << i;
        EXPECT_LE(plays[i].second, expected[i].after + 3 * kHintDt) << i;
    }
    EXPECT_FALSE(sphere->isActive);
    EXPECT_TRUE(sphere->isFinish);
}

TEST_F(zHintSphereLevelsTest, RepeatZeroAndOnePlayOnceAndANegativeRepeatNeverEnds) {
    const struct {
        int repeat;
        int plays;
        bool finishes;
    } cases[] = {{0, 1, true}, {1, 1, true}, {-1, 6, false}};
    // One sphere per case, 10 apart along x; the player visits each in turn.
    std::vector<TestRecord> records;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::ostringstream region;
        // With a radius of 2 and centres 10 apart no two regions overlap, so the player stands in
        // one sphere at a time and the others' timers do not run.
        region << "f32 " << 10.0f * static_cast<float>(i) << " 0 0 2\n  pad 32\n  u32 0";
        records.push_back(HintRecord(kHintId + i, 0.5f, {{cases[i].repeat, 1.0f}}, 0, 0, region.str()));
    }
    ASSERT_TRUE(Load(records));
    std::vector<uint64_t> ids;
    for (size_t i = 0; i < std::size(cases); ++i) ids.push_back(kHintId + i);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].repeat);
        zHintSphere* sphere = zHintSphere::Of(Find(kHintId + i));
        ASSERT_NE(sphere, nullptr);
        StandAt(10.0f * static_cast<float>(i));
        int plays = 0, lastRepeat = 0;
        // 340 frames are about 5.67 s. The endless sphere plays at 0.5 s and then every second, at
        // 1.5, 2.5, 3.5, 4.5 and 5.5 s, which makes the six plays expected.
        for (int f = 0; f < 60 * 5 + 40; ++f) {
            Frame(ids);
            // Each sphere here has a single level, so the repeat number alone is enough to tell
            // one play from the next.
            if (sphere->currentRepeat != lastRepeat) ++plays;
            lastRepeat = sphere->currentRepeat;
        }
        EXPECT_EQ(plays, cases[i].plays);
        EXPECT_EQ(sphere->isFinish && !sphere->isActive, cases[i].finishes);
    }
}

TEST_F(zHintSphereLevelsTest, ASphereWithoutLevelsFinishesWhenItsTimeHasPassed) {
    ASSERT_TRUE(Load({HintRecord(kHintId, 0.5f, {})}));
    zHintSphere* sphere = zHintSphere::Of(Find(kHintId));
    StandAt(0.0f);
    // The first time of 0.5 s is 30 frames; the other ten are slack. With no level to play, the
    // sphere finishes there and its level stays 0.
    for (int f = 0; f < 40; ++f) Frame({kHintId});
    EXPECT_FALSE(sphere->isActive);
    EXPECT_TRUE(sphere->isFinish);
    EXPECT_EQ(sphere->currentLevel, 0);
}

TEST_F(zHintSphereLevelsTest, RegionsAreStrictAndAMissingAttachTargetHoldsNobody) {
    // Three axis rows of four floats fill the 48 bytes, hence the empty pad. The lengths are full
    // extents about the origin: 4, 2 and 2 reach 2 along x and 1 along y and z.
    const std::string box = "f32 4 0 0 0  0 2 0 0  0 0 2 0\n  pad 0\n  u32 1";
    // No record with this id is loaded, so the region has nothing to follow and even the origin
    // lies outside it.
    const std::string attach = "u64 " + std::to_string(0x9999) + "\n  f32 5\n  pad 36\n  u32 2";
    ASSERT_TRUE(Load({HintRecord(kHintId, 1.0f, {}, 0, 0), HintRecord(kHintId + 1, 1.0f, {}, 0, 0, box), HintRecord(kHintId + 2, 1.0f, {}, 0, 0, attach)}));
    zHintSphere* sphere = zHintSphere::Of(Find(kHintId));
    zHintSphere* boxed = zHintSphere::Of(Find(kHintId + 1));
    zHintSphere* attached = zHintSphere::Of(Find(kHintId + 2));
    ASSERT_TRUE(sphere && boxed && attached);
    EXPECT_TRUE(sphere->inRange({1.9f, 0.0f, 0.0f}));
    EXPECT_FALSE(sphere->inRange({2.0f, 0.0f, 0.0f})) << "on the boundary is outside";
    EXPECT_TRUE(boxed->inRange({1.9f, 0.9f, -0.9f}));
    EXPECT_FALSE(boxed->inRange({2.0f, 0.0f, 0.0f})) << "the box spans its axes: 4 along x";
    EXPECT_FALSE(boxed->inRange({0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(attached->inRange({0.0f, 0.0f, 0.0f}));
    // The origin is the sphere's own centre, so after this event only the disabled state can make
    // the range check fail.
    zEntEvent(nullptr, 0, sphere, xStrHash("Disable"), nullptr, FE_YES);
    EXPECT_FALSE(sphere->inRange({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(sphere->isActive);
}

TEST_F(zHintSphereLevelsTest, TheTimerRunsOnlyForTheChosenSphereAndTiesGoToTheEarlierOne) {
    // Both spheres share place, size and priority 3, which leaves their order as the only thing to
    // decide between them.
    ASSERT_TRUE(Load({HintRecord(kHintId, 1.0f, {{1, 1.0f}}, 3), HintRecord(kHintId + 1, 1.0f, {{1, 1.0f}}, 3)}));
    zHintSphere* first = zHintSphere::Of(Find(kHintId));
    zHintSphere* second = zHintSphere::Of(Find(kHintId + 1));
    StandAt(0.0f);
    for (int f = 0; f < 30; ++f) Frame({kHintId, kHintId + 1});
    EXPECT_NEAR(first->insideTimer, 0.5f, 1e-4f);
    EXPECT_EQ(second->insideTimer, 0.0f);
    // Ten units away is outside both spheres. The timer is expected to keep its half second,
    // neither running on nor starting again from zero.
    StandAt(10.0f);
    for (int f = 0; f < 30; ++f) Frame({kHintId, kHintId + 1});
    EXPECT_NEAR(first->insideTimer, 0.5f, 1e-4f) << "nobody inside: the timer stands";
}

TEST_F(zHintSphereLevelsTest, WithTwoPlayersInsideTheLevelsSpeakerSpeaksWithOneThatPlayer) {
    // The level's speaker is the boy (kind 3).
    TestRecord record = HintRecord(kHintId, 0.1f, {{-1, 0.1f}});
    const std::string osricLevel = "u64 0\n  u8 0\n";
    // If the text were not found, find would give npos and replace would throw, so a changed
    // layout in HintRecord cannot pass unnoticed.
    record.tail.replace(record.tail.find(osricLevel), osricLevel.size(), "u64 0\n  u8 3\n");
    ASSERT_TRUE(Load({record}));
    zHintSphere* sphere = zHintSphere::Of(Find(kHintId));
    zOsricPlayer jory;
    jory.eName = PLAYER_JORY;
    jory.playerIndex = 1;
    jory.position[0] = 10.0f;
    player_.playerIndex = 0;
    globals.players.playerArray[1] = &jory;
    globals.players.numPlayers = 2;
    StandAt(0.0f);
    // Eight frames are 0.133 s: past the first play at 0.1 s, short of the second at 0.2 s. The
    // next eight reach 0.267 s, so the second play is the one that sees both players inside.
    for (int f = 0; f < 8; ++f) Frame({kHintId});
    ASSERT_EQ(sphere->currentLevel, 1);
    EXPECT_EQ(sphere->soundSource.nowPlayer, 0) << "alone inside, the old man speaks his own lines";
    jory.position[0] = 0.5f;
    for (int f = 0; f < 8; ++f) Frame({kHintId});
    EXPECT_EQ(sphere->currentRepeat, 2);
    EXPECT_EQ(sphere->soundSource.nowPlayer, 1) << "both inside: the level's speaker";
    // The second player is a local of this test, and the fixture's teardown clears only the first
    // entry of the table.
    globals.players.playerArray[1] = nullptr;
    globals.players.numPlayers = 1;
}

// A person's controller on which the hint button goes down when asked.
class HintButtonPad : public zPlayerInputAI {
public:
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
    // Only the hint action is ever reported as pressed, so the other actions stay quiet whatever
    // the flag says.
    int Pressed(Action which, bool, bool) override { return hint && which == zPlayerInputNS::GAMEACTION_HINT ? 1 : 0; }
    bool hint = false;
};

TEST_F(zHintSphereLevelsTest, TheHintButtonReplaysTheCurrentLevelOnlyOnceOneHasPlayed) {
    // The level's 10 s keep the sphere from finishing during the test, so a second trace line can
    // come only from the button.
    ASSERT_TRUE(Load({HintRecord(kHintId, 1.0f, {{1, 10.0f}})}));
    zHintSphere* sphere = zHintSphere::Of(Find(kHintId));
    HintButtonPad pad;
    player_.playerInput = &pad;
    StandAt(0.0f);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Level));
    testing::internal::CaptureStdout();
    pad.hint = true;
    Frame({kHintId}); // before the first level: nothing to replay
    pad.hint = false;
    for (int f = 0; f < 64; ++f) Frame({kHintId});
    ASSERT_EQ(sphere->currentLevel, 1);
    const float timer = sphere->insideTimer;
    pad.hint = true;
    Frame({kHintId});
    pad.hint = false;
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    player_.playerInput = nullptr;
    // The first line is the timed play and the second the replay. The press before any level had
    // played adds none.
    EXPECT_EQ(out, "level hint 0x0000000002000E78 level=1\nlevel hint 0x0000000002000E78 level=1\n");
    // A replay is not counted as a repeat, so it does not use up the level's plays.
    EXPECT_EQ(sphere->currentRepeat, 1);
    EXPECT_NEAR(sphere->insideTimer, timer + kHintDt, 1e-5f) << "a replay leaves the timer running";
}

TEST_F(zHintSphereLevelsTest, RestartAndResetArmTheSphereFromLevelZero) {
    ASSERT_TRUE(Load({HintRecord(kHintId, 0.1f, {{1, 0.1f}})}));
    zHintSphere* sphere = zHintSphere::Of(Find(kHintId));
    StandAt(0.0f);
    for (int f = 0; f < 30; ++f) Frame({kHintId});
    ASSERT_FALSE(sphere->isActive);
    zEntEvent(nullptr, 0, sphere, zHintSphere::kEventHintRestart, nullptr, FE_YES);
    EXPECT_TRUE(sphere->isActive);
    EXPECT_EQ(sphere->currentLevel, 0);
    // Ten frames are 0.167 s, after the level's start at 0.1 s and before the finish at 0.2 s, so
    // the reset below meets a sphere in the middle of its run.
    for (int f = 0; f < 10; ++f) Frame({kHintId});
    EXPECT_EQ(sphere->currentLevel, 1);
    zEntEvent(nullptr, 0, sphere, kEventReset, nullptr, FE_YES);
    EXPECT_EQ(sphere->currentLevel, 0);
    EXPECT_EQ(sphere->insideTimer, 0.0f);
    // The flag is expected to be set after a reset, though level and timer are back at zero; it
    // does not show by itself how far a run has come.
    EXPECT_TRUE(sphere->isFinish);
}

} // namespace

namespace {

// A level's lines, one player's sounds after each other: each starts its delay after the one before,
// and the sequence holds only the sounds of the level and the player asked for.
TEST(zHintSoundSourceManagerTest, ALevelsSoundsStartEachAfterItsDelayForThePlayerAskedFor) {
    zHintSoundAsset sounds[4];
    const struct {
        // Rows 0 and 1 form the sequence for level 1 and player 0. Row 2 differs in its player and
        // row 3 in its level, so each tests one half of the filter.
        int level, player;
        float delay;
    } table[] = {{1, 0, 0.0f}, {1, 0, 0.5f}, {1, 1, 0.0f}, {2, 0, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        sounds[i].level = table[i].level;
        sounds[i].player = table[i].player;
        sounds[i].Delay = table[i].delay;
    }
    zHintSoundSourceManager manager;
    manager.soundAssetList = sounds;
    manager.soundAssetCount = 4;
    globals.update_dt = 0.0f;
    manager.Play(1, 0);
    EXPECT_TRUE(manager.isPlaying);
    EXPECT_EQ(manager.nowPlaying, 0) << "the first sound starts at once";
    EXPECT_EQ(manager.nextToPlay, 1);
    EXPECT_TRUE(manager.Update(0.25f));
    EXPECT_TRUE(manager.Update(0.25f));
    EXPECT_EQ(manager.nowPlaying, 0) << "half a second has not passed before this update";
    // The delay is checked against the time gathered before this step. The three updates see 0,
    // 0.25 and 0.5 s, so the sound delayed by 0.5 s starts in the third.
    EXPECT_TRUE(manager.Update(0.25f));
    EXPECT_EQ(manager.nowPlaying, 1);
    EXPECT_EQ(manager.nextToPlay, -1) << "the next sound is another player's";
    EXPECT_FALSE(manager.Update(0.25f)) << "nothing sounds any more";
    EXPECT_FALSE(manager.isPlaying);

    manager.Play(1, 1);
    EXPECT_EQ(manager.nowPlaying, 2);
    manager.Stop();
    manager.Play(3, 0);
    EXPECT_EQ(manager.nextToPlay, -1) << "a level without sounds";
    EXPECT_FALSE(manager.Update(0.0f));
}

TEST(zHintSoundSourceManagerTest, TheSpeakerRuleFindsAPlayerByIdOrByCharacter) {
    zOsricPlayer osric, jory;
    osric.eName = PLAYER_OSRIC;
    osric.id = 0x500;
    osric.playerIndex = 0;
    jory.eName = PLAYER_JORY;
    jory.id = 0x501;
    jory.playerIndex = 1;
    globals.players.playerArray[0] = &osric;
    globals.players.playerArray[1] = &jory;
    globals.players.numPlayers = 2;
    // Kind 0 looks the player up by id, while kinds 2 and 3 pick the old man and the boy and need
    // no id. Kind 1 gives -1 even with the old man's id, as do kinds 4 and 8 with these two
    // players.
    const struct {
        uint8_t kind;
        uint64_t id;
        int index;
    } cases[] = {{0, 0x501, 1}, {0, 0x999, -1}, {2, 0, 0}, {3, 0, 1}, {4, 0, -1}, {1, 0x500, -1}, {8, 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(zHintSoundSourceManager::getPlayerIndex(c.kind, c.id), c.index) << int(c.kind) << " " << c.id;
    // Both players are locals, so the global table must be emptied before they go out of scope.
    globals.players.playerArray[0] = globals.players.playerArray[1] = nullptr;
    globals.players.numPlayers = 0;
}

} // namespace
