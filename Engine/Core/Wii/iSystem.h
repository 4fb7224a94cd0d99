#pragma once
// The game engine's platform glue: start-up, the movie player's memory callback and the game clock.

#include <cstdint>

/// The game engine's start-up: the game allocator's list, once per run the binomial table, and the
/// identity transform g_I3. The argument is not used.
void iSystemInit(unsigned int);

/// The movie memory's bump pointer; the movie code points it at its block before playback.
extern unsigned char* binkMemAlloc;
/// Returns the bump pointer and advances it by size rounded up to 32 bytes (no limit is checked here).
void* MemAlloc(uint32_t size);

/// The game clock in seconds, set at the first game frame and advanced by each frame step.
extern float sGameTime;
void iTimeSetGame(float seconds);
void iTimeGameAdvance(float seconds);
