#pragma once
// Lens flares, as the game frame updates them.

class zLensFlareSpawnPt {
public:
    /// Updates every lens flare.
    static void UpdateAll(float dt);
};
