// Fly-throughs: a recorded camera flight played on the first viewport with the players' controls, the
// menu's input and the game's sound held, its end told as "Done", and the table of played flights
// kept across a save.
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/SoundTestSupport.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Sound/EventSystem.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kFlyA = 0xA1;
constexpr uint64_t kFlyMusic = 0xA2;
// Names a blob that the scene does not define, so this fly-through has no flight to play.
constexpr uint64_t kFlyLost = 0xA3;
constexpr uint64_t kFlightBlob = 0xB1;
constexpr uint64_t kMissingBlob = 0xB9;
constexpr unsigned int kFlyTestPlay = 0x0ACC48B8;
constexpr unsigned int kFlyTestStop = 0x0B3550F2;
constexpr unsigned int kFlyTestReset = 0xA8B93047;
constexpr unsigned int kFlyTestDone = 0x09317522;
// The bit a fly-through sets in the player's `controlOff`. ExpectHeld compares the whole field, so
// a bit left by another owner would fail the check too.
constexpr uint32_t kFlyTestOwner = 0x200;

// Three keys at 10 per second: a flight of 0.3 s from (0, 2, 0) to (20, 2, 0).
std::string FlightBlob() {
    // The header takes 16 bytes and each key 56, so the word after the three keys lies at 16 + 3 *
    // 56 = 184, the last number of the header. Changing a key's layout or the number of keys means
    // changing that number as well.
    std::string s = "blob " + std::to_string(kFlightBlob) + " CameraFlyBlob\n  f32 10\n  u32 3 1 184\n";
    // The keys stand at x 0, 10 and 20, a tenth of a second apart, so between keys x is 100 times
    // the elapsed seconds.
    for (int i = 0; i < 3; ++i) s += "  f32 0 0 0 1\n  f32 " + std::to_string(10 * i) + " 2 0\n  f32 45\n  u8 0\n  pad 3\n  f32 0 10 2 100 20\n";
    return s + "  u32 99\n";
}

// A fly-through of a blob, without music or with a streamed music (whose first sound comes at a
// later update of the kit) of an index path of one entry.
TestRecord FlyRecord(uint64_t id, uint64_t blob, bool music) {
    // The labels carry the record's id, so the records of one description do not define the same
    // label twice.
    const std::string source = music ? "u8 1 0 0 0\n  ptr m" + std::to_string(id) + "\n  ptr i" + std::to_string(id) : "u8 0 0 0 0\n  u32 0 0";
    const std::string tail = music ? "label m" + std::to_string(id) + "\n  str \"MUSCs.theme\"\n  align 4\n  label i" + std::to_string(id) + "\n  u32 1 5" : "";
    return {id, "Flythrough", 1, "u64 " + std::to_string(blob) + "\n  " + source, "pad 4", {}, tail};
}

struct FlyTestPlayer : zPlayer {};

class zCameraFlyTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        std::string description = "domain logic\nparcel P\n" + FlightBlob();
        for (const TestRecord& r : {FlyRecord(kFlyA, kFlightBlob, false), FlyRecord(kFlyMusic, kFlightBlob, true), FlyRecord(kFlyLost, kMissingBlob, false)})
            description += Describe(r);
        // The fly-through's music: a project whose first event loops.
        Write("media/EN_US/MUSCs.fev", SoundProjectFile("project MUSCs\ncategory music\ngroup Level\nevent Level/theme category=music loop ms=100\n"));
        // The project file is written before the sound system starts with it, and sound is running
        // before the fly-throughs are set up and played.
        SoundTestStart({"MUSCs.fdp"});
        ASSERT_TRUE(LoadScene(description));
        for (uint64_t id : {kFlyA, kFlyMusic, kFlyLost}) Find<zCameraFly>(id)->Setup();
        // The table of played flights is global. Clearing it here keeps flights recorded by an
        // earlier test out of this one.
        zCameraFly_SceneInit();
        zCam* cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        cam->zCamSceneSetup();
        // A place off the flight's path, so that a camera put back after the flight can be told
        // from one left at a key.
        cam->camGroup.mat.pos = {1.0f, 2.0f, 3.0f};
        globals.players.playerArray[0] = &player_;
        globals.players.numPlayers = 1;
    }
    void TearDown() override {
        // The global list points at a member of this fixture and must let go of it before the
        // fixture is destroyed.
        globals.players.playerArray[0] = nullptr;
        globals.players.numPlayers = 0;
        zViewportGetCamera(0)->SceneExit();
        // The level's packs unload before the sound system stops, as at the program's end: the
        // fly-throughs stop their music as they go.
        LogicTest::TearDown();
        SoundTestStop();
        // A test may end while the game is still held, as the one with music that never sounds
        // does. The holds are global and would otherwise carry over into the next test.
        GlobalGetSoundModule()->UnPauseMaster();
        GlobalGetSoundModule()->SoundCategorySetMute("SFX", false);
        zUI::bAllowInput = true;
    }

    static zCameraFly* Fly(uint64_t id = kFlyA) { return Find<zCameraFly>(id); }
    // Whether everything a play takes is held (true) or given back (false).
    void ExpectHeld(bool held, const char* when) {
        // The four holds are taken and given back together, so they are checked as one: player
        // controls, menu input, the paused master category and the muted effects.
        EXPECT_EQ(player_.controlOff, held ? kFlyTestOwner : 0u) << when;
        EXPECT_EQ(zUI::bAllowInput, !held) << when;
        EXPECT_EQ(zSoundCategory::Find("master")->Paused(), held) << when;
        EXPECT_EQ(zSoundCategory::Find("SFX")->Muted(), held) << when;
    }
    // Runs the flight past its last key.
    static void FlyToTheEnd(zCameraFly* fly) {
        // The flight lasts 0.3 s, so a few steps of 0.1 s are enough. The limit of five keeps a
        // flight that never ends from hanging the test.
        for (int i = 0; i < 5 && fly->ngFly->playing; ++i) fly->ngFly->CinematicUpdate(0.1f);
    }
    static bool Heard(const std::vector<std::string>& lines, unsigned int event) {
        // Looks for an event that kFlyA sends to itself. Only the start of each line is compared,
        // so anything logged after the event is ignored.
        const std::string done = Line(kFlyA, kFlyA, Ev(event));
        for (const std::string& l : lines)
            if (l.rfind(done, 0) == 0) return true;
        return false;
    }

    FlyTestPlayer player_;
};

TEST_F(zCameraFlyTest, APlayHoldsTheGameUntilTheFlightEndsAndTellsItselfDone) {
    zCameraFly* fly = Fly();
    ASSERT_NE(fly->ngFly, nullptr);
    zEntEvent(kFlyA, kFlyTestPlay, nullptr);
    EXPECT_EQ(gCamFlySkipTable[0], kFlyA);
    EXPECT_EQ(globals.runningCameraFly, fly);
    EXPECT_TRUE(fly->ngFly->playing);
    ExpectHeld(true, "flying");
    // At 10 keys per second, 0.15 s is 1.5 keys in: halfway between x 10 and x 20, hence 15.
    fly->ngFly->CinematicUpdate(0.15f);
    fly->Timestep(0.15f);
    // A reference, not a copy: the checks after the flight read the camera's position as it is
    // then.
    const xMat4x3& group = zViewportGetCamera(0)->camGroup.mat;
    EXPECT_FLOAT_EQ(group.pos.x, 15.0f);
    EXPECT_FLOAT_EQ(group.pos.y, 2.0f);
    const std::vector<std::string> lines = EventsOf([&] { FlyToTheEnd(fly); });
    EXPECT_TRUE(Heard(lines, kFlyTestDone));
    EXPECT_EQ(globals.runningCameraFly, nullptr);
    ExpectHeld(false, "after the flight");
    // The viewport's camera stands where it stood when the flight began.
    EXPECT_FLOAT_EQ(group.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(group.pos.z, 3.0f);
}

TEST_F(zCameraFlyTest, TheTableRecordsEachFlightOnceAndHoldsSixteen) {
    zEntEvent(kFlyA, kFlyTestPlay, nullptr);
    zEntEvent(kFlyA, kFlyTestStop, nullptr);
    zEntEvent(kFlyA, kFlyTestPlay, nullptr);
    EXPECT_EQ(gCamFlySkipTable[0], kFlyA);
    EXPECT_EQ(gCamFlySkipTable[1], 0u);
    zEntEvent(kFlyA, kFlyTestStop, nullptr);
    // Fifteen other flights fill the table; a seventeenth different one finds no room.
    for (uint64_t i = 1; i < 16; ++i) gCamFlySkipTable[i] = 0x1000 + i;
    // A fly-through without a flight will do here, because the play is recorded whether or not
    // there is anything to fly.
    zEntEvent(kFlyLost, kFlyTestPlay, nullptr);
    for (uint64_t i = 1; i < 16; ++i) EXPECT_EQ(gCamFlySkipTable[i], 0x1000 + i);
    zCameraFly_SceneInit();
    for (uint64_t id : gCamFlySkipTable) EXPECT_EQ(id, 0u);
}

TEST_F(zCameraFlyTest, AFlightThatIsNotLoadedIsRecordedAndPlaysNothing) {
    zCameraFly* fly = Fly(kFlyLost);
    EXPECT_EQ(fly->ngFly, nullptr);
    const std::vector<std::string> lines = EventsOf([] {
        zEntEvent(kFlyLost, kFlyTestPlay, nullptr);
        // Stop and Reset must also cope with a fly-through whose `ngFly` is null.
        zEntEvent(kFlyLost, kFlyTestStop, nullptr);
        zEntEvent(kFlyLost, kFlyTestReset, nullptr);
    });
    EXPECT_EQ(gCamFlySkipTable[0], kFlyLost);
    EXPECT_EQ(globals.runningCameraFly, nullptr);
    ExpectHeld(false, "after a play without a flight");
    for (const std::string& l : lines) EXPECT_EQ(l.find(Ev(kFlyTestDone)), std::string::npos) << l;
}

TEST_F(zCameraFlyTest, AStopEndsTheFlightAtOnceWithDone) {
    zEntEvent(kFlyA, kFlyTestPlay, nullptr);
    // No update runs between the event and the checks, so the stop itself has to end the flight,
    // send Done and give the holds back.
    const std::vector<std::string> lines = EventsOf([] { zEntEvent(kFlyA, kFlyTestStop, nullptr); });
    EXPECT_TRUE(Heard(lines, kFlyTestDone));
    EXPECT_FALSE(Fly()->ngFly->playing);
    ExpectHeld(false, "after a stop");
}

TEST_F(zCameraFlyTest, WithMusicTheFlightWaitsForItsFirstSound) {
    zCameraFly* fly = Fly(kFlyMusic);
    zEntEvent(kFlyMusic, kFlyTestPlay, nullptr);
    EXPECT_TRUE(fly->WaitsForMusic());
    EXPECT_FALSE(fly->ngFly->playing);
    // The holds are taken as soon as the play is asked for, but the running fly-through is set
    // only when the flight starts. Code that needs to know whether the game is held cannot rely on
    // `runningCameraFly` alone.
    EXPECT_EQ(globals.runningCameraFly, nullptr);
    ExpectHeld(true, "waiting");
    // Another report of the music starts nothing; its first sound starts the flight.
    zCameraFly::SyncPointCallBack(nullptr, static_cast<FMOD_EVENT_CALLBACKTYPE>(2), nullptr, nullptr, fly);
    EXPECT_FALSE(fly->ngFly->playing);
    zCameraFly::SyncPointCallBack(nullptr, FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START, nullptr, nullptr, fly);
    EXPECT_TRUE(fly->ngFly->playing);
    EXPECT_EQ(globals.runningCameraFly, fly);
    zEntEvent(kFlyMusic, kFlyTestStop, nullptr);
    ExpectHeld(false, "after the flight");
}

TEST_F(zCameraFlyTest, TheKitsReportOfTheMusicsFirstSoundStartsTheFlight) {
    zCameraFly* fly = Fly(kFlyMusic);
    zEntEvent(kFlyMusic, kFlyTestPlay, nullptr);
    ASSERT_TRUE(fly->WaitsForMusic());
    // The streamed music's data arrives at the kit's next update, which reports its first sound.
    ASSERT_NE(zGetFMODEventSystem(), nullptr);
    // Here the sound system makes the callback itself, in its own update, instead of the test
    // calling it by hand.
    zGetFMODEventSystem()->update();
    EXPECT_FALSE(fly->WaitsForMusic());
    EXPECT_TRUE(fly->ngFly->playing);
    EXPECT_EQ(globals.runningCameraFly, fly);
    zEntEvent(kFlyMusic, kFlyTestStop, nullptr);
}

TEST_F(zCameraFlyTest, MusicThatNeverSoundsHoldsTheGameUntilAStop) {
    zCameraFly* fly = Fly(kFlyMusic);
    zEntEvent(kFlyMusic, kFlyTestPlay, nullptr);
    // 1.5 s of updates is five times the flight's length, yet time spent waiting neither starts
    // the flight nor ends it.
    for (int i = 0; i < 3; ++i) fly->ngFly->CinematicUpdate(0.5f);
    EXPECT_FALSE(fly->ngFly->playing);
    ExpectHeld(true, "still waiting");
}

TEST_F(zCameraFlyTest, StopOrResetWhileWaitingForMusicGiveEverythingBackWithoutDone) {
    // The second pass plays the same object again, so a stop while waiting must leave it fit for
    // another play.
    for (unsigned int event : {kFlyTestStop, kFlyTestReset}) {
        zCameraFly* fly = Fly(kFlyMusic);
        zEntEvent(kFlyMusic, kFlyTestPlay, nullptr);
        ExpectHeld(true, "waiting");
        // Done marks the end of a flight that had begun. Here none had, so listeners must not hear
        // it.
        const std::vector<std::string> lines = EventsOf([&] { zEntEvent(kFlyMusic, event, nullptr); });
        ExpectHeld(false, Ev(event).c_str());
        for (const std::string& l : lines) EXPECT_EQ(l.find(Ev(kFlyTestDone)), std::string::npos) << l;
        // The music reporting late starts nothing.
        zCameraFly::SyncPointCallBack(nullptr, FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START, nullptr, nullptr, fly);
        EXPECT_FALSE(fly->ngFly->playing) << Ev(event);
        EXPECT_EQ(globals.runningCameraFly, nullptr);
    }
}

TEST_F(zCameraFlyTest, AFlyThroughDestroyedWhileWaitingOrFlyingGivesEverythingBack) {
    const zCameraFly& placed = *Fly(kFlyMusic);
    for (bool music : {true, false}) {
        {
            // A second object of the same record, which goes away while it holds the game.
            zCameraFly fly;
            fly.handle = placed.handle;
            fly.Init(placed.casset);
            fly.Setup();
            // With no index path the object plays without music, so the second pass destroys it in
            // flight rather than while waiting.
            if (!music) fly.assetSound.indicesCount = 0;
            // The event goes straight to this object, because one sent by id is meant for the
            // placed fly-through with the same handle.
            fly.HandleEvent(nullptr, kFlyTestPlay, nullptr);
            EXPECT_EQ(fly.WaitsForMusic(), music);
            ExpectHeld(true, music ? "waiting" : "flying");
        }
        ExpectHeld(false, "destroyed");
        EXPECT_EQ(globals.runningCameraFly, nullptr);
        EXPECT_FALSE(placed.ngFly->playing);
        // A sink still set here would leave the flight calling into a destroyed object.
        EXPECT_EQ(placed.ngFly->cbSink, nullptr);
    }
}

TEST_F(zCameraFlyTest, TheTableSurvivesASaveAndLoadOfTheGlobalClient) {
    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    // Every third slot is 0, so the ids must come back in their own slots and not packed together.
    // The ids use both 32-bit halves, so losing either one would show.
    for (int i = 0; i < kCamFlySkipEntries; ++i) gCamFlySkipTable[i] = i % 3 ? 0x0000000200000F00ull + static_cast<uint64_t>(i) : 0;
    uint64_t saved[kCamFlySkipEntries];
    std::copy(std::begin(gCamFlySkipTable), std::end(gCamFlySkipTable), saved);
    xSerial out;
    out.setClient(xSerialMakeId("GLBL"));
    zCameraFly_Save(&out);
    // All sixteen slots are written as full 64-bit ids, empty ones included: 1024 bits.
    EXPECT_EQ(out.bittally, 16 * 64);
    // Empties the table, so the values compared below can only have come from the load.
    zCameraFly_SceneInit();
    xSerial in;
    in.setClient(xSerialMakeId("GLBL"));
    zCameraFly_Load(&in);
    for (int i = 0; i < kCamFlySkipEntries; ++i) EXPECT_EQ(gCamFlySkipTable[i], saved[i]) << i;
    xSerialShutdown();
}

} // namespace
