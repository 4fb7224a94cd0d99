#pragma once
// The engine's Mersenne-twister state (MT19937), one per updating thread.

#include <cstdint>

struct RandomTwist {
    static constexpr int kWords = 624;
    struct SeedType {
        int32_t index;
        uint32_t v[kWords];
    } seed;

    /// The standard initialisation: word 0 = s, word i = 1812433253 * (word i-1 ^ (word i-1 >> 30)) + i.
    void Seed(uint32_t s) {
        seed.v[0] = s;
        for (int i = 1; i < kWords; ++i)
            seed.v[i] = 1812433253u * (seed.v[i - 1] ^ (seed.v[i - 1] >> 30)) + static_cast<uint32_t>(i);
        seed.index = kWords;
    }
};
