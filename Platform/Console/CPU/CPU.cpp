/*
 * Keeps each thread's own quantisation registers; a bad index is ignored on write and reads as 0.
 */
#include "Platform/Console/CPU/CPU.h"

namespace {
thread_local uint32_t tGqr[kGqrCount];
}

void CPUSetGQR(int index, uint32_t value) {
    if (index >= 0 && index < kGqrCount) tGqr[index] = value;
}

uint32_t CPUGetGQR(int index) { return index >= 0 && index < kGqrCount ? tGqr[index] : 0; }
