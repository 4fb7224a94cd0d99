#pragma once
// The game globals the console rules read.

struct zGlobals {
    int playerPort = -1;                ///< the main player's controller port, -1 when none
    bool NoPadCheck = false;            ///< suppresses controller messages
    const void* runningCinematic = nullptr; ///< non-null while a cinematic runs
    float dumpCinematicsFrameRate = 30.0f;  ///< the frame rate of movie subtitle timing
};

extern zGlobals globals;
