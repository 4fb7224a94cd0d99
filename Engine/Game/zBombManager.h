#pragma once
// Bombs and their pending damage, as the game frame steps them around the physics step.

class zBombManager {
public:
    /// The step before the physics step.
    void UpdateInUpdate();
    /// The step after it.
    void UpdateInHavok();
};

extern zBombManager gBombManager;
