#pragma once
// The program object: start-up, the frame loop with its measured, smoothed and snapped frame time,
// and the orderly shut-down.

#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/Util/ReferenceCounter.h"

#include <cstdint>

namespace System {

/// The frame-time state of the loop, kept for the whole run.
struct FrameTimer {
    float softDT = 1.0f / 60.0f; ///< smoothed frame time
    float softDTVel = 0.0f;      ///< its rate of change
    float softDTFactor = 20.0f;  ///< spring stiffness (angular frequency)
    int32_t accumulatedFrame = 0; ///< frames stepped under a frame dump

    /// Smooths the measured frame time and snaps it to 1/n second; stores n in idt.
    float Advance(float measured, int& idt);
    /// The frame time while a frame dump runs: one dump frame, (n + 1)/fps - n/fps for the n-th.
    float DumpFrame(float fps);
};

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Fills the default start-up configuration and returns it.
    StartupConfig* LoadDefaultStartupConfig();
    /// "-path=DIR" sets the content root (the argument's own storage); "-server=..." and everything
    /// else is ignored.
    void ReadCommandLine(int argc, char** argv);
    /// Start-up, the frame loop and the orderly shut-down.
    void Run();
    /// One frame; false to leave the loop.
    bool Step();

    static Game* singleton;

    Time time;
    bool ran;
    bool firstUpdate;
    // Held by Globals, where the rest of the engine reads them; the program object names them.
    bool& quitting;
    Util::ReferenceCounter& runrc; ///< the frame loop may end only while its count is 0
    const char*& gameName;
    uint32_t buildNumber;

private:
    FrameTimer timer_;
};

/// Set by the game's shut-down callback when a reset or power-off exit begins.
extern bool gSysForceExit;
/// Set by the sound module when it is ready for that exit.
extern bool gSoundReadyToExit;

} // namespace System
