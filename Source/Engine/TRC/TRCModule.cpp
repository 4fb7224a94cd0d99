/*
 * Steps the console rules once a frame and carries a shut-down from request to exit.
 * RequestShutdown, which the reset and power callbacks and the save-error box call, only records
 * the outcome in atomics; ProcessShutdown later reads it, blacks the screen, asks for the game's
 * consent and leaves the program. Code that must not start new work meanwhile tests
 * IsShutdownInProgress, as the space check does.
 */
#include "Source/Engine/TRC/TRCModule.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"
#include "Source/Engine/TRC/MsgBoxManager.h"

namespace TRC {

std::atomic<bool> shutdown{false};
std::atomic<bool> restartOnShutdown{false};
std::atomic<bool> wiiMenuOnShutdown{false};
std::atomic<bool> dataMgrOnShutdown{false};
ShutdownCallback shutdownCallback = nullptr;
SoundControlCallback pauseSoundCB = nullptr;
SoundControlCallback unpauseSoundCB = nullptr;
int doForcedDVDCheck = 0;
System::CriticalSection wiiDVDErrorCriticalSection;

namespace {
// Taken by the first requester, so that only it writes the outcome.
std::atomic<bool> gRequestTaken{false};
int gConsentRefusals = 0;
} // namespace

TRCModule::TRCModule() {
    // The index is the stage, so stage 1 gets no event here.
    events.stage[0] = System::kEventStartup;
    events.stage[2] = System::kEventUpdate;
}

TRCModule::~TRCModule() = default;

const System::RelativePriority* TRCModule::GetPriority(int& count) const {
    static System::RelativePriority r[3];
    // Filled anew on each call, so the module pointers are read as they stand then; static, so the
    // table outlives the call.
    r[0] = {System::PRIORITY_AFTER, IO::padModule, System::kEventUpdate};
    r[1] = {System::PRIORITY_AFTER, IO::consolePadModule, System::kEventUpdate};
    r[2] = {System::PRIORITY_BEFORE, Scaleform::scaleformModule, System::kEventUpdate};
    return System::RelationTable(r, count);
}

void TRCModule::Startup(int) {
    wiiDVDErrorCriticalSection.Create();
    saveLoad.Startup();
}

void TRCModule::Update(int) {
    trcPadManager.Update();
    saveLoad.Update();
    // Last, so a box queued by the save step is seen in the same frame.
    MsgBoxManager::Instance().Update();
}

void TRCModule::RegisterGameInterface(GameInterface* game) { gameInterface = game; }

bool RequestShutdown(ShutdownOutcome outcome) {
    // The exchange settles a race between two threads: a second caller may still see shutdown as
    // false but finds the request taken.
    if (shutdown.load(std::memory_order_acquire) || gRequestTaken.exchange(true, std::memory_order_acq_rel)) return false;
    restartOnShutdown.store(outcome == ShutdownOutcome::Restart, std::memory_order_relaxed);
    wiiMenuOnShutdown.store(outcome == ShutdownOutcome::SystemMenu, std::memory_order_relaxed);
    // PowerOff sets none of the three flags; ProcessShutdown reaches OSShutdownSystem by passing
    // them all.
    dataMgrOnShutdown.store(outcome == ShutdownOutcome::DataManager, std::memory_order_relaxed);
    // Published last: whoever sees the request sees its outcome.
    shutdown.store(true, std::memory_order_release);
    return true;
}

void ResetCallback() { RequestShutdown(ShutdownOutcome::Restart); }
void PowerCallback() { RequestShutdown(ShutdownOutcome::PowerOff); }

ShutdownCallback SetShutdownCallback(ShutdownCallback callback) {
    const ShutdownCallback previous = shutdownCallback;
    shutdownCallback = callback;
    return previous;
}

void SetSoundControlCallbacks(SoundControlCallback pause, SoundControlCallback unpause) {
    pauseSoundCB = pause;
    unpauseSoundCB = unpause;
}

bool IsShutdownInProgress() { return shutdown.load(std::memory_order_acquire); }

void ProcessShutdown() {
    if (!shutdown.load(std::memory_order_acquire)) return;
    // Done before consent is asked, so the screen is already black while the game holds the exit.
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    if (shutdownCallback && !shutdownCallback()) {
        // The game may hold the exit for a while (to finish a save), not for ever.
        if (++gConsentRefusals < kShutdownConsentFrames) return;
        // Reached at the 300th refusal; refusals 1 to 299 return above and the game is asked again
        // on the next call.
        OSReport("TRC: no consent to the shut-down after %d frames; going ahead\n", gConsentRefusals);
    }
    IO::ConsolePadDevice::StopAllRumble();
    if (restartOnShutdown.load(std::memory_order_relaxed)) {
        OSReport("OSRestart called!\n");
        OSRestart(0);
    }
    if (wiiMenuOnShutdown.load(std::memory_order_relaxed)) {
        OSReport("OSReturnToMenu called!\n");
        OSReturnToMenu();
    }
    if (dataMgrOnShutdown.load(std::memory_order_relaxed)) {
        OSReport("OSReturnToDataManager called!\n");
        OSReturnToDataManager();
    }
    OSReport("OSShutdownSystem called!\n");
    OSShutdownSystem();
}

namespace {
TRCModule gTRCModule;
System::ModuleRegistrator gTRCRegistrator(&gTRCModule, "TRCModule");
} // namespace

// Initialised with a constant address, so the pointer is set before any constructor runs, though
// the module itself may not be built yet.
TRCModule* trcModule = &gTRCModule;

} // namespace TRC
