#include "Engine/Core/Wii/iSystem.h"

unsigned char* binkMemAlloc = nullptr;
float sGameTime = 0.0f;

void* MemAlloc(uint32_t size) {
    unsigned char* block = binkMemAlloc;
    binkMemAlloc += (size + 31u) & ~31u;
    return block;
}

void iTimeSetGame(float seconds) { sGameTime = seconds; }
void iTimeGameAdvance(float seconds) { sGameTime += seconds; }
