/*
 * Runs the sound module, the bank loader and the sound assets over the audio kit, on small
 * projects written to a test disc. A typical case calls Started() to write the test project, start
 * the module and load the bank, then gives a zSoundAsset an index path and reads back the event it
 * played. The startup, exit and disc error cases drive the module directly and look at state it
 * shares with the engine: the exit flags, the home menu callbacks and the master volume. Those
 * flags and the switches in globals outlive a case, so whatever a case sets has to be put back.
 */
#include "Engine/Game/SoundTestSupport.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Game/zSoundBank.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundModule.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Console/DVD/DiscTestSupport.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/SoundProjectWriter.h"
#include "Platform/Sound/System.h"
#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <string>
#include <vector>

namespace {

// A project of the test disc, under its root group: a group with two events and a subgroup of two
// more, a group of surface variants, a group with no variant of use, a looping event and a streamed one.
const char kTestProject[] = R"(project TSTs
category SFX
category music
group All
group All/Top
group All/Top/Inner
group All/Surfaces
group All/Odd
group All/Loops
event All/Top/a category=SFX ms=100
event All/Top/b category=SFX ms=100
event All/Top/Inner/c category=SFX ms=100
event All/Top/Inner/d category=SFX ms=100
event All/Surfaces/plain category=SFX ms=100
property SURFACE string default
event All/Surfaces/clang category=SFX ms=100
property SURFACE string metal
event All/Odd/x category=SFX ms=100
property SURFACE string dirt
event All/Loops/hum category=SFX loop 3d max=50 ms=100
event All/Loops/stream category=music stream loop ms=100
)";

// Kept apart from the test project so that a case can load it as a second bank, from a language
// folder, and release it on its own.
const char kMusicProject[] = R"(project MUSCs
category music
group Level
event Level/theme category=music loop ms=100
)";

class zSoundModuleTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        game.gameName = "Vyrn";
        // DiscErrorEpisode reads this file, so it has to be on the disc before any case runs.
        Write("boot.ini", std::string(33, 'b'));
    }
    void TearDown() override {
        // A forced exit ends the program; the next case starts with none asked for.
        System::gSysForceExit = false;
        System::gSoundReadyToExit = false;
        SoundTest::TearDown();
    }
    // Writes a project into a language folder such as EN_US; note that the arguments come in the
    // reverse order of WriteProject's.
    void Project(const std::string& folder, const char* description) { WriteProject(description, folder); }
    // The kit started and the test project loaded as a bank.
    zSoundModule* Started() {
        // The project has to be on the disc before StartSound asks for its bank.
        WriteProject(kTestProject);
        return StartSound({"TSTs.fdp"});
    }
    // Gives an empty string for a null event or a failed query, so a case where nothing was found
    // fails in the comparison instead of on a null pointer.
    static const char* NameOf(FMOD::Event* event) {
        char* name = nullptr;
        if (!event || event->getInfo(nullptr, &name, nullptr) != FMOD_OK) return "";
        return name;
    }
    // A disc-error screen that shows while the drive reports no disc, then ends.
    static void DiscErrorEpisode() {
        // The drive state is planned first so that the forced read runs into it. Afterwards the
        // master volume reads 0 until a module update brings it back.
        Disc().PlanDriveState(DVD_STATE_NO_DISK, 3);
        IO::DVDWrap::ForceTestRead("boot.ini");
    }

    System::Game game;
};

TEST_F(zSoundModuleTest, TheConsolesSoundSettingChoosesTheSpeakerMode) {
    const struct {
        uint8_t setting;
        FMOD_SPEAKERMODE mode;
    } cases[] = {{0, FMOD_SPEAKERMODE_MONO}, {1, FMOD_SPEAKERMODE_STEREO}, {2, FMOD_SPEAKERMODE_PROLOGIC}};
    for (const auto& c : cases) {
        Host::ConsoleSettings settings;
        settings.soundMode = c.setting;
        Host::GetHarness().SetSettings(settings);
        // Tracing goes on before the capture starts, and the capture spans Startup alone, so the
        // text compared below is that call's output and nothing else.
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Sound));
        testing::internal::CaptureStdout();
        GlobalGetSoundModule()->Startup(2);
        const std::string trace = testing::internal::GetCapturedStdout();
        FMOD_SPEAKERMODE mode{};
        ASSERT_NE(zGetFMODSystem(), nullptr);
        zGetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.mode);
        // The speaker number in the trace is the kit's enum value and not the console's setting,
        // so the expected text is built from c.mode.
        EXPECT_EQ(trace, "sound init pool=0x840000 speaker=" + std::to_string(c.mode) + " channels=384 stream=0x8000 media=./media\n");
        // Shutting down in each pass makes the next Startup begin afresh and read the changed
        // console setting.
        GlobalGetSoundModule()->Shutdown(0);
    }
}

TEST_F(zSoundModuleTest, StartupGivesTheHomeMenuThePauseAndResumeOfAllGameSound) {
    // With the effects switched off the callbacks must still be installed and must still act on
    // the master category.
    globals.NoSoundFX = true;
    GlobalGetSoundModule()->Startup(2);
    ASSERT_NE(TRC::pauseSoundCB, nullptr);
    ASSERT_NE(TRC::unpauseSoundCB, nullptr);
    TRC::pauseSoundCB();
    EXPECT_TRUE(zSoundCategory::Find("master")->Paused());
    TRC::unpauseSoundCB();
    EXPECT_FALSE(zSoundCategory::Find("master")->Paused());
    globals.NoSoundFX = false;
}

TEST_F(zSoundModuleTest, AForcedExitShutsTheKitDownAndOnlyThenIsSoundReadyToExit) {
    zSoundModule* sound = GlobalGetSoundModule();
    sound->Startup(2);
    EXPECT_FALSE(System::gSoundReadyToExit);
    System::gSysForceExit = true;
    // The exit flag is acted on inside Update: this one call drops the event system, gives up the
    // module's memory and only then reports that sound is ready.
    sound->Update(2);
    EXPECT_TRUE(System::gSoundReadyToExit);
    EXPECT_EQ(zGetFMODEventSystem(), nullptr);
    EXPECT_EQ(sound->soundMemory, nullptr);
}

TEST_F(zSoundModuleTest, ASubgroupAsLastEntryPlaysItsEventsInTurn) {
    Started();
    // A path starts with the number of entries after it. The first entry is the index of a root
    // group; in later ones the bit 0x8000 marks a subgroup and the low bits its index, while a
    // plain number is an event. So {3, 0, 0x8000, 0x8000} is All, its first subgroup Top, and
    // Top's first subgroup Inner.
    const int32_t inner[] = {3, 0, 0x8000, 0x8000};
    const int32_t top[] = {2, 0, 0x8000};
    zSoundAsset leaf, nested;
    leaf.Init("TSTs.fdp", inner, false);
    nested.Init("TSTs.fdp", top, false);
    std::vector<std::string> played, walked;
    // The two assets are played by turns to show that each keeps its own place: leaf goes c, d, c
    // although nested plays the same events in between. After Inner's c and d, nested goes on with
    // b at index 1 and then starts over, so a is not reached in these five plays.
    for (int i = 0; i < 5; ++i) {
        leaf.Play(0, -1, nullptr);
        played.push_back(NameOf(leaf.event));
        nested.Play(0, -1, nullptr);
        walked.push_back(NameOf(nested.event));
    }
    EXPECT_EQ(played, (std::vector<std::string>{"c", "d", "c", "d", "c"}));
    // A group with a subgroup: the walk goes down into it first, then on with the group's next event.
    EXPECT_EQ(walked, (std::vector<std::string>{"c", "d", "b", "c", "d"}));
}

TEST_F(zSoundModuleTest, AnExplicitIndexOrANameFindsThatEvent) {
    zSoundModule* sound = Started();
    const int32_t path[] = {2, 0, 0x8000};
    zSoundAsset asset;
    asset.Init("TSTs.fdp", path, false);
    // Mode 2 takes the index as given, and index 1 in Top is b. Mode 0 with index -1 looks the
    // event up by the name passed.
    EXPECT_STREQ(NameOf(sound->Play(&asset, 2, 1, nullptr, -1)), "b");
    EXPECT_STREQ(NameOf(sound->Play(&asset, 0, -1, "a", -1)), "a");
    // An index past the group's end gives no event; it is not wrapped round to a valid one.
    EXPECT_EQ(sound->Play(&asset, 2, 7, nullptr, -1), nullptr);
    EXPECT_EQ(sound->Play(&asset, 1, 0, nullptr, -1), nullptr); // no such mode
}

TEST_F(zSoundModuleTest, SurfacesPickTheirVariantAndUnknownOnesTheDefault) {
    zSoundModule* sound = Started();
    const int32_t surfaces[] = {2, 0, 0x8001};
    const int32_t odd[] = {2, 0, 0x8002};
    zSoundAsset asset, none;
    asset.Init("TSTs.fdp", surfaces, false);
    none.Init("TSTs.fdp", odd, false);
    // The match is on the SURFACE property and not on the event's name: surface 1 finds clang
    // because that event carries "metal".
    EXPECT_STREQ(NameOf(sound->Play(&asset, 0, -1, nullptr, 1)), "clang");
    EXPECT_STREQ(NameOf(sound->Play(&asset, 0, -1, nullptr, 20)), "plain");
    EXPECT_STREQ(NameOf(sound->Play(&asset, 0, -1, nullptr, 4)), "plain"); // "rubber": none, the default
    // The only event in Odd is marked "dirt", so there is neither a match for surface 1 nor a
    // default to fall back on.
    EXPECT_EQ(sound->Play(&none, 0, -1, nullptr, 1), nullptr);
}

TEST_F(zSoundModuleTest, WithNoMusicTheMusicProjectsEventsAreFoundButNeverStarted) {
    Project("EN_US", kMusicProject);
    zSoundModule* sound = Started();
    ASSERT_TRUE(LoadSoundBank(2, "MUSCs.fdp"));
    globals.NoMusic = true;
    const int32_t path[] = {2, 0, 0};
    zSoundAsset asset;
    asset.Init("MUSCs.fdp", path, false);
    asset.Play(0, -1, nullptr);
    // The lookup still succeeds and leaves its event in the asset; only the start is held back.
    ASSERT_NE(asset.event, nullptr);
    EXPECT_FALSE(asset.IsPlaying());
    // The switch is read at each Play, so the same asset starts now without another Init.
    globals.NoMusic = false;
    asset.Play(0, -1, nullptr);
    EXPECT_TRUE(asset.IsPlaying());
    (void)sound;
}

TEST_F(zSoundModuleTest, AStreamedSoundStartsPausedAndTheFirstUpdateAfterItsDataLoadedUnpausesIt) {
    zSoundModule* sound = Started();
    // Loops is the fourth subgroup, hence 0x8003, and its event 1 is the streamed one.
    const int32_t path[] = {3, 0, 0x8003, 1};
    zSoundAsset asset;
    asset.Init("TSTs.fdp", path, true);
    asset.Play(0, -1, nullptr);
    ASSERT_NE(asset.event, nullptr);
    bool paused = false;
    asset.event->getPaused(&paused);
    EXPECT_TRUE(paused);
    // The event waits in this list until an update finds its data ready; being unpaused and
    // leaving the list go together, so the size falls from 1 to 0.
    EXPECT_EQ(sound->loadingEventList.size, 1);
    sound->Update(2); // the kit loads the data during this update's own step
    sound->Update(2);
    asset.event->getPaused(&paused);
    EXPECT_FALSE(paused);
    EXPECT_EQ(sound->loadingEventList.size, 0);
}

TEST_F(zSoundModuleTest, PlayingAgainStopsTheAssetsLoopingEventFirst) {
    Started();
    const int32_t path[] = {3, 0, 0x8003, 0};
    zSoundAsset asset;
    asset.Init("TSTs.fdp", path, false);
    asset.Play(0, -1, nullptr);
    FMOD::Event* first = asset.event;
    ASSERT_TRUE(asset.IsLoopingEvent());
    asset.Play(0, -1, nullptr);
    FMOD_EVENT_STATE state = 0;
    // The kit may hand out the same event instance again, and that one is playing by now. Only a
    // different instance can show that the first was stopped.
    if (first != asset.event) {
        first->getState(&state);
        EXPECT_EQ(state & FMOD_EVENT_STATE_PLAYING, 0u);
    }
    EXPECT_TRUE(asset.IsPlaying());
}

TEST_F(zSoundModuleTest, AMissingLanguageFileLoadsTheEnglishOneAndAReleasedBankUnregistersItsSounds) {
    Project("EN_US", kMusicProject);
    zSoundModule* sound = Started();
    xSTSetLocalizationCode("FR_FR");
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Sound));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadSoundBank(2, "MUSCs.fdp"));
    // The bank exists only under EN_US, and the trace holds just the load that worked, with no
    // line for the French folder.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "sound load ./media/EN_US/MUSCs.fev result=0\n");
    const int32_t path[] = {2, 0, 0};
    const int32_t otherPath[] = {3, 0, 0x8000, 0};
    zSoundAsset music, other;
    music.Init("MUSCs.fdp", path, false);
    other.Init("TSTs.fdp", otherPath, false);
    music.Play(0, -1, nullptr);
    other.Play(0, -1, nullptr);
    ASSERT_TRUE(music.IsPlaying());
    // Index 1 is the music bank, since Started() put the test project at index 0. The release must
    // clear the event of its own asset and leave the other one playing.
    ReleaseSoundBankByIndex(1);
    EXPECT_EQ(music.event, nullptr);
    EXPECT_EQ(zSoundAssetRegistry::Get().Find(&music), -1);
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_EQ(SoundBankCount(), 1);
    FMOD::EventProject* gone = nullptr;
    EXPECT_NE(zGetFMODEventSystem()->getProject("MUSCs", &gone), FMOD_OK);
    (void)sound;
}

TEST_F(zSoundModuleTest, BadBankNamesAndA65thBankAreRefused) {
    Started();
    // In turn: no extension, the wrong extension, a step up out of the folder, a subfolder, and a
    // name longer than the four letters used by the banks that load.
    for (const char* name : {"TSTs", "TSTs.fev", "../TSTs.fdp", "a/b.fdp", "TOOLONG.fdp"}) {
        ClearCaptured();
        EXPECT_FALSE(LoadSoundBank(9, name)) << name;
        EXPECT_NE(Captured(), "") << name;
    }
    while (SoundBankCount() < 64) LoadSoundBank(100 + SoundBankCount(), "TSTs.fdp");
    // The same file loaded under a new id counts as another bank, which is how the loop above gets
    // to 64. The name tried next is valid and its id unused, so only the limit can refuse it.
    ClearCaptured();
    EXPECT_FALSE(LoadSoundBank(999, "TSTs.fdp"));
    EXPECT_NE(Captured().find("64"), std::string::npos);
}

TEST_F(zSoundModuleTest, ReleasingTheFirstOfThreeBanksMovesTheThirdIntoItsSlot) {
    Started(); // bank 1
    LoadSoundBank(2, "TSTs.fdp");
    Project("EN_US", kMusicProject);
    LoadSoundBank(3, "MUSCs.fdp");
    // The last bank fills the gap, so the order is not kept: slots 0, 1, 2 become the third bank
    // and the second. An index remembered from before a release may mean another bank afterwards.
    ReleaseSoundBankByIndex(0);
    ASSERT_EQ(SoundBankCount(), 2);
    EXPECT_STREQ(SoundBankName(0), "MUSCs.fdp");
}

TEST_F(zSoundModuleTest, TheFrameAfterADiscErrorScreenBringsTheMasterVolumeBack) {
    zSoundModule* sound = GlobalGetSoundModule();
    AXSetMasterVolume(0x6000);
    DiscErrorEpisode();
    ASSERT_EQ(AXGetMasterVolume(), 0);
    sound->Update(2);
    EXPECT_EQ(AXGetMasterVolume(), 0x6000);
    // Nothing is saved any more: a later frame leaves the volume alone.
    AXSetMasterVolume(0x1234);
    sound->Update(2);
    EXPECT_EQ(AXGetMasterVolume(), 0x1234);
}

TEST_F(zSoundModuleTest, WhileTheConsoleShutsDownTheVolumeStaysMuted) {
    zSoundModule* sound = GlobalGetSoundModule();
    DiscErrorEpisode();
    ASSERT_EQ(AXGetMasterVolume(), 0);
    // The request has to come before the first Update, because that update would otherwise restore
    // the volume as in the case above.
    TRC::RequestShutdown(TRC::ShutdownOutcome::PowerOff);
    for (int frame = 0; frame < 3; ++frame) sound->Update(2);
    EXPECT_EQ(AXGetMasterVolume(), 0);
}

} // namespace
