#pragma once
// Rumble, as the game frame and the game's scene steps drive it.

class zPlayerInput;

namespace xRumble {

class Manager {
public:
    static Manager* Get();
    /// Back to no rumble, all emitters forgotten.
    void Reset();
    /// Stops all rumble.
    void StopRumbling();
    /// One input's frame step at a position; `paused` holds the rumble.
    void Update(zPlayerInput* input, const float position[3], float dt, bool paused);
};

} // namespace xRumble
