#pragma once
// The comparison operators of the leaf records: left the measured value, right the record's.

#include <cstdint>

/// 0 equal, 1 greater, 2 less, 3 greater or equal, 4 less or equal, 5 not equal; any other is false.
template <typename T>
bool zBTCompare(uint32_t op, T left, T right) {
    switch (op) {
    case 0: return left == right;
    case 1: return left > right;
    case 2: return left < right;
    case 3: return left >= right;
    case 4: return left <= right;
    case 5: return left != right;
    default: return false;
    }
}
