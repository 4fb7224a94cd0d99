/*
 * Takes a Game from construction through its start-up configuration to a complete run of three
 * frames. LoadDefaultStartupConfig sets the global config, ReadCommandLine then changes it, and
 * Run dispatches the module events until the harness's frame limit ends it. A recording module
 * registered beside the program's own shows the order of those events. The config is shared by the
 * whole process, so the first test holds only if nothing has loaded one before it.
 */
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/System/Module.h"
#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/System/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using System::Module;

TEST(GameTest, ProgramObjectAndDefaults) {
    EXPECT_EQ(System::config, nullptr);
    {
        // The inner scope ends the Game before the last check, which expects its destruction to
        // clear the singleton.
        System::Game game;
        EXPECT_EQ(System::Game::singleton, &game);
        EXPECT_STREQ(game.gameName, "UnknownGame");
        EXPECT_EQ(game.buildNumber, 0u);
        EXPECT_EQ(game.runrc.count, 0);
        StartupConfig* c = game.LoadDefaultStartupConfig();
        ASSERT_EQ(c, System::config);
        EXPECT_EQ(c->mem.system.threadStack, 0x80000);
        EXPECT_EQ(c->mem.graphics.channel, 0x300000);
        EXPECT_STREQ(c->io.mediaIO.contentRoot, ".");
        EXPECT_EQ(c->io.mediaIO.pathDelim, '/');
        EXPECT_STREQ(c->loader.bootINIFile, "boot.ini");
        EXPECT_STREQ(c->loader.domainPathDB, "domainUID.dir");
        EXPECT_STREQ(c->loader.configWidgetPF, "Game.PX");
        EXPECT_EQ(c->loader.maxPackBlobs, 100000);
        EXPECT_EQ(c->wiiDebug.wiiHIO2Tool, WII_NONE);
    }
    EXPECT_EQ(System::Game::singleton, nullptr);
}

TEST(GameTest, CommandLineSetsOnlyTheContentRoot) {
    System::Game game;
    const struct {
        std::vector<std::string> args;
        const char* root;
    } cases[] = {
        {{"vyrn"}, "."},
        {{"vyrn", "-path=disc"}, "disc"},
        {{"vyrn", "-path=one", "-server=-path=x", "-path=two"}, "two"},
        {{"vyrn", "-server=host", "--path=x", "path=y"}, "."},
        {{"vyrn", "-path="}, ""},
    };
    for (const auto& c : cases) {
        // Loading the defaults again keeps the root set by one case from leaking into the next.
        game.LoadDefaultStartupConfig();
        // argv needs writable characters and the case table is const, hence the copy. It lives
        // until after the check, so contentRoot may point into it.
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        game.ReadCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_STREQ(System::config->io.mediaIO.contentRoot, c.root) << args.back();
    }
}

TEST(GameTest, TimeModuleConvertsTicksWithTheBusClock) {
    // Startup fills in the conversion factors, so it has to come before the checks.
    System::timeModule->Startup(0);
    const double busClock = static_cast<double>(Host::Harness::kBusClockHz);
    // One tick lasts four bus clock cycles.
    EXPECT_DOUBLE_EQ(System::TimePrivate::secondsPerTick, 4.0 / busClock);
    EXPECT_DOUBLE_EQ(System::TimePrivate::millisecondsPerTick, 4000.0 / busClock);
    const System::Time second{Host::Harness::TicksPerSecond()};
    EXPECT_FLOAT_EQ(second.GetSeconds(), 1.0f);
    EXPECT_FLOAT_EQ(second.GetMilliseconds(), 1000.0f);
}

std::vector<std::string> gEvents;

// Records the frame events it takes part in, next to the program's own modules.
class Recorder : public Module {
public:
    Recorder() {
        // Only the stage 0 mask is set here, so the expected list below has one entry for each
        // dispatch of an event.
        events.stage[0] = System::kEventStepBegin | System::kEventFirstUpdate | System::kEventUpdate |
                          System::kEventStepEnd | System::kEventFinalStepEnd | System::kEventStartup |
                          System::kEventShutdown | System::kEventRenderStartup | System::kEventRenderShutdown;
    }
    void Startup(int) override { gEvents.push_back("Startup"); }
    void Shutdown(int) override { gEvents.push_back("Shutdown"); }
    void RenderStartup(int) override { gEvents.push_back("RenderStartup"); }
    void RenderShutdown(int) override { gEvents.push_back("RenderShutdown"); }
    // The number shows that the frame counter has already been raised when StepBegin runs: the
    // first frame logs 1, not 0.
    void StepBegin(int) override { gEvents.push_back("StepBegin" + std::to_string(Globals::updateFrameNumber)); }
    void FirstUpdate(int) override { gEvents.push_back("FirstUpdate"); }
    void Update(int) override {
        gEvents.push_back("Update");
        // The fill is read before the allocation. If the arena were not emptied between frames,
        // the second reading would include the 64 bytes taken in the first.
        arenaFillAtUpdate.push_back(Memory::updateFrameAllocator.pos);
        Memory::updateFrameAllocator.Alloc(64);
    }
    void StepEnd(int) override { gEvents.push_back("StepEnd"); }
    void FinalStepEnd(int) override { gEvents.push_back("FinalStepEnd"); }
    std::vector<int> arenaFillAtUpdate;
};

TEST(GameTest, RunsFramesAndLeavesThroughTheOrderlyPathAtTheFrameLimit) {
    Host::GetHarness().SetCapture(true);
    Host::GetHarness().SetFrameLimit(3);
    Recorder recorder;
    // Registered before the Game exists, so the module is in place whenever the registrations are
    // gathered. The recorder is declared first and so outlives its registration.
    System::ModuleRegistrator registration(&recorder, "Recorder");
    System::Game game;
    game.LoadDefaultStartupConfig();
    game.Run();
    // FirstUpdate comes in frame 1 only and FinalStepEnd once, after the last StepEnd. Shutting
    // down mirrors starting up: the render side goes up last and comes down first.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Startup", "RenderStartup", "StepBegin1", "FirstUpdate", "Update", "StepEnd",
                                                 "StepBegin2", "Update", "StepEnd", "StepBegin3", "Update", "StepEnd",
                                                 "FinalStepEnd", "RenderShutdown", "Shutdown"}));
    EXPECT_EQ(Globals::updateFrameNumber, 3u);
    EXPECT_EQ(game.runrc.count, 0);
    EXPECT_TRUE(game.quitting);
    // This is the state of a freshly seeded Mersenne Twister: word 0 holds the seed, word 1
    // follows from it by the standard recurrence, and index 624 means that the whole block is
    // still to be generated at the first draw.
    EXPECT_EQ(Globals::updateRandomizer.seed.v[0], 0x31245698u);
    EXPECT_EQ(Globals::updateRandomizer.seed.index, 624);
    EXPECT_EQ(Globals::updateRandomizer.seed.v[1], 1812433253u * (0x31245698u ^ (0x31245698u >> 30)) + 1u);
    // Every frame began with an empty update frame arena.
    EXPECT_EQ(recorder.arenaFillAtUpdate, (std::vector<int>{0, 0, 0}));
}

} // namespace
