#pragma once

#include <cstdint>

namespace Util {

/// A ring of entries over a pool whose capacity is a power of two: entries are taken at `start`.
template <typename T>
struct CircularQueue {
    int32_t start = 0; ///< index of the oldest entry
    int32_t size = 0;  ///< entries held
    int32_t mask = 0;  ///< capacity - 1
    T* pool = nullptr;
};

} // namespace Util
