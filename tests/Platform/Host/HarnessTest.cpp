/*
 * Checks the harness that stands in for the console around the game: its command line, settings
 * and clock files, virtual time, retrace barriers, alarms and process exits. The tests work on the
 * one harness that Host::GetHarness() returns, so within a test each call builds on what earlier
 * calls left. VIWaitForRetrace is what moves time on: clock steps, barriers and alarms are all
 * observed across a call to it. Refused input is checked by its return value and, in several
 * tests, by the message on the error stream.
 */
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/DumpFrom.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Host::Harness;

class HarnessTest : public EngineTest {
protected:
    // Writes a file into the temporary folder and returns its path; the name carries the test's
    // name, since tests run in parallel processes sharing the folder.
    std::string WriteFile(const char* name, const char* text) {
        std::string path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        return path;
    }

    // ParseOptions takes the host's options out of argv and lowers argc to match, so what is left
    // in the first argc entries goes to rest. The arguments are passed by value because argv
    // points into these strings, which must stay in place until the call is done.
    bool Parse(std::vector<std::string> args, std::vector<std::string>* rest = nullptr) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // The closing null is not counted in argc, as with main's own argv.
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        const bool ok = Host::GetHarness().ParseOptions(argc, argv.data());
        if (rest)
            for (int i = 0; i < argc; ++i) rest->push_back(argv[i]);
        return ok;
    }
};

TEST_F(HarnessTest, HostOptionsAreTakenOutAndTheGamesArgumentsStay) {
    std::vector<std::string> rest;
    ASSERT_TRUE(Parse({"vyrn", "-path=disc", "--frames=12", "--trace=frame,modules", "-server=x", "--clock=real"}, &rest));
    // Only the three options with two dashes are taken; the others keep their order.
    EXPECT_EQ(rest, (std::vector<std::string>{"vyrn", "-path=disc", "-server=x"}));
    Harness& h = Host::GetHarness();
    EXPECT_EQ(h.FrameLimit(), 12u);
    EXPECT_TRUE(h.TraceOn(Host::Trace::Frame));
    EXPECT_TRUE(h.TraceOn(Host::Trace::Modules));
    EXPECT_FALSE(h.TraceOn(Host::Trace::Load));
    EXPECT_EQ(h.GetClockMode(), Host::ClockMode::Real);
    EXPECT_EQ(Host::DumpFramesFrom(), 0u) << "no frame is held back unless asked";
    ASSERT_TRUE(Parse({"vyrn", "--dump-from=530"}));
    EXPECT_EQ(Host::DumpFramesFrom(), 530u);
}

TEST_F(HarnessTest, BadOptionsAreRefused) {
    const char* bad[] = {"--frames=0", "--frames=-3", "--frames=12x", "--frames=", "--frames", "--clock=fast",
                         "--trace=frame,colour", "--bogus", "--clock-script=/nonexistent/clock.txt", "--settings=/nonexistent",
                         "--dump-from=0", "--dump-from=abc", "--dump-from=-1", "--dump-from="};
    // Each option is parsed on its own, so that one refusal cannot hide another. In
    // "--trace=frame,colour" the good first name does not save the bad second one.
    for (const char* option : bad) EXPECT_FALSE(Parse({"vyrn", option})) << option;
}

TEST_F(HarnessTest, AFolderGivenAsAFileIsRefused) {
    const std::string folder = ::testing::TempDir();
    // On Linux a folder can be opened for reading and only the read itself fails, so a successful
    // open does not prove that the path is a file.
    for (const char* option : {"--settings=", "--input=", "--clock-script="}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse({"vyrn", option + folder})) << option;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("is a folder, not a file"), std::string::npos) << option << ": " << err;
        EXPECT_NE(err.find("--frames=N"), std::string::npos) << "no list of options";
    }
}

TEST_F(HarnessTest, ADumpFramesFolderThatIsNotThereOrNoFolderIsRefused) {
    const std::string file = WriteFile("file.txt", "x");
    const std::string missing = file + "-missing";
    const struct {
        std::string folder;
        std::string fault;
    } cases[] = {
        {missing, "there is no folder '" + missing + "'"},
        {missing + ",60", "there is no folder '" + missing + "'"},
        {file, "'" + file + "' is not a folder"},
        {file + "/frames", "there is no folder '" + file + "/frames'"},
    };
    // The fault names the folder without the ",60", so the interval is split off before the folder
    // is looked up. A path below a regular file counts as missing, not as something that is no
    // folder.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse({"vyrn", "--dump-frames=" + c.folder})) << c.folder;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("vyrn: --dump-frames: " + c.fault + "\n"), std::string::npos) << c.folder << ": " << err;
        EXPECT_NE(err.find("--frames=N"), std::string::npos) << "no list of options";
        // A refused option must not leave its path behind.
        EXPECT_EQ(Host::GetHarness().DumpFramesPath(), nullptr) << c.folder;
    }
    const std::string folder = ::testing::TempDir();
    ASSERT_TRUE(Parse({"vyrn", "--dump-frames=" + folder + ",60"}));
    EXPECT_STREQ(Host::GetHarness().DumpFramesPath(), folder.c_str());
    EXPECT_EQ(Host::GetHarness().DumpFramesEvery(), 60u);
}

TEST_F(HarnessTest, ADumpFramesFolderThatCannotBeWrittenIsRefused) {
    // The process number keeps test processes that share the temporary folder from meeting in the
    // same one.
    const std::string folder = ::testing::TempDir() + "HarnessTest-read-only-" + std::to_string(::getpid());
    std::filesystem::create_directory(folder);
    // Without the write permission the folder can still be found and listed, but no file can be
    // made in it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes the permission check whatever the mode says, and the refusal could not be seen.
    if (::access(folder.c_str(), W_OK) == 0) {
        std::filesystem::remove(folder);
        GTEST_SKIP() << "this user may write into any folder (root): a folder it cannot write cannot be made";
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Parse({"vyrn", "--dump-frames=" + folder}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("vyrn: --dump-frames: the folder '" + folder + "' cannot be written\n"), std::string::npos) << err;
    EXPECT_NE(err.find("--frames=N"), std::string::npos) << "no list of options";
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::filesystem::remove(folder);
}

TEST_F(HarnessTest, ClockScriptFileIsReadAndChecked) {
    // Comments, blank lines, blanks around a number and a step of 0 are all accepted.
    EXPECT_TRUE(Host::GetHarness().LoadClockScript(WriteFile("good.txt", "# steady, then a hitch\n0.0166666667\n\n  0.2 \n0\n").c_str()));
    // In turn: a word, two numbers on one line, an empty file, a file without any step, and a
    // number too large for a double.
    const char* malformed[] = {"0.016\nfast\n", "0.016 0.017\n", "", "# only a comment\n", "1e999\n"};
    for (const char* text : malformed) EXPECT_FALSE(Host::GetHarness().LoadClockScript(WriteFile("bad.txt", text).c_str())) << text;
}

TEST_F(HarnessTest, VirtualClockAdvancesOneRetraceOrTheScriptPerFrame) {
    Harness& h = Host::GetHarness();
    const OSTime start = OSGetTime();
    VIWaitForRetrace();
    EXPECT_EQ(OSGetTime() - start, Harness::TicksPerSecond() / 60);
    Host::ConsoleSettings pal;
    pal.pal = true;
    h.SetSettings(pal);
    VIWaitForRetrace();
    // The clock carries on from the first retrace: 1/60 s, then 1/50 s once the settings say PAL.
    EXPECT_EQ(OSGetTime() - start, Harness::TicksPerSecond() / 60 + Harness::TicksPerSecond() / 50);

    const double script[] = {0.5, 0.0, -0.25};
    ASSERT_TRUE(h.SetClockScript(script, 3));
    OSTime before = OSGetTime();
    // The script has three steps and the fourth retrace takes the first again, so it repeats from
    // its start. A negative step turns the clock back: -0.25 s is minus a quarter of the ticks in
    // a second.
    const OSTime expected[] = {Harness::TicksPerSecond() / 2, 0, -Harness::TicksPerSecond() / 4, Harness::TicksPerSecond() / 2};
    for (OSTime step : expected) {
        VIWaitForRetrace();
        EXPECT_EQ(OSGetTime() - before, step);
        before = OSGetTime();
    }
}

// A worker for the retrace barrier: it is idle once its work is done.
struct Worker {
    // The barrier calls a plain function with the pointer it was registered with, so the worker
    // arrives as void*. Removal names the same pair.
    static bool Idle(void* worker) { return static_cast<Worker*>(worker)->done.load(); }
    std::atomic<bool> done{false};
};

TEST_F(HarnessTest, AVirtualRetraceWaitsForItsWorkersHoweverLongTheyTake) {
    Worker worker;
    ASSERT_TRUE(Host::GetHarness().AddRetraceBarrier(Worker::Idle, &worker));
    // Longer than any bound in host time would allow: a slow or loaded host must not end the frame early.
    std::thread slow([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        worker.done = true;
    });
    VIWaitForRetrace();
    // The retrace may return only once Idle has answered true, so the flag is already set before
    // the join.
    EXPECT_TRUE(worker.done);
    slow.join();
    // The barrier holds a pointer to a worker on this test's stack, so it is removed before the
    // worker goes out of scope.
    Host::GetHarness().RemoveRetraceBarrier(Worker::Idle, &worker);
}

TEST_F(HarnessTest, AVirtualRetraceDoesNotWaitForAWorkerThatTheDriveHoldsUntilReleased) {
    Worker worker;
    ASSERT_TRUE(Host::GetHarness().AddRetraceBarrier(Worker::Idle, &worker));
    // The drive's state is set before the thread starts; otherwise the thread could read
    // DVD_STATE_END and finish at once, with nothing left to test.
    Host::GetHarness().Disc().PlanDriveState(DVD_STATE_NO_DISK, 0);
    // The worker waits behind the drive's error, as the disc-error screen does, until the disc is back.
    std::thread waiting([&] {
        while (DVDGetDriveStatus() != DVD_STATE_END) std::this_thread::yield();
        worker.done = true;
    });
    const OSTime start = OSGetTime();
    // The worker is released only further down, by this same thread. A retrace that waited for it
    // would never return.
    VIWaitForRetrace();
    // Passing over the held worker does not alter the clock: the frame is still 1/60 s long.
    EXPECT_EQ(OSGetTime() - start, Harness::TicksPerSecond() / 60);
    EXPECT_FALSE(worker.done);
    Host::GetHarness().Disc().ClearDriveState();
    waiting.join();
    EXPECT_TRUE(worker.done);
    Host::GetHarness().RemoveRetraceBarrier(Worker::Idle, &worker);
}

TEST_F(HarnessTest, AlarmsFireWhenTheClockPassesThem) {
    // Static, so that the alarm's handler can count in it without a capture. It is set to 0
    // separately because a static keeps its value if the test is run again in the same process.
    static int fired;
    fired = 0;
    OSAlarm periodic;
    OSCreateAlarm(&periodic);
    OSSetPeriodicAlarm(&periodic, OSGetTime(), Harness::TicksPerSecond() / 150, [](OSAlarm*, OSContext*) { ++fired; });
    VIWaitForRetrace(); // 1/60 s holds the start and two more periods of 1/150 s
    // The alarm is due at 0, 1/150 and 2/150 s, which is 0.0133 and within the frame's 0.0167. The
    // next, at 0.02 s, falls after it.
    EXPECT_EQ(fired, 3);
    OSCancelAlarm(&periodic);
    VIWaitForRetrace();
    // The second frame would hold further periods, so an unchanged count shows that the cancel
    // took effect.
    EXPECT_EQ(fired, 3);
}

TEST_F(HarnessTest, SettingsFileGivesTheConsoleSettings) {
    Harness& h = Host::GetHarness();
    ASSERT_TRUE(h.LoadSettings(WriteFile("settings.txt", "language=3\naspect=16:9\nprogressive=1\nsound=surround\nvideo=pal\nbusy=2\n").c_str()));
    EXPECT_EQ(h.Settings().language, 3);
    EXPECT_TRUE(h.Settings().wideScreen);
    EXPECT_TRUE(h.Settings().pal);
    EXPECT_EQ(h.Settings().busyPolls, 2);
    EXPECT_FALSE(h.LoadSettings(WriteFile("bad.txt", "language=3\nvolume=11\n").c_str()));
    EXPECT_EQ(h.Settings().language, 3); // a bad file changes nothing
    // Blanks around the parts and comments, as in every line-based format.
    ASSERT_TRUE(h.LoadSettings(WriteFile("blanks.txt", "# English, 4:3\r\n  language = 1 \r\n\taspect=\t4:3  # the old sets\n").c_str()));
    EXPECT_EQ(h.Settings().language, 1);
    // The first file had set 16:9, so this shows that 4:3 turns the wide screen off again. The
    // comment behind the value is not taken as part of it.
    EXPECT_FALSE(h.Settings().wideScreen);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(h.ParseSettings("language=1\n\nsound = loud\n", 25, "s.txt"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyrn: s.txt:3: unknown key or bad value 'sound=loud'\n");
}

TEST_F(HarnessTest, DebugOutputIsCaptured) {
    OSReport("value %d\n", 7);
    EXPECT_EQ(Captured(), "value 7\n");
}

TEST_F(HarnessTest, ConsoleExitsEndTheProcessAndNameTheExit) {
    // EXPECT_EXIT runs each call in a child process, so that the test itself goes on after it. The
    // ordinary exits end with code 0 and are told apart by their message; a panic ends with 1.
    EXPECT_EXIT(OSRestart(0), ::testing::ExitedWithCode(0), "vyrn: exit restart");
    EXPECT_EXIT(OSReturnToMenu(), ::testing::ExitedWithCode(0), "vyrn: exit menu");
    EXPECT_EXIT(OSReturnToDataManager(), ::testing::ExitedWithCode(0), "vyrn: exit data-manager");
    EXPECT_EXIT(OSShutdownSystem(), ::testing::ExitedWithCode(0), "vyrn: exit power-off");
    EXPECT_EXIT(OSPanic("here.cpp", 3, "broken %d\n", 1), ::testing::ExitedWithCode(1), "PANIC in here.cpp:3: broken 1");
}

} // namespace
