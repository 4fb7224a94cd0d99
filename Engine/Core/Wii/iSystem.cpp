/*
 * Sets up the engine's shared maths and allocator state, hands the movie decoder memory from a
 * bump block, and keeps the game clock.
 */
#include "Engine/Core/Wii/iSystem.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xVec3.h"
#include "Platform/Console/OS/OS.h"

MovieMemory binkMemAlloc = {nullptr, nullptr, nullptr};
float sGameTime = 0.0f;

namespace {
bool gSystemInitDone = false;
}

void iSystemInit(unsigned int) {
    xMemInitAllocList();
    if (!gSystemInitDone) {
        gSystemInitDone = true;
        xBinomInit();
    }
    xMat3x3Init(&g_I3, &g_X3, &g_Y3, &g_Z3);
    g_I3.pos = g_O3;
}

void* MemAlloc(uint32_t size) {
    unsigned char* block = binkMemAlloc.current;
    // The 64-bit sum cannot wrap for sizes near the 32-bit limit; 33 becomes 64.
    const uint64_t rounded = (static_cast<uint64_t>(size) + 31u) & ~uint64_t{31};
    // With no block set, nothing is left and even a zero-byte request gets null.
    const uint64_t left = block && binkMemAlloc.end > block ? static_cast<uint64_t>(binkMemAlloc.end - block) : 0;
    if (!block || rounded > left) {
        OSReport("Movie memory: %u bytes asked for, %llu left\n", size, static_cast<unsigned long long>(left));
        return nullptr;
    }
    binkMemAlloc.current += rounded;
    return block;
}

// Space is regained when the movie code resets the bump position.
void FreeMem(void*) {}
void* AllocAudioMem(uint32_t size) { return MemAlloc(size); }
void FreeAudioMem(void*) {}

void iTimeSetGame(float seconds) { sGameTime = seconds; }
void iTimeGameAdvance(float seconds) { sGameTime += seconds; }
