#pragma once
// A cinematic object, as the game frame and the game modes use the running one.

class zCinematic {
public:
    /// Stops the cinematic's clock while the game is paused.
    void Pause();
    /// Starts it again.
    void Unpause();

    float gameTimeMultiplier = 1.0f; ///< scale of the game's frame time while it runs
    bool paused = false;
};
