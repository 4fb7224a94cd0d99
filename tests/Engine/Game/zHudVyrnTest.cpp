// The HUD: announcements become script calls of its movie, the HUD and its ability panel time out,
// values already shown are not sent again, bad indices are ignored and a match's results are counted.
#include "Engine/Game/zHudVyrn.h"

#include "Engine/Core/x/xCounter.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/Scaleform/ScriptMovieFixture.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <string>
#include <vector>

namespace zHudVyrnTest {

/// One queued script call: its function and its arguments as numbers (booleans as 0 and 1).
struct Call {
    std::string function;
    std::vector<double> args;
    // Lets whole lists of calls be compared at once, so a missing, extra or reordered call fails
    // the test. The exact comparison of doubles works because the expected arguments are whole
    // numbers.
    bool operator==(const Call& o) const { return function == o.function && args == o.args; }
};

// GoogleTest finds this through the namespace of Call and prints readable calls when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    out << c.function;
    for (double a : c.args) out << " " << a;
    return out;
}

constexpr unsigned int kSetCurrentHealth = 0xA5FF7E37;
constexpr unsigned int kShowHud = 0xC99468AA;
constexpr unsigned int kSetPlayer = 0x71D85377;
constexpr unsigned int kSetContextAction = 0xA271E3FB;
constexpr unsigned int kSetSpecialAbility = 0xD1F197DB;
constexpr unsigned int kShowAbilities = 0x4AE420A2;
constexpr unsigned int kFlashArrow = 0x6C3360AA;
constexpr unsigned int kSetMaxHealth = 0x2E602B32;

// Runs a HUD against one playing movie in a view. A test sends events or updates to the HUD, which
// queues script calls on the view, and Calls() reads them back for comparison.
class HudTest : public PlayingViewsTestOn<WorldTest> {
protected:
    void SetUp() override {
        PlayingViewsTestOn::SetUp();
        // The radar feature is left out here; the radar test replaces these flags with its own.
        record.features = kHudFeatureHealth | kHudFeatureMaxHealth | kHudFeatureContext | kHudFeatureAbilities | kHudFeatureScore;
        record.base.id = 0x4D5;
        zScaleform_Init(&movie, nullptr);
        view = AddView(movie);
        hud.Init(&record);
        // The movie is linked to the HUD by hand and marked as playing, because a reveal does
        // nothing while the movie is not playing.
        hud.hudPlayer = &movie;
        movie.moviePlaying = true;
        // A scene in which the HUD times out; in the biplane scene SKA1 it would stay up.
        scene.sceneID = zSceneIdOf("JU01");
        globals.sceneCur = &scene;
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it must be cleared before the fixture
        // is destroyed.
        globals.sceneCur = nullptr;
        PlayingViewsTestOn::TearDown();
    }
    /// The calls queued since the last look.
    std::vector<Call> Calls() {
        std::vector<Call> calls;
        // The index is kept between calls, so a test can call this and drop the result to skip
        // what its preparation queued.
        for (; seen < QueueSize(view); ++seen) {
            Scaleform::SFEventNode* node = Queued(view, seen);
            Call c{node->str, {}};
            // Booleans are turned into 1 and 0 by hand and each other argument is read as a
            // number, so this suits only calls that carry numbers and booleans.
            for (unsigned int i = 0; i < node->numArgs; ++i)
                c.args.push_back(node->arg[i].GetType() == GFxValue::VT_Boolean ? (node->arg[i].GetBool() ? 1.0 : 0.0) : node->arg[i].GetNumber());
            calls.push_back(c);
        }
        return calls;
    }
    void Health(float value) {
        Zozu::EventActionOneFloat p{};
        p.param0 = value;
        hud.HandleEvent(nullptr, kSetCurrentHealth, &p);
    }

    Zozu::HudVyrn record{};
    zScaleform movie;
    zHudVyrn hud;
    zScene scene;
    Scaleform::ViewNode* view = nullptr;
    int seen = 0;
};

struct HealthCase {
    float value;
    double whole, quarters;
};

// The lift comes before the split into hearts and quarters. 1.74999 has 2.99996 quarters past the
// first heart and must show 3, not 2; 2.99999 must carry over into a third whole heart with no
// quarters.
TEST_F(HudTest, CurrentHealthShowsWholeHeartsAndQuartersAfterTheSmallLift) {
    const HealthCase cases[] = {{2.5f, 2, 2}, {1.74999f, 1, 3}, {2.99999f, 3, 0}};
    for (const HealthCase& c : cases) {
        // None of the cases has this health, so each event is a change and gets sent.
        hud.health = 0.0f;
        Health(c.value);
        const std::vector<Call> calls = Calls();
        ASSERT_FALSE(calls.empty()) << c.value;
        // Only the first call is compared, because the first case also reveals the HUD.
        EXPECT_EQ(calls[0], (Call{"_root.SetHealth", {c.whole, c.quarters}})) << c.value;
    }
}

TEST_F(HudTest, TheSameHealthTwiceCallsOnceAndRevealsTheHudOnce) {
    Health(2.5f);
    Health(2.5f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.SetHealth", {2, 2}}, {"_root.ShowHud", {}}}));
}

// The flags are cleared after Init and still take effect, so the HUD reads them from the record at
// each event and the record must outlive it.
TEST_F(HudTest, WithoutTheHealthFeatureNothingIsCalled) {
    record.features = 0;
    Health(2.5f);
    EXPECT_TRUE(Calls().empty());
}

// The second reveal, at 2.5 s, starts the five seconds anew. 2.5 and 2.25 make 4.75, still shown,
// and the last 0.25 reaches exactly 5. These steps are exact in binary, so no rounding shifts the
// moment.
TEST_F(HudTest, TheHudHidesFiveSecondsAfterTheLastReveal) {
    Health(2.5f);
    hud.Update(2.5f);
    Health(3.0f); // reveals again: five more seconds
    hud.Update(2.5f);
    hud.Update(2.25f);
    // Drops the health and reveal calls so that only the hide is left to compare.
    Calls();
    EXPECT_TRUE(hud.hudShown);
    hud.Update(0.25f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.HideHud", {}}}));
    EXPECT_FALSE(hud.hudShown);
}

TEST_F(HudTest, InABiplaneSceneTheHudStaysUp) {
    scene.sceneID = zSceneIdOf("SKA1");
    hud.HandleEvent(nullptr, kShowHud, nullptr);
    Calls();
    // Six seconds is longer than the five-second timeout, so neither the timeout nor the hide
    // event may take the HUD down.
    hud.Update(6.0f);
    hud.HandleEvent(nullptr, 0x3DEBB769, nullptr); // "Hide HUD"
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(hud.hudShown);
}

TEST_F(HudTest, ARevealNeedsAPlayingMovie) {
    movie.moviePlaying = false;
    hud.HandleEvent(nullptr, kShowHud, nullptr);
    EXPECT_TRUE(Calls().empty());
    // The flag must stay false too, or the HUD would count as shown although its movie never got
    // the call.
    EXPECT_FALSE(hud.hudShown);
}

TEST_F(HudTest, SetPlayerCallsOnceAndIgnoresSlotsOutsideTheFour) {
    Zozu::EventActionHudSetPlayer p{};
    // 4 and -1 lie just outside the slots 0 to 3. The second 1 repeats the character already shown
    // there, so one call is left.
    for (int slot : {4, -1, 1, 1}) {
        p.playerIdx = slot;
        p.characterID = 2;
        hud.HandleEvent(nullptr, kSetPlayer, &p);
    }
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.SetPlayer", {1, 2}}}));
}

// The event names a character, not a slot. Jory sits in slot 0, so the call starts with 0, and the
// saw action is sent as 3. Characters 7 and -3 must be turned away before they are used as an
// index.
TEST_F(HudTest, AContextActionOfTheShownCharacterSetsItsIcon) {
    hud.playerType[0] = ePlayerTypeVyrn_Jory;
    Zozu::EventActionHudContextAction p{};
    p.player = ePlayerTypeVyrn_Jory;
    p.action = Zozu::eContextActionID_WiiSaw;
    hud.HandleEvent(nullptr, kSetContextAction, &p);
    p.player = 7; // no such character
    hud.HandleEvent(nullptr, kSetContextAction, &p);
    p.player = -3;
    hud.HandleEvent(nullptr, kSetContextAction, &p);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.SetContextAction", {0, 3}}}));
}

// The first event sends the ability and shows both parts of the panel, 0 and 1. Its repeat changes
// nothing, and ability 4 and player -1 are out of range, so neither adds a call.
TEST_F(HudTest, ASpecialAbilityShowsTheTimedPanelAndBadIndicesAreIgnored) {
    Zozu::EventActionHudSpecialAbility p{};
    p.player = 1;
    p.ability = 2;
    p.count = 3;
    hud.HandleEvent(nullptr, kSetSpecialAbility, &p);
    hud.HandleEvent(nullptr, kSetSpecialAbility, &p);
    p.ability = 4;
    hud.HandleEvent(nullptr, kSetSpecialAbility, &p);
    p.ability = 0;
    p.player = -1;
    hud.HandleEvent(nullptr, kSetSpecialAbility, &p);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.SetSpecialAbility", {1, 2, 3}}, {"_root.ShowAbilities", {0}}, {"_root.ShowAbilities", {1}}}));
    EXPECT_FLOAT_EQ(hud.hudAbilitiesCountdown, kHudShowSeconds);
    hud.Update(kHudShowSeconds);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.HideAbilities", {0}}, {"_root.HideAbilities", {1}}}));
}

// A countdown of 0 on a visible panel means it has no timeout. The timed request must not start
// one, or a panel meant to stay until hidden would vanish after five seconds.
TEST_F(HudTest, ATimedShowWhileThePanelStaysUntilHiddenKeepsItSo) {
    hud.HandleEvent(nullptr, kShowAbilities, nullptr); // no parameter: untimed
    Zozu::EventActionOneByte timed{};
    timed.value = 1;
    hud.HandleEvent(nullptr, kShowAbilities, &timed);
    EXPECT_EQ(hud.hudAbilitiesCountdown, 0.0f);
    hud.Update(10.0f);
    EXPECT_TRUE(hud.hudAbilitiesVisible);
}

TEST_F(HudTest, RefreshHidesThePanelForOneFrameAndShowsItAgain) {
    hud.HandleEvent(nullptr, kShowAbilities, nullptr);
    Calls();
    hud.HandleEvent(nullptr, 0xB98FDCB0, nullptr);
    // Both updates pass no time, so the refresh goes by frames and not by seconds. Both hides must
    // be queued before either show.
    hud.Update(0.0f);
    hud.Update(0.0f);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.HideAbilitiesNow", {0}},
                                          {"_root.HideAbilitiesNow", {1}},
                                          {"_root.ShowAbilities", {0}},
                                          {"_root.ShowAbilities", {1}}}));
}

TEST_F(HudTest, MissingParameterRecordsReadZero) {
    // A maximum other than 0 makes the zero read from the missing record a change; otherwise
    // nothing would be sent.
    hud.maxHealth = 3;
    hud.HandleEvent(nullptr, kSetMaxHealth, nullptr);
    hud.HandleEvent(nullptr, kSetPlayer, nullptr);
    // A new maximum reveals the HUD, while setting a player does not. Character 0 is sent for slot
    // 0, so a slot not yet set must not already count as holding character 0.
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.SetMaxHealth", {0}}, {"_root.ShowHud", {}}, {"_root.SetPlayer", {0, 0}}}));
}

TEST_F(HudTest, AFlashEventOutsideTheViewportsOrArrowsChangesNothing) {
    float timers[2] = {-1.0f, -1.0f};
    // The HUD borrows an array from this test's stack as its arrow timers: -1 is idle, and 0 is a
    // flash that has just begun.
    hud.radarData[1].flashArrow = timers;
    hud.radarData[1].arrowCount = 2;
    struct {
        // Event parameters are big-endian words, the viewport first and then the arrow.
        BE<int32_t> viewport, arrow;
    } p{};
    // The first four pairs each break one limit: viewport 4 or -1, arrow 2 (equal to the count) or
    // -1. The last pair is valid and shows that the event does work.
    for (auto [v, a] : {std::pair{4, 1}, {-1, 1}, {1, 2}, {1, -1}, {1, 1}}) {
        p.viewport = v;
        p.arrow = a;
        hud.HandleEvent(nullptr, kFlashArrow, reinterpret_cast<Zozu::EventAny*>(&p));
    }
    EXPECT_EQ(timers[0], -1.0f);
    EXPECT_EQ(timers[1], 0.0f);
    // Takes the stack array back so that nothing run later on this HUD meets its address.
    hud.radarData[1] = RadarData{};
}

TEST_F(HudTest, ScoreOfPlayerThreeInATwoPlayerMatchWherePlayerOneLeadsGoesToSlotTwo) {
    // The score comes from a counter, made of a counter's handle as a level's is.
    xCounter* counter = MadeOfHandle<xCounter>(0x4D6, "Counter");
    ASSERT_NE(counter, nullptr);
    counter->count = 9;
    const MultiplayerStats saved = zHudVyrnNS::mpStats;
    // The match statistics are global, so they are saved, emptied and put back for the tests that
    // follow.
    zHudVyrnNS::mpStats = MultiplayerStats{};
    zHudVyrnNS::mpStats.numPlayers = 2;
    zHudVyrnNS::mpStats.playerNum[0] = 0;
    Zozu::EventActionHudSetPlayer p{}; // its first word is the player number
    p.playerIdx = 3;
    // The score is the count of the counter that sends the event, not a parameter. The second,
    // equal event must not queue another call.
    hud.HandleEvent(counter, 0x828031C6, &p);
    hud.HandleEvent(counter, 0x828031C6, &p);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"_root.SetScore", {2, 9}}}));
    EXPECT_EQ(zHudVyrnNS::mpStats.score[2], 9);
    zHudVyrnNS::mpStats = saved;
    GiveBackMadeOfHandle(counter);
}

TEST_F(HudTest, TheRadarReadsOnlyTheRecordsListsInUseAndFlashesAnArrowOnlyOnce) {
    record.features = kHudFeatureRadar;
    // Only list 0 is in use. Reading list 1 as well would follow a bad address or give viewport 1
    // nine arrows.
    record.imageListCount = 1;
    auto* ids = static_cast<Zozu::uid*>(Memory::AllocGlobalHeap(2 * sizeof(Zozu::uid), Memory::GlobalHeapMain, eMemMgrTag_HUD, false));
    ASSERT_NE(ids, nullptr);
    ids[0] = 0x51;
    ids[1] = 0x52;
    record.imageList[0].radarArrows.count = 2;
    record.imageList[0].radarArrows.data.Set(reinterpret_cast<unsigned char*>(ids));
    // The unused lists hold words that are no addresses.
    record.imageList[1].radarArrows.count = 9;
    record.imageList[1].radarArrows.data.SetWord(0xFFFFFFF0u);
    hud.RadarInit();
    EXPECT_TRUE(hud.radarInitialized);
    EXPECT_EQ(hud.radarData[0].arrowCount, 2);
    EXPECT_EQ(hud.radarData[1].arrowCount, 0);
    struct {
        BE<int32_t> viewport, arrow;
    } p{};
    p.arrow = 1;
    hud.HandleEvent(nullptr, kFlashArrow, reinterpret_cast<Zozu::EventAny*>(&p));
    EXPECT_EQ(hud.radarData[0].flashArrow[0], -1.0f);
    EXPECT_EQ(hud.radarData[0].flashArrow[1], 0.0f);
    // Puts the flash in mid-course. Another event for the same arrow must leave 1.5 as it is;
    // going back to 0 would restart the flash.
    hud.radarData[0].flashArrow[1] = 1.5f;
    hud.HandleEvent(nullptr, kFlashArrow, reinterpret_cast<Zozu::EventAny*>(&p));
    EXPECT_EQ(hud.radarData[0].flashArrow[1], 1.5f);
    hud.HandleEvent(nullptr, 0x7B3613FE, nullptr); // "Scene Exit"
    EXPECT_FALSE(hud.radarInitialized);
    EXPECT_EQ(hud.radarData[0].flashArrow, nullptr);
    // The id list belongs to the test, which frees it only after the scene exit has ended the
    // radar.
    Memory::FreeGlobalHeap(ids, Memory::GlobalHeapMain);
}

struct ResultsCase {
    int subGameType;
    int32_t score[4];
    int32_t numPlayers;
    int32_t playerNum[4];
    int32_t team[4];
    int32_t result[4];
};

// Free for all gives places from 0: both sevens share 0, the 5 has two scores above it and gets 2,
// and the 2 gets 3. In team games the winning team's players get 1, and a 4 to 4 tie goes to team
// 0. In the last case score and team are read by slot but the result is stored by player number,
// so the 6 in slot 1 marks player 3.
TEST(HudResults, FreeForAllPlacesAndTeamTiesGoToTeamZero) {
    const ResultsCase cases[] = {
        {0, {5, 7, 7, 2}, 4, {0, 1, 2, 3}, {0, 0, 0, 0}, {2, 0, 0, 3}},
        {1, {4, 4, 0, 0}, 4, {0, 1, 2, 3}, {0, 1, 0, 1}, {1, 0, 1, 0}},
        {5, {3, 6, 0, 0}, 2, {2, 3, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}},
    };
    const MultiplayerStats saved = zHudVyrnNS::mpStats;
    for (const ResultsCase& c : cases) {
        MultiplayerStats& s = zHudVyrnNS::mpStats;
        s = MultiplayerStats{};
        s.numPlayers = c.numPlayers;
        for (int i = 0; i < 4; ++i) {
            s.score[i] = c.score[i];
            s.playerNum[i] = c.playerNum[i];
            s.team[i] = c.team[i];
        }
        zHudVyrnNS::ComputeMatchResults(c.subGameType);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.result[i], c.result[i]) << "case " << c.subGameType << " slot " << i;
    }
    zHudVyrnNS::mpStats = saved;
}

} // namespace zHudVyrnTest
