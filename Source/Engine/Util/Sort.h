#pragma once
// In-place quicksort of fixed-size records by an integer key at a fixed offset. Ascending, not
// stable; ranges of at most 7 records are sorted by insertion, larger ones partitioned around a
// median-of-three pivot, with the larger part deferred on a stack of at most 21 ranges.

#include <cstdint>
#include <cstring>

namespace Util {

/// 32-bit key; a is greater than b when the wrapped difference a - b is positive.
struct SortIntFunctor {
    int keyOffset;
    bool Greater(const unsigned char* a, const unsigned char* b) const {
        int32_t ka, kb;
        std::memcpy(&ka, a + keyOffset, 4);
        std::memcpy(&kb, b + keyOffset, 4);
        return static_cast<int32_t>(static_cast<uint32_t>(ka) - static_cast<uint32_t>(kb)) > 0;
    }
};

/// 32-bit key compared as unsigned.
struct SortUintFunctor {
    int keyOffset;
    bool Greater(const unsigned char* a, const unsigned char* b) const {
        uint32_t ka, kb;
        std::memcpy(&ka, a + keyOffset, 4);
        std::memcpy(&kb, b + keyOffset, 4);
        return ka > kb;
    }
};

/// Pointer-sized key, compared by the wrapped difference like SortIntFunctor.
struct SortPointerFunctor {
    int keyOffset;
    bool Greater(const unsigned char* a, const unsigned char* b) const {
        uintptr_t ka, kb;
        std::memcpy(&ka, a + keyOffset, sizeof ka);
        std::memcpy(&kb, b + keyOffset, sizeof kb);
        return static_cast<intptr_t>(ka - kb) > 0;
    }
};

/// 64-bit key stored as two 32-bit words, high word first; compared as unsigned.
struct SortUint64Functor {
    int keyOffset;
    static uint64_t Key(const unsigned char* p) {
        uint32_t hi, lo;
        std::memcpy(&hi, p, 4);
        std::memcpy(&lo, p + 4, 4);
        return (static_cast<uint64_t>(hi) << 32) | lo;
    }
    bool Greater(const unsigned char* a, const unsigned char* b) const { return Key(a + keyOffset) > Key(b + keyOffset); }
};

/// Swaps two records of elemSize bytes (a multiple of 4), a word at a time.
inline void SwapRecords(unsigned char* a, unsigned char* b, int elemSize) {
    for (int i = 0; i < elemSize; i += 4) {
        uint32_t t;
        std::memcpy(&t, a + i, 4);
        std::memcpy(a + i, b + i, 4);
        std::memcpy(b + i, &t, 4);
    }
}

template <typename Functor>
void QuickSort(void* base, int count, int elemSize, Functor key) {
    constexpr int kStackDepth = 21;
    struct Range {
        unsigned char* lo;
        unsigned char* hi;
    } stack[kStackDepth];
    int depth = 0;
    if (count < 2) return;
    unsigned char* lo = static_cast<unsigned char*>(base);
    unsigned char* hi = lo + static_cast<intptr_t>(count) * elemSize;
    while (true) {
        const intptr_t records = (hi - lo) / elemSize;
        if (records <= 7) {
            for (unsigned char* p = lo + elemSize; p < hi; p += elemSize)
                for (unsigned char* q = p; q > lo && key.Greater(q - elemSize, q); q -= elemSize) SwapRecords(q - elemSize, q, elemSize);
            if (depth == 0) return;
            --depth;
            lo = stack[depth].lo;
            hi = stack[depth].hi;
            continue;
        }
        SwapRecords(lo + (records / 2) * elemSize, lo, elemSize);
        unsigned char* second = lo + elemSize;
        unsigned char* last = hi - elemSize;
        if (key.Greater(second, last)) SwapRecords(second, last, elemSize);
        if (key.Greater(lo, last)) SwapRecords(lo, last, elemSize);
        else if (key.Greater(second, lo)) SwapRecords(second, lo, elemSize);
        // lo now holds the pivot; the scans stop at `second` (<= pivot) and `last` (>= pivot).
        unsigned char* i = second;
        unsigned char* j = last;
        while (true) {
            do i += elemSize; while (key.Greater(lo, i));
            do j -= elemSize; while (key.Greater(j, lo));
            if (i > j) break;
            SwapRecords(i, j, elemSize);
        }
        SwapRecords(lo, j, elemSize);
        // Parts [lo, j) and [i, hi): defer the larger, go on with the smaller (the left when equal).
        const intptr_t left = j - lo, right = hi - i;
        if (left > right) {
            stack[depth++] = {lo, j};
            lo = i;
        } else {
            stack[depth++] = {i, hi};
            hi = j;
        }
    }
}

/// Ascending by a 32-bit key (wrapped difference).
void QuickSortInt(void* base, int count, int elemSize, int keyOffset);
/// Ascending by a pointer-sized key.
void QuickSortPointer(void* base, int count, int elemSize, int keyOffset);
/// Ascending by a 64-bit key stored high word first.
void QuickSortUint64(void* base, int count, int elemSize, int keyOffset);

} // namespace Util
