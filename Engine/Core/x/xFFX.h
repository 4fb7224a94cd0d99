#pragma once
// Per-entity effect records and the decaying shake. Records and shake states come from two small
// scene pools (free lists made at scene initialisation); a record is active in one entity's chain,
// whose callbacks the entity update runs every frame in the order they were added.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xVec3.h"

struct xScene;

/// Effect records and shake states of a scene.
constexpr unsigned kFFXPoolSize = 12;
constexpr unsigned kFFXShakePoolSize = 3;

/// A damped sine along `disp` that settles at its first zero crossing after `dur` seconds.
struct xFFXShakeState {
    xVec3 disp;  ///< direction and amplitude
    float dur;   ///< minimum running time, seconds
    float freq;  ///< angular frequency, radians per second
    float tmr;   ///< running time
    float alpha; ///< exponential rate (negative decays)
    float lval;  ///< waveform value applied last
    xFFXShakeState* next;
};

/// Makes the pool of n zero-filled effect records on the scene's memory level.
void xFFXPoolInit(unsigned n);
/// Makes the pool of n zero-filled shake states on the scene's memory level.
void xFFXShakePoolInit(unsigned n);
/// A free effect record, or null when the pool is empty.
xFFX* xFFXAlloc();
/// Gives an effect record back to its pool.
void xFFXFree(xFFX* ffx);
/// A free shake state, or null when the pool is empty.
xFFXShakeState* xFFXShakeAlloc();
/// Gives a shake state back to its pool.
void xFFXShakeFree(xFFXShakeState* state);
/// Activates the record and puts it at the head of the entity's chain.
void xFFXAddEffect(xEnt* ent, xFFX* ffx);
/// Runs the chain from its tail to its head (so in the order of adding): each active record once.
void xFFXApplyOne(xFFX* head, xEnt* ent, xScene* scene, float dt);
/// The shake's per-frame callback; `state` is its xFFXShakeState.
void xFFXShakeUpdateEnt(xEnt* ent, xScene* scene, float dt, void* state);
/// Starts a shake on the entity; false (nothing started, nothing kept) when either pool is empty.
bool xFFXShakeStart(xEnt* ent, const xVec3& disp, float dur, float freq, float alpha);
