/*
 * Drives the program's run: Run brings up the thread stack, modules and render thread, repeats
 * Step until it returns false, then takes them down in reverse order. Step measures the time since
 * the previous frame, turns it into a steady Globals::dt through FrameTimer and dispatches the
 * frame's module events. The loop ends only when quitting is set and no run references remain, so
 * a holder of a reference can keep frames coming while it finishes.
 */
#include "Source/Engine/System/Game.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cmath>
#include <cstring>

namespace System {

Game* Game::singleton = nullptr;
bool gSysForceExit = false;
bool gSoundReadyToExit = false;

namespace {
constexpr uint32_t kUpdateRandomSeed = 0x31245698;
constexpr float kSmoothingStep = 1.0f / 60.0f;
constexpr float kResetDistance = 1.0f / 30.0f;
constexpr float kMinSoftDT = 0.0001f;
constexpr float kMaxFrameTime = 0.1f;
} // namespace

// The reference members bind to Globals, so constructing a Game also resets the shared quit flag,
// run count and name.
Game::Game()
    : time{0}, ran(false), firstUpdate(false), quitting(Globals::quitting), runrc(Globals::runrc), gameName(Globals::gameName), buildNumber(0) {
    quitting = false;
    runrc.count = 0;
    gameName = "UnknownGame";
    singleton = this;
}

Game::~Game() { singleton = nullptr; }

StartupConfig* Game::LoadDefaultStartupConfig() {
    System::LoadDefaultStartupConfig();
    return config;
}

void Game::ReadCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-server=", 8) == 0) continue;
        // Skips the six characters of the prefix, so "-path=data" gives "data"; the last such
        // argument wins, and argv must outlive the configuration.
        if (std::strncmp(argv[i], "-path=", 6) == 0) config->io.mediaIO.contentRoot = argv[i] + 6;
    }
}

float FrameTimer::Advance(float dt, int& idt) {
    // A critically damped spring pulls softDT towards the measurement, advanced by one fixed step.
    if (std::fabs(softDT - dt) <= kResetDistance) {
        const float omega = softDTFactor;
        const float x = softDT - dt;
        const float e = static_cast<float>(std::exp(-static_cast<double>(omega * kSmoothingStep)));
        // Closed-form solution for the offset x and its velocity. From rest, a gap of 10 ms
        // shrinks only to about 9.55 ms in one step, so a single slow frame barely shows.
        const float t = std::fmaf(omega, x, softDTVel);
        const float x1 = e * std::fmaf(t, kSmoothingStep, x);
        softDT = dt + x1;
        softDTVel = std::fmaf(t, e, -(omega * x1));
    } else {
        // A gap above 1/30 s is taken over at once, and the velocity is cleared so that old motion
        // does not carry on.
        softDT = dt;
        softDTVel = 0.0f;
    }
    // The floor keeps the division below finite when the measured time is zero.
    if (softDT <= kMinSoftDT) softDT = kMinSoftDT;
    // Rounds to the nearest whole rate: 0.0168 s gives 59.5, hence 60 and a frame time of 1/60 s.
    // At 0.3 s idt is 3, but the returned time is capped at 0.1 s.
    idt = static_cast<int>(1.0f / softDT + 0.5f);
    if (idt < 1) idt = 1;
    const float snapped = 1.0f / static_cast<float>(idt);
    return snapped > kMaxFrameTime ? kMaxFrameTime : snapped;
}

float FrameTimer::DumpFrame(float fps) {
    const int32_t n = accumulatedFrame++;
    // Taking differences of frame times makes the steps add up to n/fps, apart from rounding.
    return static_cast<float>(n + 1) / fps - static_cast<float>(n) / fps;
}

void Game::Run() {
    ran = true;
    quitting = false;
    Memory::CreateThreadStack(config->mem.system.threadStack, config->mem.system.debugThreadStack);
    if (!ModuleManager::Create()) OSPanic(__FILE__, __LINE__, "the module relations cannot be ordered\n");
    ModuleManager::DispatchEvent(Module::EventType::ThreadStart);
    ModuleManager::Startup();
    // The constant seed starts the generator from the same state on every run.
    Globals::updateRandomizer.Seed(kUpdateRandomSeed);
    Globals::updateFrameNumber = 0;
    Graphics::StartRenderThread();
    // Read after start-up, so loading time does not count towards the first frame.
    time = GetBaseTime();
    firstUpdate = true;

    const uint32_t frameLimit = Host::GetHarness().FrameLimit();
    do {
        TRC::ProcessShutdown();
        // Counts down once per pass and reads at 1: a value of 3 leads to the read on the third
        // pass and then rests at 0.
        if (TRC::doForcedDVDCheck != 0) {
            if (TRC::doForcedDVDCheck == 1) IO::DVDWrap::ForceTestRead(config->loader.bootINIFile);
            --TRC::doForcedDVDCheck;
        }
        // The host's frame limit asks for the orderly exit; the world module gives back its run
        // reference in this frame's update, which makes the frame the last.
        if (frameLimit != 0 && Globals::updateFrameNumber + 1 == frameLimit) quitting = true;
    } while (Step());

    Graphics::StopRenderThread();
    ModuleManager::Shutdown();
    ModuleManager::DispatchEvent(Module::EventType::ThreadStop);
    ModuleManager::Destroy();
    Memory::DestroyThreadStack();
}

bool Game::Step() {
    ++Globals::updateFrameNumber;
    Host::GetHarness().SetFrameNumber(Globals::updateFrameNumber);
    Graphics::FrameStepBegin();
    ModuleManager::DispatchEvent(Module::EventType::StepBegin);

    const Time now = GetBaseTime();
    const Time elapsed = now - time;
    time = now;
    const float measured = static_cast<float>(static_cast<double>(elapsed.ticks) * TimePrivate::secondsPerTick);
    int idt = 0;
    float frameTime = timer_.Advance(measured, idt);
    // Advance has already run, so the smoothing keeps following real time during a dump; the
    // traced idt is still its result.
    if (Graphics::frameDumpGetNextFileName()) frameTime = timer_.DumpFrame(Graphics::frameDumpGetFPS());
    Globals::dt = frameTime;
    Host::TracePrint(Host::Trace::Frame, "frame %u dt=%.9g idt=%d", Globals::updateFrameNumber, static_cast<double>(frameTime), idt);

    if (firstUpdate) {
        firstUpdate = false;
        ModuleManager::DispatchEvent(Module::EventType::FirstUpdate);
    }
    ModuleManager::DispatchEvent(Module::EventType::Update);
    ModuleManager::DispatchEvent(Module::EventType::StepEnd);
    // Decided after Update and StepEnd, so references released in this frame count, and kept in a
    // variable so that FinalStepEnd and the return value agree.
    const bool last = quitting && runrc.count == 0;
    if (last) ModuleManager::DispatchEvent(Module::EventType::FinalStepEnd);
    Graphics::FrameStepEnd();
    Memory::updateFrameAllocator.Reset();
    return !last;
}

} // namespace System
