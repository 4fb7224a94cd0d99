#pragma once
// The game's random numbers: one global Mersenne Twister (MT19937) seeded once from the console
// clock, and the integer, float and yes/no draws built on its 32-bit output. Each draw consumes
// exactly one output. Used from the game update thread only.

#include <cstdint>

namespace xRandNS {
constexpr int kStateWords = 624;
/// The generator state (all zero until xrand_RandomInit).
extern uint32_t state[kStateWords];
/// The next word to hand out.
extern uint32_t* next;
/// Draws left before the state is regenerated (1 at load).
extern int left;
/// Set by xrand_RandomInit.
extern int initf;
} // namespace xRandNS

/// Seeds the generator from the ticks since the program started (low 32 bits).
void xrand_RandomInit();
/// Next 32-bit output. Before xrand_RandomInit the all-zero state yields zeros.
uint32_t xrand_GenRandInt32();
/// Output * 2^-32 as a float in [0, 1]: outputs from 0xFFFFFF80 round to exactly 1.0.
float xrand_GenRandFloat();
/// As xrand_GenRandFloat, with 1.0 replaced by 0.99999.
float xrand_GenRandFloatLessThanOne();
/// As xrand_GenRandFloat, drawing again while the result is exactly 0 or 1; 2^-32 after 64 draws
/// in a row that were (only an unseeded generator gives them).
float xrand_GenRandFloatBetweenZeroOne();
/// The same value as xrand_GenRandFloat.
float xurand();
/// The same as xrand_GenRandInt32.
uint32_t xrand_RandomInt32();
/// A number from 0 to n - 1: (n * the low 16 bits of one output) >> 16.
uint32_t xrand_RandomChoice(uint32_t n);
/// 2 * xrand_GenRandFloat() - 1.
float xrand_RandomBipolarUnitFloat();
/// (1 - r) * a + r * b with r = xrand_GenRandFloat().
float xrand_RandomFloatRange(float a, float b);
/// True with probability p: p exactly 0 is false and exactly 1 is true without a draw; otherwise
/// xrand_GenRandFloat() < p.
bool xUtil_yesno(float p);
