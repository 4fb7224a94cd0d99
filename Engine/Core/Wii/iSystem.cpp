#include "Engine/Core/Wii/iSystem.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xVec3.h"

unsigned char* binkMemAlloc = nullptr;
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
    unsigned char* block = binkMemAlloc;
    binkMemAlloc += (size + 31u) & ~31u;
    return block;
}

void iTimeSetGame(float seconds) { sGameTime = seconds; }
void iTimeGameAdvance(float seconds) { sGameTime += seconds; }
