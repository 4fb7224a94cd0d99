#include "Source/Engine/Graphics/MovieQueue.h"

#include "TestSupport.h"

#include <string>
#include <vector>

namespace Graphics {
namespace {

std::vector<std::string> gPlayed;

movieEndCode Record(MovieData* m) {
    gPlayed.push_back(std::string(m->movie) + " " + std::to_string(m->surfaceIndex) + (m->last ? " last" : ""));
    return eMovieEnd;
}

class MovieQueueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClearMovieQueue();
        ResetFirstTimeMovieStatus();
        gPlayed.clear();
    }
    void TearDown() override {
        ClearMovieQueue();
        EngineTest::TearDown();
    }
    static void Queue(const char* name, movieSkippable skip = eNotSkippable, bool fullscreen = true) {
        RenderMovie(Record, name, 0, fullscreen, skip, nullptr, nullptr, 0, nullptr, nullptr);
    }
    // Queues `name` with the first-viewing rule and answers whether it came out skippable.
    static bool QueueSkippable(const char* name) {
        Queue(name, eSkippableAfterFirstViewing);
        const bool skippable = GetMovieAt(MovieCount() - 1)->skippable;
        ClearMovieQueue();
        return skippable;
    }
};

TEST_F(MovieQueueTest, AFirstViewingMovieIsSkippableFromItsSecondShowingUntilTheSetIsReset) {
    // Characters 1 to 3 of "x042intro" are movie number 42.
    EXPECT_FALSE(QueueSkippable("x042intro"));
    EXPECT_TRUE(QueueSkippable("x042intro"));
    EXPECT_TRUE(QueueSkippable("y042other")); // the same number, another name
    EXPECT_FALSE(QueueSkippable("x043intro"));
    ResetFirstTimeMovieStatus();
    EXPECT_FALSE(QueueSkippable("x042intro"));
    EXPECT_TRUE(QueueSkippable("x042intro"));
}

TEST_F(MovieQueueTest, TheOtherSkipSettingsAreFixedAndLeaveTheSetAlone) {
    struct Case {
        movieSkippable skip;
        bool skippable;
    };
    for (const Case& c : {Case{eNotSkippable, false}, Case{eAlwaysSkippable, true}, Case{eNotSkippable, false}, Case{eAlwaysSkippable, true}}) {
        Queue("x042intro", c.skip);
        EXPECT_EQ(GetMovie()->skippable, c.skippable);
        ClearMovieQueue();
    }
    EXPECT_FALSE(QueueSkippable("x042intro")); // still unseen
}

TEST_F(MovieQueueTest, ANameWithoutThreeDigitsInPlacesOneToThreeIsNeverANumberOfTheSet) {
    for (const char* name : {"x4a2", "x-12", "x 12", "x99", "", "xx", "x12", "x1:3"}) {
        ClearCaptured();
        EXPECT_FALSE(QueueSkippable(name)) << name;
        EXPECT_FALSE(QueueSkippable(name)) << name; // not remembered either
        EXPECT_NE(Captured().find("no movie number"), std::string::npos) << name;
    }
    // Nothing was marked: numbers 0, 12, 99 and 123 are all unseen.
    for (const char* name : {"x000", "x012", "x099", "x123"}) EXPECT_FALSE(QueueSkippable(name)) << name;
    EXPECT_FALSE(QueueSkippable("x999"));
    EXPECT_TRUE(QueueSkippable("x999")); // the largest number fits the 1,024-bit set
}

TEST_F(MovieQueueTest, ARequestIsFilledAsQueued) {
    const D3DRECT rect{1, 2, 3, 4}, dst{5, 6, 7, 8};
    int handle = 0;
    auto delay = [] { return false; };
    RenderMovie(Record, "V7", 0x1122334455667788ull, false, eNotSkippable, &rect, &dst, 9, &handle, delay);
    ASSERT_TRUE(HasMovie());
    const MovieData* m = GetMovie();
    EXPECT_STREQ(m->movie, "V7");
    EXPECT_EQ(m->cbFn, &Record);
    EXPECT_EQ(m->subtitlesID, 0x1122334455667788ull);
    EXPECT_FALSE(m->fullscreen);
    EXPECT_FALSE(IsMovieFullScreen());
    EXPECT_EQ(m->rect.x, 1);
    EXPECT_EQ(m->rect.h, 4);
    EXPECT_EQ(m->dstRect.x, 5);
    EXPECT_EQ(m->dstRect.h, 8);
    EXPECT_EQ(m->startFrameSmall, 9);
    EXPECT_EQ(m->hBink, &handle);
    EXPECT_FALSE(m->last);
    EXPECT_EQ(m->surfaceIndex, -1);
    EXPECT_EQ(m->startCountdown, 1);
    EXPECT_NE(m->delaycbFn, nullptr);
}

TEST_F(MovieQueueTest, NamesAndPathsAreCopiedWholeUpToSixtyThreeCharactersAndCutBeyond) {
    const std::string path48 = "FMV\\NTSC\\EN_US\\" + std::string(31, 'm');
    const std::string sixtyThree(63, 'a');
    struct Case {
        std::string name;
        std::string stored;
    };
    for (const Case& c : {Case{"V11", "V11"}, Case{"ABCDEFGHIJKL", "ABCDEFGHIJKL"}, Case{path48, path48}, Case{sixtyThree, sixtyThree},
                          Case{sixtyThree + "bcd", sixtyThree}}) {
        Queue(c.name.c_str());
        EXPECT_EQ(std::string(GetMovie()->movie), c.stored);
        ClearMovieQueue();
    }
}

TEST_F(MovieQueueTest, ANinthRequestIsRefusedWithAReport) {
    const char* names[] = {"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7"};
    for (const char* n : names) Queue(n);
    EXPECT_EQ(MovieCount(), 8);
    EXPECT_EQ(Captured().find("not queued"), std::string::npos);
    Queue("M8");
    EXPECT_EQ(MovieCount(), 8);
    EXPECT_NE(Captured().find("'M8' is not queued"), std::string::npos);
    for (const char* n : names) EXPECT_STREQ(PopMovie()->movie, n); // the eight are untouched, in order
    EXPECT_FALSE(HasMovie());
}

TEST_F(MovieQueueTest, TheRingWrapsAfterEightPopsAndPushes) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8; ++i) Queue(("R" + std::to_string(round * 8 + i)).c_str());
        for (int i = 0; i < 8; ++i) EXPECT_STREQ(PopMovie()->movie, ("R" + std::to_string(round * 8 + i)).c_str());
    }
    // Interleaved: the front moves round the ring while three are queued.
    Queue("A");
    Queue("B");
    for (int i = 0; i < 10; ++i) {
        Queue(("C" + std::to_string(i)).c_str());
        EXPECT_EQ(MovieCount(), 3);
        PopMovie();
    }
    EXPECT_STREQ(GetMovie()->movie, "C8");
    EXPECT_STREQ(GetMovieAt(1)->movie, "C9");
    EXPECT_EQ(GetMovieAt(2), nullptr);
}

TEST_F(MovieQueueTest, PopAndClearOnAnEmptyQueueChangeNothing) {
    EXPECT_EQ(PopMovie(), nullptr);
    ClearMovieQueue();
    EXPECT_FALSE(HasMovie());
    EXPECT_FALSE(IsMovieFullScreen()); // the controller checks ask without HasMovie
    EXPECT_EQ(MovieCount(), 0);
    Queue("V1");
    EXPECT_STREQ(PopMovie()->movie, "V1");
    EXPECT_EQ(PopMovie(), nullptr);
}

TEST_F(MovieQueueTest, TheStartCountdownStopsAtZero) {
    MovieData m{};
    for (const int c : {5, 1, 0, -3}) {
        m.startCountdown = c;
        DoMovieStartCountdown(&m);
        EXPECT_EQ(m.startCountdown, c > 0 ? c - 1 : 0) << c;
    }
}

TEST_F(MovieQueueTest, InterfaceMoviesAreDrawnInQueueOrderWithTheirPositionAndTheLastMarked) {
    Queue("UI0", eNotSkippable, false);
    Queue("UI1", eNotSkippable, false);
    Queue("UI2", eNotSkippable, false);
    DrawInterfaceMovies();
    DrawInterfaceMovies();
    EXPECT_EQ(gPlayed, (std::vector<std::string>{"UI0 0", "UI1 1", "UI2 2 last", "UI0 0", "UI1 1", "UI2 2 last"}));
    EXPECT_EQ(MovieCount(), 3); // drawing does not consume them

    gPlayed.clear();
    ClearMovieQueue();
    Queue("FULL");
    Queue("UI0", eNotSkippable, false);
    DrawInterfaceMovies(); // a full-screen movie in front: none is drawn
    EXPECT_TRUE(gPlayed.empty());
}

movieEndCode gNextCode = eMovieEnd;
movieEndCode Answer(MovieData* m) {
    gPlayed.push_back(m->movie);
    return gNextCode;
}

TEST_F(MovieQueueTest, ThePlayedMoviesEndCodeDecidesBetweenPoppingAndClearingAndIsTraced) {
    struct Case {
        movieEndCode code;
        int left;
    };
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Video));
    testing::internal::CaptureStdout();
    for (const Case& c : {Case{eMovieEnd, 1}, Case{eMovieAborted, 1}, Case{eMovieAbortAll, 0}}) {
        ClearMovieQueue();
        RenderMovie(Answer, "V1", 0, true, eNotSkippable, nullptr, nullptr, 0, nullptr, nullptr);
        RenderMovie(Answer, "V2", 0, true, eNotSkippable, nullptr, nullptr, 0, nullptr, nullptr);
        gNextCode = c.code;
        EXPECT_EQ(PlayFrontMovie(), c.code);
        EXPECT_EQ(MovieCount(), c.left);
    }
    const std::string trace = testing::internal::GetCapturedStdout();
    const std::string round = "video movie V1 queued\nvideo movie V2 queued\nvideo movie V1 start\n";
    EXPECT_EQ(trace, round + "video movie V1 end 0\n" + round + "video movie V1 end 1\n" + round + "video movie V1 end 2\n");
}

TEST_F(MovieQueueTest, AFullScreenMovieWaitsForItsCountdownAndWhileItsDelayCallbackAsks) {
    static bool saving = true;
    RenderMovie(Answer, "V1", 0, true, eNotSkippable, nullptr, nullptr, 0, nullptr, [] { return saving; });
    MovieData* m = GetMovie();
    EXPECT_FALSE(MovieMayStart(m)); // countdown 1
    DoMovieStartCountdown(m);
    EXPECT_FALSE(MovieMayStart(m)); // a save in progress
    EXPECT_FALSE(MovieMayStart(m));
    saving = false;
    EXPECT_TRUE(MovieMayStart(m));
}

} // namespace
} // namespace Graphics
