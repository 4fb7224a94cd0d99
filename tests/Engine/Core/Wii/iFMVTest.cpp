// Full-screen movies played from the disc with their memory borrowed from asset memory volume 0, the
// pads read by the player itself, and the console rules around it.
#include "Engine/Core/Wii/iFMV.h"

#include "Engine/Core/Wii/iSystem.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zUI.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/NAND/NAND.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Platform/MovieDecoder/TestMovieWriter.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/IO/SystemCacheWii.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Domains::MemVolume;

// Each case writes a small movie to the test disc from a text description, plays it with iFMVPlay,
// which returns once the movie is over, and then checks the result, the decoder's counters and the
// log. It also checks that what the player took for the movie is given back: the pads, the sound
// and the asset memory. Time is measured in retraces from a starting count, since the count does
// not begin again with each case. The list here records the calls of the sound callback, a lambda
// without captures that can reach only globals.
std::vector<bool> gSoundPauses;

// Ignores relocation, as the block FillVolume holds is mere filler that nobody reads through a
// kept pointer.
class Owner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
};

// SetUp saves the globals that cases change and TearDown puts them back, so no case depends on the
// one before it.
class iFMVTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        gSoundPauses.clear();
        // Must be read before the line that sets it to 1, as TearDown restores this value.
        cineVolume_ = GlobalGetSoundModule()->masterVolumeCine;
        // The movies' volume as the sound module starts with it: a scene's load may have set another.
        GlobalGetSoundModule()->masterVolumeCine = 1.0f;
        // The pads update, as when no loading screen holds them: a scene's exit or a checkpoint's
        // reset in a case before holds them until a load the case never finished.
        zPlayerInputNS::GetPadManager()->updatePadStatus = true;
        language_ = g_localEnum;
        // An array and not a pointer to a literal, because mkdtemp writes the directory's real
        // name over the X's.
        char nand[] = "/tmp/vyrn-nand-XXXXXX";
        ASSERT_NE(mkdtemp(nand), nullptr);
        nand_ = nand;
        // Set before NANDInit, so that the NAND starts on this case's own empty directory.
        Host::GetHarness().SetNandPath(nand_.c_str());
        NANDInit();
        Memory::InitializePhysicalMemory();
        // Only the asset memory starts here; cases that need a controller call StartPads, which
        // starts the modules anew.
        ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule}));
        TRC::wiiDVDErrorCriticalSection.Create();
        // Notes whether the sound was to pause or to go on, so a case can check the order of the
        // calls.
        sxFMVPauseSoundCB = [](bool pause) {
            gSoundPauses.push_back(pause);
            return false;
        };
        OSSetResetCallback(TRC::ResetCallback);
        zGameSetOstrich(eGameOstrich_InScene);
    }
    void TearDown() override {
        // Only a case that called StartPads has a pad module to finish, and that has to happen
        // before the modules stop.
        if (started_) {
            IO::padModule->FinalStepEnd(0);
        }
        System::ModuleManager::StopModules();
        std::filesystem::remove_all(nand_);
        GlobalGetSoundModule()->masterVolumeCine = cineVolume_;
        g_localEnum = language_;
        DiscTest::TearDown();
    }
    // The description gives the size, the rate, the audio tracks and the frames: "repeat 30 16 128
    // 128" makes 30 frames of one colour. A description that cannot be built fails the case with
    // the builder's error.
    void WriteMovie(const std::string& name, const std::string& description) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(MovieDecoder::BuildTestMovie(description.data(), description.size(), bytes, error)) << error;
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The pads with a controller script, and game frames until a remote on channel 0 has attached.
    // The script's frames count from the retrace the case starts at: the count runs on from the cases
    // before.
    void StartPads(const std::string& script) {
        start_ = VIGetRetraceCount();
        std::istringstream lines(script);
        std::string shifted, line;
        // Moves the frame number of each line and keeps the rest as it stands, leading space
        // included. With start_ at 500, "100 0 buttons a" becomes "600 0 buttons a". The loop ends
        // when no further number can be read.
        for (uint32_t frame = 0; lines >> frame && std::getline(lines, line);) shifted += std::to_string(start_ + frame) + line + "\n";
        ASSERT_TRUE(Host::GetInputScript().Parse(shifted.data(), shifted.size(), "test"));
        // The pads join the asset memory, which nothing has used yet: everything starts again in order.
        System::ModuleManager::StopModules();
        ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule, IO::consolePadModule, System::timeModule}));
        started_ = true;
        // Steps the pads once a retrace, so a movie played after this starts at frame 70 of the
        // script.
        while (VIGetRetraceCount() < start_ + kAttached) {
            IO::padModule->StepBegin(0);
            IO::padModule->Update(0);
            VIWaitForRetrace();
        }
    }
    static MemVolume& Volume() { return *Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN); }
    // An event of another type counts as none and gives 0, so cases can compare the result with
    // kResetButton directly.
    static unsigned int LastEvent() {
        unsigned int event = 0, type = 0;
        int firstWord = 0;
        zEntEventLastOfType(event, type, firstWord);
        return type == kTRCEventObjectType ? event : 0;
    }
    // Takes all of volume 0 but its last MiB, so that a movie's memory has to be parked in NAND;
    // fills the range a movie would borrow with a pattern. Returns that range.
    unsigned char* FillVolume() {
        MemVolume& v = Volume();
        // Leaves 1 << 20 bytes, 1 MiB, unheld.
        held_ = v.Acquire(v.moundSize - (1 << 20), -1, &owner_);
        EXPECT_NE(held_, nullptr);
        // The range ends at or just below the top of the volume: the mask rounds its start down to
        // a multiple of 1024, so an offset of 5000 would become 4096.
        unsigned char* top = v.memMound + ((v.moundSize - kMovieMemoryBytes) & ~1023);
        // The values run 7, 20, 33 and so on, modulo 256. As 13 is odd they repeat only after 256
        // bytes, so contents that come back shifted by less than that are noticed too.
        for (int i = 0; i < kMovieMemoryBytes; ++i) top[i] = static_cast<unsigned char>(i * 13 + 7);
        return top;
    }
    // Works out the same formula as FillVolume, so the two must change together.
    static bool HoldsPattern(const unsigned char* top) {
        for (int i = 0; i < kMovieMemoryBytes; ++i) {
            if (top[i] != static_cast<unsigned char>(i * 13 + 7)) return false;
        }
        return true;
    }

    // Retraces given to the remote to attach. What a script does during a movie needs a higher
    // frame number; the earliest one used here is 90.
    static constexpr uint32_t kAttached = 70;
    std::string nand_;
    // Tells TearDown that the pad module is running.
    bool started_ = false;
    uint32_t start_ = 0; // the retrace count when the script started
    float cineVolume_ = 0.0f;       // the movies' volume and the language, which cases change
    unsigned short language_ = 0;
    Owner owner_;
    Domains::MemHandle* held_ = nullptr;
    const unsigned int kResetButton = Zozu::WmlTypeID("Reset Button");
};

TEST_F(iFMVTest, AMoviePlaysToItsEndAndEverythingIsGivenBack) {
    WriteMovie("FMV/intro.BIK", "size 64 48\nrate 60\ntrack 0\nrepeat 30 16 128 128\n");
    const uint32_t retraces = VIGetRetraceCount();
    const OSTime start = OSGetTime();
    // Drops earlier output, so the log searched below comes from this play alone.
    ClearCaptured();
    EXPECT_EQ(iFMVPlay("FMV/intro", 0, 0.0f, false), kFMVPlayed);
    EXPECT_EQ(VIGetRetraceCount() - retraces, 30u); // one retrace a frame
    EXPECT_EQ(OSGetTime() - start, 30 * Host::Harness::SecondsToTicks(1.0 / 60.0));
    EXPECT_EQ(BinkTestLastMovie().framesDecoded, 30u);
    EXPECT_EQ(BinkTestLastMovie().playingTrack, 0);
    // 32768 is full volume, for a masterVolumeCine of 1; a later case sets 0.5 and expects 16384.
    EXPECT_EQ(BinkTestLastMovie().volume, 32768);
    // One pause and one resume, in that order.
    EXPECT_EQ(gSoundPauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_InScene);
    EXPECT_FLOAT_EQ(Video_adjust, 10.0f);
    EXPECT_EQ(hBinkCurrMovie, nullptr);
    EXPECT_FALSE(Graphics::HasMovie());
    EXPECT_TRUE(zPlayerInputNS::GetPadManager()->updatePadStatus);
    EXPECT_TRUE(zUI::bAllowInput);
    EXPECT_FALSE(VIIsBlack());
    EXPECT_EQ(LastEvent(), kResetButton);
    EXPECT_EQ(Volume().borrowedHandle, nullptr);
    EXPECT_EQ(binkMemAlloc.start, nullptr);
    const std::string log = Captured();
    const size_t at = log.find("Destroying Bink Allocator\nMax bytes used: ");
    ASSERT_NE(at, std::string::npos) << log;
    long used = 0, left = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "Destroying Bink Allocator\nMax bytes used: %ld  Remaining bytes: %ld (mem stomp if negative)\n", &used, &left), 2);
    // The bytes used and those left must add up to the whole borrowed block.
    EXPECT_EQ(used + left, kMovieMemoryBytes);
    // Two planes of one byte a pixel already take 2 x 64 x 48 = 6144 bytes.
    EXPECT_GT(used, 2 * 64 * 48);
}

// The retrace count rises by one for each frame shown, while the clock also covers the waits. At
// 30 a second the last of 30 frames is due after 29/30 s and takes one more retrace. A rate of "25
// 2" means 25/2 = 12.5 a second, 0.08 s a frame, so the fifth is due at 0.32 s. At 120, 12 of the
// 24 frames and the last one make 13.
TEST_F(iFMVTest, FramesArePacedByTheMoviesRate) {
    struct Case {
        const char* rate;
        int frames;
        uint32_t retraces; // frames shown
        double seconds;    // until the last frame is due, and its retrace
    };
    // At 120 frames a second every other frame is late and skipped; the last one is shown.
    const Case cases[] = {{"30", 30, 30, 29.0 / 30 + 1.0 / 60}, {"120", 24, 13, 13.0 / 60}, {"25 2", 5, 5, 4 * 0.08 + 1.0 / 60}};
    for (const Case& c : cases) {
        WriteMovie("FMV/m.BIK", std::string("size 16 16\nrate ") + c.rate + "\nrepeat " + std::to_string(c.frames) + " 0 0 0\n");
        const uint32_t retraces = VIGetRetraceCount();
        const OSTime start = OSGetTime();
        EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVPlayed) << c.rate;
        EXPECT_EQ(VIGetRetraceCount() - retraces, c.retraces) << c.rate;
        // Skipped frames are decoded all the same: at 120 a second, all 24 are decoded though only
        // 13 are shown.
        EXPECT_EQ(BinkTestLastMovie().framesDecoded, static_cast<uint32_t>(c.frames)) << c.rate;
        EXPECT_NEAR(static_cast<double>(OSGetTime() - start) / Host::Harness::TicksPerSecond(), c.seconds, 1e-6) << c.rate;
    }
}

TEST_F(iFMVTest, ASkippableMovieIgnoresAAndBForTwoSecondsAndHomeStopsAnyMovie) {
    WriteMovie("FMV/long.BIK", "size 16 16\nrate 60\ntrack 0\nrepeat 600 0 0 0\n");
    // The movie starts at frame 70, so the presses at 100 and 150 come about 0.5 s and 1.3 s into
    // it and are ignored, while the one at 250 comes after the two seconds.
    StartPads("0 0 connect\n100 0 buttons a\n101 0 buttons -\n150 0 buttons b\n151 0 buttons -\n250 0 buttons a\n251 0 buttons -\n"
              "300 0 buttons home\n301 0 buttons -\n");
    EXPECT_EQ(iFMVPlay("FMV/long", 0, 0.0f, true), kFMVStopped);
    EXPECT_EQ(VIGetRetraceCount(), start_ + 249); // the press of frame 250 came with this retrace: 2.6 s into the movie
    // Stopping with A or B must not ask for the HOME menu; the second play below does.
    EXPECT_FALSE(HomeMenu::homeMenuModule->forceActivate);

    // Starts where the first play stopped, at start_ + 249, and goes on with the same script, so
    // it meets the A press of frame 250 first and must ignore it.
    EXPECT_EQ(iFMVPlay("FMV/long", 0, 0.0f, false), kFMVStopped); // not skippable: only HOME stops it
    EXPECT_EQ(VIGetRetraceCount(), start_ + 299);
    EXPECT_TRUE(HomeMenu::homeMenuModule->forceActivate);
    EXPECT_EQ(LastEvent(), kResetButton);
}

TEST_F(iFMVTest, AMovieWithoutTheLanguagesTrackPlaysTrackZero) {
    WriteMovie("FMV/m.BIK", "size 16 16\nrate 60\ntrack 0\ntrack 3\nrepeat 2 0 0 0\n");
    GlobalGetSoundModule()->masterVolumeCine = 0.5f;
    struct Case {
        unsigned short language;
        int track;
        bool cleared;
    };
    // Language 3 has its own track and plays it at once. Language 5 has none, so track 0 is
    // played, and the log shows that the allocator was cleared on the way.
    for (const Case& c : {Case{3, 3, false}, Case{5, 0, true}}) {
        g_localEnum = c.language;
        ClearCaptured();
        EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVPlayed);
        EXPECT_EQ(BinkTestLastMovie().playingTrack, c.track) << c.language;
        // Half of 32768, from the volume of 0.5 set above.
        EXPECT_EQ(BinkTestLastMovie().volume, 16384);
        EXPECT_EQ(Captured().find("Clearing Bink Allocator\nMax bytes used: ") != std::string::npos, c.cleared) << Captured();
    }
}

TEST_F(iFMVTest, MoviesThatCannotBeShownAreNotPlayed) {
    // Wider than the 1024 bytes of pitch that the movie's textures allow.
    WriteMovie("FMV/wide.BIK", "size 1040 16\nrate 60\ntrack 0\nframe 0 0 0\n");
    // Within the pitch limit, but two frames of Y planes alone need about 2 MB.
    WriteMovie("FMV/big.BIK", "size 1000 1000\nrate 60\ntrack 0\nframe 0 0 0\n");
    Write("FMV/text.BIK", "these are the words of a text file, not a movie at all");
    struct Case {
        const char* name;
        const char* report; // null: none
        bool announced;     // "Reset Button" sent
    };
    // Must outlive the table below, which keeps only a pointer to its characters.
    const std::string longName(60, 'n');
    const Case cases[] = {
        {"FMV/none", nullptr, false},
        {longName.c_str(), "iFMVPlay: the movie name", false},
        {"FMV/text", "iFMVOpen: FMV/text.BIK could not be opened: not a test movie (no 'VMOV' mark)\n", true},
        {"FMV/wide", "Destroying Bink Allocator\n", false},
        {"FMV/big", "Movie memory: ", false},
    };
    for (const Case& c : cases) {
        // Replaces the last event, so that a "Reset Button" sent for the case before is not taken
        // for one of this case.
        zEntEventAllOfType(0, 0);
        ClearCaptured();
        EXPECT_EQ(iFMVPlay(c.name, 0, 0.0f, false), kFMVNotPlayed) << c.name;
        if (c.report) {
            EXPECT_NE(Captured().find(c.report), std::string::npos) << c.name << ": " << Captured();
        } else {
            // A movie that is not on the disc is passed over without a word in the log.
            EXPECT_EQ(Captured(), "") << c.name;
        }
        // Of these cases, only the file that is there but is no movie sends the event.
        EXPECT_EQ(LastEvent(), c.announced ? kResetButton : 0u) << c.name;
        EXPECT_EQ(Volume().borrowedHandle, nullptr) << c.name;
        EXPECT_TRUE(zPlayerInputNS::GetPadManager()->updatePadStatus) << c.name;
    }
    EXPECT_EQ(iFMVPlay(nullptr, 0, 0.0f, false), kFMVNotPlayed);
    EXPECT_EQ(iFMVPlay(nullptr, 0, 0.0f, false, 0), kFMVNotPlayed);
}

TEST_F(iFMVTest, ParkedAssetMemoryComesBackAfterTheMovie) {
    WriteMovie("FMV/m.BIK", "size 64 48\nrate 60\ntrack 0\nrepeat 3 200 10 20\n");
    // With the volume nearly full, the player has to write the range to NAND before it can use it.
    unsigned char* top = FillVolume();
    EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVPlayed);
    EXPECT_EQ(BinkTestLastMovie().framesDecoded, 3u);
    // The pattern is back although the movie used the same memory, so the contents were read back
    // from NAND.
    EXPECT_TRUE(HoldsPattern(top));
    EXPECT_EQ(Volume().lentTop, nullptr);
    // The cache holds nothing any more once its contents are restored.
    EXPECT_EQ(IO::wiiSystemCache.cachedMemory, nullptr);
}

TEST_F(iFMVTest, AMovieWhoseMemoryCannotBeParkedIsNotPlayed) {
    WriteMovie("FMV/m.BIK", "size 64 48\nrate 60\ntrack 0\nrepeat 3 200 10 20\n");
    unsigned char* top = FillVolume();
    // The write that parks the memory fails, so the range must not be lent: its contents would be
    // lost.
    ASSERT_TRUE(Host::GetHarness().Nand().Fail(Host::NandCall::Write, IO::wiiSystemCacheFile, NAND_RESULT_CORRUPT));
    const int opens = BinkTestLastMovie().opens;
    ClearCaptured();
    EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVNotPlayed);
    EXPECT_NE(Captured().find("iFMVPlay: no memory for the movie FMV/m.BIK; it is not played\n"), std::string::npos) << Captured();
    EXPECT_TRUE(HoldsPattern(top));
    // The same count as before the play: the memory is secured before the movie is opened, so the
    // decoder was never reached.
    EXPECT_EQ(BinkTestLastMovie().opens, opens);
    EXPECT_EQ(Volume().lentTop, nullptr);
    // The pads have to work again after a refusal too, not only after a movie that played.
    EXPECT_TRUE(zPlayerInputNS::GetPadManager()->updatePadStatus);
}

TEST_F(iFMVTest, AFailedRestoreIsReportedAndTheMemoryStaysLent) {
    WriteMovie("FMV/m.BIK", "size 64 48\nrate 60\ntrack 0\nrepeat 3 200 10 20\n");
    unsigned char* top = FillVolume();
    // Only reading back fails: parking succeeds and the movie plays over the range.
    ASSERT_TRUE(Host::GetHarness().Nand().Fail(Host::NandCall::Read, IO::wiiSystemCacheFile, NAND_RESULT_ECC_CRIT));
    ClearCaptured();
    EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVPlayed);
    EXPECT_NE(Captured().find("iFMVPlay: the asset memory lent to the movie could not be restored\n"), std::string::npos) << Captured();
    // While lentTop is set, the range counts as lent and its contents as missing.
    EXPECT_EQ(Volume().lentTop, top);
    EXPECT_FALSE(HoldsPattern(top));
    // No other movie borrows it meanwhile; a later restore brings the contents back.
    EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVNotPlayed);
    // A failed restore keeps the parked copy, so trying again can still succeed.
    EXPECT_TRUE(Volume().RestoreMemory());
    EXPECT_TRUE(HoldsPattern(top));
    EXPECT_EQ(Volume().lentTop, nullptr);
}

TEST_F(iFMVTest, ADiscErrorStopsTheMovie) {
    WriteMovie("FMV/m.BIK", "size 16 16\nrate 60\ntrack 0\nrepeat 60 0 0 0\n");
    // The drive answers normally at first and then reports that the disc is gone; the movie has to
    // stop after 5 retraces.
    Disc().PlanDriveState(DVD_STATE_END, 5);
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 0);
    const uint32_t retraces = VIGetRetraceCount();
    EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, false), kFMVStopped);
    EXPECT_EQ(VIGetRetraceCount() - retraces, 5u);
    EXPECT_EQ(TRC::doForcedDVDCheck, 3);
    // Takes the planned states away, so the missing disc does not outlast this case.
    Disc().ClearDriveState();
}

TEST_F(iFMVTest, AShutdownEndsTheMovie) {
    WriteMovie("FMV/m.BIK", "size 16 16\nrate 60\ntrack 0\nrepeat 600 0 0 0\n");
    StartPads("0 0 connect\n90 reset\n");
    // A shutdown gives kFMVPlayed, not kFMVStopped, so a caller cannot tell it from the movie's
    // end by the result and has to ask TRC::IsShutdownInProgress.
    EXPECT_EQ(iFMVPlay("FMV/m", 0, 0.0f, true), kFMVPlayed);
    EXPECT_EQ(VIGetRetraceCount(), start_ + 89); // the press of frame 90 came with this retrace
    EXPECT_TRUE(TRC::IsShutdownInProgress());
    // The borrowed memory is handed back even when the movie is cut short by a shutdown.
    EXPECT_EQ(Volume().borrowedHandle, nullptr);
}

} // namespace
