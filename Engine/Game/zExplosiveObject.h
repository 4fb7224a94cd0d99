#pragma once
// What the combat system reads and writes of an explosive object (type 104) when an explosion sets
// it off in a chain.
//
// Waits for Hazards and projectiles: the explosive object itself (its record, creation, timers,
// explosion and model parameters); until then the scene makes none, and this is only its state.

#include "Engine/Core/x/xEnt.h"

class zExplosiveObject : public xEnt {
public:
    bool alive = false;
    bool exploding = false;
    bool timerRunning = false;
    bool shouldExplodeHit = false;
    float explosionTimer = 0.0f;
    float chainExplodeDelayTimer = 0.0f; ///< seconds before a neighbour's explosion sets this one off
    float chainExplodeDelay = 0.0f;
    float ChainExplodeDamage = 0.0f;     ///< the damage its chain explosion deals (a whole number is used)
    float ChainExplodeRadius = 0.0f;     ///< the reach of its chain explosion
};
