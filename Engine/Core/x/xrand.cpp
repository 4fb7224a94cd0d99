#include "Engine/Core/x/xrand.h"

#include "Source/Engine/System/Time.h"

namespace xRandNS {
uint32_t state[kStateWords];
uint32_t* next = state;
int left = 1;
int initf = 0;
} // namespace xRandNS

namespace {

using namespace xRandNS;

constexpr int kShift = 397;
constexpr int kMaxOpenUnitDraws = 64;

inline uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far) {
    const uint32_t y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
}

// In index order; the wrapped reads see the words already regenerated.
void Regenerate() {
    int i = 0;
    for (; i < kStateWords - kShift; ++i) state[i] = Twist(state[i], state[i + 1], state[i + kShift]);
    for (; i < kStateWords - 1; ++i) state[i] = Twist(state[i], state[i + 1], state[i + kShift - kStateWords]);
    state[i] = Twist(state[i], state[0], state[kShift - 1]);
    left = kStateWords;
    next = state;
}

inline uint32_t Draw() {
    if (--left == 0) Regenerate();
    uint32_t y = *next++;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// Rounded to single precision first, then scaled by 2^-32 (exact).
static_assert(2.3283064e-10f == 0x1p-32f);
inline float ToUnit(uint32_t y) { return static_cast<float>(y) * 2.3283064e-10f; }

} // namespace

void xrand_RandomInit() {
    const uint32_t seed = static_cast<uint32_t>(System::GetStartupTime().ticks);
    state[0] = seed;
    for (int i = 1; i < kStateWords; ++i) state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    left = 1;
    initf = 1;
}

uint32_t xrand_GenRandInt32() { return Draw(); }

float xrand_GenRandFloat() { return ToUnit(Draw()); }

float xrand_GenRandFloatLessThanOne() {
    const float r = ToUnit(Draw());
    return r >= 1.0f ? 0.99999f : r;
}

float xrand_GenRandFloatBetweenZeroOne() {
    // A generator that was never seeded sits in the all-zero state, which the twist keeps: it yields
    // only zeros, so the redraws are bounded and the smallest step above 0 stands for that run.
    for (int attempt = 0; attempt < kMaxOpenUnitDraws; ++attempt) {
        const float r = ToUnit(Draw());
        if (r != 0.0f && r != 1.0f) return r;
    }
    return 0x1p-32f;
}

float xurand() { return ToUnit(Draw()); }

uint32_t xrand_RandomInt32() { return Draw(); }

uint32_t xrand_RandomChoice(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(n) * (Draw() & 0xFFFFu)) >> 16); }

float xrand_RandomBipolarUnitFloat() { return 2.0f * ToUnit(Draw()) - 1.0f; }

float xrand_RandomFloatRange(float a, float b) {
    const float r = ToUnit(Draw());
    return (1.0f - r) * a + r * b;
}

bool xUtil_yesno(float p) {
    if (p == 0.0f) return false;
    if (p == 1.0f) return true;
    return ToUnit(Draw()) < p;
}
