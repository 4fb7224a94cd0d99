#pragma once
// The processor's graphics quantisation registers (GQR0..GQR7), one set per thread as on the
// console. The quantised loads and stores that read them are in PairedSingle.h.

#include <cstdint>

constexpr int kGqrCount = 8;
/// Sets quantisation register `index` of the calling thread.
void CPUSetGQR(int index, uint32_t value);
/// Reads quantisation register `index` of the calling thread (0 when never set).
uint32_t CPUGetGQR(int index);
