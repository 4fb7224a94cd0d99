#pragma once
// The loading screen shown while scenes load.

#include <cstdint>

class zNGLoadingScreen {
public:
    enum State : int { Idle, Running, Stopping, Stopped };

    /// Starts it; the HOME button menu may not open until it stops.
    void Start();
    /// Its frame step while it shows.
    void Step();
    /// Prepares it to stop: it winds down over the next frames.
    void PreStop();
    /// Stops it, and releases what it used; the HOME button menu may open again.
    void Stop();
    void Cleanup();

    State state = Idle;
    /// The loading screen to show at the next scene change.
    uint64_t nextLoadingScreenID = 0;
};

extern zNGLoadingScreen gNGLoadingScreen;
