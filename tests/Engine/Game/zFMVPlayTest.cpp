// A movie played by its short name from the disc: the localised file first, then the language-neutral
// one with rumble off, presses cleared on the four game ports, the frame clock taken past the movie,
// and the queued movie's end code and UI broadcast from what the player answered.
#include "Engine/Core/Wii/iFMV.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zFMV.h"
#include "Engine/Game/zFMVReference.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Platform/Console/NAND/NAND.h"
#include "Platform/MovieDecoder/TestMovieWriter.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Whether rumble was allowed each time the movie player started a movie's sound.
std::vector<bool> gFMVPlayTestRumbleAtStart;

// An input that records the masks its pressed state is cleared with.
class FMVPlayTestInput : public zPlayerInputAI {
public:
    // Only records the call, so a test sees both the mask and how many times it was cleared.
    void ClearPressed(int mask) override { cleared.push_back(mask); }
    std::vector<int> cleared;
};

class zFMVPlayTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        char nand[] = "/tmp/vyrn-nand-XXXXXX";
        // mkdtemp writes the final name into the array itself, so the template must be a writable
        // array and nand_ is copied from it only afterwards.
        ASSERT_NE(mkdtemp(nand), nullptr);
        nand_ = nand;
        // The path is given before NANDInit, so that the console storage starts in this test's own
        // directory.
        Host::GetHarness().SetNandPath(nand_.c_str());
        NANDInit();
        Memory::InitializePhysicalMemory();
        ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule}));
        TRC::wiiDVDErrorCriticalSection.Create();
        gFMVPlayTestRumbleAtStart.clear();
        // Takes the rumble flag at the moment a movie starts its sound. It has to be read there,
        // because rumble is allowed again by the time zFMVPlay returns.
        sxFMVPauseSoundCB = [](bool pause) {
            if (pause) gFMVPlayTestRumbleAtStart.push_back(xRumble::Manager::Get()->rumbleEnabledAll);
            return false;
        };
        zGameSetOstrich(eGameOstrich_InScene);
        xSTSetLocalizationCode("EN_US");
        globals.noMovies = 0;
        zPlayerInputPadMgr& pads = *zPlayerInputNS::GetPadManager();
        // The pad manager outlives the test, so its four entries are saved before they are pointed
        // at the fixture's inputs.
        for (int i = 0; i < 4; ++i) {
            saved_[i] = pads.humanPads[i];
            pads.humanPads[i].pad = &inputs_[i];
            pads.humanPads[i].gamePort = static_cast<uint32_t>(i);
        }
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Video));
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        zPlayerInputPadMgr& pads = *zPlayerInputNS::GetPadManager();
        // Restored while inputs_ still exists; otherwise the manager would keep pointers into a
        // destroyed fixture.
        for (int i = 0; i < 4; ++i) pads.humanPads[i] = saved_[i];
        globals.noMovies = 0;
        System::ModuleManager::StopModules();
        std::filesystem::remove_all(nand_);
        DiscTest::TearDown();
    }
    void WriteMovie(const std::string& name) {
        std::vector<uint8_t> bytes;
        std::string error;
        const char description[] = "size 16 16\nrate 60\ntrack 0\nrepeat 3 0 0 0\n";
        ASSERT_TRUE(MovieDecoder::BuildTestMovie(description, std::strlen(description), bytes, error)) << error;
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    static Graphics::MovieData Queued(const char* name) {
        Graphics::MovieData m{};
        // Copies at most one byte less than the field holds. The struct was zeroed, so a name that
        // is too long is cut but still terminated.
        std::strncpy(m.movie, name, sizeof m.movie - 1);
        return m;
    }

    std::string nand_;
    FMVPlayTestInput inputs_[4];
    zPlayerInputPadMgr::PadData saved_[4];
};

TEST_F(zFMVPlayTest, AMovieOnlyWithoutTheLanguagePlaysFromTheNeutralPathWithRumbleOff) {
    // Only the neutral file is on the disc, which makes the localised attempt fail.
    WriteMovie("FMV/V3.BIK");
    char name[12];
    zFMVFileGetName(name, FMV_A);
    ASSERT_STREQ(name, "V3");
    ClearCaptured();
    EXPECT_EQ(zFMVPlay(name, 0, 0.1f, true), 0u);
    // Position 0 means the localised attempt is the first thing reported. "tried 1" marks a failed
    // attempt and "tried 0" one that played.
    EXPECT_EQ(Captured().find("video movie FMV/V3_EN_US tried 1\n"), 0u) << Captured();
    EXPECT_NE(Captured().find("video movie FMV/V3 tried 0\n"), std::string::npos) << Captured();
    // A single entry: the failed localised attempt never reached the start of its sound, and the
    // neutral one ran with rumble off.
    EXPECT_EQ(gFMVPlayTestRumbleAtStart, std::vector<bool>{false});
    EXPECT_TRUE(xRumble::Manager::Get()->rumbleEnabledAll);
    // One element per input, so each port was cleared exactly once.
    for (const FMVPlayTestInput& input : inputs_) EXPECT_EQ(input.cleared, std::vector<int>{0x2FFFF});
    EXPECT_TRUE(globals.fmvJustFinished);
    // The last frame's time is left one vertical blank behind the clock, so a frame step measured
    // from it does not include the length of the movie.
    EXPECT_FLOAT_EQ(time_last, System::GetStartupTime().GetSeconds() - SECS_PER_VBLANK);
}

TEST_F(zFMVPlayTest, ALocalisedMovieKeepsRumbleOn) {
    WriteMovie("FMV/V4_EN_US.BIK");
    ClearCaptured();
    EXPECT_EQ(zFMVPlay("V4", 0, 0.1f, false), 0u);
    // The whole output is compared, which also proves that the neutral path was not tried after
    // the localised file played.
    EXPECT_EQ(Captured(), "video movie FMV/V4_EN_US tried 0\n");
    EXPECT_EQ(gFMVPlayTestRumbleAtStart, std::vector<bool>{true});
}

TEST_F(zFMVPlayTest, TheQueuedMovieEndsAndTellsTheUIMoviesByThePlayersAnswer) {
    WriteMovie("FMV/V3.BIK");
    struct Case {
        const char* movie;
        bool noMovies;
        Graphics::movieEndCode code;
        Scaleform::eSFEventType broadcast;
        const char* tried; // the trace of the attempts
    };
    // V3 exists and finishes, V5 has no file and counts as cancelled. With movies switched off the
    // same V5 is not attempted at all, yet it is reported as finished.
    const Case cases[] = {
        {"V3", false, Graphics::eMovieEnd, Scaleform::eSFEvent_MovieFinished, "video movie FMV/V3_EN_US tried 1\nvideo movie FMV/V3 tried 0\n"},
        {"V5", false, Graphics::eMovieAborted, Scaleform::eSFEvent_MovieCancelled, "video movie FMV/V5_EN_US tried 1\nvideo movie FMV/V5 tried 1\n"},
        {"V5", true, Graphics::eMovieEnd, Scaleform::eSFEvent_MovieFinished, ""},
    };
    for (const Case& c : cases) {
        // Written in every round, since the setting is global and the previous case may have left
        // another value.
        globals.noMovies = c.noMovies ? 1 : 0;
        Graphics::MovieData m = Queued(c.movie);
        ClearCaptured();
        EXPECT_EQ(PlayMovieTemp(&m), c.code) << c.movie;
        EXPECT_EQ(Scaleform::SFWrap_LastBroadcastEvent(), c.broadcast) << c.movie;
        std::string traces;
        // Walks the captured text line by line, with at on the start of a line and end on its
        // newline. Lines with another beginning are passed over, so unrelated output cannot upset
        // the comparison.
        for (size_t at = 0, end; (end = Captured().find('\n', at)) != std::string::npos; at = end + 1)
            if (Captured().compare(at, 12, "video movie ") == 0) traces += Captured().substr(at, end + 1 - at);
        EXPECT_EQ(traces, c.tried) << c.movie;
    }
}

} // namespace
