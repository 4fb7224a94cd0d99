#pragma once
// The game engine's platform glue: start-up, the movie player's memory callbacks and the game clock.

#include <cstdint>

/// The game engine's start-up: the game allocator's list, once per run the binomial table, and the
/// identity transform g_I3. The argument is not used.
void iSystemInit(unsigned int);

/// The movie memory: a bump position over one block, which the movie code sets before playback.
struct MovieMemory {
    unsigned char* current;
    unsigned char* start;
    unsigned char* end;
};
extern MovieMemory binkMemAlloc;
/// The movie decoder's memory callback: returns the bump position and advances it by `size` rounded
/// up to 32 bytes; null (reported, the position kept) when that would pass the block's end.
void* MemAlloc(uint32_t size);
/// Gives nothing back: the whole block is returned after the movie.
void FreeMem(void* block);
/// The sound output's memory: the same as MemAlloc and FreeMem.
void* AllocAudioMem(uint32_t size);
void FreeAudioMem(void* block);

/// The game clock in seconds, set at the first game frame and advanced by each frame step.
extern float sGameTime;
void iTimeSetGame(float seconds);
void iTimeGameAdvance(float seconds);
