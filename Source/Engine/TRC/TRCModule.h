#pragma once
// The console rules: the module that steps controller removal, the save front end and the system
// message boxes each frame, and the reset and power requests carried out at the top of a frame.

#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/Module.h"
#include "Source/Engine/TRC/SaveLoad.h"
#include "Source/Engine/TRC/TRCPadManager.h"

#include <atomic>

namespace TRC {

class GameInterface;

/// The console-rules module: stage 0 Startup, stage 2 Update after the pad modules.
class TRCModule : public System::Module {
public:
    TRCModule();
    ~TRCModule() override;
    const System::RelativePriority* GetPriority(int& count) const override;
    /// Prepares the disc-error critical section and starts the save front end.
    void Startup(int stage) override;
    /// Controller removal, one save step, then the message boxes.
    void Update(int stage) override;
    /// The game's interface object, registered once at the game's start.
    void RegisterGameInterface(GameInterface* game);

    TRCPadManager trcPadManager;
    SaveLoad saveLoad;
    GameInterface* gameInterface = nullptr;
};

extern TRCModule* trcModule;

/// How a pending shut-down ends.
enum class ShutdownOutcome { Restart, SystemMenu, DataManager, PowerOff };

// The request: written once, by the first requester, outcome flags before `shutdown`; read by any thread.
extern std::atomic<bool> shutdown;
extern std::atomic<bool> restartOnShutdown;
extern std::atomic<bool> wiiMenuOnShutdown;
extern std::atomic<bool> dataMgrOnShutdown;

using ShutdownCallback = bool (*)();
using SoundControlCallback = void (*)();
/// The game's consent to stop; null means consent.
extern ShutdownCallback shutdownCallback;
extern SoundControlCallback pauseSoundCB;
extern SoundControlCallback unpauseSoundCB;
/// Frames until a forced disc test read (the read happens when the counter reaches 1).
extern int doForcedDVDCheck;
/// Keeps the disc-error screen and the HOME button menu apart. A zero-filled static section is
/// usable before the module's start-up creates it, so the media thread may meet an error first.
extern System::CriticalSection wiiDVDErrorCriticalSection;

/// Frames the game may withhold its consent before the exit goes ahead without it (5 s at 60 Hz).
constexpr int kShutdownConsentFrames = 300;

/// Records a shut-down request unless one is pending (the first request wins); true when recorded.
bool RequestShutdown(ShutdownOutcome outcome);
/// The console's reset-button and power-button callbacks.
void ResetCallback();
void PowerCallback();
/// Stores the game's consent callback; returns the previous one.
ShutdownCallback SetShutdownCallback(ShutdownCallback callback);
/// Stores the sound module's pause and resume callbacks (either may be null).
void SetSoundControlCallbacks(SoundControlCallback pause, SoundControlCallback unpause);
/// Carries out a pending reset or power request; may end the program.
void ProcessShutdown();
/// True once a shut-down has been requested; never withdrawn.
bool IsShutdownInProgress();

} // namespace TRC
