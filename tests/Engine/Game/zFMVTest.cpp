// Movies by number and the queued movie's playback callback, with movies switched off so that only
// what surrounds the player runs.
#include "Engine/Game/zFMV.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundModule.h"
#include "TestSupport.h"

#include <cstring>

namespace {

class zFMVTest : public EngineTest {
protected:
    // The movie switch, the scene fade and the sound categories outlive a test, so each starts
    // from a known state here, and TearDown puts the first two back.
    void SetUp() override {
        EngineTest::SetUp();
        globals.noMovies = 1;
        sceneFade = SceneFade{};
        zSoundCategory::ResetAll();
    }
    void TearDown() override {
        globals.noMovies = 0;
        sceneFade = SceneFade{};
        EngineTest::TearDown();
    }
    // The zeroed struct and a copy of one byte less than the array keep the name terminated; a
    // longer name is cut.
    static Graphics::MovieData Request(const char* name) {
        Graphics::MovieData m{};
        std::strncpy(m.movie, name, sizeof m.movie - 1);
        return m;
    }
};

TEST_F(zFMVTest, TheShortNameIsVAndTheNumber) {
    const struct {
        unsigned int number;
        const char* name;
    } cases[] = {{11, "V11"}, {0, "V0"}};
    for (const auto& c : cases) {
        char name[12];
        zFMVFileGetName(name, c.number);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(zFMVTest, MoviesSwitchedOffPlayNothingAndLeaveTheNextFrameTimeAlone) {
    globals.fmvJustFinished = false;
    EXPECT_EQ(zFMVPlay("V11", 0x2FFFF, 0.1f, true), 0u);
    EXPECT_FALSE(globals.fmvJustFinished);
}

TEST_F(zFMVTest, ThePlaybackPausesTheMasterSoundOnlyWhileItRunsAndEndsNormally) {
    Graphics::MovieData m = Request("V11");
    EXPECT_EQ(PlayMovieTemp(&m), Graphics::eMovieEnd);
    // Read after the callback has returned, so this pins what it leaves behind: the sound unpaused
    // and the playing flag down.
    EXPECT_FALSE(zSoundCategory::Find("master")->Paused());
    EXPECT_FALSE(globals.fmvPlaying);
}

TEST_F(zFMVTest, NamesWithThreeOrNineThenOneToFourBlackOutAndResetTheScene) {
    // Order and position both count: V913 has its 9 first, V135 and V130 end just outside 1 to 4,
    // and V13 stops before the digit that would decide. The shortest names have nothing to match
    // at all.
    const struct {
        const char* name;
        bool blackOut;
    } cases[] = {{"V131", true}, {"V194", true}, {"V913", false}, {"V135", false}, {"V130", false},
                 {"V13", false},  {"V1", false},   {"V", false},    {"", false}};
    for (const auto& c : cases) {
        // A fade left by an earlier case would fail the next one that expects kIdle.
        sceneFade = SceneFade{};
        EXPECT_EQ(zFMVBlacksOutTheScene(c.name), c.blackOut) << c.name;
        Graphics::MovieData m = Request(c.name);
        PlayMovieTemp(&m);
        EXPECT_EQ(sceneFade.state, static_cast<uint32_t>(c.blackOut ? SceneFade::kFadingOut : SceneFade::kIdle)) << c.name;
        EXPECT_EQ(sceneFade.fadeOutCB, c.blackOut ? &zSceneReset : nullptr) << c.name;
    }
}

TEST(zFMVEndCodeTest, ThePlayersAnswerBecomesTheQueuesEndCode) {
    struct Case {
        int player;
        int code;
    };
    // 0 played through: eMovieEnd; 4 abort all: eMovieAbortAll; anything else: eMovieAborted.
    const Case cases[] = {{0, 0}, {4, 2}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {-1, 1}};
    // The cast turns -1 into the largest unsigned value, which counts as anything else and gives
    // 1.
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(PlayMovieTempEndCode(static_cast<unsigned int>(c.player))), c.code) << "player result " << c.player;
}

} // namespace
