#pragma once
// Lays down the game generator's next outputs, so that a test chooses the random numbers code draws.

#include "Engine/Core/x/xrand.h"

#include <cstdint>
#include <initializer_list>

namespace RandFeed {

// The generator's output for a state word is the tempered word; these undo the tempering.
inline uint32_t UndoRightShift(uint32_t y, int s) {
    uint32_t r = y;
    for (int i = 0; i < 32 / s + 1; ++i) r = y ^ (r >> s);
    return r;
}
inline uint32_t UndoLeftShift(uint32_t y, int s, uint32_t mask) {
    uint32_t r = y;
    for (int i = 0; i < 32 / s + 1; ++i) r = y ^ ((r << s) & mask);
    return r;
}
inline uint32_t Untemper(uint32_t y) {
    y = UndoRightShift(y, 18);
    y = UndoLeftShift(y, 15, 0xEFC60000u);
    y = UndoLeftShift(y, 7, 0x9D2C5680u);
    return UndoRightShift(y, 11);
}

} // namespace RandFeed

/// The next draws return exactly these outputs (at most 623), without a regeneration in between.
inline void Feed(std::initializer_list<uint32_t> outputs) {
    int i = 0;
    for (uint32_t o : outputs) xRandNS::state[i++] = RandFeed::Untemper(o);
    xRandNS::next = xRandNS::state;
    xRandNS::left = i + 1;
}
