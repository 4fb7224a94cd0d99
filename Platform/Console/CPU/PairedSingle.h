#pragma once
// The processor's quantised loads and stores of one paired-single lane: a value in memory of the
// type the chosen GQR names, scaled by a power of two, converted to or from a float.
//
// GQR layout (the console's): bits 0-2 store type, bits 8-13 store scale, bits 16-18 load type,
// bits 24-29 load scale. Types: 4 unsigned 8-bit, 5 unsigned 16-bit, 6 signed 8-bit, 7 signed
// 16-bit; 0 (and the unused 1-3) a 32-bit float, which is never scaled. A scale is a signed 6-bit
// exponent (-32..31): loads multiply the integer by 2^-scale, stores multiply the float by 2^scale
// and then convert it towards zero, saturating at the type's range (NaN stores 0).
// Memory is the console's: 16-bit values and floats are big-endian.

#include <cstdint>

/// Loads one value at address through quantisation register gqr (0..7) of the calling thread.
float PSQLoad(const void* address, int gqr);
/// Stores one value at address through quantisation register gqr (0..7) of the calling thread.
void PSQStore(void* address, float value, int gqr);
